/*
 * Plays a speech over the game, line by line. start fades to black, onFadedToBlack adds the bars
 * and the first line, and each stage click brings the next line until none is left. finish then
 * fades to black again, onFinishedToBlack clears the displays and runs the finish actions, and
 * removeDisplay takes the layer away. The fades drive these steps through their callbacks, so the
 * dim layer must live as long as the sequence. soundTaken and hudOut record what the normal end or
 * the destructor still has to give back.
 */
#include "game/script/SpeechEntity.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/DebugLog.h"
#include "engine/display/ChildLookup.h"
#include "engine/display/DisplayRemoval.h"
#include "engine/display/EventTypes.h"
#include "engine/display/Sprite.h"
#include "engine/display/Stage.h"
#include "engine/display/TextField.h"
#include "engine/display/Timeline.h"
#include "engine/display/Tween.h"
#include "engine/media/SoundFacade.h"
#include "game/app/GameSession.h"
#include "game/app/StringTable.h"
#include "game/script/ActionInterpreter.h"
#include "game/script/PanelParts.h"
#include "game/script/ScriptNumbers.h"
#include "game/script/WindowEntity.h"
#include "game/session/CustomInventory.h"
#include "game/session/Game.h"
#include "game/session/HudLookup.h"
#include "game/session/Screen.h"
#include "game/session/SessionArt.h"

namespace {

constexpr const char* kSpeechVoiceGroup = "voice";
constexpr const char* kMusicGroup = "Music";
constexpr float kDuckedMusic = 0.35f;
constexpr float kSpeechFadeSeconds = 0.6f;
constexpr float kSpeechTypingSeconds = 0.3f;
constexpr float kBarHeight = 150.0f;
// 768 minus the bar height of 150, so that the bar ends at the bottom edge of the screen.
constexpr float kBottomBarY = 618.0f;
constexpr float kLineWidth = 800.0f;
// Centres the line across the screen: (1024 - 800) / 2 = 112.
constexpr float kLineX = 112.0f;
constexpr float kNameX = 15.0f;
constexpr float kNameY = 628.0f;

// The location is hidden behind the lines and shown again after them.
void setLocationAlpha(float alpha) {
    Screen* screen = currentGame() ? currentGame()->getScreen() : nullptr;
    QV::DisplayObjectContainer* layer = screen ? screen->getDisplayContainer() : nullptr;
    if (layer) layer->alpha = alpha;
}

void setHudArtEnabled(bool enabled) {
    CustomInventory* hud = gameHud();
    if (hud && hud->hudArt) hud->hudArt->setEnabled(enabled, false);
}

// Puts the object on top of the layer; nothing when either is gone.
void raise(QV::DisplayObjectContainer* layer, QV::DisplayObject* object) {
    if (layer && object) layer->addChild(object);
}

// Also called on handles that hold nothing, such as the portrait before the first line. Releasing
// the handle afterwards lets the same member be discarded again or refilled.
template <class T>
void discard(QV::Handle<T>& handle) {
    QV::discardDisplay(handle.get());
    handle.release();
}

}  // namespace

void SpeechEntity::parseAttributes(const QV::XML* e) {
    id = attributeOf(e, "id");
    element = keepElement(e);
}

SpeechEntity::~SpeechEntity() {
    // The fade's callback is a method of this object, so the tween has to go before the object
    // does.
    if (QV::Sprite* dim = dimLayer.get()) QV::killTweensOf(dim);
    if (soundTaken) giveBackSound();
    if (hudOut) {
        hudOut = false;
        if (CustomInventory* hud = gameHud()) hud->slideIn();
    }
    discard(root);
    if (currentGame()) currentGame()->gone(this);
}

void SpeechEntity::start() {
    if (!currentGame()) {
        debugLog("ERROR: No game to play the speech in.");
        return;
    }
    // The speech takes the clicks itself: a lock the script took before it goes.
    currentGame()->releaseInputLockLevel();
    if (WindowEntity* window = currentGame()->openWindow) {
        debugLog(window->id.c_str());
        window->close();
    }
    if (CustomInventory* hud = gameHud()) {
        hud->slideOut();
        // Set only when there was a HUD to slide out, so that slideIn is later called once for
        // each slideOut.
        hudOut = true;
    }

    stopListeningToStage();
    discard(root);
    auto* layer = new QV::DisplayObjectContainer();
    root = layer;
    currentGame()->addChild(layer);
    QV::Sprite* dim = makeBlackRect(0.0f, 0.0f, 1024.0f, 768.0f, 1.0f);
    dimLayer = dim;
    layer->addChild(dim);
    fadeDim(0.0f, 1.0f, &SpeechEntity::onFadedToBlack);

    lines.clear();
    if (element) {
        // Each node passes into a unique_ptr; showNextLine takes them from the front, in the order
        // of the script.
        for (QV::XML* line : element->getChildrenByName("text")) lines.emplace_back(line);
        finishNode = keepChild(element.get(), "finish");
        // "finished" is read only when there is no "finish" child.
        if (!finishNode) finishNode = keepChild(element.get(), "finished");
    }
    // Set before the first line lowers the music, so a speech deleted at any point from here to
    // finish still restores the sound and the HUD art.
    soundTaken = true;
    setLocationAlpha(0.0f);
}

// Lifts the dim above everything in the layer and fades it, then calls `then`. A fade still
// running is killed first, so that two tweens never drive the same alpha. Without a dim layer
// nothing happens and `then` is not called.
void SpeechEntity::fadeDim(float from, float to, void (SpeechEntity::*then)()) {
    QV::Sprite* dim = dimLayer.get();
    if (!dim) return;
    raise(root.get(), dim);
    QV::killTweensOf(dim);
    dim->alpha = from;
    QV::tweenToCallback(dim, kSpeechFadeSeconds, QV::TWEEN_ALPHA, to, this, then);
}

void SpeechEntity::onFadedToBlack() {
    QV::DisplayObjectContainer* layer = root.get();
    if (!layer) return;
    QV::Sprite* top = makeBlackRect(0.0f, 0.0f, 1024.0f, kBarHeight, 1.0f);
    QV::Sprite* bottom = makeBlackRect(0.0f, 0.0f, 1024.0f, kBarHeight, 1.0f);
    bottom->setY(kBottomBarY);
    topBar = top;
    bottomBar = bottom;
    layer->addChild(top);
    layer->addChild(bottom);
    showNextLine();
}

// Builds the display of the next line. The order of the addChild and raise calls is the stacking
// order: backdrop, top bar, portrait, bottom bar, line text, hint and name. The portrait thus
// stands in front of the top bar and behind the bottom one.
void SpeechEntity::showNextLine() {
    if (lines.empty()) {
        // The listener goes before finish, so that clicks during the closing fade cannot start it
        // a second time. A speech without lines also gets here, straight from onFadedToBlack.
        stopListeningToStage();
        finish();
        return;
    }
    QV::DisplayObjectContainer* layer = root.get();
    if (!layer) return;
    setHudArtEnabled(false);
    std::unique_ptr<QV::XML> line = std::move(lines.front());
    lines.erase(lines.begin());

    Screen* screen = currentGame() ? currentGame()->getScreen() : nullptr;
    if (screen) {
        QV::String path = QV::String("data/swf/dialogs/").concat(screen->getScreenId());
        debugLog(path.c_str());
        discard(backdrop);
        if (QV::DisplayObject* art = loadArt(path.concat(".qvf"))) {
            backdrop = art;
            layer->addChild(art);
        }
        raise(layer, topBar.get());
    }

    QV::String speakSrc = attributeOf(line.get(), "speakSrc");
    // The portrait is loaded only when the speaker changes; consecutive lines of one speaker keep
    // the same art and only have it placed again.
    if (!speakSrc.equals(speaker)) {
        speaker = speakSrc;
        discard(portrait);
        QV::DisplayObject* art = loadArt(QV::String("data/swf/characters/").concat(speakSrc).concat(".qvf"));
        // The image is tried only when no .qvf could be loaded for the speaker.
        if (!art) art = loadArt(QV::String("data/images/characters/").concat(speakSrc).concat(".png"));
        portrait = art;
    }
    if (QV::DisplayObject* art = portrait.get()) {
        layer->addChild(art);
        placeSpeaker(line.get());
        raise(layer, bottomBar.get());
    }

    QV::String key = attributeOf(line.get(), "string");
    // "string" takes precedence, and "text" serves as the key when it is empty.
    if (key.isEmpty()) key = attributeOf(line.get(), "text");
    PanelTextStyle style;
    style.width = kLineWidth;
    style.alignment = QV::TEXT_ALIGN_CENTER;
    discard(lineText);
    QV::TextField* text = makePanelText(style, getString(key));
    lineText = text;

    QV::setMusicGroupVolume(kMusicGroup, kDuckedMusic);
    // The previous line's voice is cut off here, also when the new line has none or voices are
    // switched off.
    QV::stopSoundGroup(kSpeechVoiceGroup);
    QV::releaseSoundGroup(kSpeechVoiceGroup);
    QV::String voice = attributeOf(line.get(), "audio");
    if (gameSession().voiceOption && !voice.isEmpty()) QV::playSound(voice, kSpeechVoiceGroup, 1.0f);

    if (text->getCharacterCount() > 0) {
        // All characters start hidden and appear within 0.3 s whatever the length, so 60
        // characters come at 200 a second. An empty text has nothing to reveal and gets no tween.
        text->setVisibleCharacters(0);
        QV::tweenTo(text, kSpeechTypingSeconds, QV::TWEEN_VISIBLE_CHARS, static_cast<float>(text->getCharacterCount()));
    }
    // Centres the text on y = 693, the middle of the bottom bar (618 + 75): a text 40 high starts
    // at 673.
    text->setPosition(kLineX, 768.0f - 75.0f - text->getHeight() / 2.0f);
    layer->addChild(text);

    PanelTextStyle hint;
    hint.wrap = false;
    hint.alignment = QV::TEXT_ALIGN_CENTER;
    discard(continueLabel);
    QV::TextField* more = makePanelText(hint, getString("GUI_CLICK_TO_CONTINUE"));
    continueLabel = more;
    more->setPosition(1024.0f - more->getWidth() - 5.0f, 768.0f - more->getHeight() - 5.0f);
    layer->addChild(more);

    // placeSpeaker added the name before the bottom bar was raised, so it is added again here to
    // lie above the bar.
    if (QV::TextField* name = nameLabel.get()) {
        layer->addChild(name);
        name->setPosition(kNameX, kNameY);
    }

    // The first line is built under the black dim and takes clicks only after the fade has
    // revealed it. Later lines appear at once and can be clicked on while their text is still
    // typing.
    if (!revealed) {
        fadeDim(1.0f, 0.0f, &SpeechEntity::onRevealed);
    } else {
        listenToStage();
    }
}

void SpeechEntity::placeSpeaker(const QV::XML* line) {
    QV::DisplayObject* art = portrait.get();
    QV::DisplayObjectContainer* layer = root.get();
    if (!art || !layer) return;
    QV::String position = attributeOf(line, "speakPos");
    if (position.isEmpty()) position = "center";

    PanelTextStyle style;
    style.wrap = false;
    style.alignment = QV::TEXT_ALIGN_CENTER;
    QV::TextField* label = makePanelText(style, getString(speaker));

    // "center" and any other value leave x as it is. On the right, art 300 wide is placed at x =
    // 724.
    if (position.equals("left")) {
        art->setX(0.0f);
    } else if (position.equals("right")) {
        art->setX(1024.0f - art->getWidth());
    }

    if (QV::Timeline* own = QV::timelineOf(art)) {
        QV::String frameText = attributeOf(line, "speakFrame");
        // Negative frames become 0 before the cast, which would otherwise turn -1 into 4294967295.
        auto frame = static_cast<uint32_t>(std::max(0, scriptInt(frameText)));
        QV::DisplayObjectContainer* clip = art->asContainer();
        QV::Timeline* first = QV::timelineOf(clip ? clip->getChildAt(0) : nullptr);
        // A given frame goes to the art's own timeline if that has more than one frame, and stops
        // there. Otherwise the art's first child gets it and plays on from it. If neither has
        // several frames, or no frame is given, the art stands at frame 0.
        if (frameText.isEmpty()) {
            own->gotoAndStop(0u);
        } else if (own->frameCount > 1) {
            own->gotoAndStop(frame);
        } else if (first && first->frameCount > 1) {
            first->gotoAndPlay(frame);
        } else {
            own->gotoAndStop(0u);
        }
    }

    discard(nameLabel);
    nameLabel = label;
    layer->addChild(label);
    char place[64];
    std::snprintf(place, sizeof place, "%.2f %.2f", art->localMatrix.tx, art->localMatrix.ty);
    debugLog(place);
}

void SpeechEntity::onRevealed() {
    revealed = true;
    listenToStage();
}

void SpeechEntity::onClick(QV::Event*) { showNextLine(); }

void SpeechEntity::finish() {
    fadeDim(0.0f, 1.0f, &SpeechEntity::onFinishedToBlack);
    giveBackSound();
    setLocationAlpha(1.0f);
}

// Shared by finish and the destructor. Clearing the flag here keeps the destructor from repeating
// it after a normal end.
void SpeechEntity::giveBackSound() {
    soundTaken = false;
    QV::stopSoundGroup(kSpeechVoiceGroup);
    QV::setMusicGroupVolume(kMusicGroup, 1.0f);
    setHudArtEnabled(true);
}

void SpeechEntity::onFinishedToBlack() {
    QV::stopSoundGroup(kSpeechVoiceGroup);
    QV::releaseSoundGroup(kSpeechVoiceGroup);
    // Cleared because the portrait is discarded next: a remembered name would make a later line of
    // the same speaker skip the loading.
    speaker = "";
    discardLineDisplays();
    if (hudOut) {
        hudOut = false;
        if (CustomInventory* hud = gameHud()) hud->slideIn();
    }
    // The actions may take the game to another location, which deletes this
    // speech with the old one; what is left then goes with it.
    std::unique_ptr<QV::XML> actions = std::move(finishNode);
    Screen* here = gameSession().currentScreen;
    if (actions) evaluateActions(this, actions.get(), 0);
    // After a change of location no member may be touched any more; the test itself reads only the
    // session and a local.
    if (gameSession().currentScreen != here) return;
    fadeDim(1.0f, 0.0f, &SpeechEntity::removeDisplay);
}

// Leaves the dim layer and root in place, as the closing fade still needs them.
void SpeechEntity::discardLineDisplays() {
    discard(continueLabel);
    discard(nameLabel);
    discard(lineText);
    discard(portrait);
    discard(backdrop);
    discard(bottomBar);
    discard(topBar);
}

void SpeechEntity::removeDisplay() {
    discard(dimLayer);
    discard(root);
    if (currentGame()) currentGame()->gone(this);
}

void SpeechEntity::listenToStage() {
    QV::DisplayObjectContainer* s = QV::stageObject();
    if (!s) return;
    // The handle is the only record of where the listener was added, so the old stage is unhooked
    // before the handle is overwritten.
    if (stage.get() != s) stopListeningToStage();
    stage = s;
    listening.add(s, QV::EVENT_CLICK, this, &SpeechEntity::onClick);
}

void SpeechEntity::stopListeningToStage() {
    if (QV::DisplayObjectContainer* s = stage.get())
        listening.remove(s, QV::EVENT_CLICK, this, &SpeechEntity::onClick);
    stage.release();
}
