/*
 * Steps a front-end screen inside the test's temporary folder, with the string table filled from a
 * file written there.
 */
#include "tests/support/session/FrontendFixture.h"

#include "engine/display/DeletionQueue.h"
#include "game/app/StringTable.h"

namespace QV::test {

void FrontendFixture::SetUp() {
    LibraryFixture::SetUp();
    here = std::make_unique<WorkingFolderOverride>(folder.path());
    driver = std::make_unique<FrameDriver>();
}

void FrontendFixture::TearDown() {
    // Goes first, so that what waits for deletion is destroyed while the driver, the strings and
    // the working folder are still there.
    flushDeletions();
    driver.reset();
    clearStrings();
    here.reset();
    LibraryFixture::TearDown();
}

void FrontendFixture::loadStringTable(const std::string& strings) {
    write("data/xml/language_en.xml", strings);
    loadStrings("data/xml/language_en.xml");
}

void FrontendFixture::clickAt(float x, float y) {
    driver->movePointer(x, y);
    driver->frame(1);
    driver->click();
    driver->frame(1);
    driver->frame(1);
}

}  // namespace QV::test
