/*
 * Fills the extras page: the wallpapers and the gallery open once enough collectibles are counted,
 * while the strategy guide is open from the start.
 */
#include "game/frontend/BonusExtras.h"

#include "game/app/PersistentInt.h"
#include "game/frontend/BonusBook.h"
#include "game/frontend/BonusContent.h"

namespace {

constexpr int32_t kWallpaperUnlock = 10;
constexpr int32_t kGalleryUnlock = 15;

}  // namespace

void BonusExtras::show() {
    open("bg_extras", "GUI_LX_EXTRAS", true);
    // Read on each show, so a rebuilt page follows the count. With 12 found, the wallpapers open
    // (12 >= 10) and the gallery stays locked (12 < 15).
    int32_t found = PersistentInt("HICO_COUNT", 0);
    struct Unlock {
        const char* name;
        const char* label;
        int32_t needed;
        void (BonusBook::*click)(QV::Event*);
    };
    const Unlock unlocks[] = {{"wallpaper", "GUI_WALLPAPER", kWallpaperUnlock, &BonusBook::onWallpaperButton},
                              {"gallery", "GUI_GALLERY", kGalleryUnlock, &BonusBook::onGalleryButton}};
    for (const Unlock& unlock : unlocks) {
        if (found >= unlock.needed) {
            menuButton(unlock.name, unlock.label, selection, unlock.click);
            continue;
        }
        // The locked button keeps its name, from which the hub builds the message's text id.
        QV::DisplayObjectContainer* button =
            menuButton(unlock.name, unlock.label, hub, &BonusContent::showLockedMessage);
        if (button) setDimmed(button, true);
    }
    menuButton("strategyguide", "GUI_STATEGY_GUIDE", hub, &BonusContent::openStrategyGuide);
}
