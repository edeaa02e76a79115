/*
 * Builds the credits panel over two full-screen layers and keeps a block of text moving up inside
 * it. The constructor loads the art, fills in the texts, hooks up the mouse and starts the first
 * pass; a pass is one tween whose end callback is startScroll, so the roll restarts itself. Both
 * the close button and the layer behind the panel lead to onClose, which hands control back to the
 * menu.
 */
#include "game/frontend/MenuCredits.h"

#include <memory>

#include "engine/core/DebugLog.h"
#include "engine/core/ImageLoader.h"
#include "engine/display/ChildLookup.h"
#include "engine/display/DisplayRemoval.h"
#include "engine/display/EventTypes.h"
#include "engine/display/OverChild.h"
#include "engine/display/TextField.h"
#include "engine/display/Tween.h"
#include "game/app/MarkerText.h"
#include "game/frontend/FrontendArt.h"
#include "game/frontend/Menu.h"
#include "game/session/Cursor.h"

namespace {

const char* const kCreditsArt = "data/swf/GUI_credits.qvf";
constexpr float kRollStartY = 50.0f;
constexpr int32_t kRollSpeed = 40;  // pixels a second
// Travel added to the text's height, so that a pass ends with the roll well past its own length.
constexpr float kRollRoom = 400.0f;

const float kWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};

void whiteText(QV::DisplayObjectContainer* clip, const char* id) {
    if (!clip) return;
    if (QV::TextField* field = createMarkerText(clip, id, "Main", 0.0f, 0.0f, false, "center", 1.0f, kWhite))
        field->setColor(1.0f, 1.0f, 1.0f, 1.0f);
}

}  // namespace

MenuCredits::MenuCredits(Menu* owner) : menu(owner) {
    QV::Sprite* dim = screenLayer(0.7f);
    dim->mouseEnabled = 0;
    dimLayer = dim;
    addChild(dim);
    QV::Sprite* clicks = screenLayer(0.0f);
    clickLayer = clicks;
    // Added after the dim layer and before the panel, so clicks beside the panel land here and
    // close the credits, even when the art failed to load.
    addChild(clicks);

    QV::DisplayObject* loaded = QV::loadBitmap(kCreditsArt);
    QV::DisplayObjectContainer* panel = QV::containerOf(loaded);
    if (!panel) {
        // Here loaded is either null, where delete does nothing, or an object that is no container
        // and would otherwise leak.
        delete loaded;
        debugLog("Credits art missing; a click closes the credits");
    }
    art = panel;
    whiteText(QV::childContainer(panel, "header"), "GUI_CREDITS_LABEL");
    creditsText = QV::childContainer(panel, "credits_text");
    names = QV::childContainer(creditsText.get(), "names");
    hideMarkers(creditsText.get());
    closeButton = QV::childContainer(panel, "close");
    QV::setOverVisible(closeButton.get(), false);
    if (panel) panel->setPosition(80.0f, 50.0f);
    if (QV::DisplayObjectContainer* window = creditsText.get())
        window->clipRect = std::make_unique<QV::Rect>(QV::Rect{50.0f, 90.0f, 920.0f, 575.0f});
    // The text goes in before startScroll, which measures its height to set the length of a pass.
    whiteText(names.get(), "GAME_CREDITS");

    if (QV::DisplayObjectContainer* close = closeButton.get()) {
        listening.add(close, QV::EVENT_CLICK, this, &MenuCredits::onClose);
        listening.add(close, QV::EVENT_ROLL_OVER, this, &MenuCredits::onCloseOver);
        listening.add(close, QV::EVENT_ROLL_OUT, this, &MenuCredits::onCloseOut);
    }
    listening.add(clicks, QV::EVENT_CLICK, this, &MenuCredits::onClose);

    startScroll();
    if (panel) addChild(panel);
}

MenuCredits::~MenuCredits() {
    // Off before the parts go.
    listening.removeAll();
    // The tween calls back into this object, so it must not outlive it.
    if (QV::DisplayObject* roll = names.get()) QV::killTweensOf(roll);
    for (QV::DisplayObject* part :
         {static_cast<QV::DisplayObject*>(names.get()), static_cast<QV::DisplayObject*>(creditsText.get()),
          static_cast<QV::DisplayObject*>(dimLayer.get()), static_cast<QV::DisplayObject*>(clickLayer.get()),
          static_cast<QV::DisplayObject*>(art.get())})
        QV::removeAndQueue(part);
}

// A text 1230 high gives h = 1630: the roll goes to y -1630 in 1630 / 40 = 40 whole seconds, the
// remainder being dropped. Without a text_tag child the height counts as 0 and a pass takes 400 /
// 40 = 10 seconds.
void MenuCredits::startScroll() {
    QV::DisplayObjectContainer* roll = names.get();
    if (!roll) return;
    QV::DisplayObject* text = roll->getChildByName("text_tag", true);
    float height = (text ? text->getHeight() : 0.0f) + kRollRoom;
    int32_t h = static_cast<int32_t>(height);
    scrollEnd = -h;
    scrollSeconds = h / kRollSpeed;
    QV::killTweensOf(roll);
    roll->setY(kRollStartY);
    QV::tweenToCallback(roll, static_cast<float>(scrollSeconds), QV::TWEEN_Y, static_cast<float>(scrollEnd), this,
                        &MenuCredits::startScroll);
}

void MenuCredits::onCloseOver(QV::Event*) {
    QV::setOverVisible(closeButton.get(), true);
    setCursorNamed("hand");
}

void MenuCredits::onCloseOut(QV::Event*) {
    QV::setOverVisible(closeButton.get(), false);
    setCursorNamed("default");
}

// The tween is stopped first, so that no pass can end and start anew while the menu closes the
// screen. closeCredits comes last, and nothing of this object is used after it.
void MenuCredits::onClose(QV::Event*) {
    if (QV::DisplayObjectContainer* roll = names.get()) {
        QV::killTweensOf(roll);
        roll->visible = 0;
    }
    if (Menu* owner = menu.get()) {
        owner->setButtonsActive(true);
        owner->closeCredits();
    }
}
