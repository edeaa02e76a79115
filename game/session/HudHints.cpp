/*
 * Runs the hint and skip buttons, the recharge after a hint, the mirror reveal and the ring of
 * masks on clips looked up once in the HUD's art. A click on the hint button ends in a warning or
 * a hint, and an accepted one starts the recharge, which keeps hud.hintReady false until the
 * button's animation has run through. The recharge runs on the game's frames and the reveal on its
 * own clip's frames, each listening only while its flag is set. The reveal also holds the game's
 * input lock, and its last frame wins the current minigame. The destructor stops both before it
 * removes the hint art.
 */
#include "game/session/HudHints.h"

#include <algorithm>
#include <cmath>

#include "engine/core/DebugLog.h"
#include "engine/core/EngineClock.h"
#include "engine/display/ChildLookup.h"
#include "engine/display/DisplayRemoval.h"
#include "engine/display/EventTypes.h"
#include "engine/display/OverChild.h"
#include "engine/display/PartLooks.h"
#include "engine/display/Sprite.h"
#include "engine/display/TextField.h"
#include "engine/display/Timeline.h"
#include "engine/media/SoundFacade.h"
#include "game/app/GameSession.h"
#include "game/app/GameState.h"
#include "game/app/MarkerText.h"
#include "game/app/StoryHooks.h"
#include "game/minigames/Minigame.h"
#include "game/script/MessageEntity.h"
#include "game/script/ScriptSceneQueries.h"
#include "game/session/CustomInventory.h"
#include "game/session/Game.h"
#include "game/session/Screen.h"
#include "game/session/SessionArt.h"

namespace {

constexpr const char* kHintArt = "data//swf//GUI_HOHint.qvf";
constexpr const char* kSfx = "data//audio//SFX//CH1//";
const float kHintBlack[4] = {0.0f, 0.0f, 0.0f, 1.0f};

// The table made of these must stay sorted by frame: onMirrorRevealFrame walks it with one index
// and stops at the first step not yet reached, so a row listed behind a later frame would sound
// late.
struct RevealStep {
    uint32_t frame;
    const char* sound;
};
// The reveal's sounds, each once the animation reaches its frame.
constexpr RevealStep kRevealSteps[] = {
    {1, "sfx_roulette_spin.ogg"},          {99, "sfx_roulette_lightappears.ogg"},
    {113, "sfx_roulette_masks_out.ogg"},   {252, "sfx_roulette_mask_in_1.ogg"},
    {261, "sfx_roulette_mask_in_2.ogg"},   {272, "sfx_ghostmirror.ogg"},
    {280, "sfx_roulette_mask_in_3.ogg"},   {281, "sfx_ghostmirror.ogg"},
    {297, "sfx_roulette_mask_in_4.ogg"},   {300, "sfx_ghostmirror.ogg"},
    {317, "sfx_ghostmirror.ogg"},
};

// A child of another type than Sprite comes back as null just like a missing one, so callers test
// only the result.
QV::Sprite* spriteChild(QV::DisplayObjectContainer* art, const char* name) {
    return art ? dynamic_cast<QV::Sprite*>(art->getChildByName(name, true)) : nullptr;
}

void playHudSound(const char* file) { QV::playSound(file, "GAME", 1.0f); }

}  // namespace

// The grant lives in a game variable and not in HudHints, so a newly built HUD finds it again. Any
// value other than "true" counts as not earned.
bool hintMirrorAchieved() { return getVariable("HINT_MIRROR_ACHIEVED").equals("true"); }

HudHints::HudHints(CustomInventory& owner) : hud(owner) {
    QV::DisplayObjectContainer* art = hud.hudArt;
    hintButton = spriteChild(art, "hint_btn");
    skipButton = spriteChild(art, "skip_btn");
    skipLabelClip = QV::childOf(art, "skip_label");
    mirrorAnim = spriteChild(art, "Anim_MirrorAchievement");
    masks = spriteChild(art, "masks");
    if (hintButton) {
        // Frame 0 is the look of a button at rest; onRechargeFrame returns to it when the recharge
        // ends.
        if (QV::Timeline* t = QV::timelineOf(hintButton)) t->gotoAndStop(0u);
        listening.add(hintButton, QV::EVENT_ROLL_OVER, this, &HudHints::onHintButtonOver);
        listening.add(hintButton, QV::EVENT_ROLL_OUT, this, &HudHints::onHintButtonOut);
    }
    if (skipButton) {
        skipButton->visible = 0;
        // The puzzle host takes its clicks once its skip meter is full.
        skipButton->setEnabled(true, false);
    }
    QV::setShown(mirrorAnim, false);
    // The label's glow shows only while the pointer is over the hint button.
    setLabel("GUI_PUZZLE");
    QV::setOverVisible(skipLabelClip, false);
    updateMirrorMasks();
}

// The recharge listens on the game and the reveal holds its input lock, so both end first. The
// pointer was moved out of the hint art onto the location, so it has to be removed on its own.
HudHints::~HudHints() {
    stopRecharge();
    stopReveal();
    QV::removeAndQueue(hintPointer.get(), {.childrenNow = true});
    QV::removeAndQueue(hintClip.get(), {.childrenNow = true});
}

// One label clip serves both buttons and is written anew at each bar change. skipLabel follows the
// new field, so the roll-over test reads the current text.
void HudHints::setLabel(const char* id) {
    skipLabel = createMarkerText(skipLabelClip, id, "Main", 0.0f, 0.0f, false, "center", 1.0f, kHintBlack);
}

void HudHints::showHintLabelAndButton() {
    // The hint button comes back in place of the skip button whether or not
    // hints are earned yet: before the mirror it is there without effect,
    // as it is when the HUD is first built.
    setLabel(hintMirrorAchieved() ? "GUI_HINT" : "");
    QV::setShown(hintButton, true);
    QV::setShown(skipButton, false);
}

void HudHints::onInventoryBarShown() { showHintLabelAndButton(); }

void HudHints::onHOListBarShown() { showHintLabelAndButton(); }

void HudHints::onPuzzleBarShown() {
    setLabel("GUI_SKIP");
    QV::setShown(hintButton, false);
    QV::setShown(skipButton, true);
}

void HudHints::onHintButtonOver(QV::Event*) {
    // The label's glow lights its text; with no text there is nothing to light.
    QV::TextField* label = skipLabel.get();
    QV::setOverVisible(skipLabelClip, label && !label->getText().isEmpty());
}

void HudHints::onHintButtonOut(QV::Event*) { QV::setOverVisible(skipLabelClip, false); }

void HudHints::warn(const char* key) {
    // Made at the first warning and then kept for later ones.
    if (!warningBox) {
        warningBox = std::make_unique<MessageEntity>();
        warningBox->setType("warning");
    }
    warningBox->show(key);
}

// Before the mirror is earned a click does nothing, not even warn. In inventory mode a false from
// findInventoryHint means that no open goal fits here. A mode other than the two named goes
// straight to the last test.
void HudHints::onHintClick() {
    if (!hintMirrorAchieved()) return;
    if (hud.mode.equals("inventory")) {
        if (!findInventoryHint()) {
            warn("HINT_NOT_AVAILABLE");
            return;
        }
    } else if (hud.mode.equals("hidden object")) {
        // The level's own listener of the click shows where to look.
        if (!hud.hintReady) {
            warn("HINT_NOT_READY_YET");
            return;
        }
    }
    // findInventoryHint also returns true after a warning, so readiness and the minigame are
    // tested again: a refused click must not cost a recharge. The game is needed because its
    // frames drive the recharge.
    if (hud.hintReady && currentGame() && !gameSession().currentMinigame) startRecharge();
}

bool HudHints::findInventoryHint() {
    // Tested before readiness, so during a minigame the puzzle's warning comes up even while the
    // button recharges.
    if (gameSession().currentMinigame) {
        warn("PUZZLE_NOT_ACTIVE_YET");
        return true;
    }
    if (!hud.hintReady) {
        warn("HINT_NOT_READY_YET");
        return true;
    }
    // The hint is on the location: the windows open over it close.
    closeActiveWindows();
    const QV::Array<Goal> goals = getGoals();
    if (!gameSession().currentScreen) {
        debugLog("ERROR: Screen inactive.");
        return false;
    }
    const QV::String here = gameSession().currentScreen->getScreenId();
    // The first match in list order wins. With goals A on another screen, B here but removed, and
    // C here, the hint goes to C; a further goal here gets its turn once C is removed.
    for (const Goal& goal : goals) {
        if (isGoalRemoved(goal.value) || !goal.screen.equals(here)) continue;
        showInventoryHint(goal.target);
        return true;
    }
    return false;
}

void HudHints::showInventoryHint(const QV::String& targetName) {
    if (!gameSession().currentScreen) {
        debugLog("ERROR: Screen inactive.");
        return;
    }
    QV::DisplayObjectContainer* location = gameSession().currentScreen->getDisplayContainer();
    QV::DisplayObject* target = location ? location->getChildByName(targetName, false) : nullptr;
    // Leaving before the removals below keeps an earlier hint in place when the new target is not
    // found.
    if (!target) return;
    QV::removeAndQueue(hintPointer.get(), {.childrenNow = true});
    QV::removeAndQueue(hintClip.get(), {.childrenNow = true});
    // Cleared before the new art loads, so art without a "hint" clip leaves no handle to the old
    // pointer.
    hintPointer = nullptr;
    hintClip = loadArt(kHintArt);
    QV::DisplayObjectContainer* art = QV::containerOf(hintClip.get());
    QV::Sprite* pointer = spriteChild(art, "hint");
    if (!pointer) return;
    // The clip changes parents so that it shares the location's coordinates. The target's own
    // translation is then used unconverted, which fits a target placed directly in that container.
    art->removeChild(pointer);
    location->addChild(pointer);
    pointer->setEnabled(false, false);
    if (QV::Timeline* t = QV::timelineOf(pointer)) t->gotoAndPlay(1u);
    pointer->setPosition(target->localMatrix.tx, target->localMatrix.ty);
    hintPointer = pointer;
    hintStartTime = QV::EngineClock::now();
}

void HudHints::startRecharge() {
    playHudSound("data//audio//SFX//Game//sfx_hint.ogg");
    // A paused clock stands still, and the recharge with it.
    hintStartTime = QV::EngineClock::now();
    // hintReady falls only at the first recharge frame, so a second click can arrive before it.
    // That click restarts the time but must not add the listener again.
    if (!recharging) {
        Game* game = currentGame();
        listening.add(game, QV::EVENT_ENTER_FRAME, this, &HudHints::onRechargeFrame);
        // Kept so that stopRecharge takes the listener off the same game that received it,
        // whatever currentGame() returns by then.
        rechargeHost = game;
    }
    recharging = true;
}

// Does nothing when no recharge runs. hud.hintReady is left alone; onRechargeFrame sets it before
// calling here.
void HudHints::stopRecharge() {
    if (!recharging) return;
    recharging = false;
    if (QV::DisplayObject* host = rechargeHost.get())
        listening.remove(host, QV::EVENT_ENTER_FRAME, this, &HudHints::onRechargeFrame);
    rechargeHost = nullptr;
}

// Elapsed time picks the animation frame: with 80 frames, 20 s gives 80 * 0.5 = 40. The end comes
// once the value passes 79, so just after 39.5 s. Without a timeline the count is 0, and 0 > -1
// ends the recharge on its first frame.
void HudHints::onRechargeFrame(QV::Event*) {
    hud.hintReady = false;
    const double f = (QV::EngineClock::now() - hintStartTime) / kRechargeMs;
    QV::Timeline* t = QV::timelineOf(hintButton);
    const double count = t ? static_cast<double>(t->frameCount) : 0.0;
    const double frame = count * f;
    debugLog(QV::String("frame: ").concatInt(static_cast<int32_t>(frame)).c_str());
    if (t && count > 0.0) {
        // Within the animation, whatever the clock did.
        const double shown = std::clamp(std::trunc(frame), 0.0, count - 1.0);
        t->gotoAndStop(static_cast<uint32_t>(shown));
    }
    if (frame > count - 1.0) {
        hud.hintReady = true;
        playHudSound("data//audio//SFX//Game//sfx_hint_recharged.ogg");
        if (t) t->gotoAndStop(0u);
        stopRecharge();
    }
}

void HudHints::grantHintMirror() {
    mirrorStep = 0;
    if (!mirrorAnim) {
        // Without the reveal the grant still holds and the puzzle still ends.
        QV::setShown(hintButton, true);
        if (!hintMirrorAchieved()) setVariable("HINT_MIRROR_ACHIEVED", "true");
        updateMirrorMasks();
        if (gameSession().currentMinigame) gameSession().currentMinigame->win();
        return;
    }
    mirrorAnim->visible = 1;
    if (QV::Timeline* t = QV::timelineOf(mirrorAnim)) t->gotoAndPlay(1u);
    // Stored as the reveal starts, so the grant holds even if the reveal is broken off.
    if (!hintMirrorAchieved()) setVariable("HINT_MIRROR_ACHIEVED", "true");
    // A second grant during the reveal rewinds the animation and its sounds but keeps the lock and
    // the listener it already has.
    if (currentGame() && !revealLock.held()) revealLock = currentGame()->takeHold(HoldKind::inputLock);
    // Frame 1 is also what updateMirrorMasks picks for an earned mirror with no story block
    // complete.
    if (QV::Timeline* t = QV::timelineOf(masks)) t->gotoAndStop(1u);
    if (!revealing) listening.add(mirrorAnim, QV::EVENT_ENTER_FRAME, this, &HudHints::onMirrorRevealFrame);
    revealing = true;
}

void HudHints::stopReveal() {
    // Released before the flag is looked at, so no path through here leaves the input locked.
    revealLock.release();
    if (!revealing) return;
    revealing = false;
    if (mirrorAnim) listening.remove(mirrorAnim, QV::EVENT_ENTER_FRAME, this, &HudHints::onMirrorRevealFrame);
}

// Plays the sounds that are due, then ends the reveal at frame 375 or at the clip's last frame,
// whichever comes first: a clip of 300 frames ends at 299. Without a timeline it ends at once and
// silently.
void HudHints::onMirrorRevealFrame(QV::Event*) {
    QV::Timeline* t = QV::timelineOf(mirrorAnim);
    const uint32_t f = t ? t->currentFrame : 0u;
    constexpr int32_t steps = static_cast<int32_t>(sizeof(kRevealSteps) / sizeof(kRevealSteps[0]));
    // A loop and not a single test, because frames can be skipped: a jump from 98 to 115 plays the
    // steps of 99 and 113 in one call.
    while (mirrorStep < steps && f >= kRevealSteps[mirrorStep].frame) {
        QV::playSound(QV::String(kSfx).concat(kRevealSteps[mirrorStep].sound), "Sound", 1.0f);
        // The ambience belongs to the first row, whichever sound that is, and runs until the
        // reveal's end stops it.
        if (mirrorStep == 0) {
            QV::playMusic(QV::String(kSfx).concat("sfx_roulette_dark_ambience.ogg"), "MIRROR", true, 1.0f, false);
            QV::setMusicGroupFadeOut("MIRROR", 1.0f);
        }
        ++mirrorStep;
    }
    // Art that ends early or skips frames still ends the reveal.
    if (f < static_cast<uint32_t>(kRevealEndFrame) && t && t->currentFrame + 1 < t->frameCount) return;
    QV::stopMusic("MIRROR");
    if (t) t->gotoAndStop(0u);
    // The listener and the input lock go before win(), so whatever the win sets off no longer
    // meets them.
    stopReveal();
    mirrorAnim->visible = 0;
    if (gameSession().currentMinigame) gameSession().currentMinigame->win();
}

// The base level is 0, or 1 with the mirror. The first complete block in table order replaces it
// and ends the search, so the order of kMirrorMaskSteps decides when several blocks are complete.
void HudHints::updateMirrorMasks() {
    maskLevel = hintMirrorAchieved() ? 1 : 0;
    for (const story::MirrorMaskStep& step : story::kMirrorMaskSteps) {
        if (isBlockComplete(step.block)) {
            maskLevel = step.level;
            break;
        }
    }
    // maskLevel is already set here, so it holds even when the art has no masks. The level doubles
    // as the frame number: level 3 stops the clip on frame 3.
    if (!masks) return;
    if (QV::Timeline* t = QV::timelineOf(masks)) t->gotoAndStop(static_cast<uint32_t>(maskLevel));
    masks->setEnabled(false, false);
}

