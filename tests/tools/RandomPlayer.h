#pragma once

// A player that tries what a person would, chosen at random from a seed: it
// looks at what the running program shows (the menu, the game, the pause
// menu) and at what on the stage takes the mouse, and plans a few pointer
// steps at a time. A seed also knows some of the sample's puzzles (how many
// it draws from itself) and plays their answers when they show; the rest it
// fumbles at random, or skips when the game offers it.
//
// What it must not click (leaving the program, a web address, a player's
// profile made or deleted) is checked when each press is made, on the screen
// shown then, so a plan made on one screen never clicks into another's.

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "tests/tools/PuzzleAnswers.h"

namespace QV {
class DisplayObject;
}

namespace QV::test {

struct PointerStep {
    enum class Kind { Move, Press, Release };
    Kind kind = Kind::Move;
    int x = 0;
    int y = 0;
};

// What the running program shows, as far as the player's limits go.
enum class View { None, Logos, Menu, Game, Paused };
View programView();

class RandomPlayer {
public:
    // The view is read from the running program unless given.
    explicit RandomPlayer(uint32_t seed, std::function<View()> view = programView);

    // The step for this frame, or none (false) when the player waits.
    bool next(PointerStep& step);
    // Whether anything on the stage takes a click that may lead on: the HUD's
    // own buttons and the item bar, always there, do not count.
    bool somethingToUse();
    // The last action planned, for the log.
    const std::string& lastAction() const { return action; }
    // A click at the point after whatever is planned, as one of its own.
    void clickAt(float x, float y) { click(x, y); }
    bool knows(Puzzle puzzle) const { return knowing[static_cast<size_t>(puzzle)]; }
    // The puzzles it knows and how readily it skips, for the log.
    std::string describeKnowledge() const;
    // Presses not made because the screen shown then forbids them.
    int droppedClicks() const { return dropped; }

private:
    struct Planned {
        int waitFrames = 0;
        PointerStep step;
    };
    struct Target {
        float x, y;
        bool draggable;
        // The object's names from the stage down, which tell it from the others.
        std::string path;
    };

    void plan();
    // The answer of a puzzle shown that the seed knows, or its skip; false when none.
    bool planAnswer();
    // A step towards the next puzzle it knows, in its location or on the way there.
    bool planTowardsAPuzzle();
    bool mayClick(float x, float y) const;
    // Where a click leaves the puzzle open; false when it shows no way out.
    static bool wayOutOfThePuzzle(float& x, float& y);
    void planLogos();
    void planMenu();
    // The hub and its book, over the menu.
    void planBonusContent();
    // A step towards a puzzle replay of the book not played yet (or, for one
    // who knows the search scenes, their replay); false when there is none to
    // take from this screen.
    bool planBookReplay();
    // The puzzle of the book it plays first (one it knows, when it knows
    // any), from one of its variants on.
    void chooseBookFavourite(uint32_t seed);
    bool knowsABookPuzzle() const;
    static bool storyOver();
    void planGame();
    void planPaused();

    void moveTo(float x, float y, int waitFrames = 1);
    void click(float x, float y);
    void clickSoon(float x, float y);  // no pause after the release
    void doubleClick(float x, float y);
    void dragTo(float fromX, float fromY, float toX, float toY);
    void waitFrames(int frames);

    // What takes the mouse on the stage now.
    std::vector<Target> targets();
    // A target, one not clicked before with the chance `curiosity`.
    bool pickTarget(float& x, float& y, bool preferDraggable = false, double curiosity = kCuriosity);
    void randomPoint(float& x, float& y);
    int between(int low, int high);
    bool chance(double p);

    static constexpr double kCuriosity = 0.5;
    // Over the bonus content, where each page and entry is worth a look.
    static constexpr double kBonusCuriosity = 0.85;

    std::mt19937 random;
    // The targets clicked so far, by their paths.
    std::set<std::string> tried;
    // The book's entry it plays first (from 0), and the variant of it first played (from 1).
    int favouriteEntry = 0;
    int firstVariant = 1;
    bool searchReplayed = false;
    bool replayTried = false;
    // Giving up on a replay it does not know: the pause menu's quit is next.
    bool leaving = false;
    std::function<View()> view;
    std::array<bool, kPuzzles> knowing{};
    double skipping = 0;
    // The puzzle showing answered last, what its answer has done so far.
    const void* answering = nullptr;
    bool boardPlayed = false;
    int answerMoves = 0;
    int dropped = 0;
    std::deque<Planned> queue;
    // The view the queue was planned for, and whether a press waits for its release.
    View plannedFor = View::None;
    bool pressed = false;
    int pointerX = 512;
    int pointerY = 384;
    std::string action;
};

}  // namespace QV::test
