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
        time += kSettle;
        return *this;
    }
    ClickScript& click(const Place& place) { return click(place.centreX(), place.centreY()); }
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
    int32_t time = 0;
    RecordingBuilder recording;
};

// Through the logos and the loading screen to the menu's Play, then round the
// three locations: the oil can from the shop, the flint from the lane, and
// back to the square.
RecordingBuilder samplePlayThrough() {
    ClickScript script;
    // A click skips the publisher logo, another the studio clip; the loading
    // screen waits for a click once its prompt shows, then opens the menu.
    script.wait(600).click(512, 384).click(512, 384).wait(1500).click(512, 384).wait(3500);
    script.click(sample::kMenuPlay).wait(1000);
    // The first visit of the square shows a tip; a click on the sky puts it away.
    script.click(512, 60);
    // In the shop the strongbox's close-up opens and closes again.
    script.click(sample::kShopDoor).click(sample::kStrongbox).click(sample::kWindowClose);
    script.click(sample::kOilCan).click(sample::kShopExit);
    script.click(sample::kToLane).click(sample::kFlint).click(sample::kToSquare);
    // The square settles before the last frame is taken.
    return script.wait(1500).end();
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

struct Replay {
    std::string log;
    int exitCode = -1;
    // The save folder's files by path, and the last frame's PNG bytes.
    std::map<std::string, std::string> saved;
    std::string lastFrame;
};

// A replay in the folder of the sample data, with a fresh save folder of its own.
Replay replay(const TempFolder& folder, const std::string& name) {
    Replay run;
    const std::string saves = folder.makeFolder(name + "-saves");
    // A replay cannot type the new player's name (it skips keys), so the
    // player's profile is made beforehand, new and empty, as the name panel
    // makes it.
    ProfileContent player;
    player.name = kPlayer;
    writeFile(saves + "/" + kProfileFolder + "/" + kPlayer + ".txt", profileFile(player));
    const std::string frame = folder / (name + ".png");
    ChildProcess program = ChildProcess::start(QV_PROGRAM_PATH, {folder / "play.rec"}, folder.path(),
                                               {{"SDL_VIDEODRIVER", "offscreen"},
                                                {"ALSOFT_DRIVERS", "null"},
                                                {"XDG_DATA_HOME", saves},
                                                {"QV_QUIT_AT_REPLAY_END", "1"},
                                                {"QV_LAST_FRAME_PNG", frame}});
    EXPECT_TRUE(program.finish());
    run.log = program.output();
    run.exitCode = program.exitCode();
    run.saved = filesUnder(saves);
    if (folder.exists(name + ".png")) run.lastFrame = folder.read(name + ".png");
    return run;
}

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

TEST(PlayThroughTest, TheSampleGamePlaysFromTheLogosRoundItsLocationsTheSameWayTwice) {
    TempFolder folder;
    ASSERT_TRUE(sample::writeSampleData(folder.path(), QV_SAMPLE_FONT_FOLDER));
    folder.write("play.rec", samplePlayThrough().bytes());

    const Replay first = replay(folder, "first");
    ASSERT_EQ(first.exitCode, 0) << first.log;
    const std::string square = sample::kFirstLocation;
    expectInOrder(first.log,
                  {"_currentLogoId:0", "_currentLogoId:1", "_currentLogoId:2", "Created game",
                   "Evaluating: startTutorial", "clicked on object\nshop_door", "Evaluating: portal",
                   "clicked on object\nstrongbox", "DISABLING: safedoor", "clicked on object\noil_can",
                   "Evaluating: item\noil_can", "clicked on object\nshop_exit", "Evaluating: portal",
                   "clicked on object\nto_lane", "Evaluating: portal", "clicked on object\nflint",
                   "Evaluating: item\nflint", "clicked on object\nto_square", "Evaluating: portal",
                   "Replay: end of the recording", "Last frame written to ",
                   "exiting full screen"});
    for (const char* fault : {"ERROR: Unable", "Main menu art missing", "Publisher logo missing",
                              "Loading screen art missing", "has no art"})
        EXPECT_EQ(first.log.find(fault), std::string::npos) << fault;

    // The profile keeps both items' flags and the square as the last screen.
    const std::string profile = first.saved.count(std::string(kProfileFolder) + "/" + kPlayer + ".txt")
                                    ? first.saved.at(std::string(kProfileFolder) + "/" + kPlayer + ".txt")
                                    : std::string();
    ASSERT_FALSE(profile.empty()) << "the player's profile is gone";
    EXPECT_NE(profile.find(storedVariable("OIL_TAKEN", "true")), std::string::npos);
    EXPECT_NE(profile.find(storedVariable("FLINT_TAKEN", "true")), std::string::npos);
    EXPECT_NE(profile.find(storedVariable("LOOK_TIP_SHOWN", "true")), std::string::npos);
    // The lantern stays dark: no item can be taken from the inventory bar yet.
    EXPECT_EQ(profile.find("LANTERN_LIT"), std::string::npos);
    EXPECT_NE(profile.find(square), std::string::npos);
    ASSERT_FALSE(first.lastFrame.empty());

    const Replay second = replay(folder, "second");
    ASSERT_EQ(second.exitCode, 0) << second.log;
    EXPECT_TRUE(second.saved == first.saved) << "the two replays saved different profiles";
    EXPECT_TRUE(second.lastFrame == first.lastFrame) << "the two replays ended on different frames";
}

}  // namespace
}  // namespace QV::test
