/*
 * Turns a script of timed clicks into a recording, starts the game on it as a child process, and
 * reads back what the run left: the log, the exit code, the save files and the last frame. A
 * Replay puts the player's profile on disk before it starts the program; collect() then waits and
 * fills the public fields, so profile() and the comparisons are of use only after it. The log
 * helpers search that text for expected pieces, or for the starts of lines that mark a fault.
 */
#include "tests/tools/ReplaySupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>

namespace QV::test {

// The press comes 20 ms after the move and the release 40 ms later; then the clock steps on by
// kSettle. From time 0 that gives records at 0, 20 and 60, and the next click at 900.
ClickScript& ClickScript::click(int x, int y) {
    lastX = x;
    lastY = y;
    recording.move(time, x, y).press(time + 20).release(time + 60);
    lastRelease = time + 60;
    time += kSettle;
    return *this;
}

// The script's clock stays where it was, and so does lastRelease: several paused clicks in a row
// carry the same time, and the next ordinary click follows as if they were not there.
ClickScript& ClickScript::pausedClick(const sample::Place& place) {
    lastX = place.centreX();
    lastY = place.centreY();
    for (int i = 0; i < kPausedFrames; ++i) recording.move(lastRelease, lastX, lastY);
    recording.press(lastRelease).release(lastRelease);
    return *this;
}

RecordingBuilder ClickScript::end() const {
    RecordingBuilder ended = recording;
    ended.move(time, lastX, lastY);
    return ended;
}

std::map<std::string, std::string> filesUnder(const std::string& root) {
    std::map<std::string, std::string> files;
    std::error_code ec;
    // With an error code given, a root that cannot be opened yields no entries and so an empty
    // map, not an exception.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root, ec)) {
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        files[std::filesystem::relative(entry.path(), root).string()] = {std::istreambuf_iterator<char>(in),
                                                                        std::istreambuf_iterator<char>()};
    }
    return files;
}

ProfileContent newPlayer() {
    ProfileContent player;
    player.name = kPlayer;
    return player;
}

namespace {

void writeFile(const std::string& path, const std::string& bytes) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

ChildProcess::Environment replayEnvironment(const TempFolder& folder, const std::string& name,
                                            const std::string& saves, const ChildProcess::Environment& extra) {
    ChildProcess::Environment environment{{"SDL_VIDEODRIVER", "offscreen"},
                                          {"ALSOFT_DRIVERS", "null"},
                                          {"XDG_DATA_HOME", saves},
                                          {"QV_QUIT_AT_REPLAY_END", "1"},
                                          // The search scene picks its list at random.
                                          {"QV_RANDOM_SEED", "7"},
                                          // Many replays run at once beside other tests: one
                                          // thread draws each (the same pixels as several).
                                          {"QV_RENDER_THREADS", "1"},
                                          {"QV_LAST_FRAME_PNG", folder / (name + ".png")}};
    // Extra entries go behind the defaults, so a variable set again by the caller stands last in
    // the list.
    environment.insert(environment.end(), extra.begin(), extra.end());
    return environment;
}

}  // namespace

// The members are built in the order declared: saves, with the profile on disk, must come before
// program, which starts at once. The folder is kept by reference and has to outlive the replay.
Replay::Replay(const TempFolder& folder, const std::string& name, const ProfileContent& player,
               const ChildProcess::Environment& extraEnvironment, const std::string& recording)
    : folder(folder), name(name), saves(prepareSaves(folder, name, player)),
      program(ChildProcess::start(QV_PROGRAM_PATH, {folder / recording}, folder.path(),
                                  replayEnvironment(folder, name, saves, extraEnvironment))) {}

void Replay::collect() {
    // A failed finish is recorded without returning, so the log is still read and can explain it.
    EXPECT_TRUE(program.finish());
    log = program.output();
    exitCode = program.exitCode();
    saved = filesUnder(saves);
    if (folder.exists(name + ".png")) lastFrame = folder.read(name + ".png");
}

std::string Replay::profile() const {
    const std::string path = std::string(kProfileFolder) + "/" + kPlayer + ".txt";
    return saved.count(path) ? saved.at(path) : std::string();
}

std::string Replay::prepareSaves(const TempFolder& folder, const std::string& name, const ProfileContent& player) {
    const std::string saves = folder.makeFolder(name + "-saves");
    writeFile(saves + "/" + kProfileFolder + "/" + player.name + ".txt", profileFile(player));
    return saves;
}

// The search goes on behind the piece just found, so a piece listed twice must occur twice.
void expectInOrder(const std::string& log, const std::vector<std::string>& pieces) {
    size_t at = 0;
    for (const std::string& piece : pieces) {
        const size_t found = log.find(piece, at);
        ASSERT_NE(found, std::string::npos) << "missing, or out of order: " << piece << "\n" << log;
        at = found + piece.size();
    }
}

// The leading newline ties each to the start of a line.
const std::vector<std::string> kSoundFaults = {"\nCould not open Ogg file", "\nSound refused: ", "\nSound read failed: "};

void expectNoneOf(const std::string& log, const std::vector<std::string>& faults) {
    std::vector<std::string> all = faults;
    all.insert(all.end(), kSoundFaults.begin(), kSoundFaults.end());
    for (const std::string& fault : all) {
        const size_t at = log.find(fault);
        EXPECT_EQ(at, std::string::npos) << log.substr(at == std::string::npos ? 0 : at, 200);
    }
}

const std::vector<std::string>& faultLines() {
    static const std::vector<std::string> lines = [] {
        std::vector<std::string> all{
            "ERROR: Unable", "Unable to find", "Unable to detect file type", "Unknown resource", "art missing",
            "has no art", "Publisher logo missing", "Failed to load", "Failed to open file", "OPENAL ERROR",
            "Script actions nested too deeply", "AddressSanitizer", "LeakSanitizer", "runtime error:"};
        all.insert(all.end(), kSoundFaults.begin(), kSoundFaults.end());
        return all;
    }();
    return lines;
}

const std::vector<std::string>& errorsOnAPlayersPath() {
    // None today: a line belongs here only when a player's ordinary path logs it.
    static const std::vector<std::string> lines;
    return lines;
}

namespace {

// The cast matters: isalnum is undefined for a negative char.
bool wordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Where the first line naming an ERROR (the word, not a text id holding it)
// starts that is none of the player's; npos when there is none.
size_t firstUnexpectedError(const std::string& log) {
    const std::string word = "ERROR";
    for (size_t at = log.find(word); at != std::string::npos; at = log.find(word, at + word.size())) {
        const size_t after = at + word.size();
        if ((at > 0 && wordChar(log[at - 1])) || (after < log.size() && wordChar(log[after]))) continue;
        // With no newline before the word, rfind gives npos, and adding 1 wraps to 0, the log's
        // start. When "ok" and a newline stand before it, the word is at 3, the newline at 2 and
        // the line starts at 3.
        const size_t start = at == 0 ? 0 : log.rfind('\n', at - 1) + 1;
        const std::string line = log.substr(start, log.find('\n', start) - start);
        const std::vector<std::string>& expected = errorsOnAPlayersPath();
        if (std::find(expected.begin(), expected.end(), line) == expected.end()) return start;
    }
    return std::string::npos;
}

}  // namespace

std::string firstFault(const std::string& log) {
    // npos is the largest size_t, so std::min drops what is not found. A line excused by
    // errorsOnAPlayersPath still counts here when it holds one of faultLines.
    size_t first = firstUnexpectedError(log);
    for (const std::string& fault : faultLines()) first = std::min(first, log.find(fault));
    return first == std::string::npos ? std::string() : log.substr(first, 400);
}

void expectSameEnd(const Replay& first, const Replay& second) {
    // Two missing frames would compare equal, so one must exist.
    ASSERT_FALSE(first.lastFrame.empty());
    ASSERT_EQ(second.exitCode, 0) << second.log;
    EXPECT_TRUE(second.saved == first.saved) << "the two replays saved different profiles";
    EXPECT_TRUE(second.lastFrame == first.lastFrame) << "the two replays ended on different frames";
}

std::string storedVariable(const std::string& name, const std::string& value) {
    return ProfileBuilder().string(name).string(value).bytes();
}

std::string storedCount(const std::string& name, int32_t value) {
    return ProfileBuilder().string(name).int32(value).bytes();
}

}  // namespace QV::test
