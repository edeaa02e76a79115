#pragma once

#include <vector>

#include "engine/display/Event.h"
#include "engine/display/FrameWatch.h"
#include "engine/display/Geometry.h"
#include "game/minigames/Minigame.h"
#include "game/minigames/Vital_SignsRules.h"

// The heart monitor of the bonus chapter: three dials slid along a track and
// clicked through three heights until the player's trace matches the target
// trace; the sweep then runs once more and the monitor's win animation plays.
class Vital_Signs : public Minigame {
public:
    static Minigame* create(MinigameEntity* host);
    explicit Vital_Signs(MinigameEntity* host);
    ~Vital_Signs() override;

    // The first time: the win animation, whose end reports to the host.
    bool win() override;
    bool isReady() override { return ready; }
    void getHintKey(QV::String& key) override;

private:
    void setupPanel();
    void onDialDown(QV::Event* event);
    void onDrag(QV::Event* event);
    void onRelease(QV::Event* event);
    void onFrame(QV::Event* event);
    void onWinFrame(QV::Event* event);
    void drawPlayerTrace();
    void showGhost();
    void stopDialListeners();
    // The track's edges in the art's space, once it has been drawn.
    bool measureTrack();
    void snapDial(size_t dial);
    void clampDial(size_t dial);
    size_t dialIndex(const QV::DisplayObject* dial) const;
    QV::Point pointerInArt() const;
    void syncDials();

    bool winReported = false;
    bool ready = true;
    bool won = false;
    std::vector<QV::DisplayObject*> dials;
    std::vector<Vital_SignsRules::DialPulse> pulses;
    bool snapped = false;
    size_t held = SIZE_MAX;
    bool moved = false;
    bool released = false;
    QV::Point pressPoint, lastPointer;
    QV::DisplayObject* track = nullptr;
    float trackLeft = 0.0f, trackRight = 0.0f;
    Vital_SignsRules::Target target;
    QV::DisplayObject* targetOverlay = nullptr;
    QV::DisplayObject* targetLine = nullptr;
    QV::DisplayObject* targetBlinker = nullptr;
    QV::DisplayObject* playerOverlay = nullptr;
    QV::DisplayObject* playerLine = nullptr;
    QV::DisplayObject* playerBlinker = nullptr;
    QV::DisplayObject* ghostOverlay = nullptr;
    QV::Sprite* targetCurve = nullptr;
    QV::Sprite* playerCurve = nullptr;
    QV::Sprite* winAnim = nullptr;
    std::vector<QV::Point> ghostSamples;
    Vital_SignsRules::Sweep sweep;
    // The win animation, followed to its mark before the end.
    QV::FrameWatch winWatch;
};
