/*
 * Runs the mask wheel on the display: the art's masks are hung on pivots at the wheel's centre, so
 * turning a pivot carries its mask round. A first click selects a mask and a second one starts a
 * swap, whose spins are planned by the `MirrorWheel` rules. When the swap's completion event
 * arrives, the selection is cleared and the pairs are checked again, and the mirror is granted
 * once all masks are on target. `first` and `second` are indices into `wheel`, which stays fixed
 * in size after setup, and `busy` blocks clicks while a swap runs.
 */
#include "game/minigames/NewMirror.h"

#include <string>

#include "engine/core/DebugLog.h"
#include "engine/display/ChildLookup.h"
#include "engine/display/PartFrames.h"
#include "engine/display/Sprite.h"
#include "engine/display/Timeline.h"
#include "engine/media/SoundFacade.h"
#include "game/app/SpinAnimation.h"
#include "game/minigames/MirrorWheel.h"
#include "game/script/MessageEntity.h"
#include "game/script/MinigameEntity.h"
#include "game/session/CustomInventory.h"
#include "game/session/Game.h"
#include "game/session/HudLookup.h"

using namespace MirrorWheel;

namespace {

constexpr const char* kNewMirrorArt = "data/swf/minigames/01_PUZ_Mirror.qvf";
constexpr const char* kSfx = "data//audio//SFX//CH1//";

void playMirrorSound(const char* file) { QV::playSound(QV::String(kSfx).concat(file), "Sound", 1.0f); }

// Shared by the solved wheel and by `skip`, so both end in the same grant. Without a HUD nothing
// is granted.
void grantMirror() {
    CustomInventory* hud = gameHud(MissingHud::LogWhenNull);
    if (!hud) return;
    hud->grantHintMirror();
}

bool endsInGlow(const QV::String& name) {
    const std::string text = name.c_str();
    return text.size() >= 4 && text.compare(text.size() - 4, 4, "glow") == 0;
}

}  // namespace

Minigame* NewMirror::create(MinigameEntity* host) { return new NewMirror(host); }

NewMirror::NewMirror(MinigameEntity* host) : Minigame(host) {
    showWarning("CH1_MIRROR_START");
    // Without art the wheel stays empty, though the opening message has already been requested.
    if (!loadArtClip(kNewMirrorArt)) return;
    QV::DisplayObjectContainer::dumpTree(artClip, 0);
    setUpPieces();
    foreground = part("foreground");
    if (foreground) foreground->setHitTestMode(1);
    // Setup has just added the pivots to the art, so the foreground is added again to lie above
    // them.
    bringForegroundUp();
    for (size_t i = 0; i < kPairs.size(); ++i) {
        auto* animation = dynamic_cast<QV::Sprite*>(part(kPairs[i].animation));
        pairAnimations[i] = animation;
        if (!animation) continue;
        animation->setEnabled(false, false);
        animation->visible = 0;
        // Resting on frame 0 matters later: `checkWheel` takes a frame below 2 to mean that the
        // pair has not yet played.
        QV::stopAt(animation, 0u);
    }
}

NewMirror::~NewMirror() {
    warningMessage.reset();
    // The art is only queued for deletion here; the base's `listeners` member is destroyed after
    // this body has run.
    if (artClip) artClip->removeAndDeleteLater();
    artClip = nullptr;
}

void NewMirror::setUpPieces() {
    // The art's children in their order: every mask but the glows, numbered
    // into slots as they come.
    std::vector<QV::DisplayObject*> masks;
    // Masks are gathered before any is moved, because the second loop takes children out of
    // `artClip` and adds pivots to it, which would upset a walk over the same list.
    for (int32_t i = 0; i < artClip->children.count(); ++i) {
        QV::DisplayObject* child = artClip->children[i].get();
        if (!child || child->name.indexOf("piece") < 0) continue;
        if (endsInGlow(child->name)) {
            child->visible = 0;
            child->setEnabled(false, false);
            continue;
        }
        masks.push_back(child);
    }
    int32_t slot = 1;
    for (QV::DisplayObject* mask : masks) {
        Piece p;
        p.piece = mask;
        p.number = pieceNumber(mask->name);
        // The starting slot comes from the order in the art, not from the mask's number, so the
        // art's child order is the puzzle's opening layout.
        p.slot = slot++;
        p.target = targetSlot(p.number);
        p.glow = part(QV::String(mask->name).concat("_glow").c_str());
        // The side must be read before the mask moves under its pivot, since `setPosition` then
        // replaces this x with an offset from the centre. It is decided once and kept through
        // later swaps.
        p.left = mask->localMatrix.tx < kCentreX;

        auto* pivot = new QV::DisplayObjectContainer();
        pivot->name = QV::String(mask->name).concat("_pivot");
        pivot->setHitTestMode(1);
        pivot->setPosition(kCentreX, kCentreY);
        for (QV::DisplayObject* shown : {p.piece, p.glow}) {
            if (!shown) continue;
            // Offsets are taken while the part still has its place in the art: a mask at x 398, y
            // 315 gets (-100, 0), so the pivot's rotation swings it round the centre. The glow
            // gets the same treatment and travels with its mask.
            const float x = shown->localMatrix.tx - kCentreX;
            const float y = shown->localMatrix.ty - kCentreY;
            pivot->addChild(shown);
            shown->setPosition(x, y);
        }
        mask->setHitTestMode(1);
        listeners.add(mask, QV::EVENT_MOUSE_DOWN, this, &NewMirror::onPieceDown);
        // The rotation puts the mask in its slot: slot 1 gives 22.5 degrees, or 45 for a mask
        // drawn left of the centre.
        pivot->localMatrix.setRotation(slotAngle(p.slot, p.left));
        artClip->addChild(pivot);
        p.pivot = pivot;
        wheel.push_back(p);
    }
}

bool NewMirror::win() {
    if (host) host->winGame();
    return true;
}

// Replaces the base behaviour of winning: skipping grants the mirror and does not itself report to
// the host.
void NewMirror::skip() { grantMirror(); }

NewMirror::Piece* NewMirror::pieceOf(const QV::DisplayObject* target) {
    for (Piece& p : wheel)
        if (p.piece == target) return &p;
    return nullptr;
}

NewMirror::Piece* NewMirror::pieceNumbered(int32_t number) {
    for (Piece& p : wheel)
        if (p.number == number) return &p;
    return nullptr;
}

void NewMirror::bringForegroundUp() {
    if (foreground && artClip) artClip->addChild(foreground);
}

void NewMirror::onPieceDown(QV::Event* event) {
    if (busy > 0) return;
    Piece* clicked = pieceOf(event ? event->target : nullptr);
    if (!clicked) return;
    // Pointer distance from the start of `wheel` gives the index, which needs the pieces to stay
    // contiguous in that vector.
    const int32_t index = static_cast<int32_t>(clicked - wheel.data());
    // Clicking the selected mask again cancels the selection, so a mask can never be swapped with
    // itself.
    if (index == first) {
        if (clicked->glow) clicked->glow->visible = 0;
        first = -1;
        playMirrorSound("sfx_mask_wheel_click_off.ogg");
        return;
    }
    if (first < 0)
        first = index;
    else
        second = index;
    if (QV::DisplayObject* glow = wheel[static_cast<size_t>(first)].glow) glow->visible = 1;
    if (first >= 0 && second >= 0) {
        if (QV::DisplayObject* glow = wheel[static_cast<size_t>(second)].glow) glow->visible = 1;
        swapPieces(wheel[static_cast<size_t>(first)].number, wheel[static_cast<size_t>(second)].number);
        // The swap has just added both pivots to the art again, above the foreground.
        bringForegroundUp();
    }
    playMirrorSound("sfx_mask_wheel_click.ogg");
}

bool NewMirror::swapPieces(int32_t numberA, int32_t numberB) {
    Piece* a = pieceNumbered(numberA);
    Piece* b = pieceNumbered(numberB);
    if (!a || !b) return false;
    // Adding the pivots again draws the two moving masks over the resting ones.
    artClip->addChild(a->pivot);
    artClip->addChild(b->pivot);
    const SwapSpin spin = planSwap(a->pivot->getRotation(), a->left, b->pivot->getRotation(), b->left);
    // The slots change at once, while the pivots still have to travel. `checkWheel` reads slots
    // rather than angles, so it must wait for the spin to end.
    std::swap(a->slot, b->slot);

    ++busy;
    // One spin end closes the swap: the listener goes when it has run.
    closingPivot = a->pivot;
    // Only A's pivot is listened to, because both spins cover the same distance at the same speed;
    // listening to both would close the swap twice.
    listeners.add(a->pivot, QV::EVENT_COMPLETE, this, &NewMirror::onSwapDone);
    startSpin(a->pivot, spin.speedA, spin.turns, spin.startA);
    startSpin(b->pivot, spin.speedB, spin.turns, spin.startB);
    lockInput();
    playMirrorSound("sfx_mask_wheel_slide.ogg");
    return true;
}

void NewMirror::onSwapDone(QV::Event* event) {
    // Without this removal, a mask moved as A a second time would have two listeners and close
    // that swap twice.
    if (QV::DisplayObject* pivot = event ? event->target : nullptr)
        listeners.remove(pivot, QV::EVENT_COMPLETE, this, &NewMirror::onSwapDone);
    closingPivot = nullptr;
    releaseInput();
    // The glows go out before the indices are reset, as the indices are what identifies the two
    // masks.
    for (int32_t index : {first, second})
        if (index >= 0)
            if (QV::DisplayObject* glow = wheel[static_cast<size_t>(index)].glow) glow->visible = 0;
    if (busy > 0) --busy;
    first = -1;
    second = -1;
    checkWheel();
}

bool NewMirror::lockPairIfPlaced(int32_t slotA, int32_t slotB, QV::Sprite* animation) {
    std::vector<SlotTarget> masks;
    for (Piece& p : wheel) {
        // The list follows the order of `wheel`, so the indices that `checkPair` returns can be
        // used on `wheel` directly.
        masks.push_back({p.slot, p.target});
        if (p.slot == slotA || p.slot == slotB) p.pairAnimation = animation;
    }
    const PairLock lock = checkPair(masks, slotA, slotB);
    if (!lock.locked) return false;
    // Both masks of a finished pair are disabled, and nothing in this class enables them again.
    for (int32_t index : {lock.firstIndex, lock.secondIndex})
        if (QV::DisplayObject* piece = wheel[static_cast<size_t>(index)].piece) piece->setEnabled(false, false);
    return true;
}

void NewMirror::checkWheel() {
    bool completedNow = false;
    for (size_t i = 0; i < kPairs.size(); ++i) {
        QV::Sprite* animation = pairAnimations[i];
        if (animation) artClip->addChild(animation);
        QV::Timeline* t = QV::timelineOf(animation);
        if (lockPairIfPlaced(kPairs[i].first, kPairs[i].second, animation)) {
            if (!t) continue;
            // A newly finished pair plays from frame 1. On later checks its frame is normally past
            // that, so it is set to its last frame instead of playing again; the zero test keeps
            // the unsigned subtraction from wrapping.
            if (t->currentFrame < 2) {
                t->gotoAndPlay(1u);
                animation->visible = 1;
                completedNow = true;
            } else {
                t->gotoAndStop(t->frameCount > 0 ? t->frameCount - 1 : 0u);
            }
        } else if (animation) {
            animation->visible = 0;
            // Rewinding a pair that is not in place lets its animation play from the start once it
            // is.
            if (t) t->gotoAndStop(0u);
        }
    }
    // One swap can finish two pairs, and the flag keeps that to a single sound.
    if (completedNow) playMirrorSound("sfx_mask_wheel_glow.ogg");
    std::vector<SlotTarget> masks;
    for (const Piece& p : wheel) masks.push_back({p.slot, p.target});
    if (allPlaced(masks)) grantMirror();
}
