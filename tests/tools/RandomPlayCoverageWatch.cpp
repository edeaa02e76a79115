#include "tests/tools/RandomPlayCoverageWatch.h"

#include <cstdio>
#include <cstring>
#include <functional>
#include <mutex>
#include <optional>
#include <sstream>
#include <utility>
#include <vector>

#include "engine/core/DebugLog.h"
#include "game/app/GameSession.h"
#include "game/app/GameState.h"
#include "game/app/Main.h"
#include "game/frontend/BonusContent.h"
#include "game/frontend/Menu.h"
#include "game/minigames/Minigame.h"
#include "game/script/CutsceneEntity.h"
#include "game/script/DialogEntity.h"
#include "game/script/MinigameEntity.h"
#include "game/script/NewHiddenObjectEntity.h"
#include "game/script/WindowEntity.h"
#include "game/session/Game.h"
#include "game/session/Screen.h"
#include "tests/support/session/BonusKit.h"
#include "tests/tools/RandomPlayChecks.h"
#include "tests/tools/RandomPlayCoverage.h"

namespace QV::test {

namespace {

// The line the puzzle's host logs as the puzzle is won, while the puzzle is
// still the running one.
constexpr const char* kPuzzleWon = " MinigameEntity::winGame()";
// The story's two ends, as the game's variables mark them.
constexpr const char* kEnds[][2] = {{"END_OF_HL_G", kStoryEndStep}, {"END_OF_HL_G_LX", kBonusEndStep}};
// A close-up's location is compared this often while it is open, and as it closes.
constexpr int kWindowEveryFrames = 30;
constexpr int kBonusEveryFrames = 10;

std::mutex logMutex;
// Puzzles won since the last frame, in the order won (main thread).
std::vector<std::string> puzzlesWon;

// The log goes to standard error as the engine writes it.
void logLine(const char* line) {
    if (std::strcmp(line, kPuzzleWon) == 0 && gameSession().currentMinigame && gameSession().currentMinigame->getHost())
        puzzlesWon.emplace_back(gameSession().currentMinigame->getHost()->id.c_str());
    std::lock_guard<std::mutex> lock(logMutex);
    std::fputs(line, stderr);
    std::fputc('\n', stderr);
}

// The values of the location's objects, in both chapters.
std::string objectsOf(const std::string& location) {
    std::ostringstream out;
    const GameState& state = gameState();
    for (const ChapterState* chapter : {&state.mainChapter, &state.bonusChapter})
        for (const auto& [where, values] : chapter->screenValues)
            if (location == where.c_str())
                for (const auto& [object, value] : values) out << object.c_str() << "=" << value.c_str() << ";";
    return out.str();
}

template <class Entity>
Entity* firstEntity(XMLEntity* entity, const std::function<bool(Entity*)>& test) {
    if (!entity) return nullptr;
    if (auto* found = dynamic_cast<Entity*>(entity); found && test(found)) return found;
    for (XMLEntity* child : entity->children)
        if (Entity* found = firstEntity(child, test)) return found;
    return nullptr;
}

}  // namespace

CoverageWatch::CoverageWatch(std::function<bool(Puzzle)> knows) : knows(std::move(knows)) {
    puzzlesWon.clear();
    setLogSink(&logLine);
}

CoverageWatch::~CoverageWatch() {
    if (!puzzleOpen.empty() && !openKnown && !reached.count(puzzleSolvedStep(puzzleOpen))) reach(fumbleOfOpen);
    setLogSink(nullptr);
    puzzlesWon.clear();
}

void CoverageWatch::reach(const std::string& step) {
    if (!reached.insert(step).second) return;
    std::printf("%s%s\n", kRandomPlayReached, step.c_str());
    std::fflush(stdout);
}

void CoverageWatch::afterFrame() {
    ++frame;
    for (const std::string& puzzle : puzzlesWon) reach(puzzleSolvedStep(puzzle));
    puzzlesWon.clear();
    watchEnds();
    Game* game = currentGame();
    const std::string location = locationShown();
    watchWindow(location);
    watchFumbles(location);
    if (!game) {
        watchBonusPages();
        return;
    }
    if (!location.empty()) reach(locationStep(location));
    if (gameSession().currentMinigame && gameSession().currentMinigame->getHost())
        reach(puzzleOpenedStep(gameSession().currentMinigame->getHost()->id.c_str()));
    if (game->currentDialog) reach(dialogueStep(game->currentDialog->id.c_str()));
    const auto playing = [](CutsceneEntity* film) { return film->clip || film->video; };
    if (CutsceneEntity* film = firstEntity<CutsceneEntity>(gameSession().currentScreen, playing))
        reach(filmStep(film->id.c_str()));
    if (NewHiddenObjectEntity* level = gameSession().currentHOLevel; level && hasHOLevelState()) {
        const std::string scene = hiddenObjectStep(location, level->idField().c_str());
        if (level->countRemaining() > 0)
            scenesUnfinished.insert(scene);
        else if (scenesUnfinished.count(scene))
            reach(scene);
    }
}

// A close-up's puzzle is solved when, while it is open, its location's
// objects move on (the strongbox opens, a door gives way): nothing else in
// a close-up sets them.
void CoverageWatch::watchWindow(const std::string& location) {
    WindowEntity* window = currentGame() ? currentGame()->openWindow : nullptr;
    const std::string open = window ? window->id.c_str() : "";
    const bool closing = !windowOpen.empty() && open != windowOpen;
    if (!windowOpen.empty() && (closing || ++framesOpen % kWindowEveryFrames == 0) &&
        objectsOf(windowLocation) != objectsAtOpening)
        reach(puzzleSolvedStep(windowOpen));
    if (open != windowOpen) {
        windowOpen = open;
        windowLocation = location;
        objectsAtOpening = open.empty() ? "" : objectsOf(location);
        framesOpen = 0;
        if (!open.empty()) reach(puzzleOpenedStep(open));
    }
}

// An end counts when the seed's play sets it: from its first game on, as it
// turns true in a game or in the menu the end leads to.
void CoverageWatch::watchEnds() {
    if (endsBefore.empty() && !currentGame()) return;
    for (const auto& [variable, step] : kEnds) {
        const bool now = variableIsTrue(variable);
        auto [at, first] = endsBefore.try_emplace(variable, now);
        if (!first && now && !at->second) reach(step);
        at->second = now;
    }
}

// A puzzle counts as fumbled when it closes unsolved, opened by a seed that
// does not know it (one solved before by the seed counts as solved already).
void CoverageWatch::watchFumbles(const std::string& location) {
    std::string open, src;
    if (currentGame() && gameSession().currentMinigame && gameSession().currentMinigame->getHost()) {
        open = gameSession().currentMinigame->getHost()->id.c_str();
        src = gameSession().currentMinigame->getHost()->src.c_str();
    } else if (WindowEntity* window = currentGame() ? currentGame()->openWindow : nullptr) {
        open = window->id.c_str();
        src = window->src.c_str();
    }
    if (open == puzzleOpen) return;
    if (!puzzleOpen.empty() && !openKnown && !reached.count(puzzleSolvedStep(puzzleOpen))) reach(fumbleOfOpen);
    puzzleOpen = open;
    if (open.empty()) return;
    const std::optional<Puzzle> puzzle = puzzleOfSource(src);
    openKnown = puzzle && knows && knows(*puzzle);
    fumbleOfOpen = puzzleFumbledStep(open, location == kPuzzleReplayScreen);
}

void CoverageWatch::watchBonusPages() {
    if (frame % kBonusEveryFrames != 0) return;
    const BonusView view = bonusShown();
    for (DisplayObjectContainer* page : {view.challengesPage, view.puzzlePage, view.hiddenObjectPage, view.extrasPage,
                                         view.wallpaperPage, view.galleryPage, view.musicPage})
        if (page && page->visible && view.book) reach(bonusPageStep(page->name.c_str()));
}

}  // namespace QV::test
