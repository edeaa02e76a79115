/*
 * Builds the guide's screen from its art and its XML, then redraws it for whichever page
 * `pageIndex` names. A page change runs through `setPage`, which stores the index, refreshes the
 * number and arrows, and has `showPage` clear the old page before placing texts and then pictures.
 * Texts go into the placeholders of the page's clip where these exist, and otherwise into fields
 * stacked down the page. `build` has to come first, since the other methods work on the art
 * handles and page list it fills. Objects made for one page are tracked in `textItems` and
 * `pictures` so that the next change can remove them.
 */
#include "game/session/Guide.h"

#include "engine/core/DebugLog.h"
#include "engine/display/Bitmap.h"
#include "engine/display/ChildLookup.h"
#include "engine/display/DeletionQueue.h"
#include "engine/display/EventTypes.h"
#include "engine/display/Graphics.h"
#include "engine/display/PartLooks.h"
#include "engine/display/Sprite.h"
#include "engine/display/TextField.h"
#include "engine/display/Tween.h"
#include "game/app/MarkerText.h"
#include "game/app/StringTable.h"
#include "game/session/Cursor.h"
#include "game/session/CustomInventory.h"
#include "game/session/Game.h"
#include "game/session/SessionArt.h"

namespace {

constexpr const char* kGuideArt = "data/swf/GUI_Guide.qvf";
constexpr const char* kGuideFile = "data//xml//guide.xml";
constexpr const char* kPictureFolder = "data//images//guide//";
constexpr float kGuideTextX = 160.0f;
constexpr float kGuideTextWidth = 750.0f;
// Text from x 160 then ends at 660, just left of the picture column, which begins at 864 - 200 =
// 664 at its widest.
constexpr float kTextWidthBesidePictures = 500.0f;
constexpr float kListTop = 160.0f;
constexpr float kGap = 5.0f;
constexpr float kPictureRight = 864.0f;
constexpr float kPictureMaxWidth = 200.0f;
constexpr float kZoomWidth = 800.0f;
const float kGuideWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};

// Normal and roll-over looks of a guide button.
void setButtonLook(QV::DisplayObject* button, bool over) {
    // A "text_tag" that is not a text field keeps its colour; only the three state children are
    // switched then.
    if (auto* tag = dynamic_cast<QV::TextField*>(QV::childOf(button, "text_tag")))
        over ? tag->setColor(0.0f, 0.0f, 0.0f, 1.0f) : tag->setColor(1.0f, 1.0f, 1.0f, 1.0f);
    QV::setShown(QV::childOf(button, "over"), over);
    QV::setShown(QV::childOf(button, "default"), !over);
    QV::setShown(QV::childOf(button, "down"), false);
}

// The alpha belongs to the fill, not to the sprite, so fading a parent layer multiplies with it
// instead of replacing it.
QV::Sprite* blackLayer(float alpha) {
    auto* layer = new QV::Sprite();
    layer->graphics.get()->beginFill(0.0f, 0.0f, 0.0f, 1.0f, alpha);
    layer->graphics.get()->drawRect(0.0f, 0.0f, 1024.0f, 768.0f);
    return layer;
}

// Handles whose object has already gone are skipped. The rest leave the display at once but are
// deleted later, because a page change usually starts inside a mouse event.
void removeAll(QV::Array<QV::Handle<QV::DisplayObject>>& objects) {
    for (const QV::Handle<QV::DisplayObject>& h : objects) {
        if (QV::DisplayObject* o = h.get()) {
            o->removeFromParent();
            QV::deleteLater(o);
        }
    }
    objects.clear();
}

}  // namespace

Guide::Guide() { name = "guide"; }

// The art, the page's texts and pictures go with the children.
Guide::~Guide() { removeZoom(); }

// The order matters: the art must be in place before a page can be drawn into it, and the pages
// must be loaded before the forward button can be judged against their count.
void Guide::build() {
    QV::Sprite* underlay = blackLayer(1.0f);
    underlay->name = "underlay";
    addChild(underlay);

    QV::DisplayObject* art = loadArt(kGuideArt);
    guideArt = QV::containerOf(art);
    // Art that is not a container cannot be used here and has no parent to own it, so it is queued
    // for deletion.
    if (art && !guideArt) QV::deleteLater(art);
    if (QV::DisplayObjectContainer* a = guideArt.get()) {
        addChild(a);
        QV::DisplayObject* front = a->getChildByName("base_default", true);
        // The front piece lies above the pictures and the zoom layer, which need their clicks, so
        // it is disabled.
        if (front) front->setEnabled(false, false);

        if (QV::DisplayObject* number = a->getChildByName("page_number", true)) {
            // Taken out of its place in the art and put back directly behind the front piece,
            // where the page's own objects are added later.
            a->removeChild(number);
            insertBehindFront(number);
            if (QV::TextField* field =
                    createMarkerText(number, "GUI_PAGE", "Main", 0.0f, 0.0f, false, "center", 1.0f, kGuideWhite)) {
                field->setText(getString("GUI_PAGE").concat("1"));
                field->setColor(1.0f, 1.0f, 1.0f, 1.0f);
                pageNumberText = field;
            }
        }
        backButton = a->getChildByName("nav_back", true);
        forwardButton = a->getChildByName("nav_forward", true);
        homeButton = a->getChildByName("nav_home", true);
        if (QV::TextField* home =
                createMarkerText(homeButton.get(), "GUI_HOME", "Main", 0.0f, 0.0f, false, "center", 1.0f, kGuideWhite))
            home->setColor(1.0f, 1.0f, 1.0f, 1.0f);
        closeButton = a->getChildByName("close", true);

        // Buttons the art lacks are skipped. Close reacts to the press itself, while the three
        // navigation buttons wait for a full click.
        for (QV::DisplayObject* button : {closeButton.get(), backButton.get(), forwardButton.get(), homeButton.get()}) {
            if (!button) continue;
            listening.add(button, QV::EVENT_ROLL_OVER, this, &Guide::onButtonOver);
            listening.add(button, QV::EVENT_ROLL_OUT, this, &Guide::onButtonOut);
            if (button == closeButton.get())
                listening.add(button, QV::EVENT_MOUSE_DOWN, this, &Guide::onCloseDown);
            else
                listening.add(button, QV::EVENT_CLICK, this, &Guide::onNavigationClick);
            setButtonLook(button, false);
        }
    }
    loadPages();
    updatePageNumber();
    showPage();
}

// Flattens the chapters into one list. The contents take index 0, so chapters of 3 and 2 pages
// start at 1 and 4 and give 6 pages in all. If the file does not load, the lists stay as they
// were.
void Guide::loadPages() {
    std::unique_ptr<QV::XML> root(QV::XML::load(kGuideFile));
    if (!root) return;
    pages.clear();
    chapterStarts.clear();
    // Pushed even when there is no "toc", to keep index 0 for the contents; `showPage` checks for
    // the empty slot.
    pages.push(std::unique_ptr<QV::XML>(root->getChild("toc")));
    for (QV::XML* chapter : root->getChildrenByName("chapter")) {
        // The lookup hands over ownership of the elements, so each chapter is freed after its
        // pages have been moved into `pages`.
        std::unique_ptr<QV::XML> owned(chapter);
        // Recorded before the chapter's pages are added, so it is the index of the first of them.
        chapterStarts.push(pages.count());
        for (QV::XML* page : owned->getChildrenByName("page")) pages.push(std::unique_ptr<QV::XML>(page));
    }
}

// The index counts from 0 and the text from 1: index 5 of 6 pages reads 6 and hides the forward
// button. If the art or either arrow is missing, the number is left alone too.
void Guide::updatePageNumber() {
    if (!guideArt || !backButton || !forwardButton) return;
    if (QV::TextField* field = pageNumberText.get()) field->setText(getString("GUI_PAGE").concatInt(pageIndex + 1));
    QV::setShown(backButton.get(), pageIndex > 0);
    QV::setShown(forwardButton.get(), pageIndex + 1 < pageCount());
}

// Clips are named by the zero-based index, so index 3 looks for "page3" inside "pages". The result
// is null when that clip is missing or is no container.
QV::DisplayObjectContainer* Guide::pageClip(int32_t index) const {
    QV::DisplayObject* clip = QV::childOf(QV::childOf(guideArt.get(), "pages"), QV::String("page").concatInt(index));
    return QV::containerOf(clip);
}

void Guide::clearPage() {
    // Done before the clips are looked up, so the old texts and pictures go even when the art has
    // no "pages".
    removeAll(pictures);
    removeAll(textItems);
    QV::DisplayObject* all = QV::childOf(guideArt.get(), "pages");
    QV::DisplayObjectContainer* clips = QV::containerOf(all);
    if (!clips) return;
    const QV::String shown = QV::String("page").concatInt(pageIndex);
    for (int32_t i = 0; i < clips->children.count(); ++i) {
        QV::DisplayObject* clip = clips->getChildAt(i);
        if (!clip) continue;
        const bool current = clip->name.equals(shown);
        clip->visible = current ? 1 : 0;
        // Runs before `showTexts` fills the placeholders of this clip; the other way round it
        // would undo that work.
        if (current) hideMarkers(clip);
    }
}

void Guide::showPage() {
    clearPage();
    // A stored page from a longer guide (or a damaged profile) shows nothing.
    if (pageIndex < 0 || pageIndex >= pageCount() || !pages[pageIndex]) return;
    const QV::XML& page = *pages[pageIndex];
    // Fetched before the texts are placed, because their width depends on whether there are
    // pictures. `showPictures` only borrows the elements, and they are deleted here afterwards.
    QV::Array<QV::XML*> images = page.getChildrenByName("img");
    showTexts(page, pageClip(pageIndex), images.count() > 0);
    showPictures(images);
    for (QV::XML* image : images) delete image;
}

void Guide::showTexts(const QV::XML& page, QV::DisplayObjectContainer* clip, bool withPictures) {
    // Counts across all lists of the page: after a first list of three items, the second begins at
    // "li3". Items without a placeholder use up a number as well.
    int32_t counter = 0;
    for (int32_t i = 0; i < page.getChildCount(); ++i) {
        std::unique_ptr<QV::XML> list(page.getChildAt(i));
        if (!list || !list->getName().equals("ul")) continue;
        float cursorY = kListTop;
        for (QV::XML* item : list->getChildrenByName("li")) {
            std::unique_ptr<QV::XML> li(item);
            const QV::String placeholder = QV::String("li").concatInt(counter++);
            const QV::String id = li->getText();
            if (QV::DisplayObject* entry = QV::childOf(clip, placeholder)) {
                setMarkerText(entry, id, nullptr);
                // Only entries of the contents page act as links. Their click handler works from
                // the placeholder's name, not from the text shown.
                if (pageIndex == 0) {
                    listening.add(entry, QV::EVENT_ROLL_OVER, this, &Guide::onButtonOver);
                    listening.add(entry, QV::EVENT_ROLL_OUT, this, &Guide::onButtonOut);
                    listening.add(entry, QV::EVENT_CLICK, this, &Guide::onContentsClick);
                    QV::setShown(QV::childOf(entry, "over"), false);
                }
                continue;
            }
            // No placeholder in the art, so a field is made. Its width is fixed and its height
            // grows with the wrapped text, which is why the height is read for the next position
            // only after the text is set.
            auto* field = new QV::TextField();
            field->setTextFormat(QV::TextStyle("Main", 1.0f, 1.0f, 1.0f, 1.0f, 12.0f));
            field->wordWrap = true;
            field->autoSize = true;
            field->width = withPictures ? kTextWidthBesidePictures : kGuideTextWidth;
            field->setText(getString(id));
            field->setColor(1.0f, 1.0f, 1.0f, 1.0f);
            field->setPosition(kGuideTextX, cursorY);
            field->setEnabled(false, false);
            insertBehindFront(field);
            textItems.push(QV::Handle<QV::DisplayObject>(field));
            cursorY += field->getHeight() + kGap;
        }
    }
}

void Guide::showPictures(const QV::Array<QV::XML*>& images) {
    const int32_t n = images.count();
    float cursorY = kListTop;
    for (QV::XML* image : images) {
        QV::DisplayObject* picture = loadArt(QV::String(kPictureFolder).concat(image->getAttribute("src")));
        if (!picture) continue;
        const float width = picture->getWidth();
        // A picture without width cannot be scaled into the column.
        if (!(width > 0.0f)) {
            debugLog(QV::String("Guide picture without width: ").concat(image->getAttribute("src")).c_str());
            QV::deleteLater(picture);
            continue;
        }
        // The pictures share 600 pixels less a gap of 5 each, in whole pixels: three get 585 / 3 =
        // 195 wide. Two would get 295, so the cap applies, and one 400 wide is scaled by 0.5 and
        // placed at x 664. The count cannot be zero inside the loop; it includes pictures that
        // failed to load.
        float s = static_cast<float>((600 - 5 * n) / n) / width;
        if (width * s > kPictureMaxWidth) s = kPictureMaxWidth / width;
        const float height = picture->getHeight();
        picture->localMatrix.setScale(s);
        picture->setPosition(kPictureRight - width * s, cursorY);
        insertBehindFront(picture);
        pictures.push(QV::Handle<QV::DisplayObject>(picture));
        listening.add(picture, QV::EVENT_ROLL_OVER, this, &Guide::onPictureOver);
        listening.add(picture, QV::EVENT_ROLL_OUT, this, &Guide::onPictureOut);
        listening.add(picture, QV::EVENT_CLICK, this, &Guide::onPictureClick);
        cursorY += height * s + kGap;
    }
}

// Inserting at the front piece's index pushes that piece up by one, so later objects cover earlier
// ones but stay under it. Without the art the object joins the guide itself, and without a front
// piece it goes on top of the art.
void Guide::insertBehindFront(QV::DisplayObject* object) {
    QV::DisplayObjectContainer* a = guideArt.get();
    if (!a) {
        addChild(object);
        return;
    }
    const int32_t front = a->getChildIndex(a->getChildByName("base_default", true));
    if (front < 0)
        a->addChild(object);
    else
        a->addChildAt(object, front);
}

// Does no range check of its own; `goBack`, `goForward` and `openChapterOf` check first, and
// `showPage` draws nothing for an index outside the list.
void Guide::setPage(int32_t index) {
    pageIndex = index;
    updatePageNumber();
    showPage();
}

void Guide::goBack() {
    if (pageIndex > 0) setPage(pageIndex - 1);
}

void Guide::goForward() {
    if (pageIndex + 1 < pageCount()) setPage(pageIndex + 1);
}

void Guide::goHome() { setPage(0); }

// The last character is the chapter, counted from 0: with starts 1, 4 and 6, "li2" opens page 6.
// Names shorter than two characters, names not ending in a digit and chapters not in the list are
// ignored.
void Guide::openChapterOf(const QV::String& entryName) {
    const std::string n(entryName.c_str());
    if (n.size() < 2) return;
    const char last = n.back();
    if (last < '0' || last > '9') return;
    const int32_t chapter = last - '0';
    if (chapter < chapterStarts.count()) setPage(chapterStarts[chapter]);
}

void Guide::removeZoom() {
    if (QV::DisplayObjectContainer* z = zoom.get()) {
        // The fade-in may still be running, and it must not go on changing a layer that is being
        // removed.
        QV::killTweensOf(z);
        z->removeAndDeleteLater();
    }
    zoom = nullptr;
}

void Guide::enlarge(QV::DisplayObject* picture) {
    auto* bitmap = dynamic_cast<QV::Bitmap*>(picture);
    // Comes before the checks, so asking to enlarge something that is not a bitmap still closes
    // the current zoom.
    removeZoom();
    if (!bitmap) return;
    const float width = bitmap->getWidth();
    if (!(width > 0.0f)) return;
    auto* layer = new QV::DisplayObjectContainer();
    layer->name = "zoom";
    layer->addChild(blackLayer(0.3f));
    QV::Bitmap* copy = bitmap->clone();
    // A picture 400 wide gets a factor of 2. The copy starts from a fresh matrix, so its scale and
    // place on the page do not count, and is centred on 512, 384, the middle of the 1024 by 768
    // sheet.
    const float k = kZoomWidth / width;
    copy->localMatrix = QV::Matrix();
    copy->localMatrix.setScale(k);
    copy->setPosition(512.0f - width * k / 2.0f, 384.0f - bitmap->getHeight() * k / 2.0f);
    layer->addChild(copy);
    insertBehindFront(layer);
    zoom = layer;
    // The whole layer fades from 0 to 1, while the black sheet inside it stays at 0.3 of that.
    layer->alpha = 0.0f;
    QV::tweenTo(layer, 0.2f, QV::TWEEN_ALPHA, 1.0f);
    listening.add(layer, QV::EVENT_CLICK, this, &Guide::onZoomClick);
}

void Guide::onButtonOver(QV::Event* event) { setButtonLook(event->target, true); }

void Guide::onButtonOut(QV::Event* event) { setButtonLook(event->target, false); }

void Guide::onNavigationClick(QV::Event* event) {
    if (event->target == backButton.get())
        goBack();
    else if (event->target == forwardButton.get())
        goForward();
    else if (event->target == homeButton.get())
        goHome();
}

void Guide::onContentsClick(QV::Event* event) { openChapterOf(event->target->name); }

void Guide::onCloseDown(QV::Event* event) {
    QV::setShown(QV::childOf(event->target, "down"), true);
    QV::setShown(QV::childOf(event->target, "default"), false);
    // The closer may take the guide away, so nothing of the guide is touched after the call. With
    // neither a closer nor a HUD, the guide stays open and only a message is logged.
    if (closer) {
        closer(this);
        return;
    }
    CustomInventory* hud = currentGame() ? currentGame()->hud : nullptr;
    if (!hud) {
        debugLog("ERROR: Unable to find inventory.");
        return;
    }
    hud->closeGuide(this);
}

void Guide::onPictureOver(QV::Event*) { setCursorNamed("spyglass"); }

void Guide::onPictureOut(QV::Event*) { setCursorNamed("default"); }

void Guide::onPictureClick(QV::Event* event) { enlarge(event->target); }

void Guide::onZoomClick(QV::Event*) { removeZoom(); }
