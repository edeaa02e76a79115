/*
 * Holds what the pages of the book share: finding their clip, showing it with background and
 * title, sorting its children into entries and reporting how a saved copy went. attach() has to
 * come first, since the other steps work on the clip it finds. A page's show() then calls open()
 * and passes the clip's children through entryOf().
 */
#include "game/frontend/BonusPage.h"

#include "engine/display/OverChild.h"
#include "engine/display/ChildLookup.h"
#include "engine/display/TextField.h"
#include "game/app/GameState.h"
#include "game/app/MarkerText.h"
#include "game/frontend/BonusContent.h"
#include "game/frontend/SavedCopy.h"

namespace {

// Every laid-out character of the title white.
void whiten(QV::DisplayObject* clip) {
    // Colours the text_tag that is there at the time, so callers set the text first.
    QV::DisplayObjectContainer* container = QV::containerOf(clip);
    if (auto* text = dynamic_cast<QV::TextField*>(QV::childOf(container, "text_tag")))
        text->setColor(1.0f, 1.0f, 1.0f, 1.0f);
}

}  // namespace

void wireBonusButton(QV::DisplayObject* button, QV::ListenerRegistration& listening, const QV::Listener& click) {
    // menuButton() passes on whatever labelledButton() found, null included.
    if (!button) return;
    listening.add(button, QV::EVENT_CLICK, click);
    QV::wireOverChild(button);
}

BonusPage::BonusPage(const char* clipName) : clipName(clipName) {}

void BonusPage::attach(QV::DisplayObjectContainer* newBook) {
    // The list of entries is left as it was; clearEntries() empties it.
    book = newBook;
    clip = book ? QV::childContainer(book, clipName) : nullptr;
    if (clip) clip->visible = 0;
}

void BonusPage::open(const char* background, const char* title, bool whiteTitle) {
    // The background belongs to the book, not to the clip, so it can show even when the page's
    // clip is missing. Pages test clip again after open() for that case.
    if (QV::DisplayObject* back = QV::childOf(book, background)) back->visible = 1;
    if (!clip) return;
    clip->visible = 1;
    clip->setEnabled(true, false);
    setMarkerText(clip, title, nullptr);
    if (whiteTitle) whiten(clip);
}

QV::DisplayObjectContainer* BonusPage::labelledButton(const char* name, const char* label) {
    QV::DisplayObjectContainer* button = QV::childContainer(clip, name);
    if (!button) return nullptr;
    setMarkerText(button, label, nullptr);
    whiten(button);
    QV::setOverVisible(button, false);
    return button;
}

QV::DisplayObjectContainer* BonusPage::entryOf(QV::DisplayObject* child, const char* kind) {
    if (!child) return nullptr;
    // The kind may stand anywhere in the name, but marker rules the child out even then: ho_1
    // passes, ho_1_marker does not.
    if (child->name.indexOf(kind) < 0 || child->name.indexOf("marker") >= 0) {
        child->setEnabled(false, false);
        return nullptr;
    }
    return child->asContainer();
}

void BonusPage::showLock(QV::DisplayObjectContainer* entry) {
    QV::String markerName = entry->name.concat("_marker");
    int32_t length = entry->name.length();
    // The lock's name ends in the tail of the entry's, which starts three characters from the end,
    // or at 0 for a shorter name: ho_10 has length 5, so its tail starts at index 2.
    QV::String lockName = QV::String("lock").concat(entry->name.substring(length > 3 ? length - 3 : 0, 3));
    if (getVariable("END_OF_HL_G").equals("true")) {
        if (QV::DisplayObject* marker = entry->getChildByName(markerName, true)) marker->visible = 0;
        if (QV::DisplayObject* lock = entry->getChildByName(lockName, true)) lock->visible = 0;
    } else {
        setMarkerText(entry, "GUI_LX_LOCKED", nullptr);
    }
}

void BonusPage::saveCopy(BonusContent& hub, const QV::String& source, const QV::String& folder, const QV::String& base,
                         const char* extension, const char* savedMessage) {
    // Callers choose only the success text; the other two outcomes have fixed messages.
    switch (saveUserCopy(source, folder, base, extension)) {
        case CopyResult::saved:
            hub.showMessage("GUI_CONFIRM_HEADER", savedMessage);
            break;
        case CopyResult::exists:
            hub.showMessage("GUI_CONFIRM_HEADER", "GUI_LX_FILE_EXISTS");
            break;
        case CopyResult::failed:
            hub.showMessage("GUI_CONFIRM_HEADER", "GUI_LX_SAVE_FAILED");
            break;
    }
}
