// The sample game played at random from fixed seeds, each seed in the real
// runtime of a child process, with the player's input replayed by the program
// from the ".rec" file the player writes; and one seed's recording played by
// the program itself, which must end the same way. Each run counts which
// steps of the sample its seeds reached; CI's seeds together reach every
// one. Any range of seeds, for as long as wanted, runs with
// QV_RANDOM_PLAY_SEEDS (see the README).

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iomanip>
#include <map>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "game/app/Main.h"
#include "tests/tools/RandomPlayCoverage.h"
#include "tests/tools/RandomPlaySession.h"
#include "tests/tools/ReplaySupport.h"
#include "tests/tools/SampleReplays.h"
#include "tests/tools/SampleStartPoints.h"
#include "tools/SampleBonusBook.h"
#include "tools/SampleBonusChapter.h"

namespace QV::test {
namespace {

// CI's seeds, in two runs of about three minutes each, with their minutes of
// game time a seed. The story's seeds start from steps of the story (see
// SampleStartPoints), and between them know and fumble each puzzle, so that
// together they play through every step of it: the oil can and the
// strongbox, the suit door, the lamplighter (and her thanks once the lantern
// burns), the flint and the lantern, the roses and the cage, the dice table,
// the cellar door, the key and the lamp lock, the search and the story's
// end, the bonus chapter. The book's seeds start from the bonus chapter's
// end and go through the bonus content: every page of its book, and every
// puzzle replay, solved by a seed that knows the puzzle and fumbled by one
// that does not (each plays a favourite puzzle's replays first, from a
// variant it draws: the suit door from 1 and from 3, the rose cage from 1
// and from 3, the dice table, the cellar door from 1 and from 3; the last
// three know none and fumble, replay the search and look at the extras).
constexpr double kCiStoryMinutes = 0.75;
constexpr uint32_t kCiStorySeeds[] = {1425, 1081, 1112, 1353, 1159, 1101, 1072, 1012,
                                      1342, 1073, 1013, 1074, 1134, 1691, 1001, 1258};
constexpr double kCiBookMinutes = 1.5;
// The book's run in two, each short enough beside the other suites: the
// suit door's and the rose cage's boards, which take longest, and the rest.
constexpr uint32_t kCiBookSuitAndRoseSeeds[] = {1319, 1679, 1094, 1409};
constexpr uint32_t kCiBookSeeds[] = {1019, 2189, 1199, 1304, 1559, 1079};
// The replays' random seed, and their longest game time.
constexpr uint32_t kReplaySeed = 7;
constexpr double kWalkMinutes = 30;
// CI's seeds play beside the other suites; they are its longest runs, so
// each run is played by as many seeds at once as keep it to two rounds,
// each seed on one thread, and the next seed starts as soon as one ends.
constexpr size_t kCiJobs = 8;
// The program replays at most as fast as real time.
constexpr uint32_t kProgramSeed = 11;
constexpr double kProgramMinutes = 0.75;

std::string environment(const char* name, const std::string& otherwise) {
    const char* value = std::getenv(name);
    return value && *value ? std::string(value) : otherwise;
}

// Every step of the sample was reached by some seed of the run, but those
// `waived` names.
void expectEveryStepReached(const CoverageTable& coverage,
                            const std::function<bool(const std::string&)>& waived = nullptr) {
    std::string none;
    for (const std::string& step : coverage.unreached())
        if (!waived || !waived(step)) none += "\n  " + step;
    EXPECT_TRUE(none.empty()) << "no seed of the " << coverage.seeds() << " reached:" << none;
}

// The bonus book's steps: its pages, its puzzle replays and the screen they
// run on, and the store room's search replayed.
bool ofTheBook(const std::string& step) {
    for (const std::string& prefix : {std::string("bonus page "), std::string("location LX_screen"),
                                     locationStep(sample::kStoreRoomReplay),
                                     "hidden-object scene " + std::string(sample::kStoreRoomReplay)})
        if (step.rfind(prefix, 0) == 0) return true;
    return step.rfind("puzzle ", 0) == 0 && step.find("_replay") != std::string::npos;
}

// Which of CI's runs answers for a step.
enum class CiPart { Story, BookSuitAndRose, Book };
CiPart ciPartOf(const std::string& step) {
    if (!ofTheBook(step)) return CiPart::Story;
    for (const char* replays : {"puzzle suit_replay_", "puzzle rose_replay_"})
        if (step.rfind(replays, 0) == 0) return CiPart::BookSuitAndRose;
    return CiPart::Book;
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

    static RandomPlayRun runOf(uint32_t seed, double minutes, const ProfileContent* player = nullptr,
                               std::string name = "") {
        if (name.empty()) name = "seed-" + std::to_string(seed);
        RandomPlayRun run;
        run.seed = seed;
        run.gameMinutes = minutes;
        run.dataFolder = dataFolder();
        run.savesFolder = data->makeFolder(name + "-saves");
        // The seed plays on from a step of the story, as the story saved it
        // there, unless it is given its player.
        const StartPoint& start = startPointOf(seed);
        run.startPoint = player ? "the profile it was given" : start.name;
        const ProfileContent& profile = player ? *player : start.player;
        data->write(name + "-saves/" + kProfileFolder + "/" + profile.name + ".txt", profileFile(profile));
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
        if (std::filesystem::exists(seed.run.lastFrame, ec))
            seed.lastFrame = data->read(std::filesystem::path(seed.run.lastFrame).filename().string());
    }

    // How a set of seeds is played.
    struct Plan {
        double minutes = 1.0;
        size_t jobs = 1;
        // Wall-clock seconds after which no seed starts (those running finish); 0: none.
        double budgetSeconds = 0;
        // A passing seed's files and log go once it is counted.
        bool dropPassing = false;
    };
    struct Failure {
        uint32_t seed = 0;
        std::string what;
        std::string command;
    };
    struct Played {
        explicit Played(std::vector<std::string> steps) : coverage(std::move(steps)) {}
        // Every seed played, or only the failing ones when passing seeds are dropped.
        std::vector<Seed> seeds;
        std::vector<Failure> failures;
        CoverageTable coverage;
        size_t notStarted = 0;
        double gameMinutes = 0;
        double wallSeconds = 0;
    };

    static std::string dataFolder() { return std::filesystem::path(QV_PROGRAM_PATH).parent_path().string(); }

    // Plays the seeds, `jobs` at once; fails the test for each seed that
    // found something, keeping its recording.
    static Played play(const std::vector<uint32_t>& seeds, double minutes, size_t jobs) {
        Plan plan;
        plan.minutes = minutes;
        plan.jobs = jobs;
        return play(seeds, plan);
    }

    static Played play(const std::vector<uint32_t>& seeds, const Plan& plan) {
        return play(seeds.size(), [&](size_t i) { return runOf(seeds[i], plan.minutes); }, plan);
    }

    // The runs are made as they start, `jobs` at a time, the next as soon as
    // one ends. The children's output is read on this thread, which starts
    // them too: a fork copies only the thread that makes it, and a lock
    // another thread held then would stay taken in the child.
    static Played play(size_t runs, const std::function<RandomPlayRun(size_t)>& runAt, const Plan& plan) {
        Played played(sampleSteps(dataFolder()));
        const auto began = std::chrono::steady_clock::now();
        const auto elapsed = [&began] {
            return std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
        };
        const size_t jobs = std::max<size_t>(plan.jobs, 1);
        struct Playing {
            explicit Playing(const RandomPlayRun& run) : child(startRandomPlay(run)) { seed.run = run; }
            Seed seed;
            ChildProcess child;
        };
        std::vector<std::unique_ptr<Playing>> playing;
        size_t next = 0;
        for (;;) {
            while (next < runs && playing.size() < jobs && !(plan.budgetSeconds > 0 && elapsed() >= plan.budgetSeconds))
                playing.push_back(std::make_unique<Playing>(runAt(next++)));
            if (playing.empty()) break;
            std::vector<ChildProcess*> children;
            for (const auto& one : playing) children.push_back(&one->child);
            const size_t ended = std::min(ChildProcess::finishAny(children), playing.size() - 1);
            collect(playing[ended]->child, playing[ended]->seed);
            count(playing[ended]->seed, plan, played);
            playing.erase(playing.begin() + static_cast<std::ptrdiff_t>(ended));
        }
        played.notStarted = runs - next;
        played.wallSeconds = elapsed();
        return played;
    }

    static void count(Seed& seed, const Plan& plan, Played& played) {
        const std::string what = report(seed);
        played.coverage.add(stepsReached(seed.log));
        played.gameMinutes += minutesPlayed(seed);
        if (!what.empty())
            played.failures.push_back({seed.run.seed, what.substr(0, what.find('\n')), replayCommand(seed.run)});
        if (plan.dropPassing && what.empty()) {
            std::error_code ec;
            for (const std::string& path : {seed.run.savesFolder, seed.run.homeFolder, seed.run.recording,
                                            seed.run.lastFrame})
                std::filesystem::remove_all(path, ec);
            return;
        }
        played.seeds.push_back(std::move(seed));
    }

    // As the child's last line says; a child that did not get there played at most its time.
    static double minutesPlayed(const Seed& seed) {
        const size_t line = seed.log.rfind("RANDOM PLAY: seed ");
        const size_t frames = line == std::string::npos ? line : seed.log.find(" frames, ", line);
        if (frames == std::string::npos) return seed.run.gameMinutes;
        return std::strtod(seed.log.c_str() + frames + std::strlen(" frames, "), nullptr);
    }

    static std::string replayCommand(const RandomPlayRun& run) {
        // A run on a recording it was given plays again in the test that gave it.
        if (!run.input.empty()) return "tools_tests --gtest_filter=" + testName();
        std::ostringstream command;
        command << "QV_RANDOM_PLAY_SEEDS=" << run.seed << " QV_RANDOM_PLAY_MINUTES=" << run.gameMinutes
                << " tools_tests --gtest_filter=RandomPlayTest.SeedsFromTheEnvironment";
        return command.str();
    }

    static std::string testName() {
        const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
        return test ? std::string(test->test_suite_name()) + "." + test->name() : std::string();
    }

    // What went wrong, "" when the seed passed; a failing seed fails the test.
    static std::string report(const Seed& seed) {
        const std::string what = trouble(seed);
        const std::string summary = seed.log.substr(std::min(seed.log.size(), seed.log.rfind("RANDOM PLAY: seed ")));
        if (what.empty()) {
            std::printf("%s", summary.substr(0, summary.find('\n') + 1).c_str());
            std::fflush(stdout);
            return what;
        }
        const std::string keep = environment("QV_RANDOM_PLAY_KEEP", std::filesystem::current_path().string());
        const std::string kept = keep + "/random-play-" + std::to_string(seed.run.seed) + ".rec";
        std::error_code ec;
        std::filesystem::copy_file(seed.run.recording, kept, std::filesystem::copy_options::overwrite_existing, ec);
        std::ofstream(kept + ".log", std::ios::binary) << seed.log;
        std::printf("seed %u found something\n%s", seed.run.seed, summary.substr(0, summary.find('\n') + 1).c_str());
        std::fflush(stdout);
        ADD_FAILURE() << "seed " << seed.run.seed << " (" << seed.run.gameMinutes << " game minutes): " << what
                      << "\nreplay it with: " << replayCommand(seed.run)
                      << "\nthe input it played: " << kept << " (the program replays it with QV_RANDOM_SEED="
                      << seed.run.seed << "), its log: " << kept << ".log";
        return what;
    }

    // The end of a run: what was played, every failing seed with the command
    // that plays it again, and the coverage table.
    static void summarise(const Played& played, const Plan& plan) {
        std::ostringstream out;
        out << std::fixed << std::setprecision(1) << "Random play summary: " << played.coverage.seeds()
            << " seeds played, " << played.gameMinutes << " game minutes in " << played.wallSeconds / 60.0
            << " minutes at " << plan.jobs << " at once";
        if (played.notStarted > 0) out << "; " << played.notStarted << " seeds not started, the time being spent";
        out << "\n" << played.failures.size() << " failed\n";
        for (const Failure& failure : played.failures)
            out << "  seed " << failure.seed << ": " << failure.what << "\n    " << failure.command << "\n";
        out << played.coverage.text();
        std::printf("%s", out.str().c_str());
        std::fflush(stdout);
    }

    // CI's seeds of one run, failing the test for each step of its part that no seed reached.
    static void playCiSeeds(const uint32_t* first, const uint32_t* last, double minutes, CiPart part) {
        Plan plan;
        plan.minutes = minutes;
        plan.jobs = kCiJobs;
        const Played played = play(std::vector<uint32_t>(first, last), plan);
        summarise(played, plan);
        expectEveryStepReached(played.coverage, [part](const std::string& step) { return ciPartOf(step) != part; });
    }

    static inline std::unique_ptr<TempFolder> data;
};

TEST_F(RandomPlayTest, CiStorySeedsPlaySoundlyAndReachEveryStepOfTheStory) {
    playCiSeeds(std::begin(kCiStorySeeds), std::end(kCiStorySeeds), kCiStoryMinutes, CiPart::Story);
}

TEST_F(RandomPlayTest, CiBookSeedsSolveEveryBoardOfTheSuitDoorAndTheRoseCage) {
    playCiSeeds(std::begin(kCiBookSuitAndRoseSeeds), std::end(kCiBookSuitAndRoseSeeds), kCiBookMinutes,
                CiPart::BookSuitAndRose);
}

TEST_F(RandomPlayTest, CiBookSeedsPlaySoundlyAndReachEveryOtherStepOfTheBook) {
    playCiSeeds(std::begin(kCiBookSeeds), std::end(kCiBookSeeds), kCiBookMinutes, CiPart::Book);
}

// A fixed replay, played through a seed's child in place of the player's
// input, and the steps of the sample it answers for: each step but the
// fumbles (a replay solves what it opens) and the lamplighter's thanks (no
// replay talks to her again once her lantern burns) has one replay that
// reaches it, so the replays together walk every one.
struct Walk {
    std::string name;
    std::function<RecordingBuilder()> recording;
    ProfileContent (*player)();
    std::function<bool(const std::string& step)> answersFor;
};

// Whether a step is one of the run's boards': its puzzle opened and solved, on the replays' screen.
bool ofTheBoards(const std::string& step, const BookBoards& boards) {
    if (step == locationStep(kPuzzleReplayScreen)) return true;
    for (int variant = boards.first; variant <= boards.last; ++variant) {
        const std::string puzzle = boards.puzzle + "_" + std::to_string(variant);
        if (step == puzzleOpenedStep(puzzle) || step == puzzleSolvedStep(puzzle)) return true;
    }
    return false;
}
bool ofABoard(const std::string& step) {
    return std::any_of(bookBoards().begin(), bookBoards().end(),
                       [&step](const BookBoards& boards) { return ofTheBoards(step, boards); });
}
bool ofTheBonusChapter(const std::string& step) {
    return step == locationStep(sample::kBonusLocation) || step == kBonusEndStep;
}

std::vector<Walk> walks() {
    std::vector<Walk> all{
        {"Story", samplePlayThrough, newPlayer,
         [](const std::string& step) { return !ofTheBook(step) && !ofTheBonusChapter(step); }},
        {"BonusChapter", bonusPlayThrough, storyFinished, ofTheBonusChapter},
        // The book's pages and its search replayed.
        {"SelectionBook", bookWalk, finishedPlayer,
         [](const std::string& step) { return ofTheBook(step) && !ofABoard(step); }},
    };
    for (const BookBoards& boards : bookBoards())
        all.push_back({boards.name, [boards] { return bookBoardsReplay(boards); }, finishedPlayer,
                       [boards](const std::string& step) { return ofTheBoards(step, boards); }});
    return all;
}

void PrintTo(const Walk& walk, std::ostream* out) { *out << walk.name; }

class RandomPlayWalkTest : public RandomPlayTest, public testing::WithParamInterface<Walk> {};

// The child sees each step as the game reaches it.
TEST_P(RandomPlayWalkTest, TheReplayWalkedInASeedsChildReachesEveryStepItAnswersFor) {
    const Walk& walk = GetParam();
    const ProfileContent player = walk.player();
    const RecordingBuilder recording = walk.recording();
    Plan plan;
    plan.minutes = kWalkMinutes;
    const Played played = play(
        1,
        [&](size_t) {
            RandomPlayRun run = runOf(kReplaySeed, plan.minutes, &player, "walk-" + walk.name);
            run.input = recording.bytes();
            return run;
        },
        plan);
    summarise(played, plan);
    EXPECT_EQ(played.coverage.seeds(), 1);
    std::vector<std::string> unreached = played.coverage.unreached();
    std::erase_if(unreached, [&walk](const std::string& step) {
        return step.ends_with(" fumbled") || step == dialogueStep("thanks") || !walk.answersFor(step);
    });
    EXPECT_EQ(unreached, std::vector<std::string>{});
    const std::vector<std::string> none = played.coverage.unreached();
    EXPECT_NE(std::find(none.begin(), none.end(), dialogueStep("thanks")), none.end())
        << "the lamplighter was talked to once her lantern burned";
}

INSTANTIATE_TEST_SUITE_P(RandomPlayTest, RandomPlayWalkTest, testing::ValuesIn(walks()),
                         [](const testing::TestParamInfo<Walk>& info) { return info.param.name; });

TEST(RandomPlayCoverageCheck, FailsOnAStepNoSeedReached) {
    CoverageTable coverage({"location a", "puzzle p opened", "puzzle p solved"});
    coverage.add({"location a", "puzzle p opened"});
    coverage.add({"location a"});
    EXPECT_NONFATAL_FAILURE(expectEveryStepReached(coverage), "no seed of the 2 reached:\n  puzzle p solved");
    coverage.add({"puzzle p solved"});
    expectEveryStepReached(coverage);
}

TEST_F(RandomPlayTest, ASeedPlaysTheSameWayThroughTheProgramItself) {
    const Played played = play({kProgramSeed}, kProgramMinutes, 1);
    ASSERT_EQ(played.seeds.size(), 1u);
    const Seed& seed = played.seeds.front();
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

// Found by the player in a long run: the hint button of a full-screen puzzle
// opens the puzzles' help panel, whose art the sample did not have.
TEST_F(RandomPlayTest, Seed5016TheHintInAPuzzleOpensThePuzzlesHelp) { play({5016}, 0.4, 1); }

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
// minutes a seed, default 10), QV_RANDOM_PLAY_JOBS (seeds at once, default
// 2), QV_RANDOM_PLAY_HOURS (no seed starts after these hours; default none).
TEST_F(RandomPlayTest, SeedsFromTheEnvironment) {
    const std::string range = environment("QV_RANDOM_PLAY_SEEDS", "");
    if (range.empty()) GTEST_SKIP() << "QV_RANDOM_PLAY_SEEDS names no seeds";
    const size_t dash = range.find('-');
    const auto first = static_cast<uint32_t>(std::stoul(range.substr(0, dash)));
    const auto last = dash == std::string::npos ? first : static_cast<uint32_t>(std::stoul(range.substr(dash + 1)));
    Plan plan;
    plan.minutes = std::stod(environment("QV_RANDOM_PLAY_MINUTES", "10"));
    plan.jobs = static_cast<size_t>(std::max(1, std::stoi(environment("QV_RANDOM_PLAY_JOBS", "2"))));
    plan.budgetSeconds = std::max(0.0, std::stod(environment("QV_RANDOM_PLAY_HOURS", "0"))) * 3600.0;
    plan.dropPassing = true;
    std::vector<uint32_t> seeds;
    for (uint32_t seed = first; seed <= last && seed >= first; ++seed) seeds.push_back(seed);
    summarise(play(seeds, plan), plan);
}

}  // namespace
}  // namespace QV::test
