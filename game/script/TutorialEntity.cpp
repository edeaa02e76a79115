/*
 * Shows one hint over the game, waits for the player's click, fades the hint out and runs its
 * finish actions. start() loads the panel, holds the input lock until the fade-in ends and
 * prepares the text, which onLayoutFrame sizes over the next frames and moves into the panel's
 * box. A specific hint waits for a press and release on its marked area; other hints take a click
 * anywhere on the stage. Both ways lead through fadeOutThenFinish to finish(), which lets the
 * actions run once. The panel and text are held by handles that are cleared when either is removed
 * from outside.
 */
#include "game/script/TutorialEntity.h"

#include "engine/core/DebugLog.h"
#include "engine/core/EngineServices.h"
#include "engine/core/System.h"
#include "engine/display/ChildLookup.h"
#include "engine/display/DeletionQueue.h"
#include "engine/display/EventTypes.h"
#include "engine/display/Graphics.h"
#include "engine/display/PointerPosition.h"
#include "engine/display/Sprite.h"
#include "engine/display/Stage.h"
#include "engine/display/TextStyle.h"
#include "engine/display/Tween.h"
#include "game/app/GameSession.h"
#include "game/app/GameState.h"
#include "game/app/StringTable.h"
#include "game/script/ActionInterpreter.h"
#include "game/session/Cursor.h"
#include "game/session/Game.h"
#include "game/session/SessionArt.h"

namespace {

constexpr float kFadeInSeconds = 0.5f;
constexpr float kFadeOutSeconds = 0.25f;
constexpr float kStripWidth = 1024.0f;
constexpr float kStripHeight = 5.0f;
constexpr float kFirstLayoutWidth = 380.0f;
constexpr float kLayoutWidth = 340.0f;
constexpr float kMessageCentreX = 62.0f;
constexpr float kMessageCentreY = 100.0f;
// Frames counted from start(): the text gets its first width on frame 3, then its final width and
// its place in the box on frame 5.
constexpr int32_t kFirstLayoutFrame = 3;
constexpr int32_t kLastLayoutFrame = 5;
// The first hint starts a timer of its own the first time it is shown.
constexpr const char* kTimerTutorial = "data//swf//tutorial//tutorial7.qvf";

// All four edges count as inside: with x 10 and width 20, both 10 and 30 are hits.
bool insideScreenRect(const QV::DisplayObject* o, QV::Point p) {
    const QV::Rect& r = o->screenRect;
    return r.x <= p.x && p.x <= r.x + r.width && r.y <= p.y && p.y <= r.y + r.height;
}

}  // namespace

void TutorialEntity::parseAttributes(const QV::XML* e) {
    id = attributeOf(e, "id");
    cursor = attributeOf(e, "cursor");
    if (cursor.isEmpty()) cursor = "default";
    textId = attributeOf(e, "text");
    // A src of "tutorial7" gives exactly kTimerTutorial, double slashes included. start() compares
    // the two strings, so the pattern here and that constant must change together.
    artPath = QV::String("data//swf//tutorial//").concat(attributeOf(e, "src")).concat(".qvf");
    target = attributeOf(e, "target");
    clickMode = attributeOf(e, "clickArea");
    // "finished" is looked up just when there is no "finish"; with neither, the hint ends without
    // actions.
    finishActions = keepChild(e, "finish");
    if (!finishActions) finishActions = keepChild(e, "finished");
    element = keepElement(e);
}

// A hint destroyed while showing gives the input lock back and takes its panel and text with it,
// without running the finish actions.
TutorialEntity::~TutorialEntity() {
    releaseInputLock();
    removePanel();
    removeMessage();
}

void TutorialEntity::start() {
    // Its actions have run: a second panel could never be dismissed.
    if (finished) return;
    // Clears what an earlier start left, so a repeat shows one panel with one set of listeners.
    // The order matters: the listeners are found through the old application and clickArea
    // handles, which are replaced below or cleared by removePanel.
    stopListeningToApplication();
    stopListeningToArea();
    removePanel();
    removeMessage();
    frameCount = 0;
    QV::DisplayObjectContainer* app = QV::stageObject();
    application = app;
    // If start() returns early below, this listener still takes itself off on the last layout
    // frame.
    if (app) listening.add(app, QV::EVENT_ENTER_FRAME, this, &TutorialEntity::onLayoutFrame);

    if (!currentGame()) {
        debugLog("ERROR: No game to show the tutorial in.");
        return;
    }
    QV::DisplayObject* loaded = loadArt(artPath);
    QV::DisplayObjectContainer* p = QV::containerOf(loaded);
    if (!p) {
        // Art that is no container cannot serve as the panel and is not added to the game, so it
        // is queued for deletion here.
        if (loaded) QV::deleteLater(loaded);
        return;
    }
    p->alpha = 0.0f;
    currentGame()->addChild(p);
    panel = p;
    listening.add(p, QV::EVENT_REMOVED, this, &TutorialEntity::onPanelRemoved);

    QV::DisplayObject* area = p->getChildByName("clickArea", true);
    clickArea = area;
    if (area) area->alpha = 0.0f;
    // A specific hint listens on its marked area from now on. Other hints get their click listener
    // in onFadedIn.
    if (specific()) {
        p->setHitTestMode(1);
        if (area) {
            listening.add(area, QV::EVENT_MOUSE_DOWN, this, &TutorialEntity::onAreaDown);
            listening.add(area, QV::EVENT_ROLL_OVER, this, &TutorialEntity::onAreaOver);
            listening.add(area, QV::EVENT_ROLL_OUT, this, &TutorialEntity::onAreaOut);
        }
    } else if (artPath.equals(kTimerTutorial) && getVariable("TUTORIAL1_SHOWN").equals("false")) {
        // Reached by the timer hint alone, and just while the variable reads exactly "false". Its
        // click area is taken out, and the cleared handle keeps later code from using it.
        setVariable("START_TUTORIAL_TIMER", "true");
        if (area) area->removeFromParent();
        clickArea = nullptr;
    }

    QV::DisplayObject* frame = p->getChildByName("border", true);
    // A "border" that is no container leaves this handle null, though its height still places the
    // text below.
    border = QV::containerOf(frame);
    if (QV::DisplayObject* background = p->getChildByName("background", true)) background->alpha = 0.0f;
    auto* strip = new QV::Sprite();
    strip->graphics->beginFill(0.0f, 0.0f, 0.0f, 1.0f, 1.0f);
    strip->graphics->drawRect(0.0f, 0.0f, kStripWidth, kStripHeight);
    p->addChild(strip);

    // The text has no parent yet; onLayoutFrame adds it to the box. Until then no panel would take
    // it along, which is why removeMessage has to handle it separately.
    auto* text = new QV::TextField();
    text->border = false;
    text->background = false;
    text->wordWrap = true;
    text->autoSize = true;
    text->alignment = QV::TEXT_ALIGN_CENTER;
    text->setTextFormat(QV::TextStyle("Main", 1.0f, 1.0f, 1.0f, 1.0f, 12.0f));
    text->setText(getString(textId));
    float borderHeight = frame ? frame->getHeight() : 0.0f;
    // A border 200 high and a text 40 high give y = 80. The position set in the box replaces this.
    text->setY(borderHeight / 2 - text->getHeight() / 2);
    listening.add(text, QV::EVENT_REMOVED, this, &TutorialEntity::onMessageRemoved);
    message = text;

    p->alpha = 0.0f;
    p->setEnabled(true, false);
    // A restart during the fade-in still holds the lock and must not take a second one.
    if (!inputLock.held()) inputLock = currentGame()->takeHold(HoldKind::inputLock);
    QV::tweenToCallback(p, kFadeInSeconds, QV::TWEEN_ALPHA, 1.0f, this, &TutorialEntity::onFadedIn);
}

void TutorialEntity::releaseInputLock() {
    inputLock.release();
}

void TutorialEntity::onFadedIn() {
    releaseInputLock();
    QV::DisplayObjectContainer* app = application.get();
    // Added after the fade-in, so clicks during it cannot dismiss the hint.
    if (!specific() && app) listening.add(app, QV::EVENT_MOUSE_DOWN, this, &TutorialEntity::onAnyClick);
    if (QV::DisplayObjectContainer* p = panel.get()) p->setEnabled(true, false);
}

// Widths are set on separate frames, each followed by a layout request, before the text is
// measured for centring.
void TutorialEntity::onLayoutFrame(QV::Event*) {
    ++frameCount;
    QV::TextField* text = message.get();
    if (frameCount == kFirstLayoutFrame && border.get() && text) {
        text->width = kFirstLayoutWidth;
        text->requestLayout();
    }
    if (frameCount != kLastLayoutFrame) return;
    // Stops the counting before the check on the text, so the listener also goes when the text
    // has.
    if (QV::DisplayObjectContainer* app = application.get())
        listening.remove(app, QV::EVENT_ENTER_FRAME, this, &TutorialEntity::onLayoutFrame);
    if (!text) return;
    text->width = kLayoutWidth;
    text->requestLayout();
    text->visible = 1;
    text->setAlpha(1.0f);
    text->setColor(1.0f, 1.0f, 1.0f, 1.0f);
    QV::DisplayObjectContainer* frame = border.get();
    QV::DisplayObject* boxChild = QV::childOf(frame, "box");
    if (QV::DisplayObjectContainer* box = QV::containerOf(boxChild)) {
        box->addChild(text);
        // Centres the text on (62, 100) in the box: one measuring 340 by 40 goes to (-108, 80).
        text->setPosition(kMessageCentreX - text->getWidth() / 2, kMessageCentreY - text->getHeight() / 2);
    }
}

// When the panel has already gone there is nothing to fade, and so no callback to wait for;
// finish() is then called directly.
void TutorialEntity::fadeOutThenFinish() {
    if (QV::DisplayObjectContainer* p = panel.get())
        QV::tweenToCallback(p, kFadeOutSeconds, QV::TWEEN_ALPHA, 0.0f, this, &TutorialEntity::finish);
    else
        finish();
}

void TutorialEntity::onAnyClick(QV::MouseEvent*) {
    // Off before the fade, so a second click during it cannot start the fade again.
    if (QV::DisplayObjectContainer* app = application.get())
        listening.remove(app, QV::EVENT_MOUSE_DOWN, this, &TutorialEntity::onAnyClick);
    fadeOutThenFinish();
}

void TutorialEntity::onAreaDown(QV::MouseEvent*) {
    // The release is watched on the stage rather than the area, since the pointer may have left
    // the area by then.
    if (QV::DisplayObjectContainer* app = application.get()) {
        listening.add(app, QV::EVENT_MOUSE_MOVE, this, &TutorialEntity::onAreaMove);
        listening.add(app, QV::EVENT_MOUSE_UP, this, &TutorialEntity::onAreaUp);
    }
    if (QV::DisplayObject* area = clickArea.get())
        listening.remove(area, QV::EVENT_MOUSE_DOWN, this, &TutorialEntity::onAreaDown);
    // The release then reaches whatever lies below the marked area.
    if (QV::DisplayObjectContainer* p = panel.get()) p->setEnabled(false, false);
}

void TutorialEntity::onAreaMove(QV::MouseEvent*) {}

void TutorialEntity::onAreaUp(QV::MouseEvent*) {
    QV::DisplayObjectContainer* app = application.get();
    if (app) listening.remove(app, QV::EVENT_MOUSE_MOVE, this, &TutorialEntity::onAreaMove);
    QV::DisplayObject* area = clickArea.get();
    // A release inside the area counts as the click and ends the hint. One outside cancels the
    // press: the panel takes the mouse again and the area waits for a new press.
    if (area && insideScreenRect(area, QV::getPointerPosition())) {
        if (app) listening.remove(app, QV::EVENT_MOUSE_UP, this, &TutorialEntity::onAreaUp);
        stopListeningToArea();
        fadeOutThenFinish();
        // The panel is still disabled from onAreaDown, so the repeated click can go to what lies
        // below it. It follows the removal of the area's listeners, so it cannot come back to
        // onAreaDown.
        if (QV::services().platform) QV::services().platform->clickAtPointer();
        return;
    }
    if (QV::DisplayObjectContainer* p = panel.get()) p->setEnabled(true, false);
    if (area) listening.add(area, QV::EVENT_MOUSE_DOWN, this, &TutorialEntity::onAreaDown);
}

void TutorialEntity::onAreaOver(QV::MouseEvent*) {
    if (gameSession().cursorObject) gameSession().cursorObject->setCursor(cursor);
}

void TutorialEntity::onAreaOut(QV::MouseEvent*) {
    if (gameSession().cursorObject) gameSession().cursorObject->setCursor("default");
}

void TutorialEntity::onPanelRemoved(QV::Event*) {
    debugLog("here");
    // Something else removed the panel. With the handle cleared, fadeOutThenFinish skips the fade
    // and removePanel leaves the object alone.
    panel = nullptr;
    border = nullptr;
}

void TutorialEntity::onMessageRemoved(QV::Event*) { message = nullptr; }

// Covers the stage listeners of each phase, whichever of them are on at the moment. A listener
// newly added to the application belongs in this list too.
void TutorialEntity::stopListeningToApplication() {
    QV::DisplayObjectContainer* app = application.get();
    if (!app) return;
    listening.remove(app, QV::EVENT_ENTER_FRAME, this, &TutorialEntity::onLayoutFrame);
    listening.remove(app, QV::EVENT_MOUSE_DOWN, this, &TutorialEntity::onAnyClick);
    listening.remove(app, QV::EVENT_MOUSE_MOVE, this, &TutorialEntity::onAreaMove);
    listening.remove(app, QV::EVENT_MOUSE_UP, this, &TutorialEntity::onAreaUp);
}

void TutorialEntity::stopListeningToArea() {
    QV::DisplayObject* area = clickArea.get();
    if (!area) return;
    listening.remove(area, QV::EVENT_MOUSE_DOWN, this, &TutorialEntity::onAreaDown);
    listening.remove(area, QV::EVENT_ROLL_OVER, this, &TutorialEntity::onAreaOver);
    listening.remove(area, QV::EVENT_ROLL_OUT, this, &TutorialEntity::onAreaOut);
}

void TutorialEntity::removePanel() {
    QV::DisplayObjectContainer* p = panel.get();
    if (!p) return;
    // Off first, so our own removal does not arrive in onPanelRemoved.
    listening.remove(p, QV::EVENT_REMOVED, this, &TutorialEntity::onPanelRemoved);
    // Stops a running fade, whose callback would otherwise still call onFadedIn or finish() for a
    // panel that is gone.
    QV::killTweensOf(p);
    p->removeAndDeleteLater();
    panel = nullptr;
    border = nullptr;
    clickArea = nullptr;
}

void TutorialEntity::removeMessage() {
    QV::TextField* text = message.get();
    if (!text) return;
    // Off first, as with the panel, so that removing the text here does not call onMessageRemoved.
    listening.remove(text, QV::EVENT_REMOVED, this, &TutorialEntity::onMessageRemoved);
    text->removeFromParent();
    QV::deleteLater(text);
    message = nullptr;
}

void TutorialEntity::finish() {
    if (finished) return;
    releaseInputLock();
    stopListeningToApplication();
    stopListeningToArea();
    removePanel();
    // Nothing shows the text any more; a text in the panel went with it.
    removeMessage();
    // Set first: the finish actions may start this element again or leave the location.
    finished = true;
    // Kept last: the actions may leave the location, so nothing of this object is used after them.
    if (finishActions) evaluateActions(this, finishActions.get(), 0);
}
