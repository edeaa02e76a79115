#pragma once

// What the sample game's replay tests share: a script of clicks on the
// sample art's places, turned into a recording, and the real program
// replaying it headless with a save folder of its own.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "game/app/Main.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/ProfileBuilder.h"
#include "tests/support/RecordingBuilder.h"
#include "tests/support/TempFolder.h"
#include "tools/SamplePlaces.h"

namespace QV::test {

// Clicks one after the other, each a while after the one before so that the
// screen it opens has settled.
class ClickScript {
public:
    ClickScript& wait(int32_t ms) {
        time += ms;
        return *this;
    }
    ClickScript& click(int x, int y);
    // To the menu: a click skips the publisher logo, another the studio clip;
    // the loading screen waits for a click once its prompt shows, then opens
    // the menu. The waits leave room for a loaded machine, where timelines
    // fall behind the clock (a slow frame advances them one frame only).
    ClickScript& pastTheLogos() {
        return wait(600).click(512, 384).click(512, 384).wait(1500).click(512, 384).wait(6000);
    }
    ClickScript& click(const sample::Place& place) { return click(place.centreX(), place.centreY()); }
    // A click followed by a settle of its own, for screens that settle sooner.
    ClickScript& click(const sample::Place& place, int32_t settle) {
        click(place);
        time += settle - kSettle;
        return *this;
    }
    // A click while the pause menu holds the engine clock, whose time the
    // records carry: they keep the time of the click that paused it. One
    // record is replayed a frame, so the moves in front space the releases
    // further apart than the engine's filter of quick repeats.
    ClickScript& pausedClick(const sample::Place& place);
    // The recording, ending after the last wait: the replay runs until its last record.
    RecordingBuilder end() const;

private:
    int lastX = 0;
    int lastY = 0;
    static constexpr int32_t kSettle = 900;
    static constexpr int kPausedFrames = 150;
    int32_t time = 0;
    int32_t lastRelease = 0;
    RecordingBuilder recording;
};

// Every file under the folder, by relative path.
std::map<std::string, std::string> filesUnder(const std::string& root);

// The replays go through the shipped program's logos and menu, which the
// developer build (QV_DEVELOPER_MODE) passes by: it starts straight into a
// game as its own player, so they do not run there.
inline constexpr const char* kStartsPastTheMenu = "the developer build starts straight into a game";

inline constexpr const char* kPlayer = "Tester";
inline constexpr const char* kProfileFolder = "Tarn Studios/Hollow Lanterns - Gallantry LX";

// The player's new, empty profile, as the name panel makes it.
ProfileContent newPlayer();

// A replay of the folder's recording (default "play.rec") in the folder of
// the sample data, with a fresh save folder of its own holding the player's
// profile; started, it runs beside the others until collected. One thread
// draws its frames unless the extra environment sets QV_RENDER_THREADS (an
// empty value: the program's own choice). A replay
// cannot type the new player's name (it skips keys), so the profile is made
// beforehand.
class Replay {
public:
    Replay(const TempFolder& folder, const std::string& name, const ProfileContent& player = newPlayer(),
           const ChildProcess::Environment& extraEnvironment = {}, const std::string& recording = "play.rec");

    // Waits for the program to end and reads what it left.
    void collect();
    // The player's profile file as the save folder holds it ("" when gone).
    std::string profile() const;

    std::string log;
    int exitCode = -1;
    // The save folder's files by path, and the last frame's PNG bytes.
    std::map<std::string, std::string> saved;
    std::string lastFrame;

private:
    static std::string prepareSaves(const TempFolder& folder, const std::string& name, const ProfileContent& player);

    const TempFolder& folder;
    std::string name;
    std::string saves;
    ChildProcess program;
};

// Fails the test unless the pieces occur in the log in this order.
void expectInOrder(const std::string& log, const std::vector<std::string>& pieces);

// What the log holds when a sound cannot be opened or read: a whole line each.
extern const std::vector<std::string> kSoundFaults;

// Fails the test for each of the lines' starts that the log holds, and for
// each of kSoundFaults, showing the log from there.
void expectNoneOf(const std::string& log, const std::vector<std::string>& faults);

// The starts of the log lines that mark a fault in any run of the sample
// game: art, sound or a resource that is not found, and the sanitizers' reports.
const std::vector<std::string>& faultLines();
// The lines naming an ERROR that the game logs on a path a player may take;
// any other line naming an ERROR marks a fault.
const std::vector<std::string>& errorsOnAPlayersPath();
// The first line of the log that marks a fault, with what follows it; "" when none.
std::string firstFault(const std::string& log);

// Fails the test unless both replays ended well, on a last frame, with the
// same saved files and the same last frame.
void expectSameEnd(const Replay& first, const Replay& second);

// A profile variable as the profile file holds it: length-prefixed name and value.
std::string storedVariable(const std::string& name, const std::string& value);
// A named counter as the profile file's last item holds it.
std::string storedCount(const std::string& name, int32_t value);

}  // namespace QV::test
