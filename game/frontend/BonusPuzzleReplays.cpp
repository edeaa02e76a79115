/*
 * Lists the puzzles, marks the variants already solved and starts the clicked one. A click is
 * resolved in two steps: the button's parent names the row of kPuzzleReplays, and the button's own
 * name gives the column through kVariantButtons. The puzzles all start at the same location, and
 * only the block differs.
 */
#include "game/frontend/BonusPuzzleReplays.h"

#include "engine/core/DebugLog.h"
#include "engine/display/OverChild.h"
#include "game/app/GameState.h"
#include "game/app/MarkerText.h"
#include "game/app/StoryHooks.h"
#include "game/frontend/BonusContent.h"
#include "game/frontend/Menu.h"

namespace {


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
// The order matters: an index here is also the index into blocks, so play_3 of puz_2 gives
// blocks[2], Bonus Content_575.
constexpr const char* kVariantButtons[] = {"play_1", "play_2", "play_3", "play_4"};

// Null gives an empty name, which matches no row and no variant.
QV::String nameOf(const QV::DisplayObject* object) { return object ? object->name : QV::String(""); }

}  // namespace

void BonusPuzzleReplays::show() {
    open("bg_puzzle", "GUI_LX_PUZZLES", true);
    if (!clip) return;
    for (int32_t i = 0; i < clip->children.count(); ++i) {
        QV::DisplayObjectContainer* entry = entryOf(clip->getChildAt(i), "puz");
        if (!entry) continue;
        hideMarkers(entry);
        showLock(entry);
        list(entry);
        for (int32_t j = 0; j < entry->children.count(); ++j) {
            QV::DisplayObjectContainer* button = entry->getChildAt(j) ? entry->getChildAt(j)->asContainer() : nullptr;
            // A container with play anywhere in its name is wired, but startReplay() accepts only
            // play_1 to play_4.
            if (!button || button->name.indexOf("play") < 0) continue;
            // For puz_1 and play_2 the variable is puz_1play_2_completed, with no separator
            // between the two names.
            QV::String solved = entry->name.concat(button->name).concat("_completed");
            if (getVariable(solved).equals("true"))
                if (QV::DisplayObject* up = button->getChildByName("up", true)) up->visible = 0;
            QV::setOverVisible(button, false);
            wireBonusButton(button, listening, this, &BonusPuzzleReplays::startReplay);
        }
    }
}

void BonusPuzzleReplays::startReplay(QV::Event* event) {
    // All sixteen blocks, whichever variant was clicked.
    for (const PuzzleReplay& replay : kPuzzleReplays)
        for (const char* block : replay.blocks) unstartBlock(block);
    QV::DisplayObject* button = event ? event->target : nullptr;
    QV::String entry = nameOf(button ? button->getParent() : nullptr);
    debugLog(entry.c_str());
    setVariable("BONUS_PLAY", "true");
    setVariable("BONUS_CHAPTER", "false");
    Menu* menu = hub.parentMenu();
    if (!menu) return;
    QV::String variant = nameOf(button);
    for (const PuzzleReplay& replay : kPuzzleReplays) {
        if (!entry.equals(replay.entry)) continue;
        for (int32_t v = 0; v < 4; ++v)
            if (variant.equals(kVariantButtons[v])) return menu->startReplay(story::kReplayLocation, replay.blocks[v]);
    }
}
