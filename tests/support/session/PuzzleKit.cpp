/*
 * Runs one puzzle inside a real game and checks that nothing of it is left behind. A test writes
 * the puzzle's art and a location whose script holds the host entity; startPuzzle then writes the
 * HUD art, starts the game if needed, notes the listener counts and runs the start action. Other
 * helpers act on or read from the running puzzle, the HUD and the goals its sections set.
 * expectClosed compares against the counts startPuzzle noted, and the destructor runs the same
 * check if a puzzle is still about.
 */
#include "tests/support/session/PuzzleKit.h"

#include <algorithm>

#include "engine/display/DeletionQueue.h"
#include "engine/display/Sprite.h"
#include "engine/display/TextField.h"
#include "engine/display/Timeline.h"
#include "engine/display/Timeout.h"
#include "game/app/GameSession.h"
#include "game/app/GameState.h"
#include "game/app/Main.h"
#include "game/minigames/Minigame.h"
#include "game/script/PuzzleRegistration.h"
#include "game/session/Cursor.h"
#include "game/session/CustomInventory.h"
#include "game/session/Game.h"

namespace QV::test {

namespace {

constexpr const char* kRoom = "room";
constexpr const char* kHostId = "puzzle";

void filled(QvfWriter& art, const std::string& symbol, float width, float height, QvfColour colour) {
    art.sprite(symbol, 1).shape(0).rect(0, 0, width, height, colour);
}

QvfWriter miniscreenArt() {
    QvfWriter art;
    QvfSprite& content = art.sprite("content", 1);
    content.child("ring", "ring").place(300, 100);
    content.child("close", "close").place(640, 180);
    filled(art, "ring", 420, 420, {30, 30, 30, 255});
    QvfSprite& close = art.sprite("close", 1);
    close.child("x", "x").place(0, 0);
    filled(art, "x", 30, 30, {200, 40, 40, 255});
    return art;
}

}  // namespace

namespace {

// Draws either a vector rectangle or, with bitmaps set, a picture of the same colour. The bitmap
// path cuts the size to whole pixels, so a width of 40.5 gives 40, and does not pass the colour's
// alpha on.
void addFace(QvfWriter& art, const std::string& symbol, const PuzzlePart& p, QvfColour colour) {
    if (!p.bitmaps) {
        filled(art, symbol, p.width, p.height, colour);
        return;
    }
    art.bitmap(symbol + "_bitmap",
               art.image(solidQvp(static_cast<int32_t>(p.width), static_cast<int32_t>(p.height),
                                  static_cast<uint8_t>(colour.r), static_cast<uint8_t>(colour.g),
                                  static_cast<uint8_t>(colour.b))));
    art.sprite(symbol, 1).child(symbol + "_bitmap").place(0, 0);
}

// The part's symbol under `prefix` (unique in the file), its children placed
// in `owner`.
void writePart(QvfWriter& art, QvfSprite& owner, const PuzzlePart& p, const std::string& prefix) {
    std::string symbol = prefix + p.name;
    owner.child(symbol, p.name).place(p.x, p.y);
    int32_t frames = p.frames;
    // The timeline must reach the last label: one on frame 7 needs at least 8 frames, whatever the
    // part asks for.
    for (const auto& [at, label] : p.labels) frames = std::max(frames, at + 1);
    frames = std::max(frames, 1);
    QvfSprite& part = art.sprite(symbol, frames);
    for (const auto& [at, label] : p.labels) part.label(at, label);
    if (frames > 1) part.stop(0);
    bool face = p.width > 0.0f && p.height > 0.0f;
    // Children are added from the bottom up: the face, the states over it, then the inner parts. A
    // part without a size gets neither face nor states and serves as a mere container.
    if (face) {
        if (!p.faceless) part.child("face_" + symbol, "face").over(0, frames).place(0, 0);
        for (const std::string& state : p.states)
            part.child("state_" + symbol + "_" + state, state).over(0, frames).place(0, 0);
    }
    for (const PuzzlePart& inner : p.inside) writePart(art, part, inner, symbol + ".");
    if (!face) return;
    if (!p.faceless) addFace(art, "face_" + symbol, p, {90, 90, 160, 255});
    for (const std::string& state : p.states) addFace(art, "state_" + symbol + "_" + state, p, {250, 240, 120, 255});
}

}  // namespace

QvfWriter puzzleArt(const std::vector<PuzzlePart>& parts) {
    QvfWriter art;
    QvfSprite& content = art.sprite("content", 1);
    content.child("backdrop", "backdrop").place(0, 0);
    filled(art, "backdrop", 1024, 590, {20, 30, 40, 255});
    for (const PuzzlePart& p : parts) writePart(art, content, p, "part_");
    return art;
}

QvfWriter puzzleHudArt(int32_t skipFrames) {
    // Bitmaps: the HUD is hit-tested per pixel. The bars leave the strip's
    // corners (x below 100 and from 900 on) open.
    QvfWriter art;
    QvfSprite& content = art.sprite("content", 1);
    // The HUD brings a bar in by moving it to y 0: the bars draw at the bottom.
    content.child("inventory_bar", "inventory_bar").place(0, 0);
    content.child("puzzle_bar", "puzzle_bar").place(0, 0);
    content.child("hint_btn", "hint_btn").place(120, 660);
    content.child("skip_btn", "skip_btn").place(820, 660);
    art.bitmap("bar", art.image(solidQvp(800, 128, 40, 40, 40)));
    art.bitmap("button", art.image(solidQvp(60, 60, 160, 60, 60)));
    art.sprite("inventory_bar", 1).child("bar", "face").place(100, 640);
    QvfSprite& bar = art.sprite("puzzle_bar", 1);
    bar.child("bar", "face").place(100, 640);
    bar.child("instructions", "instructions").place(200, 660);
    art.sprite("instructions", 1).child("instructions_marker", "instructions_marker").place(300, 40);
    art.sprite("instructions_marker", 1).child("marker_box").place(0, 0);
    filled(art, "marker_box", 600, 80, {0, 0, 0, 255});
    art.sprite("hint_btn", 1).child("button", "face").place(0, 0);
    QvfSprite& skip = art.sprite("skip_btn", std::max(skipFrames, 1)).stop(0);
    skip.child("button", "face").over(0, std::max(skipFrames, 1)).place(0, 0);
    return art;
}

PuzzleKit::PuzzleKit() {
    registerPuzzles();
    writeArt("data/swf/GUI_MiniscreenCircular.qvf", miniscreenArt());
}

PuzzleKit::~PuzzleKit() {
    // The check may still tear a puzzle down, so it runs before the registries are emptied.
    expectPuzzleClean();
    clearPuzzleRegistries();
}

void PuzzleKit::registerPuzzle(const char* name, MinigameFactory factory) {
    MinigameEntity::registerMinigame(name, factory);
}

void PuzzleKit::writePuzzleArt(const std::string& path, const std::vector<PuzzlePart>& parts) {
    writeArt(path, puzzleArt(parts));
}

// Both kinds of section set the same goal, such as "section 3", which sectionsRun reads back; only
// the ids differ, "Section 3" for the argument's numbers and "3" for those in plainSections. The
// texts go into the script unescaped, so prize and leave can hold actions as XML.
void PuzzleKit::writePuzzleLocation(const std::string& src, const std::string& prize, const std::string& leave,
                                    const std::string& window, const std::vector<int32_t>& sections) {
    writeLevels(R"(<block id="start"/>)");
    std::string script = "<screen><location><block id=\"start\"><minigame id=\"";
    script += std::string(kHostId) + "\" src=\"" + src + "\"";
    if (!window.empty()) script += " window=\"" + window + "\"";
    script += "><prize>" + prize + "</prize><leave>" + leave + "</leave></minigame>";
    for (int32_t n : sections) {
        std::string number = std::to_string(n);
        script += "<section id=\"Section " + number + "\"><goal value=\"section " + number + "\"/></section>";
    }
    for (int32_t n : plainSections) {
        std::string number = std::to_string(n);
        script += "<section id=\"" + number + "\"><goal value=\"section " + number + "\"/></section>";
    }
    script += "</block></location></screen>";
    writeLocation(kRoom, script, {{"door", 100, 100, 80, 160}});
}

Minigame* PuzzleKit::startPuzzle() {
    writeArt("data/swf/GUI_HUD.qvf", puzzleHudArt(skipFrames));
    if (!game) startGame(kRoom, "start");
    if (!game) return nullptr;
    // Taken once the game is up but before the puzzle starts, so the game's own listeners are in
    // the baseline and whatever the puzzle adds must be gone again in expectClosed.
    gameListenersBefore = game->totalListenerCount();
    mainListenersBefore = main ? main->totalListenerCount() : 0;
    MinigameEntity* h = host();
    if (!h) return nullptr;
    // The action as the host's block runs it.
    run(std::string("<a><startGame id=\"") + kHostId + "\"/></a>", h->parent);
    // Kept so that expectClosed can later tell whether the object was deleted. The return value is
    // read anew after the frame, so it is null if the puzzle ended during it.
    puzzle = gameSession().currentMinigame;
    frame();
    return gameSession().currentMinigame;
}

MinigameEntity* PuzzleKit::host() { return dynamic_cast<MinigameEntity*>(entity("minigame", kHostId)); }

DisplayObject* PuzzleKit::puzzlePart(const std::string& path) {
    EXPECT_TRUE(gameSession().currentMinigame) << "no puzzle runs";
    DisplayObject* part = gameSession().currentMinigame ? findPath(gameSession().currentMinigame, path) : nullptr;
    EXPECT_TRUE(part || !gameSession().currentMinigame) << "nothing at " << path;
    return part;
}

void PuzzleKit::hold(const std::string& item, int32_t copies) {
    CustomInventory* hud = game ? game->hud : nullptr;
    ASSERT_TRUE(hud);
    // The copies go to the inventory first, then the cursor takes the item's name; with 0 copies
    // the cursor is still set, though nothing was added.
    for (int32_t i = 0; i < copies; ++i) hud->addItem(item.c_str());
    ASSERT_TRUE(gameSession().cursorObject);
    gameSession().cursorObject->setCursorName(true, item.c_str());
}

void PuzzleKit::roll(const std::string& path) {
    moveTo(path);
    driver->movePointer(1023, 0);
    frame();
}

uint32_t PuzzleKit::skipFrame() {
    auto* skip = dynamic_cast<Sprite*>(find("skip_btn"));
    Timeline* t = skip ? skip->timeline.get() : nullptr;
    // A missing button or timeline also answers 0, so 0 alone does not prove that the button rests
    // on its first frame.
    return t ? t->currentFrame : 0;
}

std::string PuzzleKit::hintText() {
    DisplayObject* instructions = find("puzzle_bar/instructions");
    DisplayObjectContainer* c = instructions ? instructions->asContainer() : nullptr;
    auto* field = c ? dynamic_cast<TextField*>(c->getChildByName("text_tag", false)) : nullptr;
    if (!field) return "";
    std::string all = field->getText().c_str();
    int32_t shown = field->getVisibleCharacters();
    // A negative count means the whole text shows. Otherwise the count is capped at the length: 3
    // of "Rotate" gives "Rot", and 10 gives all six letters.
    return shown < 0 ? all : all.substr(0, static_cast<size_t>(std::min<int32_t>(shown, all.size())));
}

std::vector<int32_t> PuzzleKit::sectionsRun() const {
    std::vector<int32_t> out;
    for (const Goal& g : getGoals()) {
        std::string value = g.value.c_str();
        // The prefix is 8 characters long, so "section 12" gives 12; other goals are passed over.
        // A goal with the prefix but no number after it makes stoi throw.
        if (value.rfind("section ", 0) == 0) out.push_back(std::stoi(value.substr(8)));
    }
    return out;
}

// Needs an earlier startPuzzle, which sets the listener baselines. The leading frame lets the
// closing finish before anything is checked.
void PuzzleKit::expectClosed() {
    frame();
    EXPECT_EQ(gameSession().currentMinigame, nullptr) << "the puzzle still runs";
    EXPECT_FALSE(puzzle.get()) << "the puzzle was not deleted";
    if (MinigameEntity* h = gameSession().currentScreen ? host() : nullptr) {
        EXPECT_EQ(h->leaveStrip, nullptr);
        EXPECT_EQ(h->blocker, nullptr);
        EXPECT_EQ(h->infoPanel, nullptr);
        EXPECT_EQ(timeoutCountOf(h), 0) << "delayed calls of the host are left";
    }
    if (main) {
        EXPECT_EQ(main->totalListenerCount(), mainListenersBefore) << "listeners are left on Main";
        EXPECT_TRUE(main->mouseEnabled) << "Main still ignores the mouse";
    }
    if (game) {
        EXPECT_EQ(game->totalListenerCount(), gameListenersBefore) << "listeners are left on the game";
        EXPECT_EQ(game->inputLockDepth, 0) << "the game's input is still locked";
    }
}

void PuzzleKit::expectPuzzleClean() {
    // Nothing to check when no puzzle was started or a closed one is already deleted. A puzzle
    // that is no longer current but still exists goes on to expectClosed, which reports it.
    if (!puzzle.get() && !gameSession().currentMinigame) return;
    // A test that ends with the puzzle open leaves it, as the player would.
    if (gameSession().currentMinigame && gameSession().currentMinigame->getHost())
        gameSession().currentMinigame->getHost()->tearDown();
    expectClosed();
}

// Takes the list by value, so the caller's stays as it was. With quick start on, the sound goes
// before the entry at index: index 1 turns a, b into a, sound, b. The index must not exceed the
// list's length.
Lines withMeterSound(Lines sounds, size_t index) {
    if (quickStartEnabled) sounds.insert(sounds.begin() + static_cast<std::ptrdiff_t>(index), kMeterFilledSound);
    return sounds;
}

}  // namespace QV::test
