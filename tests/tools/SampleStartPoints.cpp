#include "tests/tools/SampleStartPoints.h"

#include <algorithm>
#include <utility>

#include "tests/tools/ReplaySupport.h"
#include "tools/SampleBonusChapter.h"
#include "tools/SampleCellarDoor.h"
#include "tools/SampleDiceTable.h"
#include "tools/SampleLamplighter.h"
#include "tools/SampleLocks.h"
#include "tools/SampleRoseCage.h"
#include "tools/SampleSuitDoor.h"
#include "tools/SampleTexts.h"

namespace QV::test {

namespace {

constexpr const char* kSquare = sample::kFirstLocation;
constexpr const char* kLane = "02_WillowLane";
constexpr const char* kShop = "03_LanternShop";
constexpr const char* kStoreRoomSearch = "04_StoreRoomlamplighter";

// The story's changes to a profile, in the profile's own terms.
class Story {
public:
    Story() : player(newPlayer()) {}

    Story& variable(const std::string& name, const std::string& value = "true") {
        setPair(player.variables, name, value);
        return *this;
    }
    Story& number(const std::string& name, int32_t value) {
        auto& numbers = player.namedInts;
        const auto at = std::find_if(numbers.begin(), numbers.end(), [&](const auto& n) { return n.first == name; });
        if (at == numbers.end())
            numbers.emplace_back(name, value);
        else
            at->second = value;
        return *this;
    }
    // An item gone from the bar into where it was used: its count and its removal.
    Story& used(const std::string& item, int32_t count = 1) {
        player.usedItems.push_back(item);
        return number(item, 0).number(item + "_REMOVED", count);
    }
    Story& goal(const std::string& value, const std::string& screen, const std::string& target) {
        player.goals.push_back({value, target, screen, ""});
        return *this;
    }
    Story& goalDone(const std::string& value) {
        player.removedGoals.push_back(value);
        return *this;
    }
    Story& blocks(ProfileContent::List started, ProfileContent::List completed) {
        player.startedBlocks = std::move(started);
        player.completedBlocks = std::move(completed);
        return *this;
    }
    // An object's state in a location, as its block names it.
    Story& place(const std::string& location, const std::string& object, const std::string& state) {
        auto& locations = player.mainLocations;
        auto at = std::find_if(locations.begin(), locations.end(), [&](const auto& l) { return l.first == location; });
        if (at == locations.end()) at = locations.insert(locations.end(), {location, {}});
        setPair(at->second, object, state);
        return *this;
    }
    Story& at(const std::string& location, const std::string& before) {
        player.lastMain = location;
        player.previousMain = before;
        return *this;
    }
    Story& held(ProfileContent::List items) {
        player.heldMain = std::move(items);
        return *this;
    }
    Story& page(const std::string& name) {
        player.journalPages.push_back(name);
        return *this;
    }
    Story& hidden(const std::string& level, const std::string& thing, bool found) {
        auto& levels = player.hoLevels;
        auto at = std::find_if(levels.begin(), levels.end(), [&](const auto& l) { return l.key == level; });
        if (at == levels.end()) at = levels.insert(levels.end(), {level, 0, false, {}});
        auto item = std::find_if(at->items.begin(), at->items.end(), [&](const auto& i) { return i.name == thing; });
        if (item == at->items.end())
            at->items.push_back({thing, found, "required", 0});
        else
            item->found = found;
        return *this;
    }
    Story& step(std::vector<StartPoint>& points, const std::string& name, bool savedByTheStory = true) {
        points.push_back({name, player, savedByTheStory});
        return *this;
    }

private:
    static void setPair(ProfileContent::Pairs& pairs, const std::string& name, const std::string& value) {
        const auto at = std::find_if(pairs.begin(), pairs.end(), [&](const auto& p) { return p.first == name; });
        if (at == pairs.end())
            pairs.emplace_back(name, value);
        else
            at->second = value;
    }

    ProfileContent player;
};

std::vector<StartPoint> tellTheStory() {
    std::vector<StartPoint> points;
    Story story;
    story.step(points, "a new player", false);

    // The square's tip, then the oil can in the shop.
    story.variable("LOOK_TIP_SHOWN").variable("OIL_TAKEN");
    story.goal("TASK_FIND_OIL", kShop, "oil_can").goal("TASK_TALK_LAMPLIGHTER", kLane, "lamplighter");
    story.goalDone("TASK_FIND_OIL").blocks({sample::kFirstBlock}, {});
    story.place(kSquare, "lantern_post", "159_dark").place(kSquare, "shop_door", "159_open");
    story.place(kSquare, "to_lane", "159_open");
    story.place(kShop, "card_cupboard", "159_shut").place(kShop, "oil_can", "159_taken");
    story.place(kShop, "shop_exit", "159_open").place(kShop, "strongbox", "159_shut");
    story.at(kShop, kSquare).held({"oil_can"}).number("GUIDE_PAGE_NUM", 0).number("oil_can", 1);
    story.step(points, "the oil can taken");

    // The strongbox opens on its code and gives the suit pins; the first goes into the suit door.
    story.variable("CH2_SAFE_DIAL_INSERTED").variable("CH3_AUCTION_SAFE_OPENED");
    story.variable("SUITDOOR_SPADE_INSERTED").variable(sample::kSuitPinsTaken);
    story.place(kShop, "strongbox", "159_open").held({"oil_can", "DiamondPin", "ClubPin", "HeartPin"});
    story.used("SpadePin").number("ClubPin", 1).number("DiamondPin", 1).number("HeartPin", 1);
    story.step(points, "the strongbox opened");

    // The other pins go in, the suit door is solved and the cupboard gives the key and earns the hints.
    story.variable(sample::kHintsEarned).variable(sample::kBrassKeyTaken).variable("SUITDOOR_CLUB_INSERTED").variable("SUITDOOR_DIAMOND_INSERTED");
    story.variable("SUITDOOR_HEART_INSERTED").variable(sample::kSuitCupboardOpened);
    story.place(kShop, "card_cupboard", "159_open").held({"oil_can", sample::kBrassKey});
    story.used("DiamondPin").used("ClubPin").used("HeartPin").number(sample::kBrassKey, 1);
    story.step(points, "the suit door solved");

    // In the lane the lamplighter's conversation ends in her promise; the journal has her page.
    story.variable("JOURNAL_ACHIEVED").variable(sample::kLamplighterTalked).variable("PAGE_lamplighter");
    story.goal("TASK_FIND_FLINT", kLane, "flint").goalDone("TASK_TALK_LAMPLIGHTER");
    story.place(kLane, "flint", "159_lying").place(kLane, "lamplighter", "159_met");
    story.place(kLane, "to_square", "159_open").at(kLane, kSquare).page(sample::kLamplighterPage);
    story.step(points, "the lamplighter's promise");

    // The flint her film showed is taken.
    story.variable("FLINT_TAKEN").goal("TASK_LIGHT_LANTERN", kSquare, "lantern_post").goalDone("TASK_FIND_FLINT");
    story.place(kLane, "flint", "159_taken").held({"oil_can", sample::kBrassKey, "flint"});
    story.number("HICO_COUNT", 0).number("JOURNAL_PAGES", 1).number("flint", 1);
    story.step(points, "the flint taken");

    // Oil and flint light the square's lantern: the first chapter ends.
    story.variable("LANTERN_LIT").variable("LANTERN_OILED").goalDone("TASK_LIGHT_LANTERN");
    story.blocks({sample::kEpilogueBlock}, {sample::kFirstBlock});
    story.place(kSquare, "dice_table", "160_open").place(kSquare, "lantern_post", "160_lit");
    story.place(kSquare, "rose_basket", "160_lying").place(kSquare, "shop_door", "160_open");
    story.place(kSquare, "to_lane", "160_open").at(kSquare, kLane).held({sample::kBrassKey});
    story.used("oil_can").used("flint");
    story.step(points, "the lantern lit");

    // The basket's roses go into the rose cage.
    for (const char* rose : {"BLUE_ROSE_PLACED", "GREEN_ROSE_PLACED", "PUZZLE_CAGE_STARTED", "RED_ROSE_PLACED",
                             sample::kRosesTaken, "YELLOW_ROSE_PLACED"})
        story.variable(rose);
    story.place(kSquare, "rose_basket", "160_taken").place(kLane, "flint", "160_used");
    story.place(kLane, "lamplighter", "160_thanking").place(kLane, "rose_cage", "160_shut");
    story.place(kLane, "to_square", "160_open").at(kLane, kSquare);
    for (const char* rose : sample::kRoses) story.used(rose);
    story.step(points, "the roses in the cage");

    // The cage's boards are solved; it gives the gold chips.
    story.variable(sample::kRoseCageOpened).place(kLane, "rose_cage", "160_open").at(kSquare, kLane);
    story.held({sample::kBrassKey, sample::kGoldChip}).number(sample::kGoldChip, 5);
    story.step(points, "the rose cage opened");

    // The watchman's dice table is won; he gives the skull gems.
    for (const char* won : {"CH1_CRAPS_CHIPS_INSERTED", "CH1_CRAPS_DICE_INSERTED", "CH1_PUZ_CRAPS_SOLVED",
                            "CRAPS_DICE_1_ROLLED", "DIALOG_1_AFTER_PUZZLE_FINISHED", "DIALOG_1_AFTER_PUZZLE_STARTED",
                            "DIALOG_2_AFTER_PUZZLE_STARTED", "DIALOG_3_AFTER_PUZZLE_FINISHED",
                            "DIALOG_3_AFTER_PUZZLE_STARTED", sample::kDiceTableWon})
        story.variable(won);
    story.place(kSquare, "dice_table", "160_won").place(kShop, "card_cupboard", "160_open");
    story.place(kShop, "cellar_door", "160_shut").place(kShop, "oil_can", "160_gone");
    story.place(kShop, "shop_exit", "160_open").place(kShop, "storeroom_door", "160_locked");
    story.place(kShop, "strongbox", "160_open").at(kShop, kSquare);
    story.held({sample::kBrassKey, "GreenSkull", "OrangeSkull", "VioletSkull"});
    story.used(sample::kGoldChip, 5).used(sample::kLoadedDice);
    for (const char* gem : sample::kSkullGems) story.number(gem, 1);
    story.step(points, "the dice table won");

    // The gems go into the cellar trap door, whose rings are turned until it opens.
    for (const char* gem : {sample::kCellarOpened, "PUZZLE_CELLAR_DOOR_GREEN_PLACED", "PUZZLE_CELLAR_DOOR_ORANGE_PLACED",
                            "PUZZLE_CELLAR_DOOR_PURPLE_PLACED", "PUZZLE_CELLAR_DOOR_STARTED"})
        story.variable(gem);
    story.place(kShop, "cellar_door", "160_open").held({sample::kBrassKey});
    for (const char* gem : sample::kSkullGems) story.used(gem);
    story.step(points, "the cellar door opened");

    // The key goes into the store-room door: its lamp lock is next.
    story.variable(sample::kStoreRoomKeyUsed).place(kShop, "storeroom_door", "160_keyed").held({});
    story.used(sample::kBrassKey);
    story.step(points, "the key in the store-room door");

    // The lamp lock is solved; the store room's search begins.
    story.variable(sample::kStoreRoomUnlocked).place(kShop, "storeroom_door", "160_open");
    story.place(sample::kStoreRoom, "storeroom_exit", "160_open").at(sample::kStoreRoom, kShop);
    for (const char* thing : {"teapot", "old_key", "bell", "spectacles", "candle"})
        story.hidden(kStoreRoomSearch, thing, false);
    story.step(points, "the lamp lock solved");

    // Everything on the list is found: the story ends.
    story.variable(sample::kEndOfStory);
    for (const char* thing : {"teapot", "old_key", "bell", "spectacles", "candle"})
        story.hidden(kStoreRoomSearch, thing, true);
    story.step(points, "the story's end");

    // The bonus chapter is played to its end, with every hidden lantern found.
    story.variable(sample::kEndOfBonusChapter).number("HICO_COUNT", 15);
    story.step(points, "the bonus chapter's end", false);
    return points;
}

}  // namespace

const std::vector<StartPoint>& sampleStartPoints() {
    static const std::vector<StartPoint> points = tellTheStory();
    return points;
}

size_t startPointIndexOf(uint32_t seed) { return seed % sampleStartPoints().size(); }

const StartPoint& startPointOf(uint32_t seed) { return sampleStartPoints()[startPointIndexOf(seed)]; }

}  // namespace QV::test
