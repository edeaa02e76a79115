/*
 * Runs a game session inside a test and records what it does. The constructor sets up the device,
 * frame driver, recording audio, profile, `Main` and cursor; a test then writes its files, starts
 * a game and plays it through pointer helpers that turn a path of names into a screen position and
 * step frames. Sounds, saves, cursors and message boxes collect in lists the test reads back. The
 * recorders are plain functions that reach the kit through the static `current`, so one kit can be
 * live at a time.
 */
#include "tests/support/session/SessionKit.h"

#include <algorithm>

#include "engine/core/EngineServices.h"
#include "engine/core/FileManager.h"
#include "engine/core/RenderDevice.h"
#include "engine/core/TextureLoader.h"
#include "engine/display/DeletionQueue.h"
#include "engine/display/DisplayObjectContainer.h"
#include "engine/display/Library.h"
#include "engine/display/PointerPosition.h"
#include "engine/display/TextField.h"
#include "engine/media/SoundFacade.h"
#include "game/app/GameSession.h"
#include "game/app/GameState.h"
#include "game/app/Main.h"
#include "game/app/ProfileFile.h"
#include "game/app/ProfileManagement.h"
#include "game/app/SessionServices.h"
#include "game/frontend/Menu.h"
#include "game/script/ActionInterpreter.h"
#include "game/script/MessageEntity.h"
#include "game/session/Cursor.h"
#include "game/session/Game.h"
#include "game/session/Screen.h"
#include "game/session/SessionArt.h"
#include "tests/support/ChildProcess.h"

namespace QV::test {

namespace {

// Created in the constructor and loaded again by `reloadProfile` and `readSavedProfile`, so all
// three must use this name.
constexpr const char* kProfile = "Tester";
const char* const kCursorNames[] = {"default", "hand", "south", "north", "east", "west", "spyglass", "magnifier"};

}  // namespace

namespace {

// Searches depth first: a child's whole subtree is tried before its next sibling, so a deep match
// under an earlier child wins over a direct child further on. The container itself is not
// compared, and handles whose object is gone are skipped.
DisplayObject* findNamed(DisplayObjectContainer* in, const std::string& name) {
    if (!in) return nullptr;
    for (const Handle<DisplayObject>& h : in->children) {
        DisplayObject* child = h.get();
        if (!child) continue;
        if (name == child->name.c_str()) return child;
        if (DisplayObject* found = findNamed(child->asContainer(), name)) return found;
    }
    return nullptr;
}

// "hand.ani" without ".ani" gives "hand"; text lacking the suffix comes back whole. The size test
// comes first because the subtraction would wrap on shorter text.
std::string withoutSuffix(const std::string& text, const std::string& suffix) {
    bool ends = text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
    return ends ? text.substr(0, text.size() - suffix.size()) : text;
}

}  // namespace

// Each object becomes a symbol "shape_<name>" placed in "content" under its plain name, which is
// the name paths look up. `content` is used after further `sprite` calls, so the writer must keep
// earlier sprites where they are.
QvfWriter locationArt(const std::vector<ArtObject>& objects) {
    QvfWriter art;
    QvfSprite& content = art.sprite("content");
    for (const ArtObject& object : objects) {
        std::string symbol = "shape_" + object.name;
        art.sprite(symbol).shape(0).rect(0, 0, object.width, object.height, object.colour);
        content.child(symbol, object.name).place(object.x, object.y);
    }
    return art;
}

// Ids are positions counted from 1: the first file gets 1, and 0 is never given out. Opening the
// same path twice gives two ids.
int32_t AudioRecorder::open(String path) {
    files.emplace_back(path.c_str());
    return static_cast<int32_t>(files.size());
}

bool AudioRecorder::play(int32_t id) {
    if (id <= 0 || static_cast<size_t>(id) > files.size()) return false;
    const std::string& file = files[static_cast<size_t>(id) - 1];
    // An effect is in its group by the time it plays; a music track joins its group afterwards.
    for (const auto& [group, channels] : soundSettings().SoundGroups) {
        for (const auto& channel : channels) {
            if (channel->soundId == id) {
                // The leading word is what `sounds` and `music` sort the lines by, so it must
                // match the prefixes they test.
                played.push_back("sound " + std::string(group.c_str()) + " " + file);
                return true;
            }
        }
    }
    played.push_back("music " + file);
    return true;
}

void AudioRecorder::note(const char* what, int32_t id) {
    if (id > 0 && static_cast<size_t>(id) <= files.size()) controls.push_back(std::string(what) + " " + files[id - 1]);
}

SessionKit::SessionKit()
    : cwd(tables.folder.path()), dataHome("XDG_DATA_HOME", tables.folder / "user") {
    // Set before the recorders below are installed, since they find the kit through it.
    current = this;
    {
        // One thread draws, as with any count: `exitProgram` forks, which a
        // process running band workers may not.
        EnvOverride oneThread("QV_RENDER_THREADS", "1");
        EXPECT_TRUE(createRenderDevice(nullptr));
    }
    images.setup();
    driver = std::make_unique<FrameDriver>();
    previousAudio = services().audioManager;
    services().audioManager = &audio;
    gameSession().messageBoxShower = &recordMessageBox;
    createDirectories(profileFolder());
    EXPECT_TRUE(createProfile(kProfile));
    // Installed after `createProfile`, so making the profile does not count in `saves`.
    gameSession().profileWriter = &recordSave;
    writeLevels("");

    // The application object of the test's game session.
    main = Main::getInstance();
    if (!main) {
        // The failure does not throw, so the kit lives on with no `main` and no cursor; that is
        // why later code tests both before use.
        ADD_FAILURE() << "the application object has been shut down in this test";
        return;
    }
    main->name = "main";
    main->setEnabled(true, false);
    driver->stage->addChild(main);
    cursor = std::make_unique<Cursor>(main);
    gameSession().cursorObject = cursor.get();
    for (const char* name : kCursorNames) cursor->addCursorDef(CursorDef{name, String(name).concat(".ani"), 0, 0});
}

SessionKit::~SessionKit() {
    // Runs first because it ends the game and drops the cursor, both of which need `Main` still
    // alive.
    expectNothingLeft();
    // The application object belongs to the test's game session, which goes after the test.
    if (main) {
        // Taken off the stage before the driver, which holds the stage, is destroyed below.
        main->removeFromParent();
        delete main;
        main = nullptr;
    }
    driver.reset();
    // Objects queued for deletion go before the libraries and images are deleted.
    flushDeletions();
    Library::deleteAll();
    ImageLoader::deleteAll();
    services().audioManager = previousAudio;
    current = nullptr;
}

void SessionKit::writeLevels(const std::string& levels) {
    folder.write("data/xml/levels/start.xml", "<start><story><level>" + levels + "</level></story></start>");
}

void SessionKit::writeTasks(const std::string& tasks) { folder.write("data/xml/tasks.xml", "<tasks>" + tasks + "</tasks>"); }

void SessionKit::writeLocation(const std::string& id, const std::string& script, const std::vector<ArtObject>& objects) {
    writeLocation(id, script, locationArt(objects));
}

void SessionKit::writeLocation(const std::string& id, const std::string& script, const QvfWriter& art) {
    folder.write("data/xml/screens/" + id + ".xml", script);
    writeArt("data/swf/screens/" + id + ".qvf", art);
}

void SessionKit::writeArt(const std::string& path, const QvfWriter& art) { art.save(folder, path); }

// A started Game, current and on `Main`, as the front end makes one.
void SessionKit::newGame() {
    game = new Game();
    // Set before `start`, so code run by it can already find this game as the running session.
    gameSession().runningSession = game;
    game->start();
    if (main) main->addChild(game);
}

// Any earlier game is ended first. The kit keeps ownership of the returned game, which is gone
// after the next `startGame`, `continueGame` or `endGame`.
Game* SessionKit::startGame(const std::string& screen, const std::string& block) {
    endGame();
    newGame();
    game->startBlockAndShowScreen(String(screen.c_str()), String(block.c_str()));
    frame();
    return game;
}

Game* SessionKit::continueGame() {
    endGame();
    // Comes after the old game has ended and before the new one is made, so the new game is built
    // from state read back from the file.
    reloadProfile();
    newGame();
    game->showScreen(getLastScreen());
    Menu::restoreHeldItems(game);
    frame();
    return game;
}

void SessionKit::endGame() {
    if (!game) return;
    gameSession().runningSession = nullptr;
    game->removeAndDeleteLater();
    game = nullptr;
    // The game is only queued for deletion above; this frame gives the queue its turn. Calling
    // `endGame` with no game does nothing.
    frame();
}

void SessionKit::reloadProfile() {
    // Saves directly instead of through `recordSave`, so this does not raise `saves`.
    // `readSavedProfile` leaves this step out and so drops whatever was not yet saved.
    saveProfile();
    resetGameState();
    EXPECT_TRUE(loadProfile(kProfile, false));
}

void SessionKit::readSavedProfile() {
    resetGameState();
    EXPECT_TRUE(loadProfile(kProfile, false));
}

void SessionKit::exitProgram() {
    // The child is forked from this thread alone: the texture loaders stop
    // while it is made and start again after.
    const Array<TextureLoader*>& loaders = driver->platform.getTextureLoaders();
    // A fork copies only the calling thread, so a lock held by a loader at that moment would stay
    // locked in the child.
    for (TextureLoader* loader : loaders) loader->stop();
    ChildProcess child = ChildProcess::fork([this] {
        if (main) main->shutdown();
    });
    for (TextureLoader* loader : loaders) loader->start();
    EXPECT_TRUE(child.finish());
    EXPECT_EQ(child.exitCode(), 0) << child.output();
    // The child's shutdown changed only its own memory. What it saved reaches this process through
    // the files, so the game here is ended and the profile read back.
    endGame();
    readSavedProfile();
}

int32_t SessionKit::run(const std::string& actions, XMLEntity* scope) {
    std::unique_ptr<XML> list = tables.parse(actions);
    EXPECT_TRUE(list) << actions;
    if (!scope) scope = gameSession().currentScreen;
    // 0 is also the result when the text does not parse or there is no scope; only the parse
    // failure fails the test here. The parsed list is freed on return.
    return list && scope ? evaluateActions(scope, list.get(), 0) : 0;
}

XMLEntity* SessionKit::entity(const char* element, const char* id) {
    XMLEntity* found = gameSession().currentScreen ? findEntity(gameSession().currentScreen, element, id) : nullptr;
    EXPECT_TRUE(found) << "no " << element << " " << id;
    return found;
}

// All stepping in this file passes through here, so `beginFrame` and `endFrame` surround the
// pointer helpers' frames too.
void SessionKit::frame(uint32_t ms) {
    beginFrame();
    driver->frame(ms);
    endFrame();
}

void SessionKit::wait(uint32_t ms) {
    // Steps of at most 100 ms: 250 runs frames of 100, 100 and 50. A wait of 0 runs none.
    for (uint32_t passed = 0; passed < ms; passed += 100) frame(std::min<uint32_t>(100, ms - passed));
}

// Each name is searched at any depth below the previous match, so a path may skip levels. For
// "lever/over" the slash is at 5, so the second search starts at 6; its end is 10, `start` becomes
// 11 and the loop stops. A name not found ends it with null.
DisplayObject* SessionKit::findPath(DisplayObject* root, const std::string& path) {
    DisplayObject* at = root;
    size_t start = 0;
    while (at && start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        at = findNamed(at->asContainer(), path.substr(start, end - start));
        start = end + 1;
    }
    return at;
}

DisplayObject* SessionKit::find(const std::string& path) {
    DisplayObject* at = findPath(game, path);
    EXPECT_TRUE(at) << "nothing at " << path;
    return at;
}

void SessionKit::at(const std::string& path) {
    if (DisplayObject* object = find(path)) at(object);
}

void SessionKit::at(DisplayObject* object) {
    const Rect& r = object->screenRect;
    // The centre of the object: x 100 and width 40 put the pointer at 120.
    driver->movePointer(r.x + r.width / 2, r.y + r.height / 2);
    // The frame finds what the pointer is over.
    frame();
}

void SessionKit::moveTo(const std::string& path) { at(path); }

void SessionKit::press(const std::string& path) {
    at(path);
    driver->press();
}

void SessionKit::release(const std::string& path) {
    at(path);
    driver->release();
    frame();
}

void SessionKit::click(const std::string& path) {
    press(path);
    // No frame runs between press and release, unlike in `drag`.
    driver->release();
    frame();
}

void SessionKit::clickOn(DisplayObject* object) {
    if (!object) return;
    at(object);
    driver->press();
    driver->release();
    frame();
}

void SessionKit::drag(const std::string& from, const std::string& to) {
    press(from);
    DisplayObject* target = find(to);
    if (!target) return;
    Point start = getPointerPosition();
    const Rect& r = target->screenRect;
    // Worked out once, so a target that moves during the drag is not followed.
    Point end{r.x + r.width / 2, r.y + r.height / 2};
    constexpr int kSteps = 4;
    for (int i = 1; i <= kSteps; ++i) {
        // Starts at a quarter, as the pointer is already at `start`: from x 100 to 180 it stops at
        // 120, 140, 160 and 180, with a frame at each so the game sees the movement.
        float f = static_cast<float>(i) / kSteps;
        driver->movePointer(start.x + (end.x - start.x) * f, start.y + (end.y - start.y) * f);
        frame();
    }
    driver->release();
    frame();
}

Lines SessionKit::sounds() const {
    Lines out;
    for (const std::string& line : audio.played)
        if (line.rfind("sound ", 0) == 0) out.push_back(line.substr(6));
    return out;
}

Lines SessionKit::music() const {
    Lines out;
    for (const std::string& line : audio.played)
        if (line.rfind("music ", 0) == 0) out.push_back(line.substr(6));
    return out;
}

Lines SessionKit::cursorNames() const {
    Lines out;
    for (const std::string& name : driver->platform.cursors) out.push_back(withoutSuffix(name, ".ani"));
    return out;
}

// An empty result means no message, a message without a field, or an empty text.
std::string SessionKit::shownMessage() const {
    MessageEntity* box = gameSession().currentMessage.get();
    TextField* field = box ? box->textField.get() : nullptr;
    return field ? text(field->getText()) : "";
}

void SessionKit::clearRecords() {
    // `audio.files` is kept: ids already given out index it, and clearing it would make them refer
    // to other files.
    audio.played.clear();
    audio.controls.clear();
    driver->platform.cursors.clear();
    messageBoxes.clear();
    saves = 0;
    log.clear();
}

void SessionKit::expectNothingLeft() {
    if (game) {
        // These read the game's own counters, so they must run before `endGame` lets go of it.
        EXPECT_EQ(game->inputLockDepth, 0) << "the game's input is still locked";
        EXPECT_EQ(game->pendingOperations, 0u) << "scripted operations are still pending";
        EXPECT_EQ(game->liveHolds(HoldKind::cinematicEntry), 0) << "cinematic mode is still entered";
    }
    endGame();
    if (cursor) {
        gameSession().cursorObject = nullptr;
        cursor.reset();
    }
    if (main) {
        // Counted once the game and cursor are gone, so neither's own listeners are still expected
        // here.
        EXPECT_EQ(main->totalListenerCount(), 0) << "listeners are left on Main";
    }
}

void SessionKit::recordMessageBox(const String& text, const String& caption) {
    if (current) current->messageBoxes.push_back(std::string(text.c_str()) + " | " + caption.c_str());
}

void SessionKit::recordSave() {
    if (current) ++current->saves;
    // Still writes the real file, so `readSavedProfile` finds what the game saved.
    saveProfile();
}

}  // namespace QV::test
