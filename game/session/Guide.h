#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

#include "engine/core/Array.h"
#include "engine/core/Handle.h"
#include "engine/display/DisplayObjectContainer.h"
#include "engine/display/Event.h"
#include "engine/display/ListenerRegistration.h"
#include "engine/display/XML.h"
#include "game/app/PersistentInt.h"

namespace QV {
class TextField;
}

// The strategy guide: a book over the whole screen whose pages come from
// "data//xml//guide.xml", drawn over the page clips of "data/swf/GUI_Guide.qvf".
// Page 0 is the contents, whose entries open chapters. The page shown is
// kept in the profile, so a new guide opens where the last one was left.
// Whoever opens it builds it, adds it to its display and removes it when
// its close button asks.
class Guide : public QV::DisplayObjectContainer {
public:
    Guide();
    ~Guide() override;

    // The underlay, the art, the buttons and the pages; then shows pageIndex.
    void build();
    // "GUI_PAGE" and the page's number; back and forward only where they lead somewhere.
    void updatePageNumber();
    // Clears the last page and renders pageIndex.
    void showPage();
    // Removes the last page's texts and pictures and shows only its clip.
    void clearPage();

    // The navigation, as the buttons do it.
    void goBack();
    void goForward();
    void goHome();
    // The contents entry of that placeholder name opens its chapter.
    void openChapterOf(const QV::String& entryName);
    // Shows the picture enlarged over the page; a click on it takes it away.
    void enlarge(QV::DisplayObject* picture);

    int32_t pageCount() const { return pages.count(); }
    // Who takes the guide away when its close button asks; the running game's HUD when unset.
    void setCloser(std::function<void(Guide*)> closing) { closer = std::move(closing); }

    PersistentInt pageIndex{"GUIDE_PAGE_NUM", 0};
    QV::Handle<QV::DisplayObjectContainer> zoom;
    QV::Handle<QV::DisplayObjectContainer> guideArt;
    QV::Handle<QV::DisplayObject> backButton;
    QV::Handle<QV::DisplayObject> forwardButton;
    QV::Handle<QV::DisplayObject> homeButton;
    QV::Handle<QV::DisplayObject> closeButton;
    QV::Handle<QV::TextField> pageNumberText;
    QV::Array<QV::Handle<QV::DisplayObject>> textItems;
    QV::Array<QV::Handle<QV::DisplayObject>> pictures;
    // Every page in reading order: the contents, then each chapter's pages.
    QV::Array<std::unique_ptr<QV::XML>> pages;
    QV::Array<int32_t> chapterStarts;

private:
    void loadPages();
    void setPage(int32_t index);
    // Adds the object into the art just behind "base_default".
    void insertBehindFront(QV::DisplayObject* object);
    QV::DisplayObjectContainer* pageClip(int32_t index) const;
    void showTexts(const QV::XML& page, QV::DisplayObjectContainer* clip, bool withPictures);
    void showPictures(const QV::Array<QV::XML*>& images);
    void removeZoom();

    void onButtonOver(QV::Event* event);
    void onButtonOut(QV::Event* event);
    void onNavigationClick(QV::Event* event);
    void onContentsClick(QV::Event* event);
    void onCloseDown(QV::Event* event);
    void onPictureOver(QV::Event* event);
    void onPictureOut(QV::Event* event);
    void onPictureClick(QV::Event* event);
    void onZoomClick(QV::Event* event);

    std::function<void(Guide*)> closer;
    QV::ListenerRegistration listening;
};
