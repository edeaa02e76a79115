/*
 * Puts a message panel over a dimmed screen and takes one choice from up to three buttons. The
 * constructor builds the panel transparent with its buttons hidden; once the texts are set, show()
 * fades it in and activate() wires the visible buttons. A click runs onChoice(), which may report
 * through an event on the button and then calls close(), which fades out into clear(). After
 * clear() the parts are gone and show() does nothing, so a further message needs a new box.
 */
#include "game/frontend/DialogueBox.h"

#include "engine/core/DebugLog.h"
#include "engine/core/EngineClock.h"
#include "engine/core/ImageLoader.h"
#include "engine/display/ChildLookup.h"
#include "engine/display/DeletionQueue.h"
#include "engine/display/EventTypes.h"
#include "engine/display/OverChild.h"
#include "engine/display/TextField.h"
#include "engine/display/Timeline.h"
#include "engine/display/Tween.h"
#include "game/app/MarkerText.h"
#include "game/frontend/FrontendArt.h"

namespace QV {

namespace {

const char* const kPopupArt = "data//swf//GUI_MessagePopup.qvf";
constexpr float kPanelWidth = 546.0f;
constexpr float kPanelHeight = 300.0f;

bool clockPaused() { return EngineClock::pauseCount() > 0; }

// The panel when the art file is missing: a grey box with the children the art would have.
DisplayObjectContainer* builtInPanel() {
    // Positions are within the panel: with a width of 546 the buttons stand at x 130, 416 and, for
    // the center one, 273.
    Sprite* panel = filledSprite(0.15f, 0.15f, 0.2f, 0.0f, 0.0f, kPanelWidth, kPanelHeight);
    panel->name = "GUI_MessagePopup";
    panel->addChild(textClip("header", kPanelWidth / 2.0f, 35.0f, 500.0f, 30.0f));
    panel->addChild(textClip("message", kPanelWidth / 2.0f, 130.0f, 500.0f, 120.0f));
    panel->addChild(builtInButton("left", 130.0f, 250.0f));
    panel->addChild(builtInButton("right", kPanelWidth - 130.0f, 250.0f));
    panel->addChild(builtInButton("center", kPanelWidth / 2.0f, 250.0f));
    return panel;
}

void place(DisplayObjectContainer* clip, const String& textId, const String& font, float x, float y,
           const char* alignment, double scale, const float colour[4]) {
    // A panel without this child drops the text silently, and so does a message set after clear().
    if (!clip) return;
    createMarkerText(clip, textId, font, x, y, false, alignment, static_cast<float>(scale), colour);
}

}  // namespace

DialogueBox::DialogueBox() {
    DisplayObject* loaded = loadBitmap(kPopupArt);
    art = QV::containerOf(loaded);
    if (!art) {
        // The file may have loaded as something other than a container; that object is not used.
        delete loaded;
        debugLog("Message popup art missing; a plain panel is shown");
        art = builtInPanel();
    }
    dimLayer = screenLayer(0.0f);
    addChild(dimLayer);
    addChild(art);
    message = QV::childContainer(art, "message");
    leftButton = QV::childContainer(art, "left");
    rightButton = QV::childContainer(art, "right");
    centerButton = QV::childContainer(art, "center");
    for (DisplayObjectContainer* button : {leftButton, rightButton, centerButton}) {
        if (!button) continue;
        // activate() skips hidden buttons, so the ones wanted must be made visible before it runs.
        // Setting a button's text does not do that.
        button->visible = 0;
        QV::setOverVisible(button, false);
    }
    setHeader("GUI_CONFIRM_HEADER");
    art->setPosition(239.0f, 235.0f);
    art->setAlpha(0.0f);
    visible = 1;
}

DialogueBox::~DialogueBox() { clear(); }

void DialogueBox::setHeader(String textId) {
    const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    place(QV::childContainer(art, "header"), textId, "Main", -15.0f, 5.0f, "center", 1.25, white);
}

void DialogueBox::setMessage(String textId, String font, int32_t x, int32_t y, float r, float g, float b, float a,
                             double scale) {
    const float colour[4] = {r, g, b, a};
    place(message, textId, font, static_cast<float>(x), static_cast<float>(y), "center", scale, colour);
}

void DialogueBox::setButtonText(int32_t which, String textId, String font, int32_t x, int32_t y, float r, float g,
                                float b, float a, double scale) {
    DisplayObjectContainer* button = which == CENTER  ? centerButton
                                     : which == LEFT  ? leftButton
                                     : which == RIGHT ? rightButton
                                                      : nullptr;
    // Covers an unknown number as well as a known button that the panel lacks.
    if (!button) {
        debugLog(String("Dialogue box: no button ").concatInt(which).c_str());
        return;
    }
    const float colour[4] = {r, g, b, a};
    place(button, textId, font, static_cast<float>(x), static_cast<float>(y), "center", scale, colour);
}

void DialogueBox::show() {
    if (!art) return;
    // With the clock paused the box takes its final look at once, so the buttons do not wait for a
    // fade's callback.
    if (clockPaused()) {
        activate();
        return;
    }
    tweenTo(dimLayer, 0.25f, TWEEN_ALPHA, 0.5f);
    // Only this tween has a callback, so the buttons start to work when the panel's own fade ends.
    tweenToCallback(art, 0.25f, TWEEN_ALPHA, 1.0f, this, &DialogueBox::activate);
}

void DialogueBox::activate() {
    if (!art) return;
    stopFades();
    // The paused path arrives with the panel's alpha still 0, so the end values are set outright;
    // they are the targets of the fades in show().
    art->setAlpha(1.0f);
    dimLayer->setAlpha(0.5f);
    for (DisplayObjectContainer* button : {leftButton, rightButton, centerButton}) {
        if (!button || !button->visible) continue;
        QV::wireOverChild(button);
        listening.add(button, EVENT_CLICK, this, &DialogueBox::onChoice);
    }
}

void DialogueBox::onChoice(Event* event) {
    DisplayObject* clicked = event ? event->target : nullptr;
    bool report = (clicked == leftButton && reportLeft) || (clicked == rightButton && reportRight) ||
                  (clicked == centerButton && reportCenter);
    if (clicked != leftButton && clicked != rightButton && clicked != centerButton) return;
    // Reads null if the box is deleted during the dispatch, so no member is touched afterwards.
    Handle<DisplayObject> self(this);
    if (report) {
        // Sent on the clicked button, not on the box, so that is where an owner listens. Without
        // its report flag a button just closes the box.
        Event chosen(EVENT_COMPLETE, nullptr);
        clicked->dispatchEvent(&chosen);
    }
    // The owner's listener may have cleared or replaced the box.
    if (self.get()) close();
}

// Undoes activate(). It covers hidden buttons too, and runs twice for a close that fades: from
// close() and again from clear().
void DialogueBox::stopListening() {
    for (DisplayObjectContainer* button : {leftButton, rightButton, centerButton}) {
        if (!button) continue;
        QV::unwireOverChild(button);
        listening.remove(button, EVENT_CLICK, this, &DialogueBox::onChoice);
    }
}

// The callbacks on art lead into this object, so they must be gone before the box is.
void DialogueBox::stopFades() {
    if (art) killTweensOf(art);
    if (dimLayer) killTweensOf(dimLayer);
}

void DialogueBox::close() {
    // First, so a second click during the fade-out is not taken as another choice.
    stopListening();
    if (!art || clockPaused()) {
        clear();
        return;
    }
    // A fade-in still running would activate the buttons again.
    stopFades();
    tweenTo(dimLayer, 0.15f, TWEEN_ALPHA, 0.0f);
    tweenToCallback(art, 0.15f, TWEEN_ALPHA, 0.0f, this, &DialogueBox::clear);
}

// Reached from the destructor, from close() and at the end of the fade-out. A second call finds
// the pointers null and has nothing left to delete. Listeners and fades are stopped first, since
// that needs the pointers.
void DialogueBox::clear() {
    stopListening();
    stopFades();
    if (dimLayer) {
        if (Timeline* timeline = dimLayer->timeline.get()) timeline->playing = false;
        dimLayer->removeFromParent();
        // Deferred, as this can run inside a button's click while the display objects are still in
        // use.
        deleteLater(dimLayer);
    }
    if (art) art->removeAndDeleteLater();
    art = nullptr;
    dimLayer = nullptr;
    // The message and the buttons were found inside art and go with it, so here they are only
    // forgotten.
    message = leftButton = rightButton = centerButton = nullptr;
    reportLeft = reportRight = reportCenter = false;
}

}  // namespace QV
