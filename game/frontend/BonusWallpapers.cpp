/*
 * Offers the wallpapers in up to four sizes and copies the clicked one to the user's documents.
 * The names in the art carry the whole choice: the entry's and the size button's together make the
 * file name, so there is no table, and renaming either in the art means renaming the file.
 */
#include "game/frontend/BonusWallpapers.h"

#include "engine/display/OverChild.h"
#include "engine/display/ChildLookup.h"
#include "engine/core/FileManager.h"
#include "engine/display/TextField.h"
#include "game/app/MarkerText.h"
#include "game/frontend/BonusContent.h"

void BonusWallpapers::show() {
    open("bg_wallapaper", "GUI_LX_WALLPAPER", true);
    if (!clip) return;
    for (int32_t i = 0; i < clip->children.count(); ++i) {
        QV::DisplayObjectContainer* entry = entryOf(clip->getChildAt(i), "wallpaper");
        // An entry must hold a child of its own name; without one it is not listed and its size
        // buttons stay unwired.
        if (!entry || !entry->getChildByName(entry->name, true)) continue;
        for (int32_t k = 1; k <= 4; ++k) {
            QV::DisplayObjectContainer* size = QV::childContainer(entry, QV::String("size_").concatInt(k).c_str());
            if (!size) continue;
            QV::setOverVisible(size, false);
            wireBonusButton(size, listening, this, &BonusWallpapers::saveWallpaper);
            setMarkerText(size, QV::String("GUI_LX_WALLPAPER_SIZE_").concatInt(k), nullptr);
            if (auto* label = dynamic_cast<QV::TextField*>(size->getChildByName("text_tag", true)))
                label->setColor(1.0f, 1.0f, 1.0f, 1.0f);
        }
        list(entry);
    }
}

void BonusWallpapers::saveWallpaper(QV::Event* event) {
    QV::DisplayObject* button = event ? event->target : nullptr;
    QV::DisplayObjectContainer* entry = button ? button->getParent() : nullptr;
    if (!entry) return;
    // An entry wallpaper_2 with the button size_3 gives wallpaper_2_size_3, used for the source
    // file and passed on as the base of the copy's name.
    QV::String base = entry->name.concat("_").concat(button->name);
    // From the data folder the game reads everything else from, which is the
    // program's folder only when the program was not started beside its data.
    QV::String source = QV::String("data/images/wallpapers/").concat(base).concat(".jpg");
    saveCopy(hub, source, QV::getDocumentsFolder(), base, ".jpg", "GUI_LX_WALLPAPER_SAVED");
}
