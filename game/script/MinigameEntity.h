#pragma once

#include <memory>

#include "engine/core/Array.h"
#include "engine/core/String.h"
#include "engine/display/Event.h"
#include "engine/display/ListenerRegistration.h"
#include "engine/display/XML.h"
#include "game/script/XMLEntity.h"

namespace QV {
class DisplayObject;
class DisplayObjectContainer;
class Sprite;
}  // namespace QV

class Minigame;
class MinigameEntity;

// Builds the puzzle of a host; the host owns what it answers (null: none).
using MinigameFactory = Minigame* (*)(MinigameEntity* host);

// A row of the minigame registry: the host's `src`, compared byte for byte,
// and the factory of its puzzle.
struct MinigameRegistration {
    QV::String name;
    MinigameFactory factory = nullptr;
};

// "minigame": hosts a puzzle, full screen or in the circular mini-screen,
// hides the location behind it, runs the HUD's skip meter while the puzzle is
// ready, and tears it all down when the player leaves or the puzzle is won.
class MinigameEntity : public XMLEntity {
public:
    MinigameEntity();
    // Takes a running puzzle and every listener of its own with it, without
    // running any script.
    ~MinigameEntity() override;
    bool isType(const QV::String& name) const override { return name.equals("minigame"); }
    void parseAttributes(const QV::XML* element) override;
    const QV::String& idField() const override { return id; }

    void start();
    // The puzzle is solved: the "prize" actions, then the teardown.
    void winGame();
    // The player leaves unsolved: the "leave" actions, then the teardown.
    void leave();
    // The running puzzle's hint types itself into the HUD's puzzle bar.
    void showPuzzleHint();
    // Once a frame on `Main` while the puzzle runs full screen.
    void updateSkipMeter(QV::Event* event);
    // A puzzle that skips one stage at a time starts the meter again.
    void restartSkipMeter();
    // The click on the full meter.
    void skipGame(QV::Event* event);
    // The host keeps no display panel of its own; nothing to remove.
    void removeGameDisplay() {}
    void showPuzzleInfo(QV::Event* event);
    void closePuzzleInfo(QV::Event* event);
    void tearDown();

    // The program-wide registry of puzzles, filled at start-up.
    static void registerMinigame(const QV::String& name, MinigameFactory factory);
    static void clearRegistry();
    static const QV::Array<MinigameRegistration>& registry();
    // The row of that name, or null.
    static const MinigameRegistration* findRegistration(const QV::String& name);

    QV::String id{""};
    // The puzzle's registry key; variant puzzles read their variant from it.
    QV::String src{""};
    // "true": the mini-screen; anything else full screen.
    QV::String window{""};
    std::unique_ptr<QV::XML> element;
    QV::DisplayObject* closeButton = nullptr;
    QV::DisplayObjectContainer* infoPanel = nullptr;
    QV::DisplayObjectContainer* frameClip = nullptr;
    QV::Sprite* leaveStrip = nullptr;
    QV::Sprite* blocker = nullptr;
    // Engine milliseconds at which the meter started, while `skipMeterStarted`.
    double skipMeterStart = 0.0;
    bool skipMeterStarted = false;
    // Milliseconds for a full meter.
    float skipMeterDuration = 150000.0f;
    QV::DisplayObject* skipButton = nullptr;
    float skipMeterProgress = 0.0f;

private:
    void runChild(const char* name);
    void setLocationAlpha(float alpha);
    void startSkipMeter();
    void stopSkipMeter();
    void onFrameRemoved(QV::Event* event);
    void onLeaveStripClick(QV::Event* event);
    void onLeaveStripOver(QV::Event* event);
    void onLeaveStripOut(QV::Event* event);
    void onCloseClick(QV::Event* event);
    void onCloseOver(QV::Event* event);
    void onCloseOut(QV::Event* event);
    void dropLeaveStrip();
    void dropCloseButtonListeners();
    void dropHintListener();
    void dropSkipListener();
    void dropInfoPanel();
    void dropBlocker();
    void dropPuzzle();

    QV::ListenerRegistration listening;
};
