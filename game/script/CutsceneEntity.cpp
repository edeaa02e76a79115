/*
 * Plays a film over the game, either a timeline clip ("qvf") or a video ("ogg"), between black
 * bars and with timed subtitles and a Skip text. start() builds the picture and hides the HUD. The
 * clip's last frame, the video's end and a Skip click all lead to finish(), which fades to black.
 * onFadedOut() then takes the picture away and fades back, and onFadedIn() resets the run and
 * evaluates the finish actions. The flags running and finishing keep this path from being entered
 * twice.
 */
#include "game/script/CutsceneEntity.h"

#include <algorithm>
#include <string>

#include "engine/core/EngineServices.h"
#include "engine/core/ImageLoader.h"
#include "engine/core/StringSuffix.h"
#include "engine/core/System.h"
#include "engine/display/DeletionQueue.h"
#include "engine/display/DisplayRemoval.h"
#include "engine/display/Graphics.h"
#include "engine/display/Stage.h"
#include "engine/display/TextStyle.h"
#include "engine/display/Timeline.h"
#include "engine/display/Timeout.h"
#include "engine/display/Tween.h"
#include "engine/media/SoundFacade.h"
#include "engine/media/VideoManager.h"
#include "game/app/GameSession.h"
#include "game/app/StringTable.h"
#include "game/script/ActionInterpreter.h"
#include "game/script/SceneObjectEntities.h"
#include "game/script/ScriptNumbers.h"
#include "game/session/CustomInventory.h"
#include "game/session/Game.h"

namespace {

// The one film group of sounds: the subtitles' voices.
const char* const kVoiceGroup = "cutscene";

// The array owns its raw pointers. Clearing it along with the deletes keeps a later call, or the
// destructor, from deleting them again.
void deleteWrappers(QV::Array<QV::XML*>& list) {
    for (QV::XML* x : list) delete x;
    list.clear();
}

void setHudVisible(bool visible) {
    if (!currentGame()) return;
    if (CustomInventory* hud = currentGame()->getInventory()) hud->visible = visible ? 1 : 0;
}

// Sparkles the film may have dimmed are shown whole again.
void restoreSparkles() {
    for (const QV::Handle<QV::DisplayObject>& h : gameSession().sparkleClips)
        if (QV::DisplayObject* sparkle = h.get()) sparkle->setAlpha(1.0f);
}

QV::Sprite* blackRectangle(float width, float height) {
    auto* sprite = new QV::Sprite();
    if (QV::Graphics* g = sprite->graphics.get()) {
        g->beginFill(0.0f, 0.0f, 0.0f, 1.0f, 1.0f);
        g->drawRect(0.0f, 0.0f, width, height);
    }
    return sprite;
}

void addToGame(QV::DisplayObject* object) {
    if (currentGame()) currentGame()->addChild(object);
}

// Stops the sprite's timeline, detaches it and queues it for deletion.
template <class T>
void stopDetachDelete(QV::Handle<T>& field) {
    if (T* sprite = field.get()) sprite->stopAndDeleteLater();
    field = nullptr;
}

template <class T>
void detachDelete(QV::Handle<T>& field) {
    QV::removeAndQueue(field.get());
    field = nullptr;
}

// Milliseconds from the start of the film; showSubtitle uses the difference of two of them as a
// delay.
int32_t timeOf(const QV::XML* text) { return scriptInt(attributeOf(text, "time")); }

// A width of 0 keeps the field's own default, as for the Skip text; subtitles pass 800 and wrap
// within it.
QV::TextField* whiteText(float width) {
    auto* field = new QV::TextField();
    field->border = false;
    field->background = false;
    field->wordWrap = true;
    if (width > 0.0f) field->width = width;
    field->setTextFormat(QV::TextStyle("Main", 1.0f, 1.0f, 1.0f, 1.0f, 12.0f));
    field->alignment = QV::TEXT_ALIGN_CENTER;
    field->autoSize = true;
    return field;
}

}  // namespace

CutsceneEntity::CutsceneEntity() { setHudVisible(true); }

CutsceneEntity::~CutsceneEntity() {
    // Off before the texts and the picture go.
    listening.removeAll();
    detachDelete(subtitle);
    detachDelete(skipText);
    // Its fade would call back into this entity.
    if (QV::Sprite* overlay = fadeOverlay.get()) QV::killTweensOf(overlay);
    stopDetachDelete(fadeOverlay);
    restoreSparkles();
    removePicture();
    // A film destroyed in mid-run has hidden the HUD, and onFadedOut() will no longer come to show
    // it.
    if (running) setHudVisible(true);
    // Subtitle timeouts still pending would otherwise call into the destroyed entity.
    QV::clearTimeoutsOf(this);
    clearEntityTypeTable(childTypes);
    deleteWrappers(texts);
}

void CutsceneEntity::parseAttributes(const QV::XML* e) {
    id = attributeOf(e, "id");
    src = attributeOf(e, "src");
    element = keepElement(e);
    // The old wrappers go before the new list is taken, so a second parse neither leaks nor mixes
    // them.
    deleteWrappers(texts);
    if (e) texts = e->getChildrenByName("cutsceneText");
}

// Needs the element kept by parseAttributes. onFadedIn() moves it away at the end of a run, which
// is why a later start() returns at once.
void CutsceneEntity::start() {
    // A film runs once per load of its location, and one run at a time.
    if (running || !element) return;
    running = true;
    filmWatch.restart();
    finishing = false;
    waitFrames = 0;
    stopDetachDelete(backdrop);
    backdrop = blackRectangle(1024.0f, 768.0f);
    addToGame(backdrop.get());
    QV::stopAllMusic();

    if (QV::endsWith(src, "qvf")) {
        QV::DisplayObject* art = QV::loadBitmap(QV::String("data//swf//cutscenes//").concat(src).c_str());
        auto* sprite = dynamic_cast<QV::Sprite*>(art);
        // Art that is not a sprite cannot be played and is queued for deletion. The clip is then
        // null and no frame listener is added, so such a film ends by the Skip text.
        if (art && !sprite) QV::deleteLater(art);
        clip = sprite;
        if (sprite) {
            if (QV::Timeline* t = sprite->timeline.get()) t->gotoAndStop(0u);
            addToGame(sprite);
            // Hidden until onFrame() has let a few frames pass.
            sprite->visible = 0;
            if (QV::DisplayObjectContainer* stage = QV::stageObject())
                listening.add(stage, QV::EVENT_ENTER_FRAME, this, &CutsceneEntity::onFrame);
        }
    } else if (QV::endsWith(src, "ogg")) {
        auto* v = new QV::Video();
        video = v;
        v->open(QV::String("data//videos//").concat(src));
        // Listening begins before playback, so the end of the video cannot come unheard.
        listening.add(v, QV::EVENT_COMPLETE, this, &CutsceneEntity::finish);
        if (QV::services().videoManager) QV::services().videoManager->play(v->clipId);
        addToGame(v);
    }

    // The bars are added after the picture so that they lie over it. With 130 taken at the top and
    // at the bottom of 768, the film shows from y 130 to 638.
    topBar = blackRectangle(1024.0f, 130.0f);
    bottomBar = blackRectangle(1024.0f, 130.0f);
    bottomBar->setY(638.0f);
    addToGame(topBar.get());
    addToGame(bottomBar.get());
    topBar->setEnabled(true, false);
    bottomBar->setEnabled(true, false);

    if (!texts.empty())
        QV::setTimeout(this, static_cast<uint32_t>(timeOf(texts[0])), &CutsceneEntity::showSubtitle, 0);
    setHudVisible(false);
    // "finish" wins if both elements exist. With neither, the film ends without running actions.
    finishNode = keepChild(element.get(), "finish");
    if (!finishNode) finishNode = keepChild(element.get(), "finished");

    QV::TextField* skip = whiteText(0.0f);
    skipText = skip;
    skip->setText("Skip");
    skip->setX(900.0f);
    skip->setY(30.0f);
    // Above the game; without a stage the game holds it.
    if (QV::DisplayObjectContainer* stage = QV::stageObject()) {
        stage->addChild(skip);
    } else {
        addToGame(skip);
    }
    skip->setEnabled(true, false);
    // Skipping uses the handler of the film's own end, so the same fade and the same finish
    // actions follow.
    listening.add(skip, QV::EVENT_CLICK, this, &CutsceneEntity::finish);
    listening.add(skip, QV::EVENT_ROLL_OVER, this, &CutsceneEntity::onSkipOver);
    listening.add(skip, QV::EVENT_ROLL_OUT, this, &CutsceneEntity::onSkipOut);
}

void CutsceneEntity::onSkipOver(QV::Event*) {
    if (QV::TextField* skip = skipText.get()) skip->setColor(1.0f, 1.0f, 0.35f, 1.0f);
}

void CutsceneEntity::onSkipOut(QV::Event*) {
    if (QV::TextField* skip = skipText.get()) skip->setColor(1.0f, 1.0f, 1.0f, 1.0f);
}

void CutsceneEntity::onFrame(QV::Event*) {
    // The loaded sprite is only a holder: the film is its first child, and the end is read from
    // that child's timeline.
    QV::Sprite* holder = clip.get();
    if (!holder) return;
    auto* film = dynamic_cast<QV::Sprite*>(holder->getChildAt(0));
    if (!film) return;
    QV::Timeline* filmTimeline = film->timeline.get();
    // No frames: the last frame is never reached.
    const uint32_t last = (filmTimeline ? filmTimeline->frameCount : 0u) - 1u;
    // The first three calls only count; the fourth shows the clip. From then on each call sends
    // the holder's own timeline back to frame 0, while the film's timeline is left to run on.
    if (waitFrames < 3) {
        ++waitFrames;
    } else {
        holder->visible = 1;
        if (QV::Timeline* own = holder->timeline.get()) own->gotoAndPlay(0u);
    }
    // The clip stays in place during the fade, so the listener is removed here to stop the check
    // from running on each further frame.
    if (filmWatch.reached(filmTimeline, last)) {
        if (QV::DisplayObjectContainer* stage = QV::stageObject())
            listening.remove(stage, QV::EVENT_ENTER_FRAME, this, &CutsceneEntity::onFrame);
        finish(nullptr);
    }
}

// Shows one text and schedules the next, so the subtitles form a chain that begins with the
// timeout set in start(). An index out of range just removes the text on show.
void CutsceneEntity::showSubtitle(int32_t index) {
    detachDelete(subtitle);
    if (index < 0 || index >= texts.count()) return;
    const QV::XML* text = texts[index];
    QV::TextField* field = whiteText(800.0f);
    field->setText(getString(attributeOf(text, "value")));
    // A field 800 wide at x 112 is centred on 1024. The height is read after the text is set, and
    // the foot stays 30 above the bottom edge: a height of 40 gives y 698, and more lines grow
    // upward.
    field->setX(112.0f);
    field->setY(768.0f - (field->height + 30.0f));
    subtitle = field;
    addToGame(field);
    QV::String voice = attributeOf(text, "audio");
    if (!voice.isEmpty()) QV::playSound(voice, kVoiceGroup, 1.0f);
    // The last text gets no timers and stays until onFadedOut() removes it.
    if (index + 1 == texts.count()) return;
    // Unsigned delays: a fade less than 300 ms before the next text never comes due.
    const int64_t gap = int64_t(timeOf(texts[index + 1])) - timeOf(text);
    // For texts at 1000 and 4000 the gap is 3000: the next text comes after 3000 ms and this one
    // begins to fade after 2700 ms.
    QV::setTimeout(this, static_cast<uint32_t>(gap), &CutsceneEntity::showSubtitle, index + 1);
    QV::setTimeout(this, static_cast<uint32_t>(gap - 300), &CutsceneEntity::fadeSubtitle, index + 1);
}

void CutsceneEntity::fadeSubtitle(int32_t) {
    if (QV::TextField* field = subtitle.get()) QV::tweenTo(field, 0.5f, QV::TWEEN_ALPHA, 0.0f, QV::EASE_LINEAR);
}

void CutsceneEntity::finish(QV::Event* event) {
    // A Skip click and the film's end may both come during the fade.
    if (!running || finishing) return;
    finishing = true;
    // onFrame() passes null. A Skip click or the end of a video brings its target, which is
    // disabled for the length of the fade.
    if (event && event->target) event->target->setEnabled(false, false);
    // The film's lines still to come go with it: no voice after the sounds
    // stop, no subtitle over the game after the fade.
    QV::clearTimeout(this, &CutsceneEntity::showSubtitle);
    QV::clearTimeout(this, &CutsceneEntity::fadeSubtitle);
    QV::stopAllSounds();
    stopDetachDelete(fadeOverlay);
    QV::Sprite* overlay = blackRectangle(1024.0f, 768.0f);
    fadeOverlay = overlay;
    overlay->setAlpha(0.0f);
    if (QV::stageObject() && currentGame()) currentGame()->addChild(overlay);
    // The picture is still there while the overlay darkens; it goes in onFadedOut(), when the
    // black hides the change.
    QV::tweenToCallback(overlay, 0.5f, QV::TWEEN_ALPHA, 1.0f, this, &CutsceneEntity::onFadedOut);
}

// Used by both onFadedOut() and the destructor. The handles are emptied on the way, so a second
// call finds nothing left to remove.
void CutsceneEntity::removePicture() {
    stopDetachDelete(topBar);
    stopDetachDelete(bottomBar);
    stopDetachDelete(backdrop);
    // Must come before detachDelete(), which empties the handle needed to reach the video.
    if (QV::Video* v = video.get()) listening.remove(v, QV::EVENT_COMPLETE, this, &CutsceneEntity::finish);
    detachDelete(video);
    stopDetachDelete(clip);
}

void CutsceneEntity::onFadedOut() {
    if (QV::Sprite* overlay = fadeOverlay.get()) overlay->setAlpha(1.0f);
    detachDelete(subtitle);
    detachDelete(skipText);
    removePicture();
    QV::releaseSoundGroup(kVoiceGroup);
    if (src.equals("Ending_RV.qvf") || src.equals("ending_cutscene.ogg")) {
        // The story's last films: the game stays black and without its HUD.
        if (currentGame()) {
            const float black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
            std::copy(black, black + 4, currentGame()->colorMultiplier);
        }
        // There is no fade back here: the run ends directly, so the finish actions still run, but
        // the call that shows the HUD again is not reached.
        onFadedIn();
        return;
    }
    QV::Sprite* overlay = fadeOverlay.get();
    if (overlay) QV::tweenToCallback(overlay, 0.5f, QV::TWEEN_ALPHA, 0.0f, this, &CutsceneEntity::onFadedIn);
    setHudVisible(true);
    // Without an overlay no tween would call back; running would stay set and the finish actions
    // would not run.
    if (!overlay) onFadedIn();
}

void CutsceneEntity::onFadedIn() {
    detachDelete(skipText);
    stopDetachDelete(fadeOverlay);
    // The film took no lock of its own: one the script took before it goes.
    if (currentGame()) currentGame()->releaseInputLockLevel();
    restoreSparkles();
    // Both elements move into locals and the flags are reset before the actions run, because an
    // action may destroy this entity. The locals keep the elements alive until the return, and no
    // member is touched after evaluateActions().
    std::unique_ptr<QV::XML> actions = std::move(finishNode);
    std::unique_ptr<QV::XML> own = std::move(element);
    running = false;
    finishing = false;
    if (actions) evaluateActions(this, actions.get(), 0);
}
