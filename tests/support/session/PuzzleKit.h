#pragma once

// The puzzle kit: the session kit with a puzzle started through its host.
//
//   class LeverTest : public QV::test::PuzzleKit {};
//
//   TEST_F(LeverTest, TheLeverWins) {
//       registerPuzzle("LEVER", &Lever::create);
//       writePuzzleArt("data/swf/minigames/lever.qvf",
//                      {{"lever", 100, 100, 40, 40, {{0, "up"}, {4, "down"}}, {"over"}}});
//       writePuzzleLocation("LEVER", R"(<session id="LEVER_PRIZE"/>)");
//       startPuzzle();
//       click("lever");
//       expectWon();
//   }
//
// What it adds to the session kit:
// - the puzzle registry filled as at start-up (and a test's own rows), emptied at the end;
// - HUD art whose puzzle bar has its "instructions" clip, a "hint_btn" and a
//   "skip_btn" of `skipFrames` frames; the circular mini-screen frame;
// - puzzle art written by QvfWriter: named parts, each with its labelled
//   timeline and state children ("over", "down") that a puzzle's table names;
// - a location "room" whose block "start" holds the host "puzzle" with its
//   "prize" and "leave" actions, and sections whose runs are recorded;
// - pointer helpers on named paths (those of the session kit, and `roll`);
// - the checks every puzzle test runs at its end: input lock depth 0, `Main`
//   enabled, no delayed call or listener of the host left on `Game` or `Main`,
//   the puzzle gone and `currentMinigame` cleared once the puzzle closed. A
//   puzzle still open at the end is left first.

#include <string>
#include <utility>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/display/DisplayObjectContainer.h"
#include "game/script/MinigameEntity.h"
#include "tests/support/QvfWriter.h"
#include "tests/support/session/SessionKit.h"

class Minigame;

namespace QV::test {

// The sound of the host's skip meter once it has filled. The developer build
// (QV_DEVELOPER_MODE) fills the meter in two seconds instead of 150, so a test
// that plays longer hears it there: withMeterSound puts it at `index` of the
// sounds expected in that build and leaves them as they are in the other.
inline constexpr const char* kMeterFilledSound = "GAME data//audio//SFX//Game//sfx_hint_recharged.ogg";
Lines withMeterSound(Lines sounds, size_t index);

// A part of puzzle art: a sprite of that instance name at (x, y) whose first
// child is a filled square (none when the size is 0), with a timeline of
// `frames` frames carrying the labels, state children of the same size over
// it, and the parts it holds.
struct PuzzlePart {
    PuzzlePart(std::string name, float x, float y, float width = 40.0f, float height = 40.0f,
               std::vector<std::pair<int32_t, std::string>> labels = {}, std::vector<std::string> states = {},
               int32_t frames = 0)
        : name(std::move(name)), x(x), y(y), width(width), height(height), labels(std::move(labels)),
          states(std::move(states)), frames(frames) {}

    std::string name;
    float x = 0.0f;
    float y = 0.0f;
    float width = 40.0f;
    float height = 40.0f;
    std::vector<std::pair<int32_t, std::string>> labels;
    std::vector<std::string> states;
    // 0: one past the last label.
    int32_t frames = 0;
    // Parts inside this one, over its face and states.
    std::vector<PuzzlePart> inside;
    // The face and states as bitmaps, for parts hit-tested per pixel.
    bool bitmaps = false;
    // No face of its own: the states are all it shows, as with art whose
    // buttons are drawn only by their "up" and "over".
    bool faceless = false;

    PuzzlePart holding(std::vector<PuzzlePart> parts) const {
        PuzzlePart copy = *this;
        copy.inside = std::move(parts);
        return copy;
    }
    PuzzlePart asBitmaps() const {
        PuzzlePart copy = *this;
        copy.bitmaps = true;
        return copy;
    }
    PuzzlePart withoutFace() const {
        PuzzlePart copy = *this;
        copy.faceless = true;
        return copy;
    }
};

// Puzzle art: a "content" sprite holding the parts in order.
QvfWriter puzzleArt(const std::vector<PuzzlePart>& parts);
// The HUD: "inventory_bar", "puzzle_bar" with "instructions" (and its
// marker), "hint_btn" and a "skip_btn" of that many frames.
QvfWriter puzzleHudArt(int32_t skipFrames);

class PuzzleKit : public SessionKit {
protected:
    PuzzleKit();
    ~PuzzleKit() override;

    void registerPuzzle(const char* name, MinigameFactory factory);
    void writePuzzleArt(const std::string& path, const std::vector<PuzzlePart>& parts);
    // The location "room": the host "puzzle" with that src and window, its
    // prize and leave actions, and a section for each number that records its run.
    void writePuzzleLocation(const std::string& src, const std::string& prize = "", const std::string& leave = "",
                             const std::string& window = "", const std::vector<int32_t>& sections = {});
    // Starts the game on "room" (once) and the host with the startGame
    // action; then one frame. The running puzzle, or null.
    Minigame* startPuzzle();

    MinigameEntity* host();
    // The display object at a path of names under the running puzzle.
    DisplayObject* puzzlePart(const std::string& path);
    // Puts the item in the inventory (copies times) and holds it.
    void hold(const std::string& item, int32_t copies = 1);
    // The pointer onto the object and away again.
    void roll(const std::string& path);
    // The frame the skip button shows.
    uint32_t skipFrame();
    // The text the HUD's instructions show, as far as typed.
    std::string hintText();
    // The sections run, by number, in order.
    std::vector<int32_t> sectionsRun() const;

    // After a win (or leave): the puzzle is gone after the frame and nothing of it is left.
    void expectClosed();

    int32_t skipFrames = 10;
    // Sections that `writePuzzleLocation` adds with exactly these numbers as
    // their ids, for puzzles that run sections by their id text.
    std::vector<int32_t> plainSections;

private:
    void expectPuzzleClean();
    Handle<DisplayObjectContainer> puzzle;
    int32_t gameListenersBefore = 0;
    int32_t mainListenersBefore = 0;
};

}  // namespace QV::test
