#pragma once

// The session test kit: a running game on data of the test's own.
//
//   class DoorTest : public QV::test::SessionKit {};
//
//   TEST_F(DoorTest, TheDoorOpens) {
//       writeLevels(R"(<block id="start"/>)");
//       writeLocation("hall", R"(<screen><location><block id="start">...</block></location></screen>)",
//                     {{"door", 100, 200, 80, 160}});
//       startGame("hall", "start");
//       click("door");
//       EXPECT_EQ(sounds(), (Lines{"sfx data/audio/door.ogg"}));
//   }
//
// What it holds while a test runs:
// - a temporary folder that is the working folder, with "data/" for the
//   level file ("data/xml/levels/start.xml"), the task file
//   ("data/xml/tasks.xml"), location scripts ("data/xml/screens/<id>.xml")
//   and their art ("data/swf/screens/<id>.qvf", real ".qvf" files written by
//   QvfWriter and loaded through the image loader on a headless device);
// - a user data folder with the profile "Tester", which autosaves write;
// - the frame driver (fake clock, test platform, stage) with the
//   application object `Main` on the stage, the game inside it, and the
//   cursor on `Main`;
// - recorders: sounds and music played, platform cursor names, message boxes
//   and profile saves; the debug log;
// - `exitProgram`, the program's end with its save at exit, in a child process;
// - at the end, checks that the game left nothing behind: input lock depth
//   0, no pending operation, no cinematic entry, no listener on `Main`.
//
// Element tables are filled as at start-up. The game state and the rest of
// the game session, tweens and delayed calls are the test's own: they start
// empty and go with it.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/File.h"
#include "engine/core/ImageLoader.h"
#include "engine/media/AudioManager.h"
#include "tests/support/LogCapture.h"
#include "tests/support/QvfWriter.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestPlatform.h"
#include "tests/support/session/ScriptTestSupport.h"

class Cursor;
class Game;
class Main;

namespace QV {
class DisplayObject;
}

namespace QV::test {

using Lines = std::vector<std::string>;

// A rectangle of location art: a sprite of that instance name, filled with
// the colour, its top left corner at (x, y) of the location.
struct ArtObject {
    std::string name;
    float x = 0.0f;
    float y = 0.0f;
    float width = 10.0f;
    float height = 10.0f;
    QvfColour colour{200, 120, 40, 255};
};

// Location art whose "content" sprite holds one child per object, in order.
QvfWriter locationArt(const std::vector<ArtObject>& objects);

// Records what the sound facade plays: "sound <group> <file>" or "music <file>".
class AudioRecorder : public AudioManager {
public:
    int32_t open(String path) override;
    bool play(int32_t id) override;
    void pause(int32_t id) override { note("pause", id); }
    void resume(int32_t id) override { note("resume", id); }
    void close(int32_t id) override { note("close", id); }

    Lines played;
    // "pause <file>", "resume <file>" and "close <file>" in the order asked.
    Lines controls;

private:
    void note(const char* what, int32_t id);
    std::vector<std::string> files;
};

class SessionKit : public testing::Test {
protected:
    SessionKit();
    ~SessionKit() override;

    // Data. Level elements go inside the level file's root element; task
    // elements inside the task file's root.
    void writeLevels(const std::string& levels);
    void writeTasks(const std::string& tasks);
    void writeLocation(const std::string& id, const std::string& script, const std::vector<ArtObject>& objects = {});
    void writeLocation(const std::string& id, const std::string& script, const QvfWriter& art);
    // Any art file, by its path in the data folder ("data/swf/GUI_HUD.qvf").
    void writeArt(const std::string& path, const QvfWriter& art);

    // A game as the front end starts one: the Game is made current, started,
    // added to `Main`, the block started and the location shown; then one frame.
    Game* startGame(const std::string& screen, const std::string& block);
    // Quits to the menu: the game leaves `Main` and is gone after the frame.
    void endGame();
    // Quits to the menu and continues as the menu's Continue does: the profile
    // is written and read back, a new Game shows the last location and the
    // held items are restored into its HUD; then one frame.
    Game* continueGame();
    // Writes the running game's profile, resets the store and reads it back.
    void reloadProfile();
    // Resets the store and reads the profile as the disk holds it, as the
    // next start would: nothing is written first.
    void readSavedProfile();
    // Ends the program as closing its window does, in a copy of this process
    // so that the test goes on here: the application object's shutdown runs
    // there, with its save at exit. Then the game here goes too, unsaved,
    // and the store is read back from the disk, as the next start reads it.
    void exitProgram();

    // Runs the children of the text's root element as script actions in the
    // scope (the current location when null); answers what the interpreter does.
    int32_t run(const std::string& actions, XMLEntity* scope = nullptr);
    // The current location's first entity of that element name and id.
    XMLEntity* entity(const char* element, const char* id);

    // One frame of ms; `wait` runs frames until ms have passed.
    void frame(uint32_t ms = 33);
    void wait(uint32_t ms);

    // The display object at a path of names from the Game, "/"-separated;
    // each name is looked up anywhere under the one before ("door",
    // "hall/door/knob"). Null, with a test failure, when there is none.
    DisplayObject* find(const std::string& path);
    // The same lookup from any object; null, without a failure, when there is none.
    static DisplayObject* findPath(DisplayObject* root, const std::string& path);
    // The pointer actions at the centre of the object as last drawn; each
    // runs the frames that deliver it.
    void moveTo(const std::string& path);
    void press(const std::string& path);
    void release(const std::string& path);
    void click(const std::string& path);
    // A click on an object itself, for one without a name (a button the code made).
    void clickOn(DisplayObject* object);
    void drag(const std::string& from, const std::string& to);

    // Recorded since the kit began or since the last `clearRecords`.
    Lines sounds() const;
    Lines music() const;
    // The platform cursor names, without the ".ani" of their files.
    Lines cursorNames() const;
    // "text | caption" of every system message box.
    Lines messageBoxes;
    // The text of the game's message box while one shows, else "".
    std::string shownMessage() const;
    int saves = 0;
    void clearRecords();

    // The end-of-test checks; also run when the kit goes.
    void expectNothingLeft();

    // The data folder (the working folder) and the file manager.
    ScriptTables tables;
    TempFolder& folder = tables.folder;
    WorkingFolderOverride cwd;
    EnvOverride dataHome;
    LogCapture log;
    ImageLoader images;
    std::unique_ptr<FrameDriver> driver;
    AudioRecorder audio;
    Main* main = nullptr;
    std::unique_ptr<Cursor> cursor;
    Game* game = nullptr;

private:
    void newGame();
    void at(const std::string& path);
    void at(DisplayObject* object);
    AudioManager* previousAudio = nullptr;
    static void recordMessageBox(const String& text, const String& caption);
    static void recordSave();
    static inline SessionKit* current = nullptr;
};

}  // namespace QV::test
