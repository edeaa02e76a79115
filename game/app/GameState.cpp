/*
 * Answers questions about the player's progress and records changes to it, working on the
 * GameState that hangs off the current game session. Writers compare with the stored value or list
 * first where a repeat should cost nothing, then call changed() so that the running game owes a
 * save, and some go on to refresh its tasks or HUD. Location values, the two remembered locations
 * and the held items go through chosenChapter(), which picks the main or the bonus copy at the
 * moment of the call. Hidden-object and dialogue entries are found by keys built from the running
 * game's current location, so without one they log and fall back to null, zero or no action. With
 * no game running, the other changes still reach the store, but nothing is marked or refreshed.
 */
#include "game/app/GameState.h"

#include <utility>

#include "engine/core/DebugLog.h"
#include "engine/core/InputRecording.h"
#include "engine/display/XML.h"
#include "game/app/GameSession.h"
#include "game/app/SessionServices.h"
#include "game/app/StoryHooks.h"

using QV::String;

// Looks the store up through the session on every call, so a reference kept from here belongs to
// the session that was current then.
GameState& gameState() { return *gameSession().gameState; }

namespace {

// Blocks whose completion refreshes the HUD's mirror masks.
bool refreshesMirrorMasks(const String& block) {
    if (block.equals(story::kNewGameBlock)) return true;
    for (const story::MirrorMaskStep& step : story::kMirrorMaskSteps)
        if (block.equals(step.block)) return true;
    return false;
}

// Uses find, so asking does not create the variable. The choice is made afresh on each call: once
// "BONUS_CHAPTER" is set to "true", the next getLastScreen() reads the bonus copy. Do not keep the
// reference across a change of that variable.
ChapterState& chosenChapter() {
    GameState& state = gameState();
    auto it = state.variables.find(String::borrow("BONUS_CHAPTER"));
    bool bonus = it != state.variables.end() && it->second.equals("true");
    return bonus ? state.bonusChapter : state.mainChapter;
}

void updateTasks() {
    if (gameSession().runningSession) gameSession().runningSession->updateTasks();
}

// What the profile holds has changed: the running game owes a save. Every
// write to saved state comes through here, so no caller can forget it.
void changed() {
    if (gameSession().runningSession) gameSession().runningSession->markSaveOwed();
}

// The HUD of the running game, or null; a running game without one is logged.
SessionHud* hud() {
    if (!gameSession().runningSession) return nullptr;
    SessionHud* h = gameSession().runningSession->getHud();
    if (!h) debugLog("ERROR: Unable to find inventory.");
    return h;
}

// The current location's id, or false after logging that there is none.
bool currentScreenName(String& name) {
    // Both tests come before getScreenName(), which needs a running game with a screen. On failure
    // the caller's string is left as it was.
    if (!gameSession().runningSession || !gameSession().runningSession->hasScreen()) {
        debugLog("ERROR: Screen inactive.");
        return false;
    }
    name = gameSession().runningSession->getScreenName();
    return true;
}

// The running level's record, or null; logs when no location is current.
HOLevelState* currentHOLevel(bool create) {
    String screen;
    if (!currentScreenName(screen)) return nullptr;
    // The key is the location id followed directly by the level id, with no separator. The running
    // game can be used unchecked here because currentScreenName() has just succeeded.
    String key = screen.concat(gameSession().runningSession->getCurrentHOLevelId());
    auto& levels = gameState().hoLevels;
    auto it = levels.find(key);
    if (it != levels.end()) return &it->second;
    if (!create) return nullptr;
    // The returned address stays valid while other levels are added, since std::map does not move
    // its entries. It ends with the entry, so do not hold it across resetGameState().
    return &levels.emplace(std::move(key), HOLevelState{}).first->second;
}

// The running level's item list, or null when it has none.
HOItemList* currentHOItems() {
    // Passes false so that merely asking leaves no empty record behind. A record may also exist
    // without a list at its index, and that too gives null.
    HOLevelState* level = currentHOLevel(false);
    if (!level) return nullptr;
    auto it = level->items.find(level->reservedIndex);
    return it != level->items.end() ? &it->second : nullptr;
}

// Skips null entries, which a list may hold, and answers with the first match, or -1 for none.
int32_t indexOfItemNamed(const HOItemList& items, const String& name) {
    for (int32_t i = 0; i < items.count(); ++i)
        if (items[i] && items[i]->name == name) return i;
    return -1;
}

// Builds location_dialogue_name: in location "attic" with dialogue "d1", the name "tries" becomes
// "attic_d1_tries". The same name in another dialogue is therefore a separate value. The key is
// left untouched when there is no location.
bool screenIntKey(const String& name, String& key) {
    String screen;
    if (!currentScreenName(screen)) return false;
    key = screen;
    key.append("_");
    key.append(gameSession().runningSession->getDialogId());
    key.append("_");
    key.append(name);
    return true;
}

// Answers whether the text was appended.
bool appendUnlessPresent(StringList& list, const String& text) {
    if (list.contains(text)) return false;
    list.push(text);
    return true;
}

// Answers whether the value was new there.
template <class Map, class Value>
bool store(Map& map, const String& key, const Value& value) {
    // A missing name counts as new even when the value equals the type's default, so storing 0 or
    // an empty string for the first time still reports a change.
    auto it = map.find(key);
    if (it != map.end() && it->second == value) return false;
    map.insert_or_assign(key, value);
    return true;
}

// Entering the same location again returns before changed(), so it does not make the game owe a
// save.
void storeScreen(String& field, const String& id) {
    if (field == id) return;
    field = id;
    changed();
}

}  // namespace

// Variables

String getVariable(const String& name) {
    const auto& variables = gameState().variables;
    auto it = variables.find(name);
    return it != variables.end() ? it->second : String("false");
}

bool variableIsTrue(const String& name) { return getVariable(name).equals("true"); }

void setVariable(const String& name, const String& value) {
    // A save is owed only for a new value, but the tasks and variableSet() below run even when the
    // value is repeated.
    if (store(gameState().variables, name, value)) changed();
    updateTasks();
    if (gameSession().runningSession) gameSession().runningSession->variableSet(name, value);
}

// Goals

void addGoal(const QV::XML* element) {
    if (!element) {
        debugLog("ERROR: goal without an element.");
        return;
    }
    Goal goal;
    goal.value = element->getAttribute(String::borrow("value"));
    goal.screen = element->getAttribute(String::borrow("screen"));
    goal.target = element->getAttribute(String::borrow("target"));
    goal.window = element->getAttribute(String::borrow("window"));
    // Must come before the push, because the move leaves the goal's strings without dependable
    // contents.
    QV::recordGoalAdded(goal.value, goal.screen, goal.target);
    gameState().goals.push(std::move(goal));
    changed();
}

QV::Array<Goal> getGoals() { return gameState().goals; }

bool hasGoal(const String& value) {
    for (const Goal& goal : gameState().goals)
        if (goal.value == value) return true;
    return false;
}

// Adds to a separate list and leaves the goal in goals, so hasGoal() still answers true
// afterwards; isGoalRemoved() tells the two cases apart.
void removeGoal(const String& value) {
    gameState().removedGoals.push(value);
    changed();
}

bool isGoalRemoved(const String& value) { return gameState().removedGoals.contains(value); }

StringList getRemovedGoals() { return gameState().removedGoals; }

// Story blocks

void markBlockStarted(const String& id) {
    GameState& state = gameState();
    // A completed block is refused as well: completing takes its id out of the started list, and
    // without the second test it could start again.
    if (state.startedBlocks.contains(id) || state.completedBlocks.contains(id)) return;
    state.startedBlocks.push(id);
    changed();
    updateTasks();
    if (!id.equals(story::kNewGameBlock)) return;
    // The new-game block writes the profile at once instead of waiting for the game's own save.
    // The pending save is cleared after the write, since changed() above has just asked for one.
    if (gameSession().profileWriter) gameSession().profileWriter();
    if (gameSession().runningSession) gameSession().runningSession->clearSavePending();
    // The location that holds this block opens the tutorial prompt when it enables it.
    if (SessionHud* h = hud()) h->setJournalButtonVisible(false);
}

// Being in the started list is not enough: none of the session's ignored blocks may be started and
// all its required ones must be. With a and b started and b ignored, asking for a gives false.
// Completed blocks have left the list, so they count here as not started.
bool isBlockStarted(const String& id) {
    const StringList& started = gameState().startedBlocks;
    if (!started.contains(id)) return false;
    for (const String& ignored : gameSession().storyIgnoredBlocks)
        if (started.contains(ignored)) return false;
    for (const String& required : gameSession().storyRequiredBlocks)
        if (!started.contains(required)) return false;
    return true;
}

StringList getStartedBlocks() { return gameState().startedBlocks; }

void unstartBlock(const String& id) {
    // Tested before the removal, since afterwards the id would be gone and no save would be owed.
    if (gameState().startedBlocks.contains(id)) changed();
    gameState().startedBlocks.remove(id);
}

void markBlockComplete(const String& id) {
    GameState& state = gameState();
    // Moves the id from one list to the other before the tasks are updated, so they see the block
    // as complete.
    state.startedBlocks.remove(id);
    state.completedBlocks.push(id);
    changed();
    updateTasks();
    if (!refreshesMirrorMasks(id)) return;
    if (SessionHud* h = hud()) h->updateMirrorMasks();
}

bool isBlockComplete(const String& id) { return gameState().completedBlocks.contains(id); }

// Location values

void setScreenValue(const String& location, const String& object, const String& value) {
    // Indexing by location creates that location's map when it is missing, which is what makes
    // hasScreenState() true from then on.
    if (store(chosenChapter().screenValues[location], object, value)) changed();
}

String getScreenValue(const String& object, const String& location) {
    const auto& screens = chosenChapter().screenValues;
    auto screen = screens.find(location);
    // Looks up with find rather than by index, so reading an unknown location does not make
    // hasScreenState() true. An unknown location and an unknown object both give an empty string.
    if (screen == screens.end()) return String("");
    auto it = screen->second.find(object);
    return it != screen->second.end() ? it->second : String("");
}

bool hasScreenState(const String& location) { return chosenChapter().screenValues.count(location) != 0; }

// Hidden-object levels

void storeHOLevelItems(const HOItemList& items) {
    HOLevelState* level = currentHOLevel(true);
    if (!level) return;
    // Replaces the whole list but copies only the shared pointers, so the store and the caller go
    // on seeing the same item records.
    level->items[level->reservedIndex] = items;
    changed();
}

void updateHOLevelItem(const HOItemRef& item, bool found, const String& kind, int32_t count) {
    // An item that already has all three values is left alone and owes no save.
    if (!item || (item->found == found && item->kind == kind && item->count == count)) return;
    String newKind = kind;  // may be the item's own
    item->found = found;
    item->kind = std::move(newKind);
    item->count = count;
    changed();
}

bool hasHOLevelState() { return currentHOItems() != nullptr; }

HOItemList getHOLevelState() {
    HOItemList* items = currentHOItems();
    return items ? *items : HOItemList();
}

HOItemRef findHOLevelItem(const String& name) {
    HOItemList* items = currentHOItems();
    if (!items) return nullptr;
    int32_t i = indexOfItemNamed(*items, name);
    return i >= 0 ? (*items)[i] : nullptr;
}

bool isHOLevelItemFound(const String& name) {
    HOItemRef item = findHOLevelItem(name);
    return item && item->found;
}

void swapHOLevelItems(const String& name, const HOItemRef& replacement) {
    HOItemList* items = currentHOItems();
    if (!items) return;
    // Null entries are dropped before any index is taken, because removing one later would shift
    // the positions.
    items->remove(nullptr);
    int32_t named = indexOfItemNamed(*items, name);
    if (named < 0 || !replacement) return;
    HOItemRef found = (*items)[named];
    if (found == replacement) return;
    changed();
    int32_t other = items->indexOf(replacement);
    // Both items are in the list, so they trade places: in [A, B, C], swapping B for C gives [A,
    // C, B].
    if (other >= 0) {
        (*items)[named] = replacement;
        (*items)[other] = found;
        return;
    }
    // A reserve item takes the found one's place; the found one goes to the front.
    (*items)[named] = replacement;
    // Inserted after the replacement is in place, because the insertion moves every index up by
    // one: in [A, B, C], swapping B for an outside R gives [A, R, C], then [B, A, R, C].
    items->insertAt(0, found);
}

// Locations

String getPreviousScreen() { return chosenChapter().previousScreen; }

void setPreviousScreen(const String& id) { storeScreen(chosenChapter().previousScreen, id); }

String getLastScreen() { return chosenChapter().lastScreen; }

void setLastScreen(const String& id) { storeScreen(chosenChapter().lastScreen, id); }

// Items

bool hasInventoryItem(const String& id) { return chosenChapter().heldItems.contains(id); }

StringList getInventoryItems() { return chosenChapter().heldItems; }

void addInventoryItem(const String& id) {
    // Picking up an item already held changes nothing and owes no save, though the tasks are still
    // updated.
    if (appendUnlessPresent(chosenChapter().heldItems, id)) changed();
    updateTasks();
}

void removeInventoryItem(const String& id) {
    StringList& held = chosenChapter().heldItems;
    int32_t index = held.indexOf(id);
    if (index < 0) return;
    // The used list belongs to both chapters and takes an id once, while the session's counter
    // below rises with every removal. An item that is not held has returned above and counts as
    // neither.
    appendUnlessPresent(gameState().usedItems, id);
    ++gameSession().itemUseCount;
    held.removeAt(index);
    changed();
    updateTasks();
}

bool isItemUsed(const String& id) { return gameState().usedItems.contains(id); }

// Journal and collectibles

void addJournalPage(const String& page) {
    StringList& pages = gameState().journalPages;
    // Returning here for a known page also keeps the hint from playing a second time.
    if (pages.contains(page)) return;
    if (!page.equals(story::kSilentJournalPage))
        if (SessionHud* h = hud()) h->playJournalHintReceived();
    pages.push(page);
    changed();
}

StringList getJournalPages() { return gameState().journalPages; }

void markCollectibleFound(const String& name) {
    if (appendUnlessPresent(gameState().collectibles, name)) changed();
}

bool isCollectibleFound(const String& name) { return gameState().collectibles.contains(name); }

void setJournalPage(int32_t page) {
    // The page lives in the session rather than in GameState, so resetGameState() leaves it as it
    // is.
    if (gameSession().journalPage == page) return;
    gameSession().journalPage = page;
    changed();
}

// Dialogue working values

void setScreenInt(const String& name, int32_t value) {
    String key;
    // Does not call changed(), as these values are not part of the profile. Without a current
    // location the value is dropped.
    if (screenIntKey(name, key)) gameState().screenInts[key] = value;
}

int32_t getScreenInt(const String& name) {
    String key;
    // Reading a name that was not set creates it with 0, which is also the answer when there is no
    // location.
    return screenIntKey(name, key) ? gameState().screenInts[key] : 0;
}

// Lists are keyed by name alone, so dialogues in different locations that use the same name share
// one list.
void setNamedList(const String& name, const StringList& list) { gameState().namedLists[name] = list; }

StringList getNamedList(const String& name) { return gameState().namedLists[name]; }

void addToNamedList(const String& name, const String& text) { appendUnlessPresent(gameState().namedLists[name], text); }

bool hasPersistentInt(const String& name) { return gameState().persistentInts.count(name) != 0; }

void setPersistentInt(const String& name, int32_t value) {
    if (store(gameState().persistentInts, name, value)) changed();
}

// Whole store

void resetGameState() {
    // Assigns over the existing object, so references to the store itself stay good, while
    // pointers to entries in its maps do not.
    gameState() = GameState();
    gameSession().voiceOption = true;
    gameSession().customCursorOption = true;
}
