/*
 * Runs the game's cursor object against cursor files on disk and looks at what the program's
 * window ends up showing. The fixture moves into a temporary folder, starts the platform with a
 * small test stage and registers five cursor names, whose files the test then writes or leaves
 * out. Setting a cursor by name goes through the shared cursor cache to the window, where the test
 * reads the result. Captured log lines tell how often a load failed.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "game/session/Cursor.h"
#include "platform/Win32.h"
#include "tests/support/CursorFileWriter.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestPlatform.h"
#include "tests/support/WindowExpected.h"

using QV::String;
using WindowCursor = QV::host::win::Cursor;
using Win32System::Win32;

namespace {

// The factory is a plain function with no way to carry state, so it hands the stage to the fixture
// through this variable.
QV::DisplayObjectContainer* madeStage = nullptr;
QV::StageApplication* makeStage() {
    auto* stage = new QV::test::TestStage;
    madeStage = stage;
    return stage;
}

// The program's window with the game's cursor on its stage, run in a data
// folder holding the cursor files the test writes.
class CursorFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        previous = getcwd(nullptr, 0);
        // The cursor paths are relative, so the working folder must be the temporary one before a
        // cursor is loaded.
        ASSERT_EQ(chdir(folder.path().c_str()), 0);
        // The paths are the same in every temporary folder, so a cursor left in the cache could
        // answer for another test's file.
        Win32System::cursorCache().clear();
        platform = std::make_unique<Win32>();
        QV_SKIP_WITHOUT_WINDOW(platform->getWindow().isCreated());
        // The factory has to be set before init, because the cursor below needs the stage made by
        // it.
        platform->setApplicationFactory(&makeStage);
        platform->init();
        cursor = std::make_unique<Cursor>(madeStage);
        for (const char* name : {"default", "hand", "spyglass", "puzzle", "north"}) {
            String file = String("data//images//cursors//cursor_").concat(name).concat(".ani");
            cursor->addCursorDef(CursorDef{name, file, 0, 0});
        }
    }
    // This also runs when SetUp stopped early, hence the checks for null. The cursor goes before
    // the platform because it was built on the platform's stage.
    void TearDown() override {
        cursor.reset();
        if (platform) platform->shutdown();
        platform.reset();
        Win32System::cursorCache().clear();
        if (previous && chdir(previous) != 0) ADD_FAILURE() << "cannot return to " << previous;
        // Called with a null buffer, getcwd allocates the string, and the caller has to free it.
        free(previous);
    }
    void writeCursor(const std::string& name, const std::string& bytes) {
        folder.write("data/images/cursors/cursor_" + name + ".ani", bytes);
    }
    static std::string aniFile() {
        QV::test::AniSpec spec;
        spec.frames.push_back(QV::test::writeCurFile(QV::test::solidCursorPicture(16, 16, 0xff20a040, 1, 1)));
        spec.frames.push_back(QV::test::writeCurFile(QV::test::solidCursorPicture(16, 16, 0xff4020a0, 1, 1)));
        std::vector<uint8_t> bytes = QV::test::writeAniFile(spec);
        return std::string(bytes.begin(), bytes.end());
    }
    const std::shared_ptr<const WindowCursor>& shown() { return platform->getWindow().cursor(); }

    QV::test::TempFolder folder;
    char* previous = nullptr;
    std::unique_ptr<Win32> platform;
    std::unique_ptr<Cursor> cursor;
    QV::test::LogCapture log;
};

}  // namespace

TEST_F(CursorFilesTest, NamedCursorsShowTheirFilesAndBadFilesTheArrow) {
    std::string good = aniFile();
    writeCursor("default", good);
    writeCursor("hand", good);
    writeCursor("spyglass", good.substr(0, good.size() / 2));  // cut short
    writeCursor("puzzle",
                "RIFF\x04\x00\x00\x00"
                "ACONjunk");

    cursor->setCursor("default");
    ASSERT_TRUE(shown());
    EXPECT_FALSE(shown()->isSystemArrow());
    // Kept to compare identity later: the same pointer means the loaded cursor was used again.
    std::shared_ptr<const WindowCursor> defaultCursor = shown();
    cursor->setCursor("hand");
    EXPECT_FALSE(shown()->isSystemArrow());
    // Both files hold the same bytes, but each name gets a cursor object of its own.
    EXPECT_NE(shown(), defaultCursor);

    // No file was written for "north", so the loop covers a missing file as well as damaged ones.
    for (const char* name : {"spyglass", "puzzle", "north"}) {
        log.clear();
        cursor->setCursor(name);
        ASSERT_TRUE(shown()) << name;
        EXPECT_TRUE(shown()->isSystemArrow()) << name;
        EXPECT_EQ(log.lines().size(), 1u) << name;
        // Loaded once: asking again logs nothing more.
        cursor->setCursor(name);
        EXPECT_EQ(log.lines().size(), 1u) << name;
    }
    cursor->setCursor("default");
    EXPECT_EQ(shown(), defaultCursor);
}
