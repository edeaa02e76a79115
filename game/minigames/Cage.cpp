/*
 * Plays a puzzle in stages on one art clip: items are placed by clicking, three grids of toggle
 * buttons are solved, and a closing animation ends in `win`. The constructor reads the saved
 * variables and either waits for clicks or, if the start was already made, counts a few frames;
 * both ways meet in `startBoards`. Each button press leads to `checkBoard`, and a solved board
 * plays a stretch of the skulls' timeline. `onSkullsFrame` watches that timeline's labels,
 * advances `board` and hands over to the next pattern or to `openCage`. The stage is blocked while
 * the timeline plays and must be given back on every way out.
 */
#include "game/minigames/Cage.h"

#include "engine/core/DebugLog.h"
#include "engine/display/ChildLookup.h"
#include "engine/display/DeletionQueue.h"
#include "engine/display/EventTypes.h"
#include "engine/display/PartFrames.h"
#include "engine/display/PartLooks.h"
#include "engine/display/SymbolLibrary.h"
#include "engine/display/Timeline.h"
#include "engine/display/Timeout.h"
#include "engine/display/Tween.h"
#include "engine/media/SoundFacade.h"
#include "game/app/Application.h"
#include "game/app/GameSession.h"
#include "game/app/GameState.h"
#include "game/script/MessageEntity.h"
#include "game/script/MinigameEntity.h"
#include "game/session/Cursor.h"
#include "game/session/CustomInventory.h"
#include "game/session/Game.h"
#include "game/session/HudLookup.h"
#include "game/windows/Custom_Window.h"

using namespace CageRules;

namespace {

constexpr const char* kCageArt = "data//swf//minigames//53_PUZ_Cage.qvf";
constexpr const char* kStarted = "PUZZLE_CAGE_STARTED";
constexpr const char* kInstructions = "PUZZLE_ALTER_CAGE_INSTRUCTIONS";
constexpr float kCellWidth = 60.0f, kCellHeight = 59.0f;
constexpr float kRowClueX[kCluesPerLine] = {-75.0f, -40.0f, -5.0f};
constexpr float kColumnClueY[kCluesPerLine] = {-120.0f, -85.0f, -50.0f};
constexpr float kColumnClueX = 50.0f, kColumnClueStep = 59.0f;
constexpr float kLiftDrop = 500.0f;
constexpr float kLiftSeconds = 0.5f;
constexpr uint32_t kRaiseRosesMs = 50;
constexpr int32_t kStartDelayFrames = 3;
// The skulls' label for each board, and the label at which its animation ends.
constexpr const char* kBoardLabels[kBoards] = {"gameOne", "gameTwo", "gameThree"};
// Each stretch ends on the label where the next one starts, so stopping there leaves the timeline
// ready for the next board. The last one ends where the chains begin.
constexpr const char* kBoardEnds[kBoards] = {"gameTwo", "gameThree", "activate"};

}  // namespace

Minigame* Cage::create(MinigameEntity* host) { return new Cage(host); }

Cage::Cage(MinigameEntity* host) : Minigame(host) {
    // Set first, because the variant decides below whether the game variables count at all.
    variant = CageRules::variantOf(host->src.view());
    if (loadArtClip(kCageArt)) QV::DisplayObjectContainer::dumpTree(artClip, 0);
    if (QV::DisplayObject* foreground = part("foreground")) foreground->setEnabled(false, false);
    buildGrid();

    // A replay counts every rose as placed. In the story only the exact text "false" means that a
    // rose is still missing, and `kStarted` is read the same way.
    for (size_t i = 0; i < kRoses.size(); ++i)
        placed[i] = variant != 0 || !getVariable(kRoses[i].variable).equals("false");
    started = variant != 0 || !getVariable(kStarted).equals("false");
    for (size_t i = 0; i < kRoses.size(); ++i)
        if (QV::DisplayObject* rose = part(kRoses[i].shown)) rose->visible = placed[i] ? 1 : 0;
    // Either pointer is null when the art lacks the part or the part is no sprite, so later code
    // tests them before use.
    panel = dynamic_cast<QV::Sprite*>(part("Anim_Panel"));
    skulls = dynamic_cast<QV::Sprite*>(part("Anim_Skulls"));
    for (QV::Sprite* sprite : {panel, skulls}) QV::stopAt(sprite, 0u);
    if (panel) panel->visible = started ? 0 : 1;
    QV::raise(part("foreground"));
    QV::raise(panel);

    // Before the start the whole clip takes clicks for the roses. After it these listeners are
    // never added, and the boards begin by themselves after a short count of frames.
    if (artClip && !started) {
        listeners.add(artClip, QV::EVENT_CLICK, this, &Cage::onCageClick);
        listeners.add(artClip, QV::EVENT_ROLL_OVER, this, &Cage::onCageOver);
        listeners.addFunction(artClip, QV::EVENT_ROLL_OUT, &setDefaultCursor);
    } else if (artClip) {
        listeners.add(artClip, QV::EVENT_ENTER_FRAME, this, &Cage::onStartDelayFrame);
    }
    QV::setTimeout(this, kRaiseRosesMs, &Cage::raiseRoses);
}

Cage::~Cage() {
    // Torn down while a skull or the chains moved: the program takes clicks again.
    blockStage(false);
}

// Gives the stage back first, since `openCage` blocked it before the chains moved. Only variants 1
// to 4 are marked as replays; the story's cage, variant 0, is just saved.
bool Cage::win() {
    blockStage(false);
    if (variant >= 1 && variant <= 4) markReplayCompleted(4, variant);
    saveGame();
    won = true;
    host->winGame();
    return false;
}

// `onCageClick` uses this key as well, for the warning after a click without a fitting rose.
void Cage::getHintKey(QV::String& key) { pickHintKey(key, "ROSES_NEEDED", kInstructions); }

void Cage::blockStage(bool blocked) {
    // Only what the cage blocked is given back.
    if (!blocked && !stageBlocked) return;
    // The flag is kept even when there is no stage root, and it makes a second release do nothing.
    stageBlocked = blocked;
    if (gameSession().stageRoot) gameSession().stageRoot->setEnabled(!blocked, false);
}

// Returns a new instance that the caller still has to place and add to the clip. An instance that
// is no container is of no use here, so it is handed to the deletion queue and null is returned,
// as for an unknown symbol.
QV::DisplayObjectContainer* Cage::makeInstance(const char* symbol) {
    QV::Timeline* t = QV::timelineOf(artClip);
    QV::SymbolLibrary* library = t ? t->library.get() : nullptr;
    QV::DisplayObject* made = library ? library->createInstance(symbol) : nullptr;
    QV::DisplayObjectContainer* container = QV::containerOf(made);
    if (made && !container) QV::deleteLater(made);
    if (!container) debugLog(QV::String("ERROR: The cage's art has no ").concat(symbol).c_str());
    return container;
}

void Cage::buildGrid() {
    if (!artClip) return;
    for (int32_t row = 0; row < kSize; ++row) {
        for (int32_t column = 0; column < kSize; ++column) {
            QV::DisplayObjectContainer* button = makeInstance("content/button");
            // Without the symbol the grid stops here, and the clue displays are not made either.
            if (!button) return;
            // The name gives the column first, while `buttonRows` is indexed by row first. The
            // button in column 4 of row 2 is "btn_4_2", stands at x 240, y 118, and is kept in
            // `buttonRows[2][4]`.
            button->name = QV::String("btn_").concatInt(column).concat("_").concatInt(row);
            button->setPosition(kCellWidth * static_cast<float>(column), kCellHeight * static_cast<float>(row));
            // "down" holds the state of the cell, so every cell starts unfilled.
            for (const char* state : {"over", "down", "hold"}) QV::setShown(QV::childOf(button, state), false);
            button->setEnabled(true, false);
            listeners.add(button, QV::EVENT_MOUSE_DOWN, this, &Cage::onButtonDown);
            listeners.add(button, QV::EVENT_ROLL_OVER, this, &Cage::onButtonOver);
            listeners.add(button, QV::EVENT_ROLL_OUT, this, &Cage::onButtonOut);
            artClip->addChild(button);
            buttonRows[static_cast<size_t>(row)][static_cast<size_t>(column)] = button;
        }
    }
    // Makes one hidden display, which `setClue` shows when the line needs it. A failed one stays
    // null in its array, and both `setClue` and `clearBoard` test for that.
    auto clue = [this](float x, float y) {
        QV::DisplayObjectContainer* display = makeInstance("content/numbers");
        if (!display) return display;
        display->setPosition(x, y);
        display->visible = 0;
        artClip->addChild(display);
        return display;
    };
    for (int32_t row = 0; row < kSize; ++row)
        for (int32_t i = 0; i < kCluesPerLine; ++i)
            rowClues[static_cast<size_t>(row)][static_cast<size_t>(i)] = clue(kRowClueX[i], kCellHeight * static_cast<float>(row));
    // Column clues stand 59 apart from x 50, so column 2 has its clues at x 168. Index 2 has the y
    // nearest the grid, the order `clueDisplay` counts in.
    for (int32_t column = 0; column < kSize; ++column)
        for (int32_t i = 0; i < kCluesPerLine; ++i)
            columnClues[static_cast<size_t>(column)][static_cast<size_t>(i)] =
                clue(kColumnClueX + kColumnClueStep * static_cast<float>(column), kColumnClueY[i]);
    // The art's own parts with these names are hidden; the board uses the instances made above.
    for (const char* name : {"button", "numbers"})
        if (QV::DisplayObject* templ = part(name)) templ->visible = 0;
}

// Called once by the timer set in the constructor; the argument is not used.
void Cage::raiseRoses(int32_t) {
    for (const Rose& rose : kRoses) QV::raise(part(rose.shown));
}

// Must name the same events and handlers that the constructor added for a cage not yet started.
void Cage::dropCageListeners() {
    if (!artClip) return;
    listeners.remove(artClip, QV::EVENT_CLICK, this, &Cage::onCageClick);
    listeners.remove(artClip, QV::EVENT_ROLL_OVER, this, &Cage::onCageOver);
    listeners.removeFunction(artClip, QV::EVENT_ROLL_OUT, &setDefaultCursor);
}

void Cage::onCageOver(QV::Event*) {
    if (gameSession().cursorObject) gameSession().cursorObject->setCursor(started ? "hand" : "spyglass");
}

// Handles one click on the closed cage: a fitting rose is used up and shown, anything else brings
// a warning. Afterwards it checks whether all four are in and, if so, sets off the panel.
void Cage::onCageClick(QV::Event*) {
    QV::String held = gameSession().cursorObject ? gameSession().cursorObject->getCursorName() : QV::String("");
    const Rose* match = nullptr;
    for (const Rose& rose : kRoses)
        if (held.equals(rose.item)) match = match ? match : &rose;
    CustomInventory* hud = gameHud();
    // A rose that cannot be taken from the inventory is not placed either; the click then ends in
    // the warning.
    if (match && !hud) {
        debugLog("ERROR: Unable to find inventory.");
        match = nullptr;
    }
    if (match) {
        hud->removeItem(match->item, true);
        setVariable(match->variable, "true");
        // The distance from the start of `kRoses` is the rose's index, 2 for the blue one, and
        // `placed` keeps the same order.
        placed[static_cast<size_t>(match - kRoses.data())] = true;
        if (gameSession().cursorObject) gameSession().cursorObject->setCursor("default");
        playEffect("data/audio/SFX/LX/sfx_strap_cut.ogg", "sfx");
        if (QV::DisplayObject* rose = part(match->shown)) {
            rose->visible = 1;
            QV::raise(rose);
        }
        runStorySection(match->section);
    } else {
        // A fresh box for each warning.
        warningMessage.reset();
        QV::String key;
        getHintKey(key);
        showWarning(key);
    }
    // Counts roses from earlier visits too. If all four were saved as placed while `kStarted` was
    // still "false", the next click on the cage goes on from here.
    bool all = true;
    for (bool p : placed) all = all && p;
    if (all) started = true;
    if (!started) return;
    playEffect("data/audio/SFX/CH1/sfx_suit_door_slide.ogg", "sfx");
    runStorySection(kAllRosesSection);
    setVariable(kStarted, "true");
    // Held until `onPanelRaised`, so no input arrives while the panel moves.
    lockInput();
    // Without a panel no tween would ever call back, so the next step is called directly.
    if (panel) QV::tweenToCallback(panel, kLiftSeconds, QV::TWEEN_Y, panel->localMatrix.ty + kLiftDrop, this, &Cage::onPanelRaised);
    else onPanelRaised();
    // The same distance and time as the panel, so the roses travel with it.
    for (const Rose& rose : kRoses)
        if (QV::DisplayObject* r = part(rose.shown)) QV::tweenTo(r, kLiftSeconds, QV::TWEEN_Y, r->localMatrix.ty + kLiftDrop);
    // The cage takes no more clicks after this, so the section for all roses cannot run a second
    // time.
    dropCageListeners();
}

// Input is released in any case, but the boards start only if the game is still running when the
// tween ends.
void Cage::onPanelRaised() {
    releaseInput();
    if (running()) startBoards();
}

void Cage::onStartDelayFrame(QV::Event*) {
    // The first two frames only count; the third removes the listener, so the boards start once.
    if (++frameCount < kStartDelayFrames) return;
    listeners.remove(artClip, QV::EVENT_ENTER_FRAME, this, &Cage::onStartDelayFrame);
    if (gameSession().cursorObject) gameSession().cursorObject->setCursor("default");
    startBoards();
}

// Reached from the panel's tween and from the frame count. Roses and panel are hidden here, so
// both ways leave the same picture.
void Cage::startBoards() {
    for (const Rose& rose : kRoses)
        if (QV::DisplayObject* r = part(rose.shown)) r->visible = 0;
    if (panel) panel->visible = 0;
    buildPattern();
}

void Cage::buildPattern() {
    // A skip may have sent the chains down already.
    if (board >= kBoards) return;
    pattern = CageRules::pattern(variant, board);
    showClues();
}

// A row such as "--X--X" has the runs 1 and 1, which go to displays 1 and 2 and leave display 0
// hidden. Only displays with a run are touched, so those of the previous board must have been
// hidden by `clearBoard`.
void Cage::showClues() {
    for (int32_t line = 0; line < kSize; ++line) {
        std::vector<int32_t> runs = rowRuns(pattern, line);
        for (size_t i = 0; i < runs.size(); ++i)
            setClue(rowClues[static_cast<size_t>(line)][static_cast<size_t>(
                        clueDisplay(static_cast<int32_t>(i), static_cast<int32_t>(runs.size())))],
                    runs[i]);
        runs = columnRuns(pattern, line);
        for (size_t i = 0; i < runs.size(); ++i)
            setClue(columnClues[static_cast<size_t>(line)][static_cast<size_t>(
                        clueDisplay(static_cast<int32_t>(i), static_cast<int32_t>(runs.size())))],
                    runs[i]);
    }
}

// A value outside 1 to 6 hides the display. Otherwise all its number children are hidden before
// the right one is shown, since the last board may have left another visible.
void Cage::setClue(QV::DisplayObjectContainer* display, int32_t value) {
    if (!display) return;
    const char* child = clueChild(value);
    display->visible = child ? 1 : 0;
    if (!child) return;
    for (const QV::Handle<QV::DisplayObject>& h : display->children)
        if (QV::DisplayObject* c = h.get()) c->visible = 0;
    QV::setShown(QV::childOf(display, child), true);
}

void Cage::onButtonDown(QV::Event* event) {
    QV::DisplayObjectContainer* button = event && event->target ? event->target->asContainer() : nullptr;
    if (!button) return;
    playEffect("data/audio/SFX/LX/sfx_button_click.ogg", "sfx");
    // The visibility of "down" is the only record of a filled cell; `checkBoard` reads it back
    // from there.
    if (QV::DisplayObject* down = QV::childOf(button, "down")) down->visible = down->visible ? 0 : 1;
    checkBoard();
}

void Cage::onButtonOver(QV::Event* event) { QV::setShown(QV::childOf(event ? event->target : nullptr, "over"), true); }

void Cage::onButtonOut(QV::Event* event) { QV::setShown(QV::childOf(event ? event->target : nullptr, "over"), false); }

// Runs after every press and rebuilds the filling from the buttons. Once `board` has reached 3
// there is no pattern left to compare with.
void Cage::checkBoard() {
    if (board >= kBoards) return;
    Grid filled{};
    for (size_t row = 0; row < kSize; ++row)
        for (size_t column = 0; column < kSize; ++column) {
            QV::DisplayObject* down = QV::childOf(buttonRows[row][column], "down");
            filled[row][column] = down && down->visible ? 1 : 0;
        }
    if (!solved(filled, pattern)) return;
    playEffect("data/audio/SFX/LX/sfx_small_win.ogg", "sfx");
    debugLog("Winner");
    onBoardSolved();
}

// `board` still means the board just solved and moves on only in `onSkullsFrame`, at the end of
// the animation. Blocking the stage keeps further presses from solving it again meanwhile.
void Cage::onBoardSolved() {
    blockStage(true);
    playEffect("data/audio/SFX/LX/53_PUZ_skullunlock.ogg", "sfx");
    if (QV::Timeline* t = QV::timelineOf(skulls)) t->gotoAndPlay(QV::String(kBoardLabels[board]));
    if (skulls) {
        // Removed before it is added, so that the handler is registered once however often this is
        // reached.
        listeners.remove(skulls, QV::EVENT_ENTER_FRAME, this, &Cage::onSkullsFrame);
        listeners.add(skulls, QV::EVENT_ENTER_FRAME, this, &Cage::onSkullsFrame);
    }
}

void Cage::onSkullsFrame(QV::Event*) {
    QV::Timeline* t = QV::timelineOf(skulls);
    if (!t) return;
    QV::String label = t->getCurrentLabel();
    // Tested before the board labels, because the chains reach "finish" when `board` is already 3.
    // The listener goes first, so `win` is not called again on the next frame.
    if (label.equals("finish")) {
        listeners.remove(skulls, QV::EVENT_ENTER_FRAME, this, &Cage::onSkullsFrame);
        t->gotoAndStop(QV::String("finish"));
        win();
        return;
    }
    // Board 0 plays from "gameOne" until "gameTwo" shows; frames with another label are passed
    // over. The range test also keeps `kBoardEnds` from being read past its end while the chains
    // fall.
    if (board >= kBoards || !label.equals(kBoardEnds[board])) return;
    listeners.remove(skulls, QV::EVENT_ENTER_FRAME, this, &Cage::onSkullsFrame);
    t->gotoAndStop(label);
    blockStage(false);
    clearBoard();
    ++board;
    // After the third board `openCage` blocks the stage again and adds this listener anew.
    if (board < kBoards)
        buildPattern();
    else
        openCage();
}

// Hiding "down" empties the cells for the next board, and hiding the clues lets `showClues` turn
// on just the ones it needs.
void Cage::clearBoard() {
    for (const auto& row : buttonRows)
        for (QV::DisplayObjectContainer* button : row)
            for (const char* state : {"down", "over", "hold"}) QV::setShown(QV::childOf(button, state), false);
    for (const auto* clues : {&rowClues, &columnClues})
        for (const auto& line : *clues)
            for (QV::DisplayObjectContainer* display : line)
                if (display) display->visible = 0;
}

void Cage::openCage() {
    // From a skip mid-board as well: no board is left to play, and the
    // chains' "activate" is not taken for the last board's end.
    board = kBoards;
    playEffect("data/audio/SFX/LX/53_PUZ_chains.ogg", "sfx");
    if (QV::Timeline* t = QV::timelineOf(skulls)) t->gotoAndPlay(QV::String("activate"));
    if (skulls) {
        listeners.remove(skulls, QV::EVENT_ENTER_FRAME, this, &Cage::onSkullsFrame);
        listeners.add(skulls, QV::EVENT_ENTER_FRAME, this, &Cage::onSkullsFrame);
    }
    blockStage(true);
    // Without the skulls no frame would ever report "finish", so the game is won at once. `win`
    // also lifts the block just set.
    if (!skulls) win();
}
