// The wallpaper and concept-art pages of the selection book.

#include "engine/core/DebugLog.h"
#include "engine/core/FileManager.h"
#include "engine/core/ImageLoader.h"
#include "engine/display/ChildLookup.h"
#include "engine/display/DeletionQueue.h"
#include "engine/display/EventTypes.h"
#include "engine/display/OverChild.h"
#include "engine/display/TextField.h"
#include "game/app/MarkerText.h"
#include "game/frontend/BonusContent.h"
#include "game/frontend/FrontendArt.h"
#include "game/frontend/SavedCopy.h"

namespace {

constexpr int32_t kSlots = 5;
constexpr int32_t kLastPicture = 25;

void mouseOff(QV::DisplayObject* object) {
    if (object) object->setEnabled(false, false);
}

}  // namespace

void BonusContent::saveCopy(const QV::String& source, const QV::String& folder, const QV::String& base,
                            const char* extension, const char* savedMessage) {
    switch (saveUserCopy(source, folder, base, extension)) {
        case CopyResult::saved:
            showMessage("GUI_CONFIRM_HEADER", savedMessage);
            break;
        case CopyResult::exists:
            showMessage("GUI_CONFIRM_HEADER", "GUI_LX_FILE_EXISTS");
            break;
        case CopyResult::failed:
            showMessage("GUI_CONFIRM_HEADER", "GUI_LX_SAVE_FAILED");
            break;
    }
}

void BonusContent::showWallpapers() {
    openPage(wallpaperPage, "bg_wallapaper", "GUI_LX_WALLPAPER", true);
    if (!wallpaperPage) return updatePage();
    for (int32_t i = 0; i < wallpaperPage->children.count(); ++i) {
        QV::DisplayObject* child = wallpaperPage->getChildAt(i);
        if (!child) continue;
        if (child->name.indexOf("wallpaper") < 0 || child->name.indexOf("marker") >= 0) {
            mouseOff(child);
            continue;
        }
        QV::DisplayObjectContainer* entry = child->asContainer();
        if (!entry || !entry->getChildByName(entry->name, true)) continue;
        for (int32_t k = 1; k <= 4; ++k) {
            QV::DisplayObjectContainer* size = QV::childContainer(entry, QV::String("size_").concatInt(k).c_str());
            if (!size) continue;
            QV::setOverVisible(size, false);
            wireButton(size, &BonusContent::saveWallpaper);
            setMarkerText(size, QV::String("GUI_LX_WALLPAPER_SIZE_").concatInt(k), nullptr);
            if (auto* label = dynamic_cast<QV::TextField*>(size->getChildByName("text_tag", true)))
                label->setColor(1.0f, 1.0f, 1.0f, 1.0f);
        }
        wallpaperEntries.push(entry);
    }
    updatePage();
}

void BonusContent::saveWallpaper(QV::Event* event) {
    QV::DisplayObject* button = event ? event->target : nullptr;
    QV::DisplayObjectContainer* entry = button ? button->getParent() : nullptr;
    if (!entry) return;
    QV::String base = entry->name.concat("_").concat(button->name);
    QV::String source = QV::getExeFolder().concat("data/images/wallpapers/").concat(base).concat(".jpg");
    saveCopy(source, QV::getDocumentsFolder(), base, ".jpg", "GUI_LX_WALLPAPER_SAVED");
}

void BonusContent::showGallery() {
    openPage(galleryPage, "bg_concept", "GUI_LX_GALLERY", false);
    if (!galleryPage) return updatePage();
    mouseOff(galleryPage->getChildByName("gallerytext_lang_", true));
    QV::DisplayObjectContainer* slots[kSlots] = {};
    for (int32_t i = 0; i < kSlots; ++i) {
        slots[i] = QV::childContainer(galleryPage, QV::String("thumbnail_").concatInt(i + 1).c_str());
        if (slots[i]) slots[i]->setChildrenEnabled(false);
    }
    QV::DisplayObjectContainer* pictures = QV::childContainer(galleryPage, "thumbnails");
    for (int32_t j = 0; j <= kLastPicture && pictures; ++j) {
        QV::DisplayObject* picture = pictures->getChildByName(QV::String("fullscreen_").concatInt(j), true);
        if (!picture) continue;
        galleryEntries.push(picture);
        galleryNumbers.push_back(j);
        picture->addEventListener(QV::EVENT_CLICK, this, &BonusContent::showGalleryPicture);
        picture->addEventListener(QV::EVENT_ROLL_OVER, this, &BonusContent::onGalleryOver);
        picture->addEventListener(QV::EVENT_ROLL_OUT, this, &BonusContent::onGalleryOut);
        if (galleryEntries.count() == 1) {
            QV::Event first(QV::EVENT_CLICK, picture);
            showGalleryPicture(&first);
        }
    }
    for (int32_t k = 0; k < galleryEntries.count(); ++k) {
        QV::DisplayObjectContainer* slot = slots[k % kSlots];
        if (!slot) continue;
        QV::DisplayObject* picture = galleryEntries[k];
        slot->addChild(picture);
        for (const char* cover : {"over", "up"}) {
            QV::DisplayObject* part = slot->getChildByName(cover, true);
            if (!part) continue;
            mouseOff(part);
            slot->addChild(part);
        }
        QV::setOverVisible(slot, false);
        if (QV::DisplayObject* target = slot->getChildByName("target", true)) {
            target->visible = 0;
            picture->setPosition(target->localMatrix.tx + 69.0f, target->localMatrix.ty + 51.5f);
        }
    }
    updatePage();
}

void BonusContent::showGalleryPicture(QV::Event* event) {
    QV::DisplayObject* picture = event ? event->target : nullptr;
    if (!picture) return;
    QV::String path = QV::String("data/images/gallery/").concat(picture->name).concat(".jpg");
    if (galleryPicture) {
        galleryPicture->removeEventListener(QV::EVENT_REMOVED, this, &BonusContent::onGalleryPictureRemoved);
        galleryPicture->removeFromParent();
        QV::deleteLater(galleryPicture);
        galleryPicture = nullptr;
    }
    galleryPicture = QV::loadBitmap(path.c_str());
    if (!galleryPicture) return;
    galleryPicture->addEventListener(QV::EVENT_REMOVED, this, &BonusContent::onGalleryPictureRemoved);
    QV::DisplayObjectContainer* slot = picture->getParent();
    QV::DisplayObjectContainer* page = slot ? slot->getParent() : nullptr;
    if (!page) page = galleryPage;
    if (page) page->addChild(galleryPicture);
    if (QV::DisplayObject* target = page ? page->getChildByName("large_target", true) : nullptr)
        galleryPicture->setPosition(target->localMatrix.tx - 5.0f, target->localMatrix.ty - 7.0f);

    int32_t number = 0;
    for (int32_t i = 0; i < galleryEntries.count(); ++i)
        if (galleryEntries[i] == picture) number = galleryNumbers[static_cast<size_t>(i)];
    QV::DisplayObjectContainer* counter = page ? QV::childContainer(page, "page") : nullptr;
    if (!counter) return;
    auto* text = dynamic_cast<QV::TextField*>(counter->getChildByName("text_tag", true));
    if (!text) {
        setMarkerText(counter, "", nullptr);
        text = dynamic_cast<QV::TextField*>(counter->getChildByName("text_tag", true));
    }
    if (!text) return;
    text->setColor(1.0f, 1.0f, 1.0f, 1.0f);
    text->setText(QV::String("").concatInt(number).concat("/").concatInt(kLastPicture));
    text->requestLayout();
}

void BonusContent::onGalleryPictureRemoved(QV::Event*) { galleryPicture = nullptr; }

void BonusContent::onGalleryOver(QV::Event* event) {
    QV::DisplayObjectContainer* slot = event && event->target ? event->target->getParent() : nullptr;
    QV::DisplayObject* over = slot ? slot->getChildByName("over", true) : nullptr;
    if (!over) return;
    slot->addChild(over);
    over->visible = 1;
}

void BonusContent::onGalleryOut(QV::Event* event) {
    QV::DisplayObjectContainer* slot = event && event->target ? event->target->getParent() : nullptr;
    QV::setOverVisible(slot, false);
}
