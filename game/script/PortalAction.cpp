#include "game/script/PortalAction.h"

#include "engine/core/Handle.h"
#include "engine/display/DisplayObjectContainer.h"
#include "engine/display/Tween.h"
#include "game/app/Application.h"
#include "game/app/GameSession.h"
#include "game/script/EntityCompletion.h"
#include "game/script/XMLEntity.h"
#include "game/session/Cursor.h"
#include "game/session/Game.h"
#include "game/session/Screen.h"

namespace {

constexpr float kZoomScale = 1.2f;
constexpr float kZoomSeconds = 1.0f;
constexpr float kZoomFadeSeconds = 0.95f;
constexpr float kArrivalFadeSeconds = 0.55f;

QV::DisplayObjectContainer* locationContainer() {
    Screen* screen = currentGame() ? currentGame()->getScreen() : nullptr;
    return screen ? screen->getDisplayContainer() : nullptr;
}

// The location grows by a fifth about the pointer, so the point under it stays put.
void zoomInto(XMLEntity* scope) {
    QV::DisplayObjectContainer* layer = locationContainer();
    if (!layer) {
        currentGame()->showScreen(QV::String(scope->portalTarget));
        return;
    }
    float px = gameSession().pointerX;
    float py = gameSession().pointerY;
    QV::tweenTo(layer, kZoomFadeSeconds, QV::TWEEN_ALPHA, 0.0f);
    // y first, so that every value is written when the completion runs.
    QV::tweenTo(layer, kZoomSeconds, QV::TWEEN_Y, py - kZoomScale * py);
    // The scope may be gone by the end of the zoom.
    QV::addTween(QV::makeTween(layer, kZoomSeconds,
                               {{QV::TWEEN_SCALE, kZoomScale}, {QV::TWEEN_X, px - kZoomScale * px}}, QV::EASE_LINEAR,
                               entityCompletion(scope, layer, &onPortalZoomDone)));
}

}  // namespace

void runPortal(XMLEntity* scope, const QV::XML* action) {
    if (!currentGame() || !scope) return;
    QV::String target = attributeOf(action, "target");
    scope->portalTarget = target;
    if (gameSession().cursorObject && gameSession().dragItem) {
        gameSession().cursorObject->cancelDrag(true);
        gameSession().cursorObject->resetName();
    }
    if (target.equals("end")) {
        // The game is queued for deletion; the suspended run goes no further.
        if (gameSession().stageRoot) gameSession().stageRoot->quitToMenu();
        return;
    }
    QV::String effect = attributeOf(action, "effect");
    if (effect.equals("fadeOut")) return currentGame()->walkToScreen(target);
    if (effect.equals("zoomIn")) return zoomInto(scope);
    currentGame()->showScreen(target);
}

void onPortalZoomDone(XMLEntity* scope) {
    if (!currentGame() || !scope) return;
    if (QV::DisplayObjectContainer* layer = locationContainer()) QV::killTweensOf(layer);
    currentGame()->showScreen(QV::String(scope->portalTarget));
    if (QV::DisplayObjectContainer* layer = locationContainer()) {
        layer->alpha = 0.0f;
        QV::tweenTo(layer, kArrivalFadeSeconds, QV::TWEEN_ALPHA, 1.0f);
    }
}
