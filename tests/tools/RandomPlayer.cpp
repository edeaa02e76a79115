#include "tests/tools/RandomPlayer.h"

#include <algorithm>
#include <functional>
#include <optional>

#include "engine/core/EngineClock.h"
#include "engine/core/EngineServices.h"
#include "engine/core/FrameClock.h"
#include "engine/core/System.h"
#include "engine/display/ChildLookup.h"
#include "engine/display/DisplayObjectContainer.h"
#include "engine/display/EventTypes.h"
#include "engine/display/PointerPosition.h"
#include "game/app/GameSession.h"
#include "game/app/GameState.h"
#include "game/app/Main.h"
#include "game/frontend/BonusContent.h"
#include "game/frontend/DialogueBox.h"
#include "game/frontend/Menu.h"
#include "game/frontend/MenuCreateProfile.h"
#include "game/minigames/Minigame.h"
#include "game/script/MessageEntity.h"
#include "game/script/MinigameEntity.h"
#include "game/session/Game.h"
#include "tests/tools/RandomPlayChecks.h"
#include "tests/tools/RandomPlayCoverage.h"
#include "tools/SampleBonusChapter.h"
#include "tools/SamplePlaces.h"
#include "tools/SampleTexts.h"

namespace QV::test {

namespace {

using sample::Place;

constexpr float kScreenWidth = 1024;
constexpr float kScreenHeight = 768;

bool inside(const Place& place, float x, float y) {
    return x >= place.x && y >= place.y && x < place.x + place.width && y < place.y + place.height;
}

// What the menu offers that leaves the game (quit), the machine (a web
// address) or the player's profile (a new name cannot be typed into a
// replay; a deleted profile is gone). The bonus content stays in: its
// wallpapers and music go to the player's folders, which are the seed's own.
bool outOfBoundsInMenu(float x, float y) {
    const auto inList = [](const Place& place) { return place.within(sample::kProfileListX, sample::kProfileListY); };
    for (const Place& place : {sample::kMenuQuit, sample::kMenuMoreGames, inList(sample::kProfileNew),
                               inList(sample::kProfileDelete)})
        if (inside(place, x, y)) return true;
    return false;
}

// The book's puzzle entries puz_1 to puz_4 replay the suit door, the dice
// table, the cellar door and the rose cage, each in four variants play_1 to play_4.
constexpr Puzzle kBookEntries[] = {Puzzle::SuitDoor, Puzzle::DiceTable, Puzzle::CellarDoor, Puzzle::RoseCage};
constexpr int kBookVariants = 4;

bool takesPointer(const DisplayObject* object) {
    for (int32_t type : {EVENT_CLICK, EVENT_MOUSE_DOWN, EVENT_MOUSE_UP})
        if (object->hasEventListener(type)) return true;
    return object->draggable != 0;
}

}  // namespace

View programView() {
    Main* main = Main::getInstance();
    if (!main) return View::None;
    if (currentGame()) return EngineClock::isFrozen() ? View::Paused : View::Game;
    return main->getMenu() ? View::Menu : View::Logos;
}

RandomPlayer::RandomPlayer(uint32_t seed, std::function<View()> view) : random(seed), view(std::move(view)) {
    // How much of the sample the seed knows, and each puzzle it knows by that.
    const double knowledge = std::uniform_real_distribution<double>(0, 1)(random);
    for (bool& known : knowing) known = chance(knowledge);
    skipping = std::uniform_real_distribution<double>(0, 1)(random);
    chooseBookFavourite(seed);
}

std::string RandomPlayer::describeKnowledge() const {
    std::string known;
    for (int p = 0; p < kPuzzles; ++p)
        if (knowing[static_cast<size_t>(p)]) known += std::string(known.empty() ? "" : ", ") + puzzleName(static_cast<Puzzle>(p));
    return "knows " + (known.empty() ? std::string("no puzzle") : known) + "; takes an offered skip " +
           std::to_string(static_cast<int>(skipping * 100)) + "% of the time; in the book plays " +
           puzzleName(kBookEntries[favouriteEntry]) + " first, from its variant " + std::to_string(firstVariant);
}

int RandomPlayer::between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); }

bool RandomPlayer::chance(double p) { return std::uniform_real_distribution<double>(0, 1)(random) < p; }

bool RandomPlayer::next(PointerStep& step) {
    // What was planned for one view (its waits included) is not for another;
    // a press already made is still let go.
    if (!queue.empty() && view() != plannedFor) {
        const auto release = std::find_if(queue.begin(), queue.end(),
                                          [](const Planned& p) { return p.step.kind == PointerStep::Kind::Release; });
        const std::optional<Planned> letGo =
            pressed && release != queue.end() ? std::optional<Planned>(*release) : std::nullopt;
        queue.clear();
        if (letGo) queue.push_back(*letGo);
        plannedFor = view();
    }
    if (queue.empty()) {
        plannedFor = view();
        plan();
    }
    if (queue.empty()) return false;
    Planned& first = queue.front();
    if (first.waitFrames > 0) {
        --first.waitFrames;
        return false;
    }
    if (first.step.kind == PointerStep::Kind::Press && !mayClick(first.step.x, first.step.y)) {
        // The screen changed under the plan: the rest of it was meant for another.
        action = "a planned click at " + std::to_string(first.step.x) + "," + std::to_string(first.step.y) +
                 " is out of bounds here: the plan is dropped";
        ++dropped;
        queue.clear();
        return false;
    }
    step = first.step;
    queue.pop_front();
    if (step.kind != PointerStep::Kind::Move) pressed = step.kind == PointerStep::Kind::Press;
    pointerX = step.x;
    pointerY = step.y;
    return true;
}

void RandomPlayer::moveTo(float x, float y, int wait) {
    const int px = std::clamp(static_cast<int>(x), 0, static_cast<int>(kScreenWidth) - 1);
    const int py = std::clamp(static_cast<int>(y), 0, static_cast<int>(kScreenHeight) - 1);
    queue.push_back({wait, {PointerStep::Kind::Move, px, py}});
}

void RandomPlayer::clickSoon(float x, float y) {
    moveTo(x, y, between(0, 2));
    const PointerStep at = queue.back().step;
    queue.push_back({between(1, 3), {PointerStep::Kind::Press, at.x, at.y}});
    queue.push_back({between(0, 4), {PointerStep::Kind::Release, at.x, at.y}});
}

void RandomPlayer::click(float x, float y) {
    clickSoon(x, y);
    // A person looks at what the click did before the next one; the runtime
    // also takes a release only a while after the one before.
    waitFrames(between(14, 60));
}

void RandomPlayer::doubleClick(float x, float y) {
    clickSoon(x, y);
    const PointerStep at = queue.back().step;
    queue.push_back({between(1, 4), {PointerStep::Kind::Press, at.x, at.y}});
    queue.push_back({between(0, 3), {PointerStep::Kind::Release, at.x, at.y}});
    waitFrames(between(14, 60));
}

void RandomPlayer::dragTo(float fromX, float fromY, float toX, float toY) {
    moveTo(fromX, fromY, between(0, 2));
    const PointerStep at = queue.back().step;
    queue.push_back({between(1, 3), {PointerStep::Kind::Press, at.x, at.y}});
    const int steps = between(3, 12);
    for (int i = 1; i <= steps; ++i) {
        const float f = static_cast<float>(i) / static_cast<float>(steps);
        moveTo(fromX + (toX - fromX) * f, fromY + (toY - fromY) * f, between(0, 2));
    }
    const PointerStep end = queue.back().step;
    queue.push_back({between(0, 3), {PointerStep::Kind::Release, end.x, end.y}});
    waitFrames(between(14, 60));
}

void RandomPlayer::waitFrames(int frames) {
    if (frames <= 0) return;
    // A wait is a move to where the pointer already is, after the frames.
    const int x = queue.empty() ? pointerX : queue.back().step.x;
    const int y = queue.empty() ? pointerY : queue.back().step.y;
    queue.push_back({frames, {PointerStep::Kind::Move, x, y}});
}

namespace {

// Whether a click at the point lands on the object: its own pixels or one of
// its children's are topmost there.
bool landsOn(DisplayObject* object, float x, float y) {
    System* runtime = services().platform;
    DisplayObjectContainer* stage = runtime ? runtime->getStage() : nullptr;
    if (!stage) return false;
    // The pixel test reads the pointer; it goes back where it was.
    const Point pointer = getPointerPosition();
    setPointerPosition(x, y);
    Array<Handle<DisplayObject>> hits;
    runtime->hitTest(stage, x, y, hits);
    setPointerPosition(pointer.x, pointer.y);
    for (const Handle<DisplayObject>& hit : hits)
        if (hit.get() == object || object->isAncestorOf(hit.get())) return true;
    return false;
}

// The centre of a shown answer of the front end's message box: its centre
// or right button (OK, No). The left one says yes to what the menu's play
// leaves out, a deleted profile among them.
DialogueBox* shownBox() {
    DialogueBox* box = nullptr;
    std::function<void(DisplayObject*)> walk = [&](DisplayObject* object) {
        if (box || !object || !object->visible) return;
        if (auto* shown = dynamic_cast<DialogueBox*>(object); shown && shown->art) box = shown;
        if (DisplayObjectContainer* container = object->asContainer())
            for (const Handle<DisplayObject>& child : container->children) walk(child.get());
    };
    walk(Main::getInstance());
    return box;
}

bool boxAnswer(float& x, float& y) {
    DialogueBox* box = shownBox();
    if (!box) return false;
    for (DisplayObjectContainer* button : {box->centerButton, box->rightButton}) {
        if (!button || !button->visible) continue;
        const Rect& r = button->screenRect;
        x = r.x + r.width / 2, y = r.y + r.height / 2;
        if (landsOn(button, x, y)) return true;
    }
    return false;
}

}  // namespace

namespace {

// What the menu's screens show that the player leaves alone (see
// outOfBoundsInMenu), as the menu has them now; empty without a menu.
std::vector<DisplayObject*> menuOutOfBounds() {
    Main* main = Main::getInstance();
    Menu* menu = main ? main->getMenu() : nullptr;
    if (!menu) return {};
    std::vector<DisplayObject*> out{menu->exitButton, menu->moreGamesButton};
    if (MenuCreateProfile* profiles = menu->profileScreen; profiles && profiles->selectClip) {
        out.push_back(profiles->deleteButton);
        out.push_back(childContainer(profiles->selectClip, "new"));
    }
    // A message box's yes says yes to what the menu leaves out, a deleted profile among them.
    if (DialogueBox* box = shownBox()) out.push_back(box->leftButton);
    return out;
}

}  // namespace

bool RandomPlayer::mayClick(float x, float y) const {
    if (view() != View::Menu) return true;
    const std::vector<DisplayObject*> forbidden = menuOutOfBounds();
    // Without the menu's own objects, by their places.
    if (forbidden.empty()) return !outOfBoundsInMenu(x, y);
    return std::none_of(forbidden.begin(), forbidden.end(), [&](DisplayObject* object) {
        return object && object->visible && landsOn(object, x, y);
    });
}

std::vector<RandomPlayer::Target> RandomPlayer::targets() {
    std::vector<Target> found;
    const bool inMenu = view() == View::Menu;
    std::function<void(DisplayObject*, const std::string&)> walk = [&](DisplayObject* object, const std::string& above) {
        if (!object || !object->visible || !object->mouseEnabled || object->alpha <= 0.05f) return;
        const std::string path = above + "/" + object->name.c_str();
        const Rect& r = object->screenRect;
        const bool whole = r.width >= kScreenWidth - 1 && r.height >= kScreenHeight - 1;
        if (takesPointer(object) && !whole && r.width >= 4 && r.height >= 4) {
            const float x = r.x + r.width / 2, y = r.y + r.height / 2;
            const bool onScreen = x >= 0 && y >= 0 && x < kScreenWidth && y < kScreenHeight;
            if (onScreen && !(inMenu && !mayClick(x, y)) && landsOn(object, x, y))
                found.push_back({x, y, object->draggable != 0, path});
        }
        if (DisplayObjectContainer* container = object->asContainer())
            for (const Handle<DisplayObject>& child : container->children) walk(child.get(), path);
    };
    walk(Main::getInstance(), "");
    return found;
}

bool RandomPlayer::somethingToUse() {
    const auto always = [](const Target& t) {
        for (const Place& place : {sample::kHudMenu, sample::kHudGuide, sample::kJournalButton})
            if (inside(place, t.x, t.y)) return true;
        for (int slot = 0; slot < 6; ++slot)
            if (inside(sample::inventorySlot(slot), t.x, t.y)) return true;
        return false;
    };
    const std::vector<Target> all = targets();
    return std::any_of(all.begin(), all.end(), [&](const Target& t) { return !always(t); });
}

bool RandomPlayer::pickTarget(float& x, float& y, bool preferDraggable, double curiosity) {
    std::vector<Target> all = targets();
    const auto narrow = [&](double p, const std::function<bool(const Target&)>& keep) {
        std::vector<Target> kept;
        std::copy_if(all.begin(), all.end(), std::back_inserter(kept), keep);
        if (!kept.empty() && chance(p)) all = std::move(kept);
    };
    if (preferDraggable) narrow(0.8, [](const Target& t) { return t.draggable; });
    // Most look at what they have not tried yet.
    narrow(curiosity, [this](const Target& t) { return !tried.count(t.path); });
    if (all.empty()) return false;
    const Target& t = all[static_cast<size_t>(between(0, static_cast<int>(all.size()) - 1))];
    tried.insert(t.path);
    // Somewhere near the middle, as a hand would land.
    x = t.x + static_cast<float>(between(-4, 4));
    y = t.y + static_cast<float>(between(-4, 4));
    return true;
}

void RandomPlayer::randomPoint(float& x, float& y) {
    do {
        x = static_cast<float>(between(0, static_cast<int>(kScreenWidth) - 1));
        y = static_cast<float>(between(0, static_cast<int>(kScreenHeight) - 1));
    } while (!mayClick(x, y));
}

void RandomPlayer::plan() {
    Main* main = Main::getInstance();
    if (!main) return;
    // The screens it plans for are the program's own.
    switch (view()) {
        case View::Paused:
            if (currentGame()) planPaused();
            break;
        case View::Game:
            if (currentGame() && !planAnswer()) planGame();
            break;
        case View::Menu:
            if (main->getMenu()) planMenu();
            break;
        case View::Logos:
            planLogos();
            break;
        case View::None:
            break;
    }
}

bool RandomPlayer::planAnswer() {
    const std::optional<ShownPuzzle> shown = puzzleShown();
    if (!shown) return planTowardsAPuzzle();
    if (shown->showing != answering) {
        answering = shown->showing;
        boardPlayed = false;
        answerMoves = 0;
    }
    const std::string name = puzzleName(shown->puzzle);
    if (!knows(shown->puzzle)) {
        // A replay from the book it cannot do is given up after a while.
        const bool replayed = currentGame()->getScreenName().equals(kPuzzleReplayScreen);
        if (replayed && !shown->inLocation && chance(0.08)) {
            replayTried = true;
            float x = 0, y = 0;
            if (wayOutOfThePuzzle(x, y)) {
                action = name + ": given up, the way out";
            } else {
                action = name + ": given up, to the pause menu";
                leaving = true;
                x = sample::kHudMenu.centreX(), y = sample::kHudMenu.centreY();
            }
            click(x, y);
            return true;
        }
        if (!shown->skipOffered || !chance(skipping)) return false;
        action = name + ": the skip";
        click(shown->skip.centreX(), shown->skip.centreY());
        return true;
    }
    // Where the location itself is the puzzle, the next puzzle known goes first.
    if (shown->inLocation) {
        const std::optional<StepTowards> next = stepTowardsAPuzzle([this](Puzzle p) { return knows(p); });
        if (next && next->puzzle != shown->puzzle) return planTowardsAPuzzle();
    }
    // Enough for any answer: a failed one is not tried again and again.
    constexpr int kMostAnswerMoves = 12;
    if (answerMoves >= kMostAnswerMoves) return planTowardsAPuzzle();
    // What the puzzle says (the watchman talks) is read and closed first.
    const Place button = sample::kMessageBoxCentre.within(sample::kMessageBoxX, sample::kMessageBoxY);
    if (!shown->inLocation && gameSession().currentMessage && gameSession().currentMessage->box &&
        landsOn(gameSession().currentMessage->box.get(), button.centreX(), button.centreY())) {
        ++answerMoves;
        action = name + ": its message closed";
        waitFrames(between(20, 60));
        click(button.centreX(), button.centreY());
        return true;
    }
    for (const ItemUse& use : itemsTaken(*shown)) {
        const int slot = barSlotOf(use.item);
        if (slot < 0) continue;
        ++answerMoves;
        action = name + ": the " + use.item + " from the bar";
        const Place from = sample::inventorySlot(slot);
        click(from.centreX(), from.centreY());
        click(use.target.centreX(), use.target.centreY());
        return true;
    }
    if (boardPlayed) return planTowardsAPuzzle();
    boardPlayed = true;
    const std::vector<AnswerClick> answer = boardAnswer(*shown);
    if (answer.empty()) return planTowardsAPuzzle();
    action = name + ": its answer";
    // The board settles once its items are in (a door slides, straps drop).
    waitFrames(static_cast<int>(1200 / FrameClock::kFrameMs));
    for (const AnswerClick& step : answer) {
        clickSoon(step.place.centreX(), step.place.centreY());
        waitFrames(step.settleMs / static_cast<int>(FrameClock::kFrameMs));
    }
    return true;
}

bool RandomPlayer::wayOutOfThePuzzle(float& x, float& y) {
    MinigameEntity* host = gameSession().currentMinigame ? gameSession().currentMinigame->getHost() : nullptr;
    if (!host) return false;
    // A full-screen puzzle is left by the strip along the bottom, a
    // mini-screen by its close button or a click on the dimmed screen round it.
    for (DisplayObject* out : {static_cast<DisplayObject*>(host->leaveStrip), host->closeButton,
                               static_cast<DisplayObject*>(host->blocker)}) {
        if (!out || !out->visible) continue;
        const Rect& r = out->screenRect;
        for (const auto& [fx, fy] : {std::pair{0.5f, 0.5f}, std::pair{0.1f, 0.5f}, std::pair{0.9f, 0.5f},
                                     std::pair{0.03f, 0.03f}, std::pair{0.97f, 0.03f}}) {
            x = r.x + r.width * fx, y = r.y + r.height * fy;
            if (landsOn(out, x, y)) return true;
        }
    }
    return false;
}

bool RandomPlayer::storyOver() { return isSet(sample::kEndOfStory); }

bool RandomPlayer::planTowardsAPuzzle() {
    // Now and then; the rest of the time it looks round like anyone.
    if (!chance(0.35)) return false;
    const std::optional<StepTowards> step = stepTowardsAPuzzle([this](Puzzle p) { return knows(p); });
    if (!step || step->place.width <= 0) return false;
    action = std::string("on towards ") + puzzleName(step->puzzle);
    click(step->place.centreX(), step->place.centreY());
    return true;
}

void RandomPlayer::planLogos() {
    action = "logos: click";
    float x = 512, y = 384;
    if (chance(0.3)) randomPoint(x, y);
    if (chance(0.5)) waitFrames(between(10, 120));
    click(x, y);
}

void RandomPlayer::planMenu() {
    const auto inList = [](const Place& place) { return place.within(sample::kProfileListX, sample::kProfileListY); };
    // Most answer a message box at once; its buttons may lie where the
    // menu's own that the player leaves alone are.
    float answerX = 0, answerY = 0;
    if (boxAnswer(answerX, answerY) && chance(0.7)) {
        action = "menu: the box's answer";
        click(answerX, answerY);
        return;
    }
    // The hub, or its book over it.
    const BonusView hub = bonusShown();
    if (hub.hubClip && hub.hubClip->visible) {
        planBonusContent();
        return;
    }
    // Once the story is over there is the bonus content to see, and after
    // the bonus chapter most of what a player comes back for is there.
    if (storyOver() && chance(isSet(sample::kEndOfBonusChapter) ? 0.85 : 0.3)) {
        action = "menu: the bonus content";
        click(sample::kMenuBonusArea.centreX(), sample::kMenuBonusArea.centreY());
        return;
    }
    const int pick = between(0, 99);
    if (pick < 50) {
        action = "menu: play";
        click(sample::kMenuPlay.centreX(), sample::kMenuPlay.centreY());
        waitFrames(between(30, 90));
    } else if (pick < 60) {
        action = "menu: options";
        click(sample::kMenuOptions.centreX(), sample::kMenuOptions.centreY());
        const Place done = sample::kOptionsDone.within(sample::kOptionsX, sample::kOptionsFromMenuY);
        click(done.centreX(), done.centreY());
    } else if (pick < 68) {
        action = "menu: sneak peek";
        click(sample::kMenuSneakPeek.centreX(), sample::kMenuSneakPeek.centreY());
        const Place close = sample::kSneakPeekClose.within(sample::kSneakPeekX, sample::kSneakPeekY);
        click(close.centreX(), close.centreY());
    } else if (pick < 76) {
        action = "menu: players";
        click(sample::kMenuChangeProfile.centreX(), sample::kMenuChangeProfile.centreY());
        const Place row = inList(sample::profileRow(0));
        click(row.centreX(), row.centreY());
        const Place done = inList(chance(0.5) ? sample::kProfileSelect : sample::kProfileBack);
        click(done.centreX(), done.centreY());
    } else if (pick < 82) {
        action = "menu: credits";
        click(sample::kMenuCredits.centreX(), sample::kMenuCredits.centreY());
        waitFrames(between(30, 300));
        click(512, 384);
    } else if (pick < 92) {
        action = "menu: something that takes the mouse";
        float x = 0, y = 0;
        if (!pickTarget(x, y)) randomPoint(x, y);
        click(x, y);
    } else {
        action = "menu: anywhere";
        float x = 0, y = 0;
        randomPoint(x, y);
        click(x, y);
    }
}

namespace {


// The entry (from 0) and variant (from 1) a button of the puzzle page plays, by its path.
std::optional<std::pair<int, int>> bookReplayOf(const std::string& path) {
    const size_t entry = path.find("/puz_"), variant = path.find("/play_");
    if (entry == std::string::npos || variant == std::string::npos || entry + 5 >= path.size() ||
        variant + 6 >= path.size())
        return std::nullopt;
    const int e = path[entry + 5] - '1', v = path[variant + 6] - '0';
    if (e < 0 || e >= static_cast<int>(std::size(kBookEntries)) || v < 1 || v > kBookVariants) return std::nullopt;
    return std::pair{e, v};
}

}  // namespace

bool RandomPlayer::knowsABookPuzzle() const {
    return std::any_of(std::begin(kBookEntries), std::end(kBookEntries), [this](Puzzle p) { return knows(p); });
}

void RandomPlayer::chooseBookFavourite(uint32_t seed) {
    // Drawn apart from the player's other choices, which stay as they were.
    std::mt19937 own(seed ^ 0x5bd1e995u);
    std::vector<int> known;
    for (int e = 0; e < static_cast<int>(std::size(kBookEntries)); ++e)
        if (knows(kBookEntries[e])) known.push_back(e);
    if (known.empty()) known = {0, 1, 2, 3};
    favouriteEntry = known[own() % known.size()];
    firstVariant = static_cast<int>(own() % kBookVariants) + 1;
}

bool RandomPlayer::planBookReplay() {
    const BonusView view = bonusShown();
    const auto shows = [](const DisplayObject* page) { return page && page->visible; };
    const auto endsWith = [](const std::string& path, const std::string& end) {
        return path.size() >= end.size() && path.compare(path.size() - end.size(), end.size(), end) == 0;
    };
    // The favourite's variants from its first on, then those of the puzzles
    // it knows, then the rest: lower goes first.
    std::function<int(const std::string&)> rank;
    // One who knows none of the book's puzzles, a replay tried, looks at the
    // extras instead: the wallpapers first, then the gallery.
    const bool browsing =
        replayTried && !knowsABookPuzzle();
    const auto untried = [this, endsWith](const std::string& path, const std::string& end) {
        return endsWith(path, end) && !tried.count(path);
    };
    if (browsing && !view.book)
        rank = [&](const std::string& path) { return endsWith(path, "/extras") ? 0 : -1; };
    else if (browsing && shows(view.extrasPage))
        rank = [&](const std::string& path) {
            return untried(path, "/extras/wallpaper") ? 0 : untried(path, "/extras/gallery") ? 1 : -1;
        };
    else if (browsing && shows(view.wallpaperPage))
        rank = [&](const std::string& path) {
            return path.find("/size_") != std::string::npos && !tried.count(path) ? 0 : -1;
        };
    else if (browsing && (shows(view.challengesPage) || shows(view.puzzlePage)))
        // Back to the hub, for its extras.
        rank = [&](const std::string& path) { return endsWith(path, "/close") ? 0 : -1; };
    else if (browsing)
        return false;
    else if (!view.book)
        rank = [&](const std::string& path) { return endsWith(path, "/puzzles") ? 0 : -1; };
    else if (shows(view.challengesPage)) {
        // One who knows the search scenes looks at their replays too, once;
        // at once when it knows none of the book's puzzles.
        const bool search = knows(Puzzle::HiddenObjects) && !searchReplayed && chance(knowsABookPuzzle() ? 0.3 : 1.0);
        rank = [&, search](const std::string& path) {
            return endsWith(path, search ? "/challenges/ho" : "/challenges/puzzle") ? 0 : -1;
        };
    } else if (shows(view.hiddenObjectPage))
        rank = [this, endsWith](const std::string& path) {
            return path.find("/ho_") != std::string::npos && endsWith(path, "/play") && !tried.count(path) ? 0 : -1;
        };
    else if (shows(view.puzzlePage))
        rank = [this](const std::string& path) {
            const std::optional<std::pair<int, int>> replay = bookReplayOf(path);
            if (!replay || tried.count(path)) return -1;
            const auto [entry, variant] = *replay;
            const int order = entry * kBookVariants + (variant - firstVariant + kBookVariants) % kBookVariants;
            if (entry == favouriteEntry) return order;
            return (knows(kBookEntries[entry]) ? 100 : 200) + order;
        };
    else
        return false;
    const Target* best = nullptr;
    int bestRank = 0;
    const std::vector<Target> all = targets();
    for (const Target& t : all)
        if (const int r = rank(t.path); r >= 0 && (!best || r < bestRank)) best = &t, bestRank = r;
    if (!best) return false;
    tried.insert(best->path);
    if (shows(view.hiddenObjectPage)) searchReplayed = true;
    if (bookReplayOf(best->path)) replayTried = true;
    action = "bonus content: on towards a puzzle replay";
    click(best->x, best->y);
    return true;
}

void RandomPlayer::planBonusContent() {
    const bool chapterOver = isSet(sample::kEndOfBonusChapter);
    // Most who finished the bonus chapter come back for the book's puzzles,
    // the more so when they know one.
    if (chapterOver && chance(knowsABookPuzzle() ? 0.9 : 0.5) && planBookReplay()) return;
    const int pick = between(0, 99);
    float x = 0, y = 0;
    if (pick < (knows(Puzzle::BonusChapter) && !chapterOver ? 25 : 5)) {
        action = "bonus content: the bonus chapter";
        x = sample::kHubPlay.centreX(), y = sample::kHubPlay.centreY();
    } else if (pick < 75) {
        action = "bonus content: something that takes the mouse";
        // The chapter's own button has a pick of its own: no news there.
        for (const Target& t : targets())
            if (inside(sample::kHubPlay, t.x, t.y)) tried.insert(t.path);
        if (!pickTarget(x, y, false, kBonusCuriosity)) randomPoint(x, y);
    } else if (pick < 82) {
        action = "bonus content: the book closed";
        const Place close = sample::kBookClose.within(sample::kBookX, sample::kBookY);
        x = close.centreX(), y = close.centreY();
    } else if (pick < 88) {
        action = "bonus content: back to the menu";
        x = sample::kHubExit.centreX(), y = sample::kHubExit.centreY();
    } else {
        action = "bonus content: anywhere";
        randomPoint(x, y);
    }
    click(x, y);
}

void RandomPlayer::planPaused() {
    const auto inPause = [](const Place& place) { return place.within(sample::kPauseX, sample::kPauseY); };
    const int pick = leaving ? 30 : between(0, 99);
    leaving = false;
    float x = 0, y = 0;
    if (pick < 30) {
        action = "paused: resume";
        const Place p = inPause(sample::kPauseResume);
        x = p.centreX(), y = p.centreY();
    } else if (pick < 42) {
        action = "paused: quit";
        const Place p = inPause(sample::kPauseQuit);
        x = p.centreX(), y = p.centreY();
    } else if (pick < 50) {
        action = "paused: help";
        const Place p = inPause(sample::kPauseHelp);
        click(p.centreX(), p.centreY());
        x = sample::kHelpClose.centreX(), y = sample::kHelpClose.centreY();
    } else if (pick < 58) {
        action = "paused: options";
        const Place p = inPause(sample::kPauseOptions);
        click(p.centreX(), p.centreY());
        const Place done = sample::kOptionsDone.within(sample::kOptionsX, sample::kOptionsFromPauseY);
        x = done.centreX(), y = done.centreY();
    } else if (pick < 90) {
        action = "paused: something that takes the mouse";
        if (!pickTarget(x, y)) randomPoint(x, y);
    } else {
        action = "paused: anywhere";
        randomPoint(x, y);
    }
    click(x, y);
}

void RandomPlayer::planGame() {
    // A conversation's choices are what most answer it with.
    if (currentGame()->currentDialog && chance(0.6)) {
        action = "game: a choice of the conversation";
        const Place choice = sample::dialogueChoice(between(0, 2));
        waitFrames(between(20, 90));
        click(choice.centreX(), choice.centreY());
        return;
    }
    const int pick = between(0, 99);
    float x = 0, y = 0;
    if (pick < 40) {
        action = "game: something that takes the mouse";
        if (!pickTarget(x, y)) randomPoint(x, y);
        if (chance(0.15)) {
            clickSoon(x, y);
            return;
        }
        click(x, y);
    } else if (pick < 52) {
        action = "game: an item from the bar, used";
        // Mostly one the bar holds.
        const int held = std::min<int>(6, gameState().mainChapter.heldItems.count());
        const Place slot = sample::inventorySlot(held > 0 && chance(0.85) ? between(0, held - 1) : between(0, 5));
        click(slot.centreX(), slot.centreY());
        if (chance(0.75) ? pickTarget(x, y) : false) {
            click(x, y);
        } else {
            randomPoint(x, y);
            click(x, y);
        }
    } else if (pick < 58) {
        action = "game: a drag";
        float toX = 0, toY = 0;
        if (!pickTarget(x, y, true)) randomPoint(x, y);
        if (chance(0.5) ? !pickTarget(toX, toY) : true) randomPoint(toX, toY);
        dragTo(x, y, toX, toY);
    } else if (pick < 64) {
        action = "game: a wait";
        waitFrames(between(30, 300));
    } else if (pick < 70) {
        action = "game: a long look";
        waitFrames(between(600, 1000));
    } else if (pick < 75) {
        action = "game: anywhere";
        randomPoint(x, y);
        click(x, y);
    } else if (pick < 79) {
        action = "game: a double click";
        if (chance(0.5) ? !pickTarget(x, y) : true) randomPoint(x, y);
        doubleClick(x, y);
    } else if (pick < 84) {
        action = "game: the journal";
        click(sample::kJournalButton.centreX(), sample::kJournalButton.centreY());
        if (chance(0.7)) {
            const Place close = sample::kJournalClose.within(sample::kJournalX, sample::kJournalY);
            waitFrames(between(0, 60));
            click(close.centreX(), close.centreY());
        }
    } else if (pick < 88) {
        action = "game: the guide";
        click(sample::kHudGuide.centreX(), sample::kHudGuide.centreY());
        for (int n = between(0, 3); n > 0; --n) {
            const Place page = chance(0.5) ? sample::kGuideForward : sample::kGuideBack;
            click(page.centreX(), page.centreY());
        }
        if (chance(0.8)) click(sample::kGuideClose.centreX(), sample::kGuideClose.centreY());
    } else if (pick < 93) {
        action = "game: the pause menu";
        click(sample::kHudMenu.centreX(), sample::kHudMenu.centreY());
    } else {
        action = "game: a known button";
        static constexpr Place kButtons[] = {sample::kPopupOk, sample::kWindowClose,
                                             sample::kMessageBoxCentre.within(sample::kMessageBoxX, sample::kMessageBoxY),
                                             sample::dialogueChoice(0), sample::dialogueChoice(1),
                                             sample::dialogueChoice(2)};
        const Place& p = kButtons[between(0, static_cast<int>(std::size(kButtons)) - 1)];
        click(p.centreX(), p.centreY());
    }
}

}  // namespace QV::test
