#include "game/script/PortalAction.h"

#include <memory>
#include <utility>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/display/DisplayObjectContainer.h"
#include "engine/display/Tween.h"
#include "game/script/XMLEntity.h"
#include "game/session/Cursor.h"
#include "game/session/Game.h"
#include "game/session/Screen.h"
#include "game/session/SessionArt.h"

namespace {

constexpr float kZoomScale = 1.2f;
constexpr float kZoomSeconds = 1.0f;
constexpr float kZoomFadeSeconds = 0.95f;
constexpr float kArrivalFadeSeconds = 0.55f;

QV::DisplayObjectContainer* locationLayer() {
    Screen* screen = currentGame ? currentGame->getScreen() : nullptr;
    return screen ? screen->getDisplayContainer() : nullptr;
}

// One zoom under way. Its tween calls back here rather than into the scope,
// which may be gone by then; a zoom whose layer died with its tweens never
// completes and is dropped at the next zoom.
class PortalZoom {
public:
    PortalZoom(XMLEntity* scope, QV::DisplayObject* layer) : scope(scope), layer(layer) {}
    void done();

    QV::Handle<XMLEntity> scope;
    QV::Handle<QV::DisplayObject> layer;
};

std::vector<std::unique_ptr<PortalZoom>>& zooms() {
    static std::vector<std::unique_ptr<PortalZoom>> list;
    return list;
}

void PortalZoom::done() {
    QV::Handle<XMLEntity> finished = scope;
    auto& list = zooms();
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->get() == this) {
            list.erase(it);  // deletes this zoom
            break;
        }
    }
    if (XMLEntity* s = finished.get()) onPortalZoomDone(s);
}

// The location grows by a fifth about the pointer, so the point under it stays put.
void zoomInto(XMLEntity* scope) {
    QV::DisplayObjectContainer* layer = locationLayer();
    if (!layer) {
        currentGame->showScreen(QV::String(scope->portalTarget));
        return;
    }
    auto& list = zooms();
    std::erase_if(list, [](const std::unique_ptr<PortalZoom>& z) { return !z->layer.get(); });
    float px = pointerX;
    float py = pointerY;
    QV::tweenTo(layer, kZoomFadeSeconds, QV::TWEEN_ALPHA, 0.0f);
    // y first, so that every value is written when the completion runs.
    QV::tweenTo(layer, kZoomSeconds, QV::TWEEN_Y, py - kZoomScale * py);
    list.push_back(std::make_unique<PortalZoom>(scope, layer));
    QV::addTween(QV::makeTween(layer, kZoomSeconds,
                               {{QV::TWEEN_SCALE, kZoomScale}, {QV::TWEEN_X, px - kZoomScale * px}}, QV::EASE_LINEAR,
                               QV::Callback<>::member(list.back().get(), &PortalZoom::done)));
}

}  // namespace

void runPortal(XMLEntity* scope, const QV::XML* action) {
    if (!currentGame || !scope) return;
    QV::String target = attributeOf(action, "target");
    scope->portalTarget = target;
    if (cursorObject && dragItem) {
        cursorObject->cancelDrag(true);
        cursorObject->resetName();
    }
    if (target.equals("end")) return logUnavailable("Leaving to the main menu");
    QV::String effect = attributeOf(action, "effect");
    if (effect.equals("fadeOut")) return currentGame->walkToScreen(target);
    if (effect.equals("zoomIn")) return zoomInto(scope);
    currentGame->showScreen(target);
}

void onPortalZoomDone(XMLEntity* scope) {
    if (!currentGame || !scope) return;
    if (QV::DisplayObjectContainer* layer = locationLayer()) QV::killTweensOf(layer);
    currentGame->showScreen(QV::String(scope->portalTarget));
    if (QV::DisplayObjectContainer* layer = locationLayer()) {
        layer->alpha = 0.0f;
        QV::tweenTo(layer, kArrivalFadeSeconds, QV::TWEEN_ALPHA, 1.0f);
    }
}
