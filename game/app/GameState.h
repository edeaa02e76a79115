#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "engine/core/Array.h"
#include "engine/core/String.h"

namespace QV {
class XML;
}

// The program-wide store of one player's progress. Everything the profile
// saves lives here; `resetGameState` empties it for a new game. Every
// operation that changes what the profile holds tells the running game that
// it owes a save (a load and a reset do not); when that save falls due is the
// game's to say. Operations
// marked "chosen copy" act on the bonus chapter's copy while the variable
// "BONUS_CHAPTER" is exactly "true", on the main story's otherwise.

using StringList = QV::Array<QV::String>;

struct Goal {
    QV::String value;  // the task id scripts test
    QV::String screen;
    QV::String target;
    QV::String window;
};

struct HOItemState {
    QV::String name;  // the item's display-object name, or a group's base name
    bool found = false;
    QV::String kind;    // "default", "grouped", "required", "interactable" or "static"
    int32_t count = 0;  // members of a group still to find
};

// Item records are shared by the store and the running level, which changes
// them in place; a reset or a new pick drops the store's share without
// pulling the records from under a level that still runs.
using HOItemRef = std::shared_ptr<HOItemState>;
using HOItemList = QV::Array<HOItemRef>;

struct HOLevelState {
    int32_t reservedIndex = 0;
    std::map<int32_t, bool> reservedFlags{{0, false}};
    // The level's item list is the entry at reservedIndex.
    std::map<int32_t, HOItemList> items;
};

// What the bonus chapter keeps apart from the main story.
struct ChapterState {
    std::map<QV::String, std::map<QV::String, QV::String>> screenValues;
    QV::String previousScreen;
    QV::String lastScreen;
    StringList heldItems;
};

struct GameState {
    std::map<QV::String, QV::String> variables;
    QV::Array<Goal> goals;
    StringList removedGoals;
    StringList startedBlocks;
    StringList completedBlocks;
    ChapterState mainChapter;
    ChapterState bonusChapter;
    std::map<QV::String, HOLevelState> hoLevels;
    StringList usedItems;
    StringList journalPages;
    StringList collectibles;
    std::map<QV::String, int32_t> persistentInts;
    QV::String reservedString;
    // Working values of the dialogues, never saved.
    std::map<QV::String, int32_t> screenInts;
    std::map<QV::String, StringList> namedLists;
};

// The running game session's store; it exists, empty, from the session's start.
GameState& gameState();

// Variables. "false" for a name never set.
QV::String getVariable(const QV::String& name);
// Whether the variable reads "true".
bool variableIsTrue(const QV::String& name);
void setVariable(const QV::String& name, const QV::String& value);

// Goals and the removed-goals list.
void addGoal(const QV::XML* element);
QV::Array<Goal> getGoals();
bool hasGoal(const QV::String& value);
void removeGoal(const QV::String& value);
bool isGoalRemoved(const QV::String& value);
StringList getRemovedGoals();

// Story blocks.
void markBlockStarted(const QV::String& id);
bool isBlockStarted(const QV::String& id);
StringList getStartedBlocks();
void unstartBlock(const QV::String& id);
void markBlockComplete(const QV::String& id);
bool isBlockComplete(const QV::String& id);

// Per-location values (chosen copy). Note the getter's order: object key first.
void setScreenValue(const QV::String& location, const QV::String& object, const QV::String& value);
QV::String getScreenValue(const QV::String& object, const QV::String& location);
bool hasScreenState(const QV::String& location);

// Hidden-object levels, keyed by the current location and the running level.
void storeHOLevelItems(const HOItemList& items);
bool hasHOLevelState();
HOItemList getHOLevelState();
HOItemRef findHOLevelItem(const QV::String& name);
// Changes a stored item of the running level; the level's own records are the store's.
void updateHOLevelItem(const HOItemRef& item, bool found, const QV::String& kind, int32_t count);
bool isHOLevelItemFound(const QV::String& name);
void swapHOLevelItems(const QV::String& name, const HOItemRef& replacement);

// Locations (chosen copy).
QV::String getPreviousScreen();
void setPreviousScreen(const QV::String& id);
QV::String getLastScreen();
void setLastScreen(const QV::String& id);

// Items (held list: chosen copy).
bool hasInventoryItem(const QV::String& id);
StringList getInventoryItems();
void addInventoryItem(const QV::String& id);
void removeInventoryItem(const QV::String& id);
bool isItemUsed(const QV::String& id);

// Journal and collectibles.
void addJournalPage(const QV::String& page);
StringList getJournalPages();
void markCollectibleFound(const QV::String& name);
bool isCollectibleFound(const QV::String& name);
// The journal's left-hand page, saved with the options.
void setJournalPage(int32_t page);

// Dialogue working values, keyed by the current location and dialogue.
void setScreenInt(const QV::String& name, int32_t value);
int32_t getScreenInt(const QV::String& name);
void setNamedList(const QV::String& name, const StringList& list);
StringList getNamedList(const QV::String& name);
void addToNamedList(const QV::String& name, const QV::String& text);

bool hasPersistentInt(const QV::String& name);
// The named integers' map entry; `PersistentInt` writes through it.
void setPersistentInt(const QV::String& name, int32_t value);

// Empties every container, releases the hidden-object records and switches
// the voice and custom-cursor options back on.
void resetGameState();
