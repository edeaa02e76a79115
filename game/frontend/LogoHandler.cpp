/*
 * Steps through the start-up logos with _currentLogoId as the state: showStep clears the last
 * item, puts up the next and advances the number, while checkStepEnd looks at each frame whether
 * the item is over and then calls showStep again. A click on the stage calls showStep too, so
 * skipping and running out take the same path. A missing publisher logo or video is stepped over
 * at once, and the first missing partner image leads to finish, which hands over to the menu.
 */
#include "game/frontend/LogoHandler.h"

#include <cstdio>

#include "engine/core/DebugLog.h"
#include "engine/core/EngineClock.h"
#include "engine/core/EngineServices.h"
#include "engine/core/FileManager.h"
#include "engine/core/ImageLoader.h"
#include "engine/display/Bitmap.h"
#include "engine/display/ChildLookup.h"
#include "engine/display/DeletionQueue.h"
#include "engine/display/EventTypes.h"
#include "engine/display/Sprite.h"
#include "engine/display/Timeline.h"
#include "engine/display/Tween.h"
#include "engine/display/Video.h"
#include "engine/media/SoundFacade.h"
#include "engine/media/VideoManager.h"
#include "game/app/Application.h"
#include "game/app/GameSession.h"
#include "game/frontend/Menu.h"

namespace {

const char* const kLogoGroup = "logo";
const char* const kPublisherArt = "data/swf/GUI_wrf_logo.qvf";
const char* const kPublisherSting = "data/audio/SFX/CH1/sfx_musical_sting.ogg";
const char* const kMakerVideo = "data\\videos\\Tarn Studios.ogg";
const char* const kMakerVideoSound = "data\\videos\\Tarn Studios_audio.ogg";
constexpr double kPartnerImageMs = 5500.0;

float now() { return static_cast<float>(QV::EngineClock::now()); }

// The step number is part of the name, and 0 and 1 are taken by the logo and the video, so the
// partner images are numbered from 2.
QV::String partnerImagePath(int32_t step) {
    return QV::String("data\\images\\branding\\partner_")
        .concat(gameSession().languageCode)
        .concatInt(step)
        .concat(".png");
}

}  // namespace

LogoHandler::~LogoHandler() {
    dropCurrent();
}

void LogoHandler::dropCurrent() {
    QV::DisplayObject* shown = current.get();
    current = nullptr;
    if (!shown) return;
    // A video skipped within its first 0.3 seconds still has a tween running, whose end would
    // start the sound of a video no longer shown.
    QV::killTweensOf(shown);
    shown->removeFromParent();
    QV::deleteLater(shown);
}

void LogoHandler::start() {
    dropCurrent();
    _currentLogoId = 0;
    finished = false;
    // Also the start time for a publisher logo without "Anim_logo", which checkStepEnd ends by the
    // clock.
    stepStartTime = now();
    stage = Application::current();
    if (QV::DisplayObjectContainer* s = stage.get()) listening.add(s, QV::EVENT_CLICK, this, &LogoHandler::showStep);
    showStep();
}

void LogoHandler::watchStepEnd() {
    // Removed before it is added, so that going through several steps leaves one registration.
    listening.remove(this, QV::EVENT_ENTER_FRAME, this, &LogoHandler::checkStepEnd);
    listening.add(this, QV::EVENT_ENTER_FRAME, this, &LogoHandler::checkStepEnd);
}

void LogoHandler::showStep(QV::Event*) {
    // Clicks and frames that arrive after the end must not start the sequence again.
    if (finished) return;
    char line[48];
    std::snprintf(line, sizeof line, "_currentLogoId:%d", _currentLogoId);
    debugLog(line);
    dropCurrent();

    if (_currentLogoId == 0) {
        QV::stopSound(kLogoGroup);
        QV::DisplayObject* logo = QV::loadBitmap(kPublisherArt);
        // Advanced before the file is looked at, so the call to showStep below goes on to the next
        // step instead of repeating this one.
        _currentLogoId = 1;
        if (!logo) {
            // Nothing on screen would ever end the step.
            debugLog("Publisher logo missing; skipped");
            showStep();
            return;
        }
        current = logo;
        logoWatch.restart();
        addChild(logo);
        QV::playSound(kPublisherSting, kLogoGroup, 1.0f);
        watchStepEnd();
        return;
    }

    if (_currentLogoId == 1) {
        QV::stopSound(kLogoGroup);
        _currentLogoId = 2;
        if (!QV::fileExists(kMakerVideo)) {
            showStep();
            return;
        }
        auto* video = new QV::Video();
        video->open(kMakerVideo);
        addChild(video);
        current = video;
        // The sound is started by the end of this tween, not together with the video.
        QV::tweenToCallback(video, 0.3f, QV::TWEEN_ALPHA, 1.0f, this, &LogoHandler::playVideoSound);
        watchStepEnd();
        return;
    }

    QV::stopSound(kLogoGroup);
    QV::String path = partnerImagePath(_currentLogoId);
    // The images have to be numbered without a gap: if number 3 is missing, number 4 is never
    // looked for.
    QV::DisplayObject* image = QV::fileExists(path) ? QV::loadBitmap(path.c_str()) : nullptr;
    auto* bitmap = dynamic_cast<QV::Bitmap*>(image);
    if (!bitmap) {
        delete image;
        finish();
        return;
    }
    // Centres the image on the 1024 by 768 screen: one of 800 by 600 is placed at (112, 84).
    bitmap->setPosition(512.0f - bitmap->getWidth() * 0.5f, 384.0f - bitmap->getHeight() * 0.5f);
    current = bitmap;
    addChild(bitmap);
    _currentLogoId += 1;
    stepStartTime = now();
    watchStepEnd();
}

// Ends the sequence once: later clicks of the same batch find no listener.
void LogoHandler::finish() {
    finished = true;
    if (QV::DisplayObjectContainer* s = stage.get())
        listening.remove(s, QV::EVENT_CLICK, this, &LogoHandler::showStep);
    listening.remove(this, QV::EVENT_ENTER_FRAME, this, &LogoHandler::checkStepEnd);
    // The event lives on the stack, so a listener must not keep a pointer to it.
    QV::Event complete(QV::EVENT_COMPLETE, this);
    dispatchEvent(&complete);
    if (Application* main = Application::current())
        if (Menu* menu = main->getMenu()) menu->showLoadingScreen();
}

void LogoHandler::checkStepEnd(QV::Event*) {
    QV::DisplayObject* shown = current.get();
    // The number is already one ahead: 1 means that the publisher logo is on screen, 2 the video,
    // and 3 or more a partner image.
    if (_currentLogoId == 2) {
        auto* video = dynamic_cast<QV::Video*>(shown);
        if (!video) return;
        // With no video manager nothing can be playing, so the step ends at once.
        if (!QV::services().videoManager || !QV::services().videoManager->isPlaying(video->clipId)) showStep();
        return;
    }
    QV::DisplayObjectContainer* clip = QV::containerOf(shown);
    auto* anim = clip ? dynamic_cast<QV::Sprite*>(clip->getChildByName("Anim_logo", true)) : nullptr;
    if (anim) {
        QV::Timeline* timeline = anim->timeline.get();
        // An animation of 24 frames ends the step at 22; the test for two frames keeps the target
        // from falling below zero.
        if (timeline && timeline->frameCount >= 2 && logoWatch.reached(timeline, timeline->frameCount - 2)) showStep();
        return;
    }
    if (now() - stepStartTime > kPartnerImageMs) showStep();
}

void LogoHandler::playVideoSound() { QV::playSound(kMakerVideoSound, kLogoGroup, 1.0f); }
