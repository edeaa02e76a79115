#pragma once

#include <cstdint>

#include "engine/core/Array.h"
#include "engine/core/String.h"
#include "engine/display/DisplayObjectContainer.h"
#include "engine/display/Event.h"
#include "engine/display/EventTypes.h"
#include "engine/display/ListenerRegistration.h"
#include "engine/display/OverChild.h"
#include "game/frontend/FrontendArt.h"

// A button's click goes to the listener, and its "over" child follows the pointer.
void wireBonusButton(QV::DisplayObject* button, QV::ListenerRegistration& listening, const QV::Listener& click);
template <class C>
void wireBonusButton(QV::DisplayObject* button, QV::ListenerRegistration& listening, C* owner,
                     void (C::*click)(QV::Event*)) {
    wireBonusButton(button, listening, QV::Listener::member(owner, click));
}

class BonusContent;

// One page of the selection book (BonusBook), with what the pages share.
// Each book built hands every page its clip, hidden; the page the book
// switches to fills it and shows it. Pages with a list page through it with
// the book's arrows.
class BonusPage {
public:
    explicit BonusPage(const char* clipName);
    virtual ~BonusPage() = default;
    BonusPage(const BonusPage&) = delete;
    BonusPage& operator=(const BonusPage&) = delete;

    // The page's clip in a new book, hidden; null book: the book went.
    void attach(QV::DisplayObjectContainer* book);
    // Fills the clip and shows it with its background and title.
    virtual void show() = 0;
    // The entries the arrows page through, in page order; a new book lists its own.
    const QV::Array<QV::DisplayObject*>& entries() const { return listed; }
    virtual void clearEntries() { listed.clear(); }
    virtual int32_t entriesPerPage() const { return defaultEntriesPerPage; }
    static constexpr int32_t defaultEntriesPerPage = 6;
    bool isShown() const { return clip && clip->visible; }
    QV::DisplayObjectContainer* pageClip() const { return clip; }

protected:
    // The clip shown and enabled, with the book's background and the title, white or as drawn.
    void open(const char* background, const char* title, bool whiteTitle);
    // A labelled button of a page that leads to others, clicked into the owner (the book or the hub).
    template <class C>
    QV::DisplayObjectContainer* menuButton(const char* name, const char* label, C& owner,
                                           void (C::*click)(QV::Event*)) {
        QV::DisplayObjectContainer* button = labelledButton(name, label);
        wireBonusButton(button, listening, &owner, click);
        return button;
    }
    // The child as an entry of a list whose names hold the kind; markers and
    // other children are made blind to the mouse and answer null.
    static QV::DisplayObjectContainer* entryOf(QV::DisplayObject* child, const char* kind);
    // Locked replay entries say so on their marker; unlocked ones hide it and the lock.
    static void showLock(QV::DisplayObjectContainer* entry);
    // Copies the file into the user's folder under the localised name and says how it went in the hub.
    static void saveCopy(BonusContent& hub, const QV::String& source, const QV::String& folder, const QV::String& base,
                         const char* extension, const char* savedMessage);
    void list(QV::DisplayObject* entry) { listed.push(entry); }

    QV::DisplayObjectContainer* book = nullptr;
    QV::DisplayObjectContainer* clip = nullptr;

private:
    // The button's label white over its face, its "over" child hidden.
    QV::DisplayObjectContainer* labelledButton(const char* name, const char* label);

    const char* clipName;
    QV::Array<QV::DisplayObject*> listed;

protected:
    // The page's listeners, the book's and the hub's on the page's buttons among them.
    QV::ListenerRegistration listening;
};
