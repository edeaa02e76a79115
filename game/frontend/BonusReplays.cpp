// The replay pages of the selection book: puzzles in four variants each and
// the hidden-object scenes, each started as a game at its story block.

#include <cstring>

#include "engine/core/DebugLog.h"
#include "engine/display/ChildLookup.h"
#include "engine/display/EventTypes.h"
#include "engine/display/OverChild.h"
#include "game/app/GameState.h"
#include "game/app/MarkerText.h"
#include "game/frontend/BonusContent.h"
#include "game/frontend/FrontendArt.h"
#include "game/frontend/Menu.h"

namespace {

// The puzzle variants all start here; the scenes carry a location of their own in kSceneReplays.
const char* const kReplayLocation = "LX_screen";

// A row is found by the entry's name, then a block by the place of the clicked button's name in
// kVariantButtons.
struct PuzzleReplay {
    const char* entry;
    const char* blocks[4];
};

// Entry, then the blocks of its variant buttons play_1 to play_4.
constexpr PuzzleReplay kPuzzleReplays[] = {
    {"puz_1", {"Bonus Content_553", "Bonus Content_557", "Bonus Content_560", "Bonus Content_563"}},
    {"puz_2", {"Bonus Content_573", "Bonus Content_574", "Bonus Content_575", "Bonus Content_576"}},
    {"puz_3", {"Bonus Content_582", "Bonus Content_583", "Bonus Content_584", "Bonus Content_585"}},
    {"puz_4", {"Bonus Content_591", "Bonus Content_592", "Bonus Content_593", "Bonus Content_594"}},
};
// Kept in step with blocks: play_2 is index 1, so play_2 of puz_3 starts Bonus Content_583.
constexpr const char* kVariantButtons[] = {"play_1", "play_2", "play_3", "play_4"};

// One row per scene, keyed by entry. The block alone does not identify a scene, since ho_20 and
// ho_21 share Bonus Content_727; their locations differ.
struct SceneReplay {
    const char* entry;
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

// Lets the click handlers go on without an event or a parent: the empty name matches no row, and
// nothing starts.
QV::String nameOf(const QV::DisplayObject* object) { return object ? object->name : QV::String(""); }

// An entry of a replay page: a container named with the kind and not a marker.
QV::DisplayObjectContainer* pageEntry(QV::DisplayObject* child, const char* kind) {
    if (!child) return nullptr;
    // The kind is looked for anywhere in the name, and marker rules a child out even when the kind
    // is there, as in puz_1_marker. Such children are disabled on the way, so this is more than a
    // test.
    if (child->name.indexOf(kind) < 0 || child->name.indexOf("marker") >= 0) {
        child->setEnabled(false, false);
        return nullptr;
    }
    return child->asContainer();
}

// Locked entries say so on their marker; unlocked ones hide it and the lock.
void showLock(QV::DisplayObjectContainer* entry) {
    QV::String markerName = entry->name.concat("_marker");
    int32_t length = entry->name.length();
    // For puz_4 the marker is puz_4_marker. The lock's name takes the tail of the entry's: with
    // length 5 it starts at index 2, and a name of three characters or fewer is taken from index
    // 0.
    QV::String lockName = QV::String("lock").concat(entry->name.substring(length > 3 ? length - 3 : 0, 3));
    // One variable unlocks the entries of both pages; a value other than true leaves them locked.
    if (getVariable("END_OF_HL_G").equals("true")) {
        if (QV::DisplayObject* marker = entry->getChildByName(markerName, true)) marker->visible = 0;
        if (QV::DisplayObject* lock = entry->getChildByName(lockName, true)) lock->visible = 0;
    } else {
        setMarkerText(entry, "GUI_LX_LOCKED", nullptr);
    }
}

}  // namespace

// Opens the page, then walks two levels: the children that are puzzles, and within each the
// buttons that are its variants. A puzzle is pushed to puzzleEntries once, however many buttons it
// has.
void BonusContent::showPuzzleReplays() {
    openPage(puzzlePage, "bg_puzzle", "GUI_LX_PUZZLES", true);
    // updatePage() is called on this way out too, so a missing page does not skip it.
    if (!puzzlePage) return updatePage();
    for (int32_t i = 0; i < puzzlePage->children.count(); ++i) {
        QV::DisplayObjectContainer* entry = pageEntry(puzzlePage->getChildAt(i), "puz");
        if (!entry) continue;
        hideMarkers(entry);
        showLock(entry);
        puzzleEntries.push(entry);
        for (int32_t j = 0; j < entry->children.count(); ++j) {
            QV::DisplayObjectContainer* button = entry->getChildAt(j) ? entry->getChildAt(j)->asContainer() : nullptr;
            // Other children are passed over but not disabled, unlike in pageEntry().
            if (!button || button->name.indexOf("play") < 0) continue;
            // The two names are joined without a separator: puz_2 and play_3 give
            // puz_2play_3_completed.
            QV::String solved = entry->name.concat(button->name).concat("_completed");
            if (getVariable(solved).equals("true"))
                if (QV::DisplayObject* up = button->getChildByName("up", true)) up->visible = 0;
            QV::setOverVisible(button, false);
            wireButton(button, &BonusContent::startPuzzleReplay);
        }
    }
    // Last, once puzzleEntries holds the page's puzzles.
    updatePage();
}

// The same walk as for the puzzles, but one level deep: an entry has a single button, found by the
// name play.
void BonusContent::showHiddenObjectPage() {
    openPage(hiddenObjectPage, "bg_ho", "GUI_LX_HOS", true);
    if (!hiddenObjectPage) return updatePage();
    for (int32_t i = 0; i < hiddenObjectPage->children.count(); ++i) {
        QV::DisplayObjectContainer* entry = pageEntry(hiddenObjectPage->getChildAt(i), "ho");
        if (!entry) continue;
        QV::DisplayObjectContainer* play = QV::childContainer(entry, "play");
        // Tested before the entry is pushed or its lock shown, so a scene without a button stays
        // out of hiddenObjectEntries.
        if (!play) continue;
        setMarkerText(play, "GUI_LX_PLAY_BTN", nullptr);
        hideMarkers(entry);
        showLock(entry);
        hiddenObjectEntries.push(entry);
        QV::setOverVisible(play, false);
        wireButton(play, &BonusContent::startHiddenObjectReplay);
    }
    updatePage();
}

// Unstarts the blocks of all puzzles, sets the two bonus variables, then finds the row and the
// variant and hands the block to the menu. A button outside play_1 to play_4 matches no variant
// and starts nothing.
void BonusContent::startPuzzleReplay(QV::Event* event) {
    for (const PuzzleReplay& replay : kPuzzleReplays)
        for (const char* block : replay.blocks) unstartBlock(block);
    QV::DisplayObject* button = event ? event->target : nullptr;
    QV::String entry = nameOf(button ? button->getParent() : nullptr);
    debugLog(entry.c_str());
    setVariable("BONUS_PLAY", "true");
    setVariable("BONUS_CHAPTER", "false");
    Menu* menu = parentMenu();
    if (!menu) return;
    QV::String variant = nameOf(button);
    for (const PuzzleReplay& replay : kPuzzleReplays) {
        if (!entry.equals(replay.entry)) continue;
        for (int32_t v = 0; v < 4; ++v)
            if (variant.equals(kVariantButtons[v])) return menu->startReplay(kReplayLocation, replay.blocks[v]);
    }
}

// Takes the location from the row as well as the block, where the puzzles share one location.
// Names are compared whole, so ho_2 does not match ho_20.
void BonusContent::startHiddenObjectReplay(QV::Event* event) {
    for (const SceneReplay& replay : kSceneReplays) unstartBlock(replay.block);
    QV::DisplayObject* button = event ? event->target : nullptr;
    QV::String entry = nameOf(button ? button->getParent() : nullptr);
    debugLog(entry.c_str());
    Menu* menu = parentMenu();
    // Comes before the variables are set, so without a menu they stay unchanged.
    if (!menu) return;
    setVariable("BONUS_PLAY", "true");
    setVariable("BONUS_CHAPTER", "false");
    for (const SceneReplay& replay : kSceneReplays)
        if (entry.equals(replay.entry)) return menu->startReplay(replay.location, replay.block);
}
