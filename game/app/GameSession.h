#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/ActiveInstance.h"
#include "engine/core/Array.h"
#include "engine/core/Handle.h"
#include "engine/core/PartStore.h"
#include "engine/core/String.h"

class Achievement;
class Application;
class Cursor;
class InventoryItem;
class MessageEntity;
class Minigame;
class NewHiddenObjectEntity;
class Screen;
class SessionServices;
struct GameState;

namespace QV {
class DisplayObject;
class DisplayObjectContainer;
}  // namespace QV

// What the running program keeps of its game between frames, apart from the
// engine's: the application object, the player's profile and options, the
// running game and its location, the cursor, the values the scene scripts
// share, and the ways out that a test replaces. The application object owns
// one; a test has one of its own, made before it and gone after it, which an
// application object made in the test uses.
//
// A session made is the running one until it goes (a later one hides it);
// code reaches the running one through `gameSession()`. The layers above
// this one keep state of their own types in it as parts (`part<T>()`).
class GameSession : public QV::ActiveInstance<GameSession> {
public:
    GameSession();
    ~GameSession();

    // A piece of state of a layer above this one, made empty on first use and
    // released with the session, the last made first.
    template <class T>
    T& part() {
        return parts.get<T>();
    }

    // The application object, null before it is made and after its shutdown.
    Application* application = nullptr;
    // Set by the application object's shutdown: no second one is made in this session.
    bool applicationShutDown = false;
    // The application object while it is the stage; null once the stage is removed.
    Application* stageRoot = nullptr;
    // The achievement panel, made at start-up.
    Achievement* achievementPanel = nullptr;
    // The language whose string table is loaded; "en" unless set.
    QV::String languageCode{"en"};
    // The distributor tag of this build; the more-games links open only for "Wrenfield".
    QV::String distributionTag{"Wrenfield"};

    // The store of what the player has done, saved with the profile; `gameState()` reaches it.
    std::unique_ptr<GameState> gameState;
    // The current profile's name as it stands; empty at start. `loadProfile` sets it too.
    QV::String currentProfile;
    // The player's options, kept beside the game state and saved with the profile.
    bool fullScreenOption = true;
    float soundVolumeOption = 0.5f;
    float musicVolumeOption = 0.5f;
    bool voiceOption = true;
    bool customCursorOption = true;
    bool animatedWindows = true;
    // Saved and loaded, read by nobody.
    bool reservedOption = true;
    // The journal's left-hand page.
    int32_t journalPage = 1;

    // Filled by the story graph's loader from the level file; the store only reads them.
    QV::Array<QV::String> storyIgnoredBlocks;
    QV::Array<QV::String> storyRequiredBlocks;
    // Raised by every item use; the cursor compares it to tell whether a click did anything.
    int32_t itemUseCount = 0;

    // The running game, null outside a game: the game installs itself when it
    // starts and clears it when it ends; `currentGame()` reads it as a Game.
    // Callers test for presence before every call.
    SessionServices* runningSession = nullptr;
    // The location shown, null between locations.
    Screen* currentScreen = nullptr;
    // The Game's "user area": the location's art, puzzles, window layers and
    // the objects scripts carry around live in it.
    QV::DisplayObjectContainer* userArea = nullptr;

    // The current cursor name: the id of the held item, "" when nothing is held.
    QV::String cursorName{""};
    // The inventory item being dragged, null when none.
    InventoryItem* dragItem = nullptr;
    // The pointer's position at the last mouse move, in stage pixels.
    float pointerX = 0.0f;
    float pointerY = 0.0f;
    // The program's cursor, null until the application makes it.
    Cursor* cursorObject = nullptr;

    // Script delays still running (scheduled, neither fired nor cancelled with
    // their scope); scene objects ignore clicks while it is above 0.
    int32_t pendingDelays = 0;
    // One-shot: when set, the cursor's next check after a click with a held
    // item leaves the held item alone (and clears the flag).
    bool keepHeldItem = false;
    // Raised by every message box shown; the cursor compares it to tell
    // whether a click with a held item did anything.
    int32_t messageShowCount = 0;

    // The message box shown now; empty when none.
    QV::Handle<MessageEntity> currentMessage;
    // The sparkle clips of the enabled states, from which the game picks one
    // to play now and then.
    QV::Array<QV::Handle<QV::DisplayObject>> sparkleClips;
    // The hidden-object level that is running, null when none.
    NewHiddenObjectEntity* currentHOLevel = nullptr;
    // The running puzzle, null when none runs.
    Minigame* currentMinigame = nullptr;

    // The program's loader of art files (".qvf") and images, null when it
    // cannot load one; the image loader (`loadArtFile`) while this is null.
    QV::DisplayObject* (*artLoader)(const QV::String& path) = nullptr;
    // The system's message box, with a text and a caption; the log's while this is null.
    void (*messageBoxShower)(const QV::String& text, const QV::String& caption) = nullptr;
    // Writes the current profile: `saveProfile`, unless a test has put its own in.
    void (*profileWriter)();
    // Where a load applies the stored volumes as soon as it reads them: the
    // sound facade, unless a test records them instead.
    void (*soundVolumeSetter)(float volume);
    void (*musicVolumeSetter)(float volume);

private:
    QV::PartStore parts;
};

// The running session; a program that runs parts of the game without an
// application object (a tool, a benchmark) gets one standing session, made
// on first use.
GameSession& gameSession();
