/*
 * Lists the hidden-object scenes found in the page's clip and starts the clicked one as a game.
 * show() wires the play buttons to startReplay(), which goes from the button up to its entry and
 * uses the entry's name as the key into kSceneReplays. The row gives the block and location that
 * go to the hub's menu, so the names in the art and in the table must match exactly.
 */
#include "game/frontend/BonusHiddenObjectReplays.h"

#include "engine/display/OverChild.h"
#include "engine/display/ChildLookup.h"
#include "engine/core/DebugLog.h"
#include "game/app/GameState.h"
#include "game/app/MarkerText.h"
#include "game/frontend/BonusContent.h"
#include "game/frontend/Menu.h"

namespace {

struct SceneReplay {
    const char* entry;
    // Not a key: ho_20 and ho_21 both name Bonus Content_727, and only their locations tell them
    // apart.
    const char* block;
    const char* location;
};

// The story graph's blocks of the scenes; two scenes share one.
constexpr SceneReplay kSceneReplays[] = {
    {"ho_1", "Bonus Content_595", "02_HO_ParadeFloat"},
    {"ho_2", "Bonus Content_663", "05_HO_RouletteWheel"},
    {"ho_3", "Bonus Content_666", "08_HO_HighRollerDesk"},
    {"ho_4", "Bonus Content_669", "09_HO_InsideSafe"},
    {"ho_5", "Bonus Content_679", "12_HO_Nursery"},
    {"ho_6", "Bonus Content_681", "15_HO_StorageLocker"},
    {"ho_7", "Bonus Content_680", "21_HO_Statue"},
    {"ho_8", "Bonus Content_682", "22_HO_AuctionPodium"},
    {"ho_9", "Bonus Content_688", "24_HO_ArtistSupplies"},
    {"ho_10", "Bonus Content_690", "26_HO_Buffet"},
    {"ho_11", "Bonus Content_689", "29_HO_MakeupMirror"},
    {"ho_12", "Bonus Content_691", "33_HO_BoxOffice"},
    {"ho_13", "Bonus Content_697", "36_HO_CostumeRack"},
    {"ho_14", "Bonus Content_699", "37_HO_SewerFlow"},
    {"ho_15", "Bonus Content_698", "40_HO_MaximesMemory"},
    {"ho_16", "Bonus Content_700", "41_HO_TheosMemory"},
    {"ho_17", "Bonus Content_724", "43_HO_FrancoisMemory"},
    {"ho_18", "Bonus Content_726", "44_HO_MariesMemory"},
    {"ho_19", "Bonus Content_725", "47_HO_BurnedSofa"},
    {"ho_20", "Bonus Content_727", "48_HO_MagicTrunk"},
    {"ho_21", "Bonus Content_727", "52_HO_VisageStatue"},
};

}  // namespace

void BonusHiddenObjectReplays::show() {
    open("bg_ho", "GUI_LX_HOS", true);
    if (!clip) return;
    for (int32_t i = 0; i < clip->children.count(); ++i) {
        QV::DisplayObjectContainer* entry = entryOf(clip->getChildAt(i), "ho");
        if (!entry) continue;
        QV::DisplayObjectContainer* play = QV::childContainer(entry, "play");
        // Without a play button the child is neither listed nor wired, so the arrows do not page
        // to it.
        if (!play) continue;
        setMarkerText(play, "GUI_LX_PLAY_BTN", nullptr);
        hideMarkers(entry);
        showLock(entry);
        list(entry);
        QV::setOverVisible(play, false);
        wireBonusButton(play, listening, this, &BonusHiddenObjectReplays::startReplay);
    }
}

void BonusHiddenObjectReplays::startReplay(QV::Event* event) {
    // Every scene's block, not just the clicked one's, and before the click is looked at.
    for (const SceneReplay& replay : kSceneReplays) unstartBlock(replay.block);
    QV::DisplayObject* button = event ? event->target : nullptr;
    QV::DisplayObjectContainer* entry = button ? button->getParent() : nullptr;
    // No event or no parent gives an empty name, which matches no row, so nothing starts.
    QV::String name = entry ? entry->name : QV::String("");
    debugLog(name.c_str());
    Menu* menu = hub.parentMenu();
    // Left before the variables are set, so without a menu they keep their values.
    if (!menu) return;
    setVariable("BONUS_PLAY", "true");
    setVariable("BONUS_CHAPTER", "false");
    // Whole names are compared, so ho_1 does not also match ho_10.
    for (const SceneReplay& replay : kSceneReplays)
        if (name.equals(replay.entry)) return menu->startReplay(replay.location, replay.block);
}
