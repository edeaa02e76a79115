#pragma once

// A player that tries what a person would, chosen at random from a seed: it
// looks at what the running program shows (the menu, the game, the pause
// menu) and at what on the stage takes the mouse, and plans a few pointer
// steps at a time.

#include <cstdint>
#include <deque>
#include <random>
#include <string>
#include <vector>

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

class RandomPlayer {
public:
    explicit RandomPlayer(uint32_t seed);

    // The step for this frame, or none (false) when the player waits.
    bool next(PointerStep& step);
    // Whether anything on the stage takes a click that may lead on: the HUD's
    // own buttons and the item bar, always there, do not count.
    bool somethingToUse();
    // The last action planned, for the log.
    const std::string& lastAction() const { return action; }

private:
    struct Planned {
        int waitFrames = 0;
        PointerStep step;
    };
    struct Target {
        float x, y;
        bool draggable;
    };

    void plan();
    void planLogos();
    void planMenu();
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
    bool pickTarget(float& x, float& y, bool preferDraggable = false);
    void randomPoint(float& x, float& y);
    int between(int low, int high);
    bool chance(double p);

    std::mt19937 random;
    std::deque<Planned> queue;
    int idle = 0;
    int pointerX = 512;
    int pointerY = 384;
    std::string action;
};

}  // namespace QV::test
