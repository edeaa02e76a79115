#pragma once

#include <array>
#include <cstdint>

#include "engine/core/String.h"
#include "engine/display/Event.h"
#include "engine/display/Geometry.h"
#include "game/session/GameDrag.h"
#include "game/minigames/Minigame.h"

namespace QV {
class DisplayObject;
class DisplayObjectContainer;
}  // namespace QV

// The rules of the sewer lid: five rings turned upright, ring 1 geared to
// rings 2 and 3. Ring angles are in degrees, in [0, 360) as read from the art.
namespace SewerLidRules {

using Rings = std::array<float, 5>;

// The pointer's angle about a ring is counted in units of this many radians,
// so a ring runs a little ahead of the pointer.
constexpr float kPointerUnit = 0.017f;
// A whole turn of the pointer in those units.
constexpr float kPointerTurn = 2.0f * 3.1415927f / kPointerUnit;

// The rings after ring n turned by the change: ring 3 takes ring 1 along,
// ring 2 turns it back half as far again.
Rings turnRing(const Rings& rings, int32_t ring, float change);
// A released ring this close to upright is set upright.
bool snapsUpright(float degrees);
// Every ring within a degree of upright.
bool solved(const Rings& rings);
// What a ring's angle is kept as: whole degrees shifted left by 15 bits. 0
// means nothing is kept, so an upright ring is kept as a whole turn.
int32_t storedAngle(float degrees);
float angleOf(int32_t stored);

}  // namespace SewerLidRules

// The sewer lid: five rings at random angles, dragged round until all stand
// upright. Their angles outlast the puzzle in persistent integers.
class SewerLid : public Minigame {
public:
    static Minigame* create(MinigameEntity* host);
    explicit SewerLid(MinigameEntity* host);
    ~SewerLid() override;

    bool win() override;
    bool isReady() override { return ready; }
    void getHintKey(QV::String& key) override;

private:
    // The persistent integer that keeps ring n.
    QV::String storeOf(int32_t ring) const;
    void onRingDown(QV::Event* event);
    void onRingMove(QV::Event* event);
    void onRingUp(QV::Event* event);
    void enableRings();
    void disableRings();
    void stopTurning();
    SewerLidRules::Rings angles() const;
    void setAngles(const SewerLidRules::Rings& rings);
    void matchGlows();
    int32_t ringIndex(const QV::DisplayObject* ring) const;

    bool ready = true;
    QV::String prefix;
    std::array<QV::DisplayObject*, 5> rings{};
    std::array<QV::DisplayObject*, 5> glows{};
    QV::DisplayObject* turnedRing = nullptr;
    // The turned ring's pivot on the stage.
    QV::Point ringCentre;
    float lastAngle = 0.0f;
    GameDrag<SewerLid> drag{this, &SewerLid::onRingMove, &SewerLid::onRingUp};
};
