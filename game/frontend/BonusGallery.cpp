/*
 * Runs the gallery page: it collects the thumbnails present in the art, deals them out over five
 * slots, and loads the large picture of the one clicked. The list of entries and `numbers` grow
 * and empty together, so one index serves both. The large picture hangs in the book's own tree, so
 * a removal listener nulls the pointer when the picture is taken down from elsewhere.
 */
#include "game/frontend/BonusGallery.h"

#include "engine/core/ImageLoader.h"
#include "engine/display/ChildLookup.h"
#include "engine/display/DeletionQueue.h"
#include "engine/display/OverChild.h"
#include "engine/display/PartLooks.h"
#include "engine/display/TextField.h"
#include "game/app/MarkerText.h"

namespace {

constexpr int32_t kSlots = 5;
constexpr int32_t kLastPicture = 25;

}  // namespace

// Lets go of the pointer only; the picture itself stays in the tree and goes with the book.
void BonusGallery::forgetPicture() {
    if (picture) listening.remove(picture, QV::EVENT_REMOVED, this, &BonusGallery::onPictureRemoved);
    picture = nullptr;
}

void BonusGallery::clearEntries() {
    BonusPage::clearEntries();
    numbers.clear();
}

void BonusGallery::show() {
    open("bg_concept", "GUI_LX_GALLERY", false);
    if (!clip) return;
    QV::setMouse(clip->getChildByName("gallerytext_lang_", true), false);
    QV::DisplayObjectContainer* slots[kSlots] = {};
    for (int32_t i = 0; i < kSlots; ++i) {
        slots[i] = QV::childContainer(clip, QV::String("thumbnail_").concatInt(i + 1).c_str());
        if (slots[i]) slots[i]->setChildrenEnabled(false);
    }
    QV::DisplayObjectContainer* pictures = QV::childContainer(clip, "thumbnails");
    // Numbers missing from the art are skipped, so an entry's index can differ from its number:
    // without fullscreen_0, fullscreen_1 is entry 0 with number 1.
    for (int32_t j = 0; j <= kLastPicture && pictures; ++j) {
        QV::DisplayObject* thumbnail = pictures->getChildByName(QV::String("fullscreen_").concatInt(j), true);
        if (!thumbnail) continue;
        list(thumbnail);
        numbers.push_back(j);
        listening.add(thumbnail, QV::EVENT_CLICK, this, &BonusGallery::showPicture);
        listening.add(thumbnail, QV::EVENT_ROLL_OVER, this, &BonusGallery::onThumbnailOver);
        listening.add(thumbnail, QV::EVENT_ROLL_OUT, this, &BonusGallery::onThumbnailOut);
        // The first thumbnail found is opened at once through a made-up click, so the page does
        // not start without a large picture.
        if (entries().count() == 1) {
            QV::Event first(QV::EVENT_CLICK, thumbnail);
            showPicture(&first);
        }
    }
    for (int32_t k = 0; k < entries().count(); ++k) {
        // Entries share slots in turn: entry 7 goes to 7 % 5 = 2, which is thumbnail_3, as does
        // entry 2. The book's paging decides which of them shows.
        QV::DisplayObjectContainer* slot = slots[k % kSlots];
        if (!slot) continue;
        QV::DisplayObject* thumbnail = entries()[k];
        slot->addChild(thumbnail);
        for (const char* cover : {"over", "up"}) {
            QV::DisplayObject* part = slot->getChildByName(cover, true);
            if (!part) continue;
            // Adding the part again lifts it above the thumbnail; with its mouse input off, clicks
            // still reach the thumbnail below.
            QV::setMouse(part, false);
            slot->addChild(part);
        }
        QV::setOverVisible(slot, false);
        if (QV::DisplayObject* target = slot->getChildByName("target", true)) {
            // The target only marks a place, so it is hidden. A target at (10, 20) puts the
            // thumbnail at (79, 71.5).
            target->visible = 0;
            thumbnail->setPosition(target->localMatrix.tx + 69.0f, target->localMatrix.ty + 51.5f);
        }
    }
}

void BonusGallery::showPicture(QV::Event* event) {
    QV::DisplayObject* thumbnail = event ? event->target : nullptr;
    if (!thumbnail) return;
    QV::String path = QV::String("data/images/gallery/").concat(thumbnail->name).concat(".jpg");
    if (picture) {
        // The listener comes off first: otherwise the removal would call onPictureRemoved, which
        // nulls `picture` before it can be queued for deletion.
        listening.remove(picture, QV::EVENT_REMOVED, this, &BonusGallery::onPictureRemoved);
        picture->removeFromParent();
        QV::deleteLater(picture);
        picture = nullptr;
    }
    picture = QV::loadBitmap(path.c_str());
    // When the image cannot be loaded, the previous picture is already gone and the counter keeps
    // its old text.
    if (!picture) return;
    listening.add(picture, QV::EVENT_REMOVED, this, &BonusGallery::onPictureRemoved);
    // The page is the thumbnail's grandparent, reached through its slot, or through the
    // "thumbnails" container when show() opens the first picture before the slots are filled.
    QV::DisplayObjectContainer* slot = thumbnail->getParent();
    QV::DisplayObjectContainer* page = slot ? slot->getParent() : nullptr;
    if (!page) page = clip;
    if (page) page->addChild(picture);
    if (QV::DisplayObject* target = QV::childOf(page, "large_target"))
        picture->setPosition(target->localMatrix.tx - 5.0f, target->localMatrix.ty - 7.0f);

    int32_t number = 0;
    for (int32_t i = 0; i < entries().count(); ++i)
        if (entries()[i] == thumbnail) number = numbers[static_cast<size_t>(i)];
    QV::DisplayObjectContainer* counter = page ? QV::childContainer(page, "page") : nullptr;
    if (!counter) return;
    auto* text = dynamic_cast<QV::TextField*>(counter->getChildByName("text_tag", true));
    // The counter has no text field until setMarkerText makes one, so it is looked up again
    // afterwards.
    if (!text) {
        setMarkerText(counter, "", nullptr);
        text = dynamic_cast<QV::TextField*>(counter->getChildByName("text_tag", true));
    }
    if (!text) return;
    text->setColor(1.0f, 1.0f, 1.0f, 1.0f);
    // For fullscreen_3 this reads "3/25"; the total is the fixed highest number, not the count of
    // thumbnails found.
    text->setText(QV::String("").concatInt(number).concat("/").concatInt(kLastPicture));
    text->requestLayout();
}

void BonusGallery::onPictureRemoved(QV::Event*) { picture = nullptr; }

void BonusGallery::onThumbnailOver(QV::Event* event) {
    QV::DisplayObjectContainer* slot = event && event->target ? event->target->getParent() : nullptr;
    QV::DisplayObject* over = QV::childOf(slot, "over");
    if (!over) return;
    // Adding it again brings the highlight in front of the thumbnails in the slot.
    slot->addChild(over);
    over->visible = 1;
}

void BonusGallery::onThumbnailOut(QV::Event* event) {
    QV::DisplayObjectContainer* slot = event && event->target ? event->target->getParent() : nullptr;
    QV::setOverVisible(slot, false);
}
