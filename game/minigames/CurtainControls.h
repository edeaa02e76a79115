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
class Sprite;
}  // namespace QV

// The rules of the curtain panel: three cranks, each turning two of three
// dials by a whole multiple of its own turn; solved with every dial at zero.
namespace CurtainControlsRules {

// The dials' rotations, "Dial1" to "Dial3", in degrees.
using Dials = std::array<float, 3>;

constexpr Dials kStartDials{-48.0f, -72.0f, 144.0f};
// How far each dial turns per degree of crank n, in row n - 1.
constexpr std::array<std::array<int32_t, 3>, 3> kCoupling{{{0, 1, 2}, {1, -1, 0}, {-2, 0, 1}}};

// 1 to 3 for "Crank1" to "Crank3", else 0.
int32_t crankNumber(const QV::String& name);
// The dials after crank n (1 to 3) turned by the degrees; other cranks turn nothing.
Dials turnCrank(const Dials& dials, int32_t crank, float degrees);
// Within 6 degrees of zero, whatever the number of whole turns.
bool dialAtZero(float degrees);
bool allAtZero(const Dials& dials);

}  // namespace CurtainControlsRules

// The curtain's control panel: the missing cogs are fitted from the
// inventory, then each crank's knob is dragged round the crank to turn the
// dials; a lamp lights beside each dial at zero, and releasing a knob with
// all three at zero wins.
class CurtainControls : public Minigame {
public:
    static Minigame* create(MinigameEntity* host);
    explicit CurtainControls(MinigameEntity* host);
    ~CurtainControls() override;

    bool win() override;
    bool isReady() override;
    void getHintKey(QV::String& key) override;

    static constexpr const char* kCogsInserted = "CH5_CURTAIN_COGS_INSERTED";

private:
    void onPanelClick(QV::Event* event);
    void onKnobDown(QV::Event* event);
    void onMouseMove(QV::Event* event);
    void onMouseUp(QV::Event* event);
    void startGears();
    void startLoop();
    void enableCranks();
    void stopHolding();
    CurtainControlsRules::Dials dialAngles() const;
    void showLamps();
    void checkDials();

    std::array<QV::DisplayObject*, 3> cranks{};
    std::array<QV::DisplayObject*, 3> dials{};
    std::array<QV::DisplayObject*, 3> lights{};
    QV::Sprite* gears = nullptr;
    // The pivot of the held crank, on the stage.
    QV::Point crankCentre;
    float lastAngle = 0.0f;
    QV::DisplayObject* heldCrank = nullptr;
    GameDrag<CurtainControls> drag{this, &CurtainControls::onMouseMove, &CurtainControls::onMouseUp};
};
