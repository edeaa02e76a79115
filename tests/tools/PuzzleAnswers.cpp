/*
 * Turns the state of the running game into the clicks of a player who knows the answers.
 * puzzleShown names the puzzle in front of the player, with its variant and any skip button; that
 * result goes to itemsTaken for the items to use and to boardAnswer for the clicks on the board.
 * With no minigame running, stepTowardsAPuzzle searches the kSites table and gives one click
 * towards the next playable puzzle. The code performs no click itself and keeps nothing between
 * calls: it reads the current game, session and state afresh.
 */
#include "tests/tools/PuzzleAnswers.h"

#include <functional>
#include <string>

#include "game/app/GameSession.h"
#include "game/app/GameState.h"
#include "game/minigames/Minigame.h"
#include "game/script/MinigameEntity.h"
#include "game/script/WindowEntity.h"
#include "game/session/Game.h"
#include "game/session/Screen.h"
#include "tests/tools/CellarDoorSolver.h"
#include "tests/tools/DiceTableSolver.h"
#include "tests/tools/LampLockSolver.h"
#include "tests/tools/RoseCageSolver.h"
#include "tests/tools/SuitDoorSolver.h"
#include "tools/SampleBonusBook.h"
#include "tools/SampleBonusChapter.h"
#include "tools/SampleCellarDoor.h"
#include "tools/SampleDiceTable.h"
#include "tools/SampleLamplighter.h"
#include "tools/SampleLocks.h"
#include "tools/SampleRoseCage.h"
#include "tools/SampleSuitDoor.h"
#include "tools/SampleTexts.h"
#include "tools/SampleWindows.h"

namespace QV::test {

namespace {

using sample::Place;

constexpr const char* kShop = "03_LanternShop";

// The puzzles hosted by "minigame", by the start of their registry key.
struct HostedPuzzle {
    const char* key;
    Puzzle puzzle;
};
// Both lookups take the first key that the source begins with, so a key that extends another one
// has to stand before it.
constexpr HostedPuzzle kHosted[] = {
    {"SUITDOOR", Puzzle::SuitDoor},     {"ALTER_CAGE", Puzzle::RoseCage},   {"CRAPS_TABLE", Puzzle::DiceTable},
    {"CELLAR_DOOR", Puzzle::CellarDoor}, {"FLOOR_SELECTION", Puzzle::LampLock},
};

// Searches depth first for a strongbox window that is open and has a root, and returns the first.
// The root must exist because puzzleShown uses its address to tell one showing from another.
WindowEntity* openStrongbox(XMLEntity* entity) {
    if (!entity) return nullptr;
    if (auto* window = dynamic_cast<WindowEntity*>(entity);
        window && window->isOpen && window->root && window->src.equals(sample::kStrongboxWindow))
        return window;
    for (XMLEntity* child : entity->children)
        if (WindowEntity* found = openStrongbox(child)) return found;
    return nullptr;
}

Place centreOf(const QV::Rect& r) { return {r.x, r.y, r.width, r.height}; }

constexpr const char* kLane = "02_WillowLane";

// Where the story's puzzles are played, and where what they take is found,
// in the story's order: a place in its location (empty where items are used
// on the location itself), the switch that makes it ready and the one it sets.
struct PuzzleSite {
    Puzzle puzzle;
    const char* location;
    Place place;
    const char* ready;
    const char* done;
};
// Row order matters, because stepTowardsAPuzzle takes the first row that fits. Switches chain the
// rows: FLINT_TAKEN ends the search for the flint and makes the lantern ready. The lantern does
// not wait for OIL_TAKEN by its own switch; the oil can is fetched first because its row comes
// earlier. An empty ready means playable from the start, but done must name a switch, since isSet
// takes an empty name as set.
const PuzzleSite kSites[] = {
    {Puzzle::Lantern, kShop, sample::kOilCan, "", "OIL_TAKEN"},
    {Puzzle::Strongbox, kShop, sample::kStrongbox, "", "CH3_AUCTION_SAFE_OPENED"},
    {Puzzle::SuitDoor, kShop, sample::kSuitCupboardPlace, sample::kSuitPinsTaken, sample::kSuitCupboardOpened},
    {Puzzle::Lantern, kLane, sample::kLamplighter, "", sample::kLamplighterTalked},
    {Puzzle::Lantern, kLane, sample::kFlint, sample::kLamplighterTalked, "FLINT_TAKEN"},
    {Puzzle::Lantern, sample::kFirstLocation, {}, "FLINT_TAKEN", "LANTERN_LIT"},
    {Puzzle::RoseCage, sample::kFirstLocation, sample::kRoseBasketPlace, "LANTERN_LIT", sample::kRosesTaken},
    {Puzzle::RoseCage, kLane, sample::kRoseCagePlace, sample::kRosesTaken, sample::kRoseCageOpened},
    {Puzzle::DiceTable, sample::kFirstLocation, sample::kDiceTablePlace, sample::kRoseCageOpened, sample::kDiceTableWon},
    {Puzzle::CellarDoor, kShop, sample::kCellarDoorPlace, sample::kDiceTableWon, sample::kCellarOpened},
    {Puzzle::LampLock, kShop, sample::kStoreRoomDoor, sample::kCellarOpened, sample::kStoreRoomUnlocked},
    {Puzzle::HiddenObjects, sample::kStoreRoom, {}, sample::kStoreRoomUnlocked, sample::kEndOfStory},
};

// The way out of one location towards another: the square joins the shop and
// the lane, the store room lies behind the shop.
Place wayTowards(const std::string& from, const std::string& to) {
    // Gives only the next leg, so the caller asks again on arrival: from the lane to the store
    // room the answers are kToSquare, kShopDoor and then kStoreRoomDoor. The last line stands for
    // the square, so from must be a story location other than to.
    if (from == sample::kStoreRoom) return sample::kStoreRoomExit;
    if (from == kShop) return to == sample::kStoreRoom ? sample::kStoreRoomDoor : sample::kShopExit;
    if (from == kLane) return sample::kToSquare;
    return to == kLane ? sample::kToLane : sample::kShopDoor;
}

}  // namespace

const char* puzzleName(Puzzle puzzle) {
    // Indexed by the enum's value, so the names must keep the order of Puzzle. Raising kPuzzles
    // without adding a name leaves a null pointer at the end.
    static constexpr const char* kNames[kPuzzles] = {"the strongbox", "the suit door",  "the lantern",
                                                     "the rose cage", "the dice table", "the cellar door",
                                                     "the lamp lock", "a search scene", "the bonus chapter's gate"};
    return kNames[static_cast<int>(puzzle)];
}

std::optional<Puzzle> puzzleOfSource(const std::string& src) {
    if (src == sample::kStrongboxWindow) return Puzzle::Strongbox;
    for (const HostedPuzzle& hosted : kHosted)
        if (src.rfind(hosted.key, 0) == 0) return hosted.puzzle;
    return std::nullopt;
}

std::optional<ShownPuzzle> puzzleShown() {
    Game* game = currentGame();
    if (!game || !gameSession().currentScreen) return std::nullopt;
    // A running minigame settles the answer: when its source is not in kHosted the result is none,
    // and the strongbox and the location are not considered.
    if (Minigame* running = gameSession().currentMinigame) {
        MinigameEntity* host = running->getHost();
        // A missing host gives an empty source, which matches no key, so host is not null once the
        // comparison below has passed.
        const std::string src = host ? host->src.c_str() : "";
        for (const HostedPuzzle& hosted : kHosted) {
            const std::string key = hosted.key;
            if (src.compare(0, key.size(), key) != 0) continue;
            ShownPuzzle shown{hosted.puzzle, running};
            // "SUITDOOR_3" has 10 characters and its key 8, so the text from index 9 gives variant
            // 3. Plain "SUITDOOR" stays at 0, and so does a bare trailing underscore, because
            // std::stoi throws on an empty string.
            if (src.size() > key.size() + 1 && src[key.size()] == '_') shown.variant = std::stoi(src.substr(key.size() + 1));
            QV::DisplayObject* skip = host->skipButton;
            if (skip && skip->visible && skip->hasEventListener(QV::EVENT_CLICK)) {
                shown.skipOffered = true;
                shown.skip = centreOf(skip->screenRect);
            }
            return shown;
        }
        return std::nullopt;
    }
    // The close-up has to be looked for before the location, which would otherwise answer with the
    // shop's lamp lock.
    if (WindowEntity* window = openStrongbox(gameSession().currentScreen))
        return ShownPuzzle{Puzzle::Strongbox, window->root};
    const std::string location = game->getScreenName().c_str();
    // The screen itself is the showing here. For the lamp lock inLocation reverses the answer:
    // itemsTaken gives the key and boardAnswer gives no clicks.
    const auto byLocation = [](Puzzle puzzle) {
        ShownPuzzle shown{puzzle, gameSession().currentScreen};
        shown.inLocation = true;
        return shown;
    };
    if (location == sample::kFirstLocation) return byLocation(Puzzle::Lantern);
    if (location == kShop) return byLocation(Puzzle::LampLock);
    if (location == sample::kStoreRoom || location == sample::kStoreRoomReplay) return byLocation(Puzzle::HiddenObjects);
    if (location == sample::kBonusLocation) return byLocation(Puzzle::BonusChapter);
    return std::nullopt;
}

std::vector<ItemUse> itemsTaken(const ShownPuzzle& shown) {
    std::vector<ItemUse> uses;
    const Puzzle puzzle = shown.puzzle;
    const auto all = [&](const auto& items, const Place& target) {
        for (const char* item : items) uses.push_back({item, target});
    };
    switch (puzzle) {
        case Puzzle::SuitDoor:
            all(sample::kSuitPins, sample::kSuitDoorKnock);
            break;
        case Puzzle::Lantern:
            all(std::initializer_list<const char*>{"oil_can", "flint"}, sample::kLanternPost);
            break;
        case Puzzle::RoseCage:
            all(sample::kRoses, sample::kCageStraps);
            break;
        case Puzzle::DiceTable:
            all(std::initializer_list<const char*>{sample::kGoldChip, sample::kLoadedDice}, sample::kDiceCloth);
            break;
        case Puzzle::CellarDoor:
            all(sample::kSkullGems, sample::kCellarFace);
            break;
        case Puzzle::LampLock:
            // In the shop: the key goes into the store-room door, which opens the lock.
            if (shown.inLocation) uses.push_back({sample::kBrassKey, sample::kStoreRoomDoor});
            break;
        default:
            break;
    }
    return uses;
}

int barSlotOf(const char* item) {
    const StringList& held = gameState().mainChapter.heldItems;
    int slot = 0;
    for (const QV::String& name : held) {
        // Only the first six held items have a slot: index 5 gives 5, while index 6 gives -1 like
        // an item that is not held.
        if (name.equals(item)) return slot < 6 ? slot : -1;
        ++slot;
    }
    return -1;
}

std::vector<AnswerClick> boardAnswer(const ShownPuzzle& shown) {
    std::vector<AnswerClick> clicks;
    switch (shown.puzzle) {
        case Puzzle::Strongbox:
            for (int digit : {2, 9, 7, 4})
                clicks.push_back({sample::safeButton(digit).within(sample::kStrongboxContentX, sample::kStrongboxContentY), 900});
            clicks.back().settleMs = 2500;
            break;
        case Puzzle::SuitDoor:
            // The story's board, variant 0, goes to the solver as -1; a replay keeps its number.
            for (const auto& [column, row] : suitDoorSolution(shown.variant == 0 ? -1 : shown.variant))
                clicks.push_back({sample::suitDoorButton(column, row), 800});
            break;
        case Puzzle::RoseCage:
            for (const auto& board : roseCageSolution(shown.variant)) {
                for (const auto& [column, row] : board) clicks.push_back({sample::cageCell(column, row), 300});
                // The last click of a board gets the long wait before the next board's clicks
                // begin. Without any clicks yet, back() would be undefined.
                if (!clicks.empty()) clicks.back().settleMs = 2500;
            }
            break;
        case Puzzle::DiceTable: {
            const auto squares = diceTableSolution(shown.variant);
            for (size_t chip = 0; chip < squares.size(); ++chip) {
                // Each chip takes two clicks, first the chip and then its square. Chips are
                // numbered from 1, so index 0 picks white chip 1.
                clicks.push_back({sample::diceWhiteChip(static_cast<int>(chip) + 1), 900});
                clicks.push_back({sample::diceSquare(squares[chip].first, squares[chip].second), 900});
            }
            break;
        }
        case Puzzle::CellarDoor:
            for (int ring : cellarDoorSolution()) clicks.push_back({sample::cellarKnob(ring), 2000});
            break;
        case Puzzle::LampLock:
            if (!shown.inLocation)
                for (int lamp : lampLockSolution()) clicks.push_back({sample::lampTile(lamp), 900});
            break;
        case Puzzle::HiddenObjects:
            // One find at a time: a find's flight to the list may pass over the next thing.
            for (const sample::HiddenThing& thing : sample::kStoreRoomThings) clicks.push_back({thing.place, 2100});
            break;
        case Puzzle::BonusChapter:
            for (const Place& illusion : sample::kBonusIllusions) clicks.push_back({illusion, 900});
            clicks.push_back({sample::kBonusGate, 1500});
            break;
        case Puzzle::Lantern:
            break;
    }
    return clicks;
}

}  // namespace QV::test

namespace QV::test {

bool isSet(const char* variable) {
    if (!*variable) return true;
    const auto& variables = gameState().variables;
    const auto at = variables.find(QV::String(variable));
    // A switch that is absent, or holds anything but the exact text "true", is not set.
    return at != variables.end() && at->second.equals("true");
}

std::optional<StepTowards> stepTowardsAPuzzle(const std::function<bool(Puzzle)>& known) {
    Game* game = currentGame();
    if (!game || !gameSession().currentScreen || gameSession().currentMinigame) return std::nullopt;
    const std::string location = game->getScreenName().c_str();
    const bool inTheStory = location == sample::kFirstLocation || location == kShop || location == kLane ||
                            location == sample::kStoreRoom;
    if (!inTheStory) return std::nullopt;
    for (const PuzzleSite& site : kSites) {
        // Rows of a puzzle the player does not know are passed over, and later rows that wait for
        // its switch stay closed until that switch is set.
        if (!known(site.puzzle) || !isSet(site.ready) || isSet(site.done)) continue;
        // With no switch set, every puzzle known and the player in the lane, the oil can's row
        // fits first. It lies in the shop, so the click returned is the lane's way to the square.
        if (location != site.location) return StepTowards{site.puzzle, wayTowards(location, site.location)};
        return StepTowards{site.puzzle, site.place};
    }
    return std::nullopt;
}

}  // namespace QV::test
