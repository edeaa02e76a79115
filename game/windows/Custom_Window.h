#pragma once

#include "engine/core/Handle.h"
#include "engine/core/String.h"
#include "engine/display/DisplayObjectContainer.h"
#include "engine/display/Event.h"
#include "engine/display/EventTypes.h"
#include "engine/display/ListenerRegistration.h"
#include "engine/display/Sprite.h"
#include "game/session/GameHold.h"
#include "game/session/SpriteLabels.h"

class MessageEntity;
class WindowEntity;

namespace QV::test {
// The puzzle kit's reader of what a window puzzle keeps to itself.
struct PuzzleState;
}  // namespace QV::test

// The shared roll-over and roll-out listeners of puzzle parts.
void setSpyglassCursor(QV::Event* event);
void setHandCursor(QV::Event* event);
void setDefaultCursor(QV::Event* event);

// The puzzle inside a close-up window. It lives while its window is open:
// built by the window from the window-puzzle registry once the content clip
// exists, deleted by the window when it closes. It never owns the window's
// art; what must outlast it is kept in game variables.
class Custom_Window : public QV::HandleSupported {
public:
    // Takes the window's content clip.
    explicit Custom_Window(WindowEntity* window);
    // Gives back the input lock it holds, cancels its delayed calls, deletes
    // its message box and queues the content clip for deletion.
    ~Custom_Window() override;
    Custom_Window(const Custom_Window&) = delete;
    Custom_Window& operator=(const Custom_Window&) = delete;

    // Deletes the warning box, when there is one.
    virtual void closeMessage();

    // The hosting window; not owned.
    WindowEntity* window = nullptr;
    // The warning box, made on the first warning; owned.
    MessageEntity* message = nullptr;
    QV::DisplayObjectContainer* content = nullptr;

private:
    void onPieceCarried(QV::Event* event);
    void onPieceLetGo(QV::Event* event);

    // The layer under the art, a child of the content once a piece can be carried.
    QV::Handle<QV::Sprite> dropCatcher;

protected:
    // Every child of the content ignores the mouse, the content itself does not.
    void disableContentChildren();
    // The content's part of that exact name, or null.
    QV::DisplayObjectContainer* part(const char* name) const;
    // The content's animated part of that exact name, or null.
    QV::Sprite* spritePart(const char* name) const;
    // The warning box with the localised text of the key; one box for every warning.
    void showWarning(const QV::String& key);
    // One level of the game's input lock, taken once and given back once: a
    // window closed meanwhile gives back only what its puzzle took.
    void lockInput();
    void releaseInput() { inputLock.release(); }
    bool holdsInputLock() const { return inputLock.held(); }
    // Takes one of the item from the HUD inventory as used up.
    static void useUpItem(const QV::String& itemId);
    // Shows or hides the content's part of that name, when there is one.
    void showPart(const char* name, bool visible) const;
    // How many of the item the HUD inventory holds; 0 without one.
    static int32_t heldCount(const QV::String& itemId);
    // The item in the player's hand is this one.
    static bool holding(const char* itemId);
    // A draggable piece let go off every target stays in the close-up: while
    // it is carried, an invisible layer under the art takes the drop, which
    // would otherwise land on the dim layer around the window and close it.
    void catchMissedDrops(QV::DisplayObject* piece);

    // The puzzle's listeners; taken off when it goes.
    QV::ListenerRegistration listeners;

private:
    GameHold inputLock;
};

// The inline form of running a section: in every block of the current
// location, the first section whose id is exactly the text. Answers how many ran.
int32_t runBlockSections(const QV::String& sectionId);

// A puzzle part that answers the pointer: the handler on the event, the
// roll-over cursor, and the default cursor on roll-out, registered with the
// puzzle's listeners. Null parts are skipped.
template <class P, class E>
void listenTo(QV::ListenerRegistration& listeners, QV::DisplayObject* part, int32_t type, P* puzzle,
              void (P::*handler)(E*), void (*rollOver)(QV::Event*) = &setHandCursor) {
    if (!part) return;
    listeners.add(part, type, puzzle, handler);
    listeners.addFunction(part, QV::EVENT_ROLL_OVER, rollOver);
    listeners.addFunction(part, QV::EVENT_ROLL_OUT, &setDefaultCursor);
}

template <class P, class E>
void stopListeningTo(QV::ListenerRegistration& listeners, QV::DisplayObject* part, int32_t type, P* puzzle,
                     void (P::*handler)(E*), void (*rollOver)(QV::Event*) = &setHandCursor) {
    if (!part) return;
    listeners.remove(part, type, puzzle, handler);
    listeners.removeFunction(part, QV::EVENT_ROLL_OVER, rollOver);
    listeners.removeFunction(part, QV::EVENT_ROLL_OUT, &setDefaultCursor);
}
