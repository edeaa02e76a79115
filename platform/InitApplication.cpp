#include "platform/InitApplication.h"

#include "engine/core/EngineClock.h"
#include "engine/core/EngineServices.h"
#include "engine/core/File.h"
#include "engine/core/FileManager.h"
#include "engine/core/ImageLoader.h"
#include "engine/display/QvFontManager.h"
#include "engine/media/AudioManager.h"
#include "engine/media/Box2DManager.h"
#include "engine/media/OggVideoManager.h"
#include "engine/media/OpenALManager.h"
#include "engine/media/PyroManager.h"
#include "game/app/Main.h"
#include "host/crash/CrashReport.h"
#include "platform/Win32.h"

namespace Win32System {

namespace {

QV::StageApplication* mainApplication() { return Main::getInstance(); }

}  // namespace

bool initApplication(Win32& platform) {
    // The window starts with the system arrow; the desktop and screen sizes are read when asked.
    QV::EngineClock::start();
    QV::services().frameStamp = QV::systemMilliseconds();
    // The clip layer decodes on one worker thread, 32 frames ahead of each clip.
    auto* video = new QV::OggVideoManager(1, 32);
    platform.holdManager(Win32::VIDEO, video);
    video->setViewport(0, 0, 1024, 768);
    auto* images = new QV::ImageLoader;
    platform.holdManager(Win32::IMAGES, images);
    images->setup();
    auto* fonts = new QV::QvFontManager;
    platform.holdManager(Win32::FONTS, fonts);
    QV::services().fontLoader = &QV::QvFontManager::loadFont;
    QV::services().textFieldManager = fonts;
    auto* particles = new QV::PyroManager;
    platform.holdManager(Win32::PARTICLES, particles);
    particles->createLibrary();
    auto* audio = new QV::OpenALManager;
    platform.holdManager(Win32::AUDIO, audio);
    if (QV::services().audioManager) audio->init();
    platform.startAudioThread(*audio);
    platform.holdManager(Win32::FILES, new QV::File);
    // Reports of a crash from here on also go to a file in the save folder.
    QV::host::crash::setReportFolder(QV::getSaveFolder().c_str());
    auto* physics = new QV::Box2DManager;
    platform.holdManager(Win32::PHYSICS, physics);
    physics->createWorld();
    platform.setApplicationFactory(&mainApplication);
    platform.init();
    return platform.getStage() != nullptr;
}

}  // namespace Win32System
