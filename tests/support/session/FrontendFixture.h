#pragma once

#include <memory>
#include <string>

#include "tests/support/LibraryFixture.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestPlatform.h"

namespace QV::test {

// A front-end screen stepped frame by frame: the temporary folder is the
// working folder, so art saved under "data/..." is found where the game looks,
// and the string table holds what the test gives it.
class FrontendFixture : public LibraryFixture {
protected:
    void SetUp() override;
    // Deletes what waits for deletion, then the driver and the strings.
    void TearDown() override;

    // Writes the "<strings>" document as "data/xml/language_en.xml" and loads it.
    void loadStringTable(const std::string& strings);
    // Moves the pointer there and clicks, with a frame before and two after.
    void clickAt(float x, float y);

    std::unique_ptr<WorkingFolderOverride> here;
    std::unique_ptr<FrameDriver> driver;
    LogCapture log;
};

}  // namespace QV::test
