// The sample game played at random from fixed seeds, each seed in the real
// runtime of a child process, with the player's input replayed by the program
// from the ".rec" file the player writes; and one seed's recording played by
// the program itself, which must end the same way. Any range of seeds, for
// as long as wanted, runs with QV_RANDOM_PLAY_SEEDS (see the README).

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/tools/RandomPlaySession.h"
#include "game/app/Main.h"
#include "tests/tools/SampleStartPoints.h"
#include "tests/tools/ReplaySupport.h"

namespace QV::test {
namespace {

// Minutes of game time per CI seed. Each seed starts from a step of the
// story (see SampleStartPoints) and knows the puzzles after it, so that
// together they play through every step: the oil can and the strongbox, the
// suit door, the lamplighter, the flint and the lantern, the roses and the
// cage, the dice table, the cellar door, the key and the lamp lock, the
// search and the story's end, the bonus chapter and the bonus content.
constexpr double kCiMinutes = 0.75;
constexpr uint32_t kCiSeeds[] = {1425, 1112, 1353, 1159, 1101, 1072, 1073, 1074, 1691, 1258, 1004};
// The program replays at most as fast as real time.
constexpr uint32_t kProgramSeed = 11;
constexpr double kProgramMinutes = 0.75;

std::string environment(const char* name, const std::string& otherwise) {
    const char* value = std::getenv(name);
    return value && *value ? std::string(value) : otherwise;
}

// The game plays in the program's folder, on the sample data the build wrote
// there, which it only reads; what a seed writes goes to a folder of the suite.
class RandomPlayTest : public testing::Test {
protected:
    static void SetUpTestSuite() { data = std::make_unique<TempFolder>(); }
    static void TearDownTestSuite() { data.reset(); }
    // The player starts at the logos and plays the menu too.
    void SetUp() override {
        if (quickStartEnabled) GTEST_SKIP() << kStartsPastTheMenu;
    }

    // One seed's run in a save folder of its own.
    struct Seed {
        RandomPlayRun run;
        std::string log;
        int exitCode = -1;
        bool ended = false;
        std::map<std::string, std::string> saved;
        std::string lastFrame;
    };

    static RandomPlayRun runOf(uint32_t seed, double minutes) {
        const std::string name = "seed-" + std::to_string(seed);
        RandomPlayRun run;
        run.seed = seed;
        run.gameMinutes = minutes;
        run.dataFolder = std::filesystem::path(QV_PROGRAM_PATH).parent_path().string();
        run.savesFolder = data->makeFolder(name + "-saves");
        // The seed plays on from a step of the story, as the story saved it there.
        const StartPoint& start = startPointOf(seed);
        run.startPoint = start.name;
        data->write(name + "-saves/" + kProfileFolder + "/" + start.player.name + ".txt", profileFile(start.player));
        run.homeFolder = data->makeFolder(name + "-home");
        data->write(name + "-home/.config/user-dirs.dirs",
                    "XDG_DOCUMENTS_DIR=\"$HOME/Documents\"\nXDG_MUSIC_DIR=\"$HOME/Music\"\n");
        run.recording = *data / (name + ".rec");
        run.lastFrame = *data / (name + ".png");
        return run;
    }

    // What went wrong with the seed, "" when nothing did.
    static std::string trouble(const Seed& seed) {
        if (!seed.ended) return "it did not end (a hang)";
        if (seed.exitCode != 0) return "it ended with status " + std::to_string(seed.exitCode);
        if (size_t at = seed.log.find(kRandomPlayFault); at != std::string::npos) return seed.log.substr(at, 1500);
        if (std::string fault = firstFault(seed.log); !fault.empty()) return "the log says: " + fault;
        return "";
    }

    static void collect(ChildProcess& child, Seed& seed) {
        seed.ended = child.finish();
        seed.log = child.output();
        seed.exitCode = child.exitCode();
        seed.saved = filesUnder(seed.run.savesFolder);
        std::error_code ec;
        if (std::filesystem::exists(seed.run.lastFrame, ec)) seed.lastFrame = data->read("seed-" + std::to_string(seed.run.seed) + ".png");
    }

    // Plays the seeds, at most `jobs` at once; fails the test for each seed
    // that found something, keeping its recording.
    static std::vector<Seed> play(const std::vector<uint32_t>& seeds, double minutes, size_t jobs) {
        std::vector<Seed> results;
        for (size_t first = 0; first < seeds.size(); first += jobs) {
            std::vector<Seed> batch;
            std::vector<ChildProcess> children;
            for (size_t i = first; i < seeds.size() && i < first + jobs; ++i) {
                batch.emplace_back();
                batch.back().run = runOf(seeds[i], minutes);
                children.push_back(startRandomPlay(batch.back().run));
            }
            // Each child's output is read as it comes, so that none waits on a full pipe.
            std::vector<std::thread> readers;
            for (size_t i = 0; i < batch.size(); ++i)
                readers.emplace_back([&children, &batch, i] { collect(children[i], batch[i]); });
            for (std::thread& reader : readers) reader.join();
            for (Seed& seed : batch) {
                report(seed);
                results.push_back(std::move(seed));
            }
        }
        return results;
    }

    static void report(const Seed& seed) {
        const std::string what = trouble(seed);
        const std::string summary = seed.log.substr(std::min(seed.log.size(), seed.log.rfind("RANDOM PLAY: seed ")));
        if (what.empty()) {
            std::printf("%s", summary.substr(0, summary.find('\n') + 1).c_str());
            std::fflush(stdout);
            return;
        }
        const std::string keep = environment("QV_RANDOM_PLAY_KEEP", std::filesystem::current_path().string());
        const std::string kept = keep + "/random-play-" + std::to_string(seed.run.seed) + ".rec";
        std::error_code ec;
        std::filesystem::copy_file(seed.run.recording, kept, std::filesystem::copy_options::overwrite_existing, ec);
        std::ofstream(kept + ".log", std::ios::binary) << seed.log;
        std::printf("seed %u found something\n%s", seed.run.seed, summary.substr(0, summary.find('\n') + 1).c_str());
        std::fflush(stdout);
        ADD_FAILURE() << "seed " << seed.run.seed << " (" << seed.run.gameMinutes << " game minutes): " << what
                      << "\nreplay it with: QV_RANDOM_PLAY_SEEDS=" << seed.run.seed
                      << " QV_RANDOM_PLAY_MINUTES=" << seed.run.gameMinutes
                      << " tools_tests --gtest_filter=RandomPlayTest.SeedsFromTheEnvironment"
                      << "\nthe input it played: " << kept << " (the program replays it with QV_RANDOM_SEED="
                      << seed.run.seed << "), its log: " << kept << ".log";
    }

    static inline std::unique_ptr<TempFolder> data;
};

class RandomPlaySeeds : public RandomPlayTest, public testing::WithParamInterface<uint32_t> {};

TEST_P(RandomPlaySeeds, PlaysSoundly) { play({GetParam()}, kCiMinutes, 1); }

INSTANTIATE_TEST_SUITE_P(RandomPlayTest, RandomPlaySeeds, testing::ValuesIn(kCiSeeds));

TEST_F(RandomPlayTest, ASeedPlaysTheSameWayThroughTheProgramItself) {
    std::vector<Seed> played = play({kProgramSeed}, kProgramMinutes, 1);
    ASSERT_EQ(played.size(), 1u);
    const Seed& seed = played.front();
    ASSERT_TRUE(trouble(seed).empty());
    ASSERT_FALSE(seed.lastFrame.empty());

    // The program in its own process, on the recording the player wrote.
    const std::string name = "seed-" + std::to_string(kProgramSeed);
    Replay program(*data, "program", startPointOf(kProgramSeed).player,
                   {{"QV_RANDOM_SEED", std::to_string(kProgramSeed)}, {"QV_RENDER_THREADS", "1"}},
                   name + ".rec");
    program.collect();
    ASSERT_EQ(program.exitCode, 0) << program.log;
    EXPECT_EQ(firstFault(program.log), "");
    EXPECT_NE(program.log.find("Replay over; the program ends"), std::string::npos);
    EXPECT_TRUE(program.saved == seed.saved) << "the program saved another profile than the player's run";
    EXPECT_TRUE(program.lastFrame == seed.lastFrame) << "the program ended on another frame than the player's run";
}

// Found by the player: progress lost when the program ended. Each seed plays
// it again:
// the guide's page (GUIDE_PAGE_NUM) turned after the last autosave is not in
// the profile after the program ends: the page counter changes the saved
// state without marking progress, so nothing is owed at exit;
TEST_F(RandomPlayTest, Seed4TheGuidesPageReachesTheProfileAtExit) { play({4}, 2.0, 1); }
// the oil can, taken, its goal done and OIL_TAKEN set, is lost when the
// program ends while its found-item popup shows;
TEST_F(RandomPlayTest, Seed6AnItemFoundJustBeforeTheEndReachesTheProfile) { play({6}, 1.5, 1); }
// the strongbox's CH2_SAFE_DIAL_INSERTED, set in its close-up, never reaches the profile;
TEST_F(RandomPlayTest, Seed13TheStrongboxDialReachesTheProfileAtExit) { play({13}, 1.5, 1); }
// the lamplighter's state "met", set as her conversation starts, is lost when
// the program ends during the conversation.
TEST_F(RandomPlayTest, Seed15AStateSetAsAConversationStartsReachesTheProfileAtExit) { play({15}, 1.5, 1); }

// Found by the player in its own checks:
// a menu message box (a profile that cannot be deleted) whose OK lies where
// the menu's Quit is was never answered, so no game started, and the exit
// check then asked a profile never played for its progress;
TEST_F(RandomPlayTest, Seed137AMenuMessageBoxIsAnsweredAndAGameStarts) { play({137}, 1.0, 1); }
// the strongbox's keypad locks the input for its short code check, taken at
// the end of a quiet spell: the soft-lock check counts a spell only while
// the player is held or has nothing to use.
TEST_F(RandomPlayTest, Seed202AShortLockAtTheEndOfAQuietSpellIsNoSoftLock) { play({202}, 2.2, 1); }

// QV_RANDOM_PLAY_SEEDS=first-last (or one seed), QV_RANDOM_PLAY_MINUTES (game
// minutes a seed, default 10), QV_RANDOM_PLAY_JOBS (seeds at once, default 2).
TEST_F(RandomPlayTest, SeedsFromTheEnvironment) {
    const std::string range = environment("QV_RANDOM_PLAY_SEEDS", "");
    if (range.empty()) GTEST_SKIP() << "QV_RANDOM_PLAY_SEEDS names no seeds";
    const size_t dash = range.find('-');
    const auto first = static_cast<uint32_t>(std::stoul(range.substr(0, dash)));
    const auto last = dash == std::string::npos ? first : static_cast<uint32_t>(std::stoul(range.substr(dash + 1)));
    const double minutes = std::stod(environment("QV_RANDOM_PLAY_MINUTES", "10"));
    const auto jobs = static_cast<size_t>(std::max(1, std::stoi(environment("QV_RANDOM_PLAY_JOBS", "2"))));
    std::vector<uint32_t> seeds;
    for (uint32_t seed = first; seed <= last && seed >= first; ++seed) seeds.push_back(seed);
    play(seeds, minutes, jobs);
}

}  // namespace
}  // namespace QV::test
