#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/core/String.h"
#include "engine/display/DisplayObjectContainer.h"
#include "engine/display/Event.h"
#include "engine/display/ListenerRegistration.h"
#include "engine/display/Sprite.h"
#include "game/app/GameSession.h"
#include "game/minigames/PuzzlePieces.h"
#include "game/session/GameHold.h"
#include "game/session/SpriteLabels.h"

class MessageEntity;
class Minigame;
class MinigameEntity;

namespace QV::test {
// The puzzle kit's reader of what a puzzle keeps to itself.
struct PuzzleState;
}  // namespace QV::test

// The base of the puzzle minigames: what the host and the rest of the
// program ask of the running puzzle, and the helpers the puzzles share.
// A puzzle is built by its registry factory with its host, holds its art as
// its first child and keeps its lasting progress in "true"/"false" game
// variables, read back in its constructor.
class Minigame : public QV::DisplayObjectContainer {
public:
    explicit Minigame(MinigameEntity* host);
    ~Minigame() override;

    // The puzzle is solved: its own closing steps, then the report to the
    // host, which tears the puzzle down. Nothing may touch the puzzle after.
    virtual bool win() = 0;
    // True once the pieces the puzzle needs are in place; polled every frame.
    virtual bool isReady() = 0;
    // The string-table key of the current hint.
    virtual void getHintKey(QV::String& key) = 0;
    // Skips the puzzle; by default it wins it.
    virtual void skip() { win(); }

    // A listener body that wins the puzzle, for closing animations, delayed
    // calls and clicks.
    void onWinEvent(QV::Event* event);

    MinigameEntity* getHost() const { return host; }
    // Still the running puzzle: false once its host has torn it down, while it
    // waits for deletion and a tween or a frame may still call it.
    bool running() const { return gameSession().currentMinigame == this; }

protected:
    // Loads the puzzle's art as `artClip` and adds it as the first child;
    // null (logged) when the file has none.
    QV::DisplayObjectContainer* loadArtClip(const QV::String& path);
    // A direct child of the art by its exact name; null when absent.
    QV::DisplayObject* part(const char* name) const;
    QV::DisplayObjectContainer* containerPart(const char* name) const;
    QV::Sprite* spritePart(const char* name) const;
    // Shows or hides the object's child of that name, when there is one.
    static void showChild(QV::DisplayObject* parent, const char* name, bool shown);
    static void playEffect(const char* file, const char* group);
    static void setCursor(const char* name);
    // The item in the player's hand is this one.
    static bool holding(const char* itemId);
    // How many of the item the HUD holds; 0, logged, without a HUD.
    static int32_t heldCount(const char* itemId);

    // An inventory piece handed over at a drop area: the held item must be
    // `itemId` (else the warning key shows and false); with `copies` above 1
    // the player must hold that many, else nothing happens. The item leaves
    // the inventory, once per copy, counted as used, and the variable becomes
    // "true". True when the piece was taken.
    bool takePiece(const char* itemId, const char* variable, const char* warningKey, int32_t copies = 1);
    // The "warning" message box with the key's text, made on first use.
    void showWarning(const QV::String& key);
    // The piece of the list whose item is held, taken as `takePiece` takes
    // one; null (with the warning) when the held item is none of them.
    const PuzzlePiece* takeOneOf(std::span<const PuzzlePiece> pieces, const char* warningKey);
    // Whether the game variable reads "true".
    static bool isSet(const char* variable);
    // Whether it reads anything but "false", for flags only the puzzle itself
    // sets, which count once present.
    static bool notFalse(const char* variable);
    // The hint of a puzzle with two: one while its pieces are still missing,
    // the other once it is ready.
    void pickHintKey(QV::String& key, const char* missingKey, const char* readyKey);
    // The id of the item in the player's hand; "" when none.
    static QV::String heldItem();
    // One of the item leaves the HUD's inventory as used; logged without a HUD.
    static void useUpItem(const QV::String& itemId);

    // One level of the game's input lock, for an animation that must not be
    // interrupted; `releaseInput` gives one back (also as a tween's or a
    // delayed call's end). The levels still held when the puzzle goes are
    // given back then, and only those.
    void lockInput();
    void releaseInput();
    bool holdsInputLock() const;

    // The variant from the host's `src`: 1 to 4 for the base key followed by
    // "_1" to "_4", else -1.
    int32_t variantOf(const char* baseKey) const;
    // Whether the current location is the one bonus replays run on.
    static bool onReplayScreen();
    // A replay won: "puz_<replay>play_<variant>_completed" becomes "true".
    static void markReplayCompleted(int32_t replay, int32_t variant);
    // Writes the profile.
    static void saveGame();
    // Runs the current location's section of that number.
    static void runStorySection(int32_t number);

    MinigameEntity* host;
    QV::DisplayObjectContainer* artClip = nullptr;
    // The puzzle's listeners, on its parts and beyond; taken off when it goes.
    QV::ListenerRegistration listeners;
    std::unique_ptr<MessageEntity> warningMessage;

private:
    std::vector<GameHold> inputLock;
};

