// Plays the sample game through the real program, headless, from a recording
// made of clicks on the places the sample art puts its buttons and objects.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/ChildProcess.h"
#include "tests/support/ProfileBuilder.h"
#include "tests/support/RecordingBuilder.h"
#include "tests/support/TempFolder.h"
#include "tools/SampleData.h"
#include "tools/SampleLamplighter.h"
#include "tools/SampleLocations.h"
#include "tools/SampleTexts.h"
#include "tools/SamplePlaces.h"

namespace QV::test {
namespace {

using sample::Place;

// Clicks one after the other, each a while after the one before so that the
// screen it opens has settled.
class ClickScript {
public:
    ClickScript& wait(int32_t ms) {
        time += ms;
        return *this;
    }
    ClickScript& click(int x, int y) {
        lastX = x;
        lastY = y;
        recording.move(time, x, y).press(time + 20).release(time + 60);
        lastRelease = time + 60;
        time += kSettle;
        return *this;
    }
    ClickScript& click(const Place& place) { return click(place.centreX(), place.centreY()); }
    // A click while the pause menu holds the engine clock, whose time the
    // records carry: they keep the time of the click that paused it. One
    // record is replayed a frame, so the moves in front space the releases
    // further apart than the engine's filter of quick repeats.
    ClickScript& pausedClick(const Place& place) {
        lastX = place.centreX();
        lastY = place.centreY();
        for (int i = 0; i < kPausedFrames; ++i) recording.move(lastRelease, lastX, lastY);
        recording.press(lastRelease).release(lastRelease);
        return *this;
    }
    // The recording, ending after the last wait: the replay runs until its last record.
    RecordingBuilder end() const {
        RecordingBuilder ended = recording;
        ended.move(time, lastX, lastY);
        return ended;
    }

private:
    int lastX = 0;
    int lastY = 0;
    static constexpr int32_t kSettle = 900;
    static constexpr int kPausedFrames = 150;
    int32_t time = 0;
    int32_t lastRelease = 0;
    RecordingBuilder recording;
};

// Through the logos and the loading screen to the menu and its screens, then
// the game: the pause menu and its help, the oil can from the shop, the flint
// from the lane, both used on the square's lantern, the film, the store
// room's search and the end of the story, which leads back to the menu.
RecordingBuilder samplePlayThrough() {
    ClickScript script;
    // A click skips the publisher logo, another the studio clip; the loading
    // screen waits for a click once its prompt shows, then opens the menu.
    // The waits leave room for a loaded machine, where timelines fall behind
    // the clock (a slow frame advances them one frame only).
    script.wait(600).click(512, 384).click(512, 384).wait(1500).click(512, 384).wait(6000);
    script.click(sample::kMenuOptions).click(sample::kOptionsDone.within(sample::kOptionsX, sample::kOptionsFromMenuY));
    script.click(sample::kMenuSneakPeek).click(sample::kSneakPeekClose.within(sample::kSneakPeekX, sample::kSneakPeekY));
    const auto inList = [](const Place& place) { return place.within(sample::kProfileListX, sample::kProfileListY); };
    script.click(sample::kMenuChangeProfile).click(inList(sample::profileRow(0))).click(inList(sample::kProfileSelect));
    script.click(sample::kMenuPlay).wait(1000);
    // The first visit of the square shows a tip; a click on the sky puts it away.
    script.click(512, 60);
    const auto inPause = [](const Place& place) { return place.within(sample::kPauseX, sample::kPauseY); };
    script.click(sample::kHudMenu).pausedClick(inPause(sample::kPauseHelp)).pausedClick(sample::kHelpClose);
    script.pausedClick(inPause(sample::kPauseResume));
    // In the shop the strongbox's close-up opens and closes again.
    script.click(sample::kShopDoor).click(sample::kStrongbox).click(sample::kWindowClose);
    script.click(sample::kOilCan).click(sample::kShopExit);
    // In the lane the lamplighter speaks two lines (a click each once they
    // have faded in), then her conversation opens: a click brings up the
    // choices, two questions are asked and the promise ends it. Her film of
    // the pond plays, then the journal opens on her page and closes, and the
    // flint that the film showed is taken.
    script.click(sample::kToLane).click(sample::kLamplighter).wait(800).click(512, 384).click(512, 384).wait(1500);
    script.click(512, 300);
    for (int choice = 0; choice < 3; ++choice) script.click(sample::dialogueChoice(choice));
    script.wait(4500).click(sample::kJournalButton).wait(600);
    script.click(sample::kJournalClose.within(sample::kJournalX, sample::kJournalY));
    script.click(sample::kFlint).click(sample::kToSquare).wait(600);
    // The oil first, then the flint: each taken from the bar's first slot.
    script.click(sample::inventorySlot(0)).click(sample::kLanternPost).wait(600);
    script.click(sample::inventorySlot(0)).click(sample::kLanternPost);
    // The film plays, then the chapter's message: a click closes it (or it
    // goes by itself after a while).
    script.wait(8000).click(512, 300);
    // The store room behind the shop: every thing on the list is found, and
    // the message that ends the story is clicked away.
    script.click(sample::kShopDoor).click(sample::kStoreRoomDoor).wait(600);
    // One find at a time: a find's flight to the list may pass over the next thing.
    for (const sample::HiddenThing& thing : sample::kStoreRoomThings) script.click(thing.place).wait(2100);
    script.wait(1500).click(512, 300).wait(6000);
    // The menu settles before the last frame is taken.
    return script.wait(2500).end();
}

std::map<std::string, std::string> filesUnder(const std::string& root) {
    std::map<std::string, std::string> files;
    std::error_code ec;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root, ec)) {
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        files[std::filesystem::relative(entry.path(), root).string()] = {std::istreambuf_iterator<char>(in),
                                                                        std::istreambuf_iterator<char>()};
    }
    return files;
}

constexpr const char* kPlayer = "Tester";
constexpr const char* kProfileFolder = "Tarn Studios/Hollow Lanterns - Gallantry LX";

void writeFile(const std::string& path, const std::string& bytes) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// A replay in the folder of the sample data, with a fresh save folder of its
// own; started, it runs beside the others until collected.
class Replay {
public:
    Replay(const TempFolder& folder, const std::string& name)
        : folder(folder), name(name), saves(prepareSaves(folder, name)),
          program(ChildProcess::start(QV_PROGRAM_PATH, {folder / "play.rec"}, folder.path(),
                                      {{"SDL_VIDEODRIVER", "offscreen"},
                                       {"ALSOFT_DRIVERS", "null"},
                                       {"XDG_DATA_HOME", saves},
                                       {"QV_QUIT_AT_REPLAY_END", "1"},
                                       // The search scene picks its list at random.
                                       {"QV_RANDOM_SEED", "7"},
                                       {"QV_LAST_FRAME_PNG", folder / (name + ".png")}})) {}

    // Waits for the program to end and reads what it left.
    void collect() {
        EXPECT_TRUE(program.finish());
        log = program.output();
        exitCode = program.exitCode();
        saved = filesUnder(saves);
        if (folder.exists(name + ".png")) lastFrame = folder.read(name + ".png");
    }

    std::string log;
    int exitCode = -1;
    // The save folder's files by path, and the last frame's PNG bytes.
    std::map<std::string, std::string> saved;
    std::string lastFrame;

private:
    // A replay cannot type the new player's name (it skips keys), so the
    // player's profile is made beforehand, new and empty, as the name panel
    // makes it.
    static std::string prepareSaves(const TempFolder& folder, const std::string& name) {
        const std::string saves = folder.makeFolder(name + "-saves");
        ProfileContent player;
        player.name = kPlayer;
        writeFile(saves + "/" + kProfileFolder + "/" + kPlayer + ".txt", profileFile(player));
        return saves;
    }

    const TempFolder& folder;
    std::string name;
    std::string saves;
    ChildProcess program;
};

void expectInOrder(const std::string& log, const std::vector<std::string>& pieces) {
    size_t at = 0;
    for (const std::string& piece : pieces) {
        const size_t found = log.find(piece, at);
        ASSERT_NE(found, std::string::npos) << "missing, or out of order: " << piece << "\n" << log;
        at = found + piece.size();
    }
}

// A profile variable as the profile file holds it: length-prefixed name and value.
std::string storedVariable(const std::string& name, const std::string& value) {
    std::string bytes;
    for (const std::string* text : {&name, &value}) {
        const auto size = static_cast<uint32_t>(text->size());
        for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<char>((size >> shift) & 0xFF));
        bytes += *text;
    }
    return bytes;
}

TEST(PlayThroughTest, TheSampleGamePlaysFromTheLogosToTheEndOfTheStoryTheSameWayTwice) {
    TempFolder folder;
    ASSERT_TRUE(sample::writeSampleData(folder.path(), QV_SAMPLE_FONT_FOLDER));
    folder.write("play.rec", samplePlayThrough().bytes());

    // Both at once: they share nothing but the data, which they only read.
    Replay first(folder, "first");
    Replay second(folder, "second");
    first.collect();
    second.collect();
    ASSERT_EQ(first.exitCode, 0) << first.log;
    expectInOrder(first.log,
                  {"_currentLogoId:0", "_currentLogoId:1", "_currentLogoId:2", "window_marker", "Created game",
                   "Evaluating: startTutorial", "Help_marker", "talkcursor_marker", "clicked on object\nshop_door",
                   "Evaluating: portal", "clicked on object\nstrongbox", "DISABLING: safedoor",
                   "clicked on object\noil_can", "Evaluating: item\noil_can", "clicked on object\nshop_exit",
                   "Evaluating: portal", "clicked on object\nto_lane", "Evaluating: portal",
                   "clicked on object\nlamplighter", "Evaluating: startSpeech", "data/swf/dialogs/02_WillowLane",
                   "Evaluating: startDialog", "DLG_H_PROMISE", "\ninfo\n", "setSection id: promised",
                   "Evaluating: startCutscene", "pagelamplighter_marker", "clicked on object\nflint", "Evaluating: item\nflint", "clicked on object\nto_square",
                   "Evaluating: portal", "setSection id: pour_oil", "oil_can_REMOVED 1",
                   "setSection id: strike_flint", "flint_REMOVED 1", "Evaluating: startCutscene",
                   "completeBlock blockId: 159", "Evaluating: showMessage", "clicked on object\nshop_door",
                   "clicked on object\nstoreroom_door", "Evaluating: startHOLevel", "Evaluating: showMessage",
                   "Evaluating: session", "change_profile_marker", "Replay: end of the recording", "Last frame written to ",
                   "exiting full screen"});
    for (const char* fault : {"ERROR: Unable", "Main menu art missing", "Publisher logo missing",
                              "Loading screen art missing", "has no art", "art missing"})
        EXPECT_EQ(first.log.find(fault), std::string::npos) << fault;

    // The profile, written as the story ended, holds every step's flag.
    const std::string profile = first.saved.count(std::string(kProfileFolder) + "/" + kPlayer + ".txt")
                                    ? first.saved.at(std::string(kProfileFolder) + "/" + kPlayer + ".txt")
                                    : std::string();
    ASSERT_FALSE(profile.empty()) << "the player's profile is gone";
    for (const char* flag : {"OIL_TAKEN", "FLINT_TAKEN", "LOOK_TIP_SHOWN", "LANTERN_OILED", "LANTERN_LIT",
                             sample::kEndOfStory, sample::kLamplighterTalked, "PAGE_lamplighter", "JOURNAL_ACHIEVED"})
        EXPECT_NE(profile.find(storedVariable(flag, "true")), std::string::npos) << flag;
    // The story ended in the store room, with every thing on its list found.
    EXPECT_NE(profile.find(sample::kStoreRoom), std::string::npos);
    for (const sample::HiddenThing& thing : sample::kStoreRoomThings)
        EXPECT_NE(profile.find(thing.name), std::string::npos) << thing.name;
    ASSERT_FALSE(first.lastFrame.empty());

    ASSERT_EQ(second.exitCode, 0) << second.log;
    EXPECT_TRUE(second.saved == first.saved) << "the two replays saved different profiles";
    EXPECT_TRUE(second.lastFrame == first.lastFrame) << "the two replays ended on different frames";
}

}  // namespace
}  // namespace QV::test
