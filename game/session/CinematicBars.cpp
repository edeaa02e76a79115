/*
 * Builds black rectangles as children of the game, tweens them in from the screen's edges and
 * deletes them again, for two modes that share topBar and bottomBar. Each way in returns early
 * while a bar is set, so the modes don't stack their bars. Both ways in send the HUD out and both
 * ways out bring it back; removeAll alone leaves the HUD as it is. A bar can also be removed from
 * outside: its listener then nulls the shared fields, so no later step touches a sprite that is
 * going.
 */
#include "game/session/CinematicBars.h"

#include "engine/display/EventTypes.h"
#include "engine/display/Graphics.h"
#include "engine/display/Sprite.h"
#include "engine/display/Timeout.h"
#include "engine/display/Tween.h"
#include "game/session/CustomInventory.h"
#include "game/session/Game.h"

namespace {

constexpr float kScreenWidth = 1024.0f;
constexpr float kScreenHeight = 768.0f;
// The lower bar's resting place follows from its height: y 688 (768 - 80) in cinematic mode, y 723
// (768 - 45) for the letterbox.
constexpr float kCinematicBarHeight = 80.0f;
constexpr float kLetterboxBarHeight = 45.0f;
constexpr float kSlideInSeconds = 0.7f;
constexpr float kCinematicSlideOutSeconds = 0.7f;
constexpr float kLetterboxSlideOutSeconds = 0.6f;

QV::Sprite* blackRectangle(float height) {
    auto* sprite = new QV::Sprite();
    sprite->graphics.get()->beginFill(0.0f, 0.0f, 0.0f, 1.0f, 1.0f);
    sprite->graphics.get()->drawRect(0.0f, 0.0f, kScreenWidth, height);
    return sprite;
}

}  // namespace

CinematicBars::~CinematicBars() {
    // The Game deletes its children after this: none may call back here.
    for (QV::Sprite* sprite : {topBar, bottomBar, letterboxBlocker})
        if (sprite) QV::killTweensOf(sprite);
}

QV::Sprite* CinematicBars::addBar(float height, float startY) {
    QV::Sprite* bar = blackRectangle(height);
    bar->name = "cinematic bar";
    bar->setY(startY);
    game.addChild(bar);
    return bar;
}

// Does nothing while the game has no inventory. Killing the HUD's tweens first stops a slide still
// under way from competing with the new one; cinematic mode asks for that, the letterbox doesn't.
void CinematicBars::slideHud(bool in, bool killHudTweens) {
    CustomInventory* hud = game.getInventory();
    if (!hud) return;
    if (killHudTweens) QV::killTweensOf(hud);
    if (in)
        hud->slideIn();
    else
        hud->slideOut();
}

void CinematicBars::enterCinematicMode() {
    // Depth 1 is the outermost level, so a nested entry at 2 changes nothing. A letterbox already
    // on screen also ends it here, before the HUD is touched.
    if (game.cinematicDepth != 1 || topBar || bottomBar) return;
    topBar = addBar(kCinematicBarHeight, -kCinematicBarHeight);
    listening.add(topBar, QV::EVENT_REMOVED, this, &CinematicBars::onCinematicBarRemoved);
    QV::tweenTo(topBar, kSlideInSeconds, QV::TWEEN_Y, 0.0f);
    bottomBar = addBar(kCinematicBarHeight, kScreenHeight);
    listening.add(bottomBar, QV::EVENT_REMOVED, this, &CinematicBars::onCinematicBarRemoved);
    QV::tweenTo(bottomBar, kSlideInSeconds, QV::TWEEN_Y, kScreenHeight - kCinematicBarHeight);
    slideHud(false, true);
}

void CinematicBars::leaveCinematicMode() {
    if (game.cinematicDepth != 0) return;
    // Comes before the test for bars, so the delayed calls are dropped even when there is nothing
    // to slide out.
    QV::clearTimeoutsOf(&game);
    if (!topBar || !bottomBar) return;
    QV::tweenTo(topBar, kCinematicSlideOutSeconds, QV::TWEEN_Y, -kCinematicBarHeight);
    // Both tweens take 0.7 seconds, so one callback, on the lower bar, is enough to remove the
    // pair.
    QV::tweenToCallback(bottomBar, kCinematicSlideOutSeconds, QV::TWEEN_Y, kScreenHeight, this,
                        &CinematicBars::removeCinematicBars);
    slideHud(true, true);
}

void CinematicBars::onCinematicBarRemoved(QV::Event*) {
    topBar = nullptr;
    bottomBar = nullptr;
}

// Detaching runs the bars' removal listeners while they still listen, so
// the letterbox learns that its bars went with cinematic mode's.
void CinematicBars::forgetBar(QV::Sprite* bar) {
    // Null is accepted, so callers can pass on whatever the fields held.
    if (!bar) return;
    bar->stopAndDeleteLater();
    QV::killTweensOf(bar);
    // The bar may come from either mode and nothing here tells which, so both possible listeners
    // are taken off.
    listening.remove(bar, QV::EVENT_REMOVED, this, &CinematicBars::onCinematicBarRemoved);
    listening.remove(bar, QV::EVENT_REMOVED, this, &CinematicBars::onLetterboxBarRemoved);
}

void CinematicBars::removeCinematicBars() {
    // The fields are copied and cleared before forgetBar, because detaching the first bar can run
    // a listener that writes the same fields. Without the copies the second bar would be lost.
    QV::Sprite* top = topBar;
    QV::Sprite* bottom = bottomBar;
    topBar = nullptr;
    bottomBar = nullptr;
    forgetBar(top);
    forgetBar(bottom);
}

void CinematicBars::showLetterbox() {
    if (topBar || bottomBar) return;
    // A blocker left from an earlier letterbox goes first, or its pointer would be overwritten
    // below while it stayed on the game.
    removeBlocker();
    letterboxBlocker = blackRectangle(kScreenHeight);
    letterboxBlocker->name = "letterbox blocker";
    // Alpha 0 keeps the layer unseen. It is added before the bars, which therefore lie above it.
    letterboxBlocker->alpha = 0.0f;
    game.addChild(letterboxBlocker);

    topBar = addBar(kLetterboxBarHeight, -kLetterboxBarHeight);
    listening.add(topBar, QV::EVENT_REMOVED, this, &CinematicBars::onLetterboxBarRemoved);
    QV::tweenTo(topBar, kSlideInSeconds, QV::TWEEN_Y, 0.0f);
    bottomBar = addBar(kLetterboxBarHeight, kScreenHeight);
    listening.add(bottomBar, QV::EVENT_REMOVED, this, &CinematicBars::onLetterboxBarRemoved);
    QV::tweenToCallback(bottomBar, kSlideInSeconds, QV::TWEEN_Y, kScreenHeight - kLetterboxBarHeight, this,
                        &CinematicBars::onLetterboxShown);

    slideHud(false, false);
    topBar->setEnabled(false, false);
    bottomBar->setEnabled(false, false);
}

void CinematicBars::onLetterboxShown() {
    if (topBar) topBar->setY(0.0f);
    if (bottomBar) bottomBar->setY(kScreenHeight - kLetterboxBarHeight);
    // The click is awaited only once the bars have arrived, so a click during the 0.7-second slide
    // doesn't dismiss the letterbox.
    listening.add(&game, QV::EVENT_CLICK, this, &CinematicBars::onLetterboxClick);
}

void CinematicBars::onLetterboxClick(QV::Event*) {
    // Only the sparkle goes: a pending way out of cinematic mode must stay.
    game.cancelSparkle();
    // Taken off at once, so a second click during the 0.6-second slide-out can't start it again.
    listening.remove(&game, QV::EVENT_CLICK, this, &CinematicBars::onLetterboxClick);
    if (topBar && bottomBar) {
        QV::tweenTo(topBar, kLetterboxSlideOutSeconds, QV::TWEEN_Y, -kLetterboxBarHeight);
        QV::tweenToCallback(bottomBar, kLetterboxSlideOutSeconds, QV::TWEEN_Y, kScreenHeight, this,
                            &CinematicBars::removeLetterbox);
    } else {
        // With a bar missing there is no pair to slide and no tween to carry the callback, so the
        // rest is removed directly.
        removeLetterbox();
    }
    slideHud(true, false);
}

void CinematicBars::removeLetterbox() {
    QV::Sprite* blocker = letterboxBlocker;
    QV::Sprite* top = topBar;
    QV::Sprite* bottom = bottomBar;
    // Cleared before the bars are detached: onLetterboxBarRemoved, run from forgetBar, then finds
    // no blocker to remove a second time.
    letterboxBlocker = nullptr;
    topBar = nullptr;
    bottomBar = nullptr;
    forgetBar(blocker);
    forgetBar(top);
    forgetBar(bottom);
}

// The letterbox's bars went, possibly with cinematic mode's slide-out: the
// blocker and the wait for the click go with them, or the invisible layer
// would swallow every click from then on.
void CinematicBars::onLetterboxBarRemoved(QV::Event*) {
    topBar = nullptr;
    bottomBar = nullptr;
    removeBlocker();
    listening.remove(&game, QV::EVENT_CLICK, this, &CinematicBars::onLetterboxClick);
}

void CinematicBars::removeBlocker() {
    QV::Sprite* blocker = letterboxBlocker;
    letterboxBlocker = nullptr;
    forgetBar(blocker);
}

void CinematicBars::removeAll() {
    listening.remove(&game, QV::EVENT_CLICK, this, &CinematicBars::onLetterboxClick);
    // Serves cinematic bars as well, since they sit in the same fields and forgetBar handles both
    // kinds.
    removeLetterbox();
}
