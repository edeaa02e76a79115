// The main menu's loading screen: a title animation that waits for a press,
// plays its opening with two sound cues, then hands over to the menu.

#include "engine/core/DebugLog.h"
#include "engine/core/ImageLoader.h"
#include "engine/display/ChildLookup.h"
#include "engine/display/DeletionQueue.h"
#include "engine/display/EventTypes.h"
#include "engine/display/PartFrames.h"
#include "engine/display/Timeline.h"
#include "engine/display/Tween.h"
#include "engine/media/SoundFacade.h"
#include "game/frontend/FrontendArt.h"
#include "game/frontend/Menu.h"

namespace {

const char* const kLoadingArt = "data//swf//GUI_LoadingScreen.qvf";
const char* const kOpeningLoop = "data//audio//Music//sfx_opening_loop.ogg";
const char* const kLightning = "data//audio//SFX//Game//sfx_opening_lightning.ogg";
const char* const kLaugh = "data//audio//SFX//Game//sfx_opening_laugh.ogg";

// Stops whatever plays before the new loop starts, so two pieces never overlap; the fade-out time
// then applies to the whole group "MENU".
void startMenuMusic(const char* file, float fadeOutSeconds) {
    QV::stopAllMusic();
    QV::playMusic(file, "MENU", true, 1.0f, false);
    QV::setMusicGroupFadeOut("MENU", fadeOutSeconds);
}

}  // namespace

// Starts a chain of callbacks: fade in, prompt, press, opening animation, fade to black, menu.
// Each stage starts the next one, and a stage whose part of the art is missing calls the next
// directly, so the chain cannot stall on it.
void Menu::showLoadingScreen() {
    QV::DisplayObject* art = QV::loadBitmap(kLoadingArt);
    loadingClip = QV::containerOf(art);
    if (art && !loadingClip) delete art;
    if (loadingClip) addChild(loadingClip);
    loadingAnim = QV::childSprite(loadingClip, "Anim_LoadingScreen");
    QV::stopAt(loadingAnim, 0u);
    clickPrompt = QV::childSprite(loadingClip, "click_text");
    QV::stopAt(clickPrompt, 0u);
    if (clickPrompt) clickPrompt->setAlpha(0.0f);

    // Starts opaque and is added last, so the art is covered until the fade below uncovers it.
    overlay = screenLayer(1.0f);
    addChild(overlay);
    startMenuMusic(kOpeningLoop, 1.0f);
    if (!loadingClip) {
        // Nothing to wait for a press on: straight to the menu.
        debugLog("Loading screen art missing; the menu opens at once");
        onLoadingFinished();
        return;
    }
    loadingClip->setEnabled(true, false);
    QV::tweenToCallback(overlay, 1.0f, QV::TWEEN_ALPHA, 0.0f, this, &Menu::onLoadingFadedIn);
}

void Menu::onLoadingFadedIn() {
    // Hidden rather than deleted: the same layer is shown again to cover the change to the menu.
    overlay->visible = 0;
    if (!clickPrompt) {
        onClickPromptShown();
        return;
    }
    clickPrompt->setAlpha(0.0f);
    QV::tweenToCallback(clickPrompt, 0.5f, QV::TWEEN_ALPHA, 1.0f, this, &Menu::onClickPromptShown);
}

// The press is listened for from here on, so a press during the fade-in or before the prompt is
// fully shown does nothing.
void Menu::onClickPromptShown() {
    QV::playFrom(clickPrompt, 1);
    if (loadingClip) listening.add(loadingClip, QV::EVENT_MOUSE_DOWN, this, &Menu::onLoadingScreenClicked);
}

void Menu::onLoadingScreenClicked(QV::Event*) {
    QV::stopAllMusic();
    if (clickPrompt) {
        clickPrompt->setAlpha(0.0f);
        QV::playFrom(clickPrompt, 0u);
    }
    // Removed at the first press, so a second one cannot restart the animation.
    if (loadingClip) listening.remove(loadingClip, QV::EVENT_MOUSE_DOWN, this, &Menu::onLoadingScreenClicked);
    openingSoundCount = 0;
    // The menu below is kept from taking input until onLoadingFadedOut enables it again.
    if (mainClip) mainClip->setEnabled(false, false);
    QV::Timeline* timeline = loadingAnim ? loadingAnim->timeline.get() : nullptr;
    if (!timeline) {
        debugLog("Loading animation missing; the menu opens at once");
        // onLoadingFadedIn hid the layer; it has to be visible for the fade that onLoadingFinished
        // starts.
        overlay->visible = 1;
        onLoadingFinished();
        return;
    }
    timeline->gotoAndPlay(QV::String("activate"));
    listening.add(loadingAnim, QV::EVENT_ENTER_FRAME, this, &Menu::onLoadingAnimFrame);
}

// Polls the animation's frame label. A label can last for several frames, so openingSoundCount
// lets each cue play once and in order: 0 allows the lightning and makes it 1, 1 allows the laugh
// and makes it 2.
void Menu::onLoadingAnimFrame(QV::Event*) {
    QV::Timeline* timeline = loadingAnim ? loadingAnim->timeline.get() : nullptr;
    if (!timeline) return;
    QV::String label = timeline->getCurrentLabel();
    if (label.equals("finish")) {
        // Without this the next frame would find "finish" again and start another fade.
        listening.remove(loadingAnim, QV::EVENT_ENTER_FRAME, this, &Menu::onLoadingAnimFrame);
        timeline->gotoAndStop(QV::String("finish"));
        overlay->visible = 1;
        overlay->setAlpha(0.0f);
        QV::tweenToCallback(overlay, 1.0f, QV::TWEEN_ALPHA, 1.0f, this, &Menu::onLoadingFinished);
    } else if (label.equals("lighting") && openingSoundCount == 0) {
        openingSoundCount = 1;
        QV::playSound(kLightning, "Sound", 1.0f);
    } else if (label.equals("laugh") && openingSoundCount == 1) {
        openingSoundCount = 2;
        QV::playSound(kLaugh, "Sound", 1.0f);
    }
}

void Menu::onLoadingFinished() {
    // The two short cuts also arrive here, so full black is set rather than assumed; the loading
    // art is then taken away behind it.
    overlay->setAlpha(1.0f);
    QV::tweenToCallback(overlay, 0.5f, QV::TWEEN_ALPHA, 0.0f, this, &Menu::onLoadingFadedOut);
    removeLoadingScreen();
    // A nonzero argument leaves the music alone; onLoadingFadedOut starts it once the fade is
    // over.
    playMenuMusic(1);
}

void Menu::onLoadingFadedOut() {
    overlay->removeFromParent();
    QV::deleteLater(overlay);
    // A null overlay tells the menu that there is no layer, so onSneakPeek makes its own.
    overlay = nullptr;
    startMenuMusic(menuMusic, 15.0f);
    if (mainClip) mainClip->setEnabled(true, false);
    debugLog("Loading screen over; the menu takes input");
}

// Can be called again, or with no loading screen up, since each pointer is checked. The animation
// and the prompt were found inside the clip, so their listeners and tweens go first and their
// pointers are dropped along with it.
void Menu::removeLoadingScreen() {
    if (clickPrompt) QV::killTweensOf(clickPrompt);
    if (loadingAnim) listening.remove(loadingAnim, QV::EVENT_ENTER_FRAME, this, &Menu::onLoadingAnimFrame);
    loadingAnim = nullptr;
    clickPrompt = nullptr;
    if (!loadingClip) return;
    listening.remove(loadingClip, QV::EVENT_MOUSE_DOWN, this, &Menu::onLoadingScreenClicked);
    loadingClip->removeAndDeleteLater();
    loadingClip = nullptr;
}
