/*
 * Follows the platform from start-up to shutdown and checks that its managers appear and disappear
 * together with the application object. The work is done in a forked child, which runs the checks
 * and turns a failure into its exit status. Managers are reachable both through the platform's
 * slots and through the global services, and the checks compare the two views. After shutdown both
 * must be null.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "engine/core/EngineServices.h"
#include "engine/core/FileManager.h"
#include "engine/core/Manager_Bitmap.h"
#include "engine/display/QvFontManager.h"
#include "engine/media/AudioManager.h"
#include "engine/media/ParticleEffectManager.h"
#include "engine/media/PhysicsManager.h"
#include "engine/media/PyroManager.h"
#include "engine/media/VideoManager.h"
#include "game/app/Main.h"
#include "host/videoclip/VideoClipManager.h"
#include "platform/InitApplication.h"
#include "platform/Win32.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempFolder.h"

namespace QV::test {
namespace {

using Win32System::Win32;

// The application object exists once per process, so its whole life is one
// child's: the suite's other tests still have theirs. A check that fails in
// the child is written to its output and fails it.
void managersComeUpAndGoDown(const TempFolder& folder) {
    // The overrides must be in place before the platform is built. They replace the display and
    // the sound device and send the user data into the temporary folder.
    EnvOverride video("SDL_VIDEODRIVER", "offscreen");
    EnvOverride audio("ALSOFT_DRIVERS", "null");
    EnvOverride data("XDG_DATA_HOME", folder.path());
    services().windowAlive = true;
    auto platform = std::make_unique<Win32>();

    EXPECT_TRUE(Win32System::initApplication(*platform));
    Main* main = Main::getInstance();
    // A fatal check leaves this function early. The failure stays recorded, so the child still
    // exits with status 1.
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(Main::getInstance(), main);
    EXPECT_EQ(platform->getStage(), main);
    EXPECT_EQ(main->getRuntime(), platform.get());
    EXPECT_STREQ(main->name.c_str(), "main");
    // The cast gives null if the slot holds another type. Two nulls would compare equal too, so
    // the pointers are also checked for null further down.
    EXPECT_EQ(dynamic_cast<AudioManager*>(platform->getManager(Win32::AUDIO)), services().audioManager);
    EXPECT_EQ(dynamic_cast<FileManager*>(platform->getManager(Win32::FILES)), services().fileManager);
    EXPECT_EQ(dynamic_cast<Manager_Bitmap*>(platform->getManager(Win32::IMAGES)), services().bitmapManager);
    EXPECT_EQ(dynamic_cast<Manager_TextField*>(platform->getManager(Win32::FONTS)), services().textFieldManager);
    EXPECT_EQ(services().fontLoader, &QvFontManager::loadFont);
    EXPECT_EQ(dynamic_cast<VideoManager*>(platform->getManager(Win32::VIDEO)), services().videoManager);
    // These checks are fatal because the lines after them go through the pointers.
    ASSERT_NE(services().videoManager, nullptr);
    ASSERT_NE(services().clipManager, nullptr);
    EXPECT_EQ(services().clipManager->workerThreadCount(), 1);
    EXPECT_EQ(services().clipManager->defaultPrecachedFrames(), 32);
    EXPECT_EQ(dynamic_cast<ParticleEffectManager*>(platform->getManager(Win32::PARTICLES)), services().particleManager);
    EXPECT_EQ(platform->getPyroManager(), services().particleManager);
    ASSERT_NE(platform->getPyroManager(), nullptr);
    EXPECT_EQ(platform->particleDeviceAdaptor(), platform->getPyroManager()->deviceAdaptor());
    EXPECT_NE(platform->particleDeviceAdaptor(), nullptr) << "the library was created";
    EXPECT_EQ(dynamic_cast<PhysicsManager*>(platform->getManager(Win32::PHYSICS)), services().physicsManager);
    ASSERT_NE(services().physicsManager, nullptr);
    // The expected result of 1 for the first body shows that the physics world accepts bodies, not
    // just that its manager exists.
    EXPECT_EQ(services().physicsManager->createBody(BodyDescription{main}, 1), 1) << "the world exists";
    for (const void* manager :
         {static_cast<const void*>(services().audioManager), static_cast<const void*>(services().fileManager),
          static_cast<const void*>(services().bitmapManager), static_cast<const void*>(services().textFieldManager)})
        EXPECT_NE(manager, nullptr);
    EXPECT_TRUE(platform->hasAudioThread());
    // The folder lies directly under XDG_DATA_HOME, which proves that start-up used the override
    // and not the user's real data folder.
    EXPECT_TRUE(folder.isFolder("Tarn Studios"));
    EXPECT_TRUE(platform->tick());

    // From here the platform object itself is still alive, so its slots can be asked although what
    // they held is gone.
    platform->shutdown();
    EXPECT_FALSE(platform->hasAudioThread());
    for (Win32::ManagerSlot slot :
         {Win32::AUDIO, Win32::FILES, Win32::FONTS, Win32::IMAGES, Win32::PARTICLES, Win32::PHYSICS})
        EXPECT_EQ(platform->getManager(slot), nullptr) << slot;
    EXPECT_EQ(services().audioManager, nullptr);
    EXPECT_EQ(services().fileManager, nullptr);
    EXPECT_EQ(services().bitmapManager, nullptr);
    EXPECT_EQ(services().textFieldManager, nullptr);
    EXPECT_EQ(platform->getManager(Win32::VIDEO), nullptr);
    EXPECT_EQ(services().videoManager, nullptr);
    EXPECT_EQ(services().clipManager, nullptr);
    EXPECT_EQ(services().particleManager, nullptr);
    EXPECT_EQ(services().physicsManager, nullptr);
    EXPECT_EQ(platform->getStage(), nullptr);
    // Asking for the instance after shutdown must not create a new one.
    EXPECT_EQ(Main::getInstance(), nullptr) << "no second application object after shutdown";
    platform.reset();
    services().windowAlive = true;
}

TEST(InitApplicationTest, TheManagersAndTheStageComeUpAndGoDownWithTheAudioThreadStoppedFirst) {
    TempFolder folder;
    ChildProcess child = ChildProcess::fork([&folder] {
        managersComeUpAndGoDown(folder);
        // _Exit does not flush stdio, so without this the child's messages could be lost before
        // the parent reads them.
        std::fflush(stdout);
        // Checks that failed in the child are unknown to the parent's test run, so the exit status
        // has to carry them. _Exit also keeps the child from running the parent's exit handlers.
        if (testing::Test::HasFailure()) std::_Exit(1);
    });
    ASSERT_TRUE(child.finish());
    // The child's output is attached because the text of its failed checks is found there alone.
    EXPECT_EQ(child.exitCode(), 0) << child.output();
}

}  // namespace
}  // namespace QV::test
