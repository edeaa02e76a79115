/*
 * Gives a random player its view of the game: which holds block play, whether something shows or
 * moves, and whether the saved progress matches the store. The hold checks read the counters of
 * the current game and answer with nothing held when there is none. Progress is compared as text:
 * progressInMemory writes the store as lines, progressOnDisk loads the profile into that same
 * store, writes it the same way and puts the earlier state back, and progressDifference compares
 * the two texts.
 */
#include "tests/tools/RandomPlayChecks.h"

#include <functional>
#include <set>
#include <sstream>

#include "engine/display/DisplayObjectContainer.h"
#include "engine/display/Tween.h"
#include "engine/display/Video.h"
#include "game/app/GameSession.h"
#include "game/app/GameState.h"
#include "game/app/Main.h"
#include "game/app/ProfileFile.h"
#include "game/app/ProfileManagement.h"
#include "game/frontend/Menu.h"
#include "game/script/CutsceneEntity.h"
#include "game/script/MessageEntity.h"
#include "game/script/TutorialEntity.h"
#include "game/session/CustomInventory.h"
#include "game/session/FoundItemQueue.h"
#include "game/session/Game.h"
#include "game/session/Screen.h"

namespace QV::test {

std::string GameHolds::describe() const {
    std::ostringstream out;
    out << "input lock " << inputLock << ", pending " << pending << ", cinematic depth " << cinematic
        << ", HUD busy " << (hudBusy ? "yes" : "no");
    return out.str();
}

GameHolds holdsNow() {
    GameHolds holds;
    Game* game = currentGame();
    if (!game) return holds;
    holds.inputLock = game->inputLockDepth;
    holds.pending = game->pendingOperations;
    holds.cinematic = game->cinematicDepth;
    // A game without a HUD counts as not busy.
    holds.hudBusy = game->hud && game->hud->foundItems->busy();
    return holds;
}

GameHolds holdsUnaccountedFor() {
    GameHolds holds = holdsNow();
    Game* game = currentGame();
    // The open close-up explains one operation, so 2 pending become 1. The counter is unsigned,
    // and without the test for more than zero a 0 would wrap round to a huge number.
    if (game && game->openWindow && holds.pending > 0) --holds.pending;
    return holds;
}

bool scriptStillRuns() { return currentGame() && currentGame()->liveHolds(HoldKind::runningScript) > 0; }

std::string visitHoldsLeft() {
    // A hold of the visit that ended gives nothing back and counts for
    // nothing: what the game counts now is exactly what the live holds of the
    // new visit took.
    Game* game = currentGame();
    if (!game) return "";
    std::ostringstream left;
    // A mismatch in either direction is reported. Both sides are widened to int64_t so that signed
    // and unsigned counters compare by value.
    const auto compare = [&left](const char* what, int64_t counted, int64_t live) {
        if (counted != live) left << what << " counts " << counted << " with " << live << " live; ";
    };
    compare("the input lock", game->inputLockDepth, game->liveHolds(HoldKind::inputLock));
    // A running script also counts as a pending operation, so both kinds are added: 3 counted
    // against one live operation and one live script reads "counts 3 with 2 live".
    compare("the pending operations", game->pendingOperations,
            game->liveHolds(HoldKind::pendingOperation) + game->liveHolds(HoldKind::runningScript));
    compare("the cinematic depth", game->cinematicDepth, game->liveHolds(HoldKind::cinematicEntry));
    return left.str();
}

namespace {

// Tests an object before its children and stops at the first match. Null gives false, so callers
// need not check the stage root or a child first.
bool anyObject(DisplayObject* object, const std::function<bool(DisplayObject*)>& test) {
    if (!object) return false;
    if (test(object)) return true;
    if (DisplayObjectContainer* container = object->asContainer())
        for (const Handle<DisplayObject>& child : container->children)
            if (anyObject(child.get(), test)) return true;
    return false;
}

// The same search over the tree of script entities, where cutscenes and tips are found;
// somethingShows needs both trees.
bool anyEntity(XMLEntity* entity, const std::function<bool(XMLEntity*)>& test) {
    if (!entity) return false;
    if (test(entity)) return true;
    for (XMLEntity* child : entity->children)
        if (anyEntity(child, test)) return true;
    return false;
}

DisplayObject* stageRoot() { return Main::getInstance(); }

}  // namespace

bool somethingShows() {
    Game* game = currentGame();
    if (game && (game->currentDialog || game->currentSpeech)) return true;
    // The found-item popup waits for its OK, as a message box does.
    if (game && game->hud && game->hud->foundItems->popup()) return true;
    if (gameSession().currentMessage) return true;
    if (anyObject(stageRoot(), [](DisplayObject* object) { return dynamic_cast<Video*>(object) != nullptr; }))
        return true;
    // A tip waits for its click, as a message box does.
    return anyEntity(gameSession().currentScreen, [](XMLEntity* entity) {
        // Being in the tree is not enough: a cutscene counts only while it has a clip or a video,
        // a tip only while it has its panel.
        auto* film = dynamic_cast<CutsceneEntity*>(entity);
        auto* tip = dynamic_cast<TutorialEntity*>(entity);
        return (film && (film->clip || film->video)) || (tip && tip->panel);
    });
}

bool somethingMoves() { return anyObject(stageRoot(), [](DisplayObject* object) { return isTweening(object); }); }

namespace {

void putList(std::ostringstream& out, const char* what, const StringList& list) {
    int32_t index = 0;
    // The index belongs to the line because progressDifference ignores line order. If a list holds
    // a, b in memory and b, a on disk, "held 0: a" faces "held 0: b"; bare names would hide the
    // change.
    for (const String& entry : list) out << what << " " << index++ << ": " << entry.c_str() << "\n";
}

void putChapter(std::ostringstream& out, const char* which, const ChapterState& chapter) {
    for (const auto& [location, values] : chapter.screenValues)
        for (const auto& [object, value] : values)
            out << which << " location " << location.c_str() << " " << object.c_str() << " = " << value.c_str()
                << "\n";
    out << which << " previous location: " << chapter.previousScreen.c_str() << "\n";
    out << which << " last location: " << chapter.lastScreen.c_str() << "\n";
    putList(out, (std::string(which) + " held").c_str(), chapter.heldItems);
}

}  // namespace

std::string progressInMemory() {
    const GameState& state = gameState();
    std::ostringstream out;
    for (const auto& [name, value] : state.variables) out << "variable " << name.c_str() << " = " << value.c_str() << "\n";
    for (const Goal& goal : state.goals)
        out << "goal " << goal.value.c_str() << " " << goal.screen.c_str() << " " << goal.target.c_str() << " "
            << goal.window.c_str() << "\n";
    putList(out, "removed goal", state.removedGoals);
    putList(out, "started block", state.startedBlocks);
    putList(out, "completed block", state.completedBlocks);
    putChapter(out, "main", state.mainChapter);
    putChapter(out, "bonus", state.bonusChapter);
    for (const auto& [level, levelState] : state.hoLevels) {
        out << "hidden-object level " << level.c_str() << " reserve " << levelState.reservedIndex << "\n";
        // An empty item reference leaves no line.
        for (const auto& [index, items] : levelState.items)
            for (const HOItemRef& item : items)
                if (item)
                    out << "hidden-object level " << level.c_str() << " list " << index << ": " << item->name.c_str()
                        << " " << (item->found ? "found" : "to find") << " " << item->kind.c_str() << " "
                        << item->count << "\n";
    }
    putList(out, "used item", state.usedItems);
    putList(out, "journal page", state.journalPages);
    putList(out, "collectible", state.collectibles);
    for (const auto& [name, value] : state.persistentInts) out << "number " << name.c_str() << " = " << value << "\n";
    out << "reserved: " << state.reservedString.c_str() << "\n";
    return out.str();
}

std::string progressOnDisk() {
    // This has to be a copy, not a reference, because loading the profile overwrites the store
    // that progressInMemory then reads.
    const GameState kept = gameState();
    const String profile = currentProfileName();
    std::string disk = loadProfile(profile, false) ? progressInMemory() : "(the profile cannot be read)\n";
    // Both are put back whether or not the load succeeded. The profile's name needs its own line
    // because it is kept in the session, not in GameState.
    gameState() = kept;
    gameSession().currentProfile = profile;
    return disk;
}

std::string progressDifference(const std::string& memory, const std::string& disk) {
    // A multiset keeps repeated lines, so two equal lines against one still differ. A changed
    // value shows up twice: "number x = 1" only in memory and "number x = 2" only on disk.
    auto lines = [](const std::string& text) {
        std::multiset<std::string> set;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);) set.insert(line);
        return set;
    };
    const std::multiset<std::string> inMemory = lines(memory), onDisk = lines(disk);
    std::ostringstream out;
    for (const std::string& line : inMemory)
        if (onDisk.count(line) < inMemory.count(line)) out << "  only in memory: " << line << "\n";
    for (const std::string& line : onDisk)
        if (inMemory.count(line) < onDisk.count(line)) out << "  only on disk:   " << line << "\n";
    return out.str();
}

namespace {

// The kit's reading of the hub, without a kit's game.
struct HubReading : BonusKit {
    using BonusKit::viewOf;
};

}  // namespace

BonusView bonusShown() {
    Main* main = Main::getInstance();
    Menu* menu = main ? main->getMenu() : nullptr;
    // Without a main object, a menu or bonus content the view is a default one. viewOf is called
    // through the type, so no kit object is created.
    return menu && menu->bonusContent ? HubReading::viewOf(menu->bonusContent) : BonusView{};
}

std::string locationShown() {
    Game* game = currentGame();
    // A game alone is not enough: until the session has a current screen the result is empty.
    return game && gameSession().currentScreen ? std::string(game->getScreenName().c_str()) : std::string();
}

}  // namespace QV::test
