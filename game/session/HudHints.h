#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/Handle.h"
#include "engine/core/String.h"
#include "engine/display/Event.h"
#include "engine/display/ListenerRegistration.h"
#include "game/session/GameHold.h"

namespace QV {
class DisplayObject;
class DisplayObjectContainer;
class Sprite;
class TextField;
}  // namespace QV

class CustomInventory;
class MessageEntity;

// The HUD's hint and skip buttons. Hints are earned with the hint mirror;
// each one points at the target of the first open goal on the location (a
// hidden-object level and a puzzle show their own), and the button then
// recharges for 40 s on its animation. A ring of masks shows how far the
// story has come.
class HudHints : public QV::HandleSupported {
public:
    static constexpr double kRechargeMs = 40.0 * 1000.0;
    static constexpr int32_t kRevealEndFrame = 375;

    // Takes its buttons from the HUD's art.
    explicit HudHints(CustomInventory& hud);
    ~HudHints() override;

    // The label and the buttons of the bar just shown (events 12002 to 12004).
    void onInventoryBarShown();
    void onHOListBarShown();
    void onPuzzleBarShown();

    // A click on the hint button (event 12011).
    void onHintClick();
    // True when the click is dealt with: a warning or a hint shown.
    bool findInventoryHint();
    void showInventoryHint(const QV::String& targetName);

    // The mirror puzzle is solved: the reveal plays with the input locked,
    // and from then on hints are there.
    void grantHintMirror();
    void updateMirrorMasks();

    QV::Sprite* hintButton = nullptr;
    QV::Sprite* skipButton = nullptr;
    QV::DisplayObject* skipLabelClip = nullptr;
    QV::Handle<QV::TextField> skipLabel;
    // Engine milliseconds of the last hint.
    double hintStartTime = 0.0;
    std::unique_ptr<MessageEntity> warningBox;
    // The hint art's file and its "hint" clip shown on the location.
    QV::Handle<QV::DisplayObject> hintClip;
    QV::Handle<QV::DisplayObject> hintPointer;
    QV::Sprite* mirrorAnim = nullptr;
    int32_t mirrorStep = 0;
    QV::Sprite* masks = nullptr;
    int32_t maskLevel = 0;
    // The recharge and the reveal listen to frames only while they run.
    bool recharging = false;
    // The game whose frames drive the recharge.
    QV::Handle<QV::DisplayObject> rechargeHost;
    bool revealing = false;
    // The game's input stays locked while the reveal runs.
    GameHold revealLock;

private:
    void setLabel(const char* id);
    void showHintLabelAndButton();
    void warn(const char* key);
    void startRecharge();
    void stopRecharge();
    void stopReveal();
    void onRechargeFrame(QV::Event* event);
    void onMirrorRevealFrame(QV::Event* event);
    void onHintButtonOver(QV::Event* event);
    void onHintButtonOut(QV::Event* event);

    CustomInventory& hud;

    QV::ListenerRegistration listening;
};

bool hintMirrorAchieved();
