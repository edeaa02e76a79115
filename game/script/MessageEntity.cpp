/*
 * Shows a message box on the game and takes it down again, keeping the session's current message
 * and the game's pending operation in step with it. show() builds the layer, band and text, and
 * either stretches the band open or takes over from the box already up. A click or the timeout
 * leads to closeAnimated(), whose tween ends in close(), and that runs the close actions. The
 * handles to the display parts are emptied whenever the parts go, since the layer may also be
 * removed from outside.
 */
#include "game/script/MessageEntity.h"

#include <utility>

#include "engine/core/DebugLog.h"
#include "engine/display/DeletionQueue.h"
#include "engine/display/EventTypes.h"
#include "engine/display/Graphics.h"
#include "engine/display/Sprite.h"
#include "engine/display/Stage.h"
#include "engine/display/TextField.h"
#include "engine/display/Timeout.h"
#include "engine/display/Tween.h"
#include "game/app/GameSession.h"
#include "game/app/StringTable.h"
#include "game/script/ActionInterpreter.h"
#include "game/session/Game.h"

namespace {

constexpr float kTextX = 100.0f;
constexpr float kTextWidth = 820.0f;
constexpr float kTextY = 20.0f;
constexpr float kCinematicTextY = 5.0f;
constexpr float kBandAlpha = 0.7f;
constexpr float kOpenSeconds = 0.3f;
constexpr float kCloseSeconds = 0.5f;
constexpr uint32_t kShowMs = 6000;

}  // namespace

void MessageEntity::parseAttributes(const QV::XML* element) {
    id = attributeOf(element, "id");
    textKey = attributeOf(element, "text");
    type = attributeOf(element, "type");
    closeNode = keepChild(element, "close");
}

MessageEntity::~MessageEntity() {
    // With the node gone, the close() below finds no actions to run from a half-destroyed entity.
    closeNode.reset();
    if (QV::Sprite* band = box.get()) QV::killTweensOf(band);
    if (currentGame()) {
        close();
        currentGame()->gone(this);
    }
}

void MessageEntity::show(const QV::String& key) {
    ++gameSession().messageShowCount;
    // A box shown again starts afresh: the timeout and tween of the earlier showing would
    // otherwise close the new one too soon.
    QV::clearTimeoutsOf(static_cast<QV::HandleSupported*>(this));
    if (QV::Sprite* band = box.get()) QV::killTweensOf(band);
    removeDisplays();
    if (!currentGame()) {
        debugLog("ERROR: No game to show the message in.");
        return;
    }

    auto* text = new QV::TextField();
    text->border = false;
    text->background = false;
    text->wordWrap = true;
    text->autoSize = true;
    text->width = kTextWidth;
    text->alignment = QV::TEXT_ALIGN_CENTER;
    text->setTextFormat(QV::TextStyle("Text", 1.0f, 1.0f, 1.0f, 1.0f, 12.0f));
    text->setX(kTextX);
    // Text, width and format are set before the height is read below, because the band is sized to
    // the wrapped text.
    text->setText(getString(key.isEmpty() ? textKey : key));
    text->setY(type.equals("cinematic") ? kCinematicTextY : kTextY);
    textField = text;

    float textY = text->localMatrix.ty;
    auto* band = new QV::Sprite();
    band->graphics->beginFill(0.0f, 0.0f, 0.0f, 1.0f, kBandAlpha);
    // The rectangle is drawn evenly about x = 0, so scaling the band in x stretches it from its
    // middle. With a text width of 820 that middle lies at 100 + 410 = 510. Five pixels are left
    // above and below the text.
    band->graphics->drawRect(-512.0f, textY - 5.0f, 1024.0f, text->getHeight() + 10.0f);
    band->setX(kTextX + text->getWidth() * 0.5f);
    box = band;

    auto* layer = new QV::DisplayObjectContainer();
    listening.add(layer, QV::EVENT_REMOVED, this, &MessageEntity::onContainerRemoved);
    container = layer;
    layer->addChild(band);
    currentGame()->addChild(layer);
    if (QV::DisplayObject* skip = currentGame()->getChildByName("skip", true)) {
        // Adding the button to its own parent again brings it to the front.
        if (QV::DisplayObjectContainer* skipParent = skip->getParent()) skipParent->addChild(skip);
    }

    // Three cases. With no box up, the band starts at a tenth of its width and the text waits for
    // onOpened. Another box is closed first and this one appears at full width. The same box shown
    // again only gets its new parts and keeps the hold it has.
    MessageEntity* shown = gameSession().currentMessage.get();
    if (!shown) {
        holdPendingOperation();
        band->localMatrix.setScaleX(0.1f);
        QV::tweenToCallback(band, kOpenSeconds, QV::TWEEN_SCALE_X, 1.0f, this, &MessageEntity::onOpened);
    } else if (shown != this) {
        shown->close();
        holdPendingOperation();
        layer->addChild(text);
    } else {
        layer->addChild(text);
    }
    // Closing the other box runs its close actions, which may have ended the game, so the game is
    // looked up again.
    if (!currentGame()) return;
    gameSession().currentMessage = this;
    currentGame()->showing(this);

    QV::setTimeout(this, kShowMs, &MessageEntity::onTimeout);
    // The old click listener goes first, so repeated showings never leave two of them.
    stopListeningToStage();
    if (QV::DisplayObjectContainer* s = QV::stageObject()) {
        stage = s;
        listening.add(s, QV::EVENT_CLICK, this, &MessageEntity::onStageClick);
    }
}

void MessageEntity::onOpened() {
    // Either part may have gone while the band was stretching, in which case there is nothing to
    // add.
    QV::DisplayObjectContainer* layer = container.get();
    QV::TextField* text = textField.get();
    if (layer && text) layer->addChild(text);
}

void MessageEntity::onTimeout(int32_t) { closeAnimated(); }

void MessageEntity::onStageClick(QV::Event*) {
    if (type.equals("overClick")) return;
    closeAnimated();
}

void MessageEntity::closeAnimated() {
    // A click ends the waiting timeout, which would otherwise start the closing a second time.
    QV::clearTimeoutsOf(static_cast<QV::HandleSupported*>(this));
    if (QV::TextField* text = textField.get()) {
        textField.release();
        text->removeFromParent();
        QV::deleteLater(text);
    }
    if (QV::Sprite* band = box.get()) {
        QV::killTweensOf(band);
        // The box stays the current message and keeps its hold during this half second; both are
        // given up in close(), which the tween calls at its end.
        QV::tweenToCallback(band, kCloseSeconds, QV::TWEEN_SCALE_X, 0.0f, this, &MessageEntity::close);
    }
    stopListeningToStage();
}

void MessageEntity::close() {
    QV::clearTimeoutsOf(static_cast<QV::HandleSupported*>(this));
    if (QV::Sprite* band = box.get()) QV::killTweensOf(band);
    if (QV::DisplayObjectContainer* layer = container.get()) QV::killTweensOf(layer);
    // Only this box's own entry is cleared, so closing an older box leaves a newer one registered.
    if (gameSession().currentMessage.get() == this) gameSession().currentMessage.release();
    removeDisplays();
    stopListeningToStage();
    // Taken out first: the close actions may change the location, after
    // which the count is no longer this box's to lower.
    GameHold held = std::move(pending);
    // By now the box is off the screen and no longer current, so an action that shows another
    // message finds the place free. No member is used after this call, and the hold is a local,
    // because the actions may delete this entity.
    if (closeNode) evaluateActions(this, closeNode.get(), 0);
    held.release();
}

// One pending operation at most, however often the box is shown again.
void MessageEntity::holdPendingOperation() {
    if (!pending.held() && currentGame()) pending = currentGame()->takeHold(HoldKind::pendingOperation);
}

void MessageEntity::removeDisplays() {
    QV::TextField* text = textField.get();
    QV::Sprite* band = box.get();
    QV::DisplayObjectContainer* layer = container.get();
    // The handles are emptied before anything is deleted, and the removal listener is dropped
    // before the layer goes, so the box's own clean-up does not call onContainerRemoved.
    textField.release();
    box.release();
    container.release();
    if (layer) listening.remove(layer, QV::EVENT_REMOVED, this, &MessageEntity::onContainerRemoved);
    if (text) {
        text->removeFromParent();
        QV::deleteLater(text);
    }
    if (band) band->stopAndDeleteLater();
    if (layer) layer->removeAndDeleteLater();
}

// Whoever removed the layer deletes it and what it holds; the band's
// completion call must not come into this box for a band it has forgotten.
// A text still waiting for the stretch is in no layer yet, so it goes here.
void MessageEntity::onContainerRemoved(QV::Event*) {
    if (QV::Sprite* band = box.get()) QV::killTweensOf(band);
    if (QV::TextField* text = textField.get(); text && !text->getParent()) QV::deleteLater(text);
    if (QV::DisplayObjectContainer* layer = container.get())
        listening.remove(layer, QV::EVENT_REMOVED, this, &MessageEntity::onContainerRemoved);
    container.release();
    box.release();
    textField.release();
}

void MessageEntity::stopListeningToStage() {
    // The listener is taken off the object it was added to, which is remembered for this purpose.
    if (QV::DisplayObjectContainer* s = stage.get())
        listening.remove(s, QV::EVENT_CLICK, this, &MessageEntity::onStageClick);
    stage.release();
}
