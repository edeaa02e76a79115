/*
 * Runs the craps puzzle on screen: it takes the payment, turns drags into moves on the rules
 * board, and leads the story's table through its dialogues and dice rolls. Board 0 of the rules
 * serves the story, boards 1 to 4 the replays. A drag lights squares through the board's sight,
 * and a drop that the board accepts moves the picture and tests for a solution. After that, game
 * variables hold the story's progress, and a stage frame handler reads them to start the next
 * step, so a reopened table can resume.
 */
#include "game/minigames/CrapsTable.h"

#include "engine/core/DebugLog.h"
#include "engine/display/ChildLookup.h"
#include "engine/display/EventTypes.h"
#include "engine/display/Graphics.h"
#include "engine/display/PartFrames.h"
#include "engine/display/PartLooks.h"
#include "engine/display/PointerPosition.h"
#include "engine/display/Timeline.h"
#include "engine/media/SoundFacade.h"
#include "game/app/Application.h"
#include "game/app/GameSession.h"
#include "game/app/GameState.h"
#include "game/script/MinigameEntity.h"
#include "game/session/Cursor.h"
#include "game/session/CustomInventory.h"
#include "game/session/Game.h"
#include "game/session/HudLookup.h"
#include "game/session/Screen.h"
#include "game/windows/Custom_Window.h"

using namespace CrapsRules;

namespace {

constexpr const char* kCrapsTableArt = "data/swf/minigames/06_PUZ_Craps.qvf";
constexpr const char* kChipsInserted = "CH1_CRAPS_CHIPS_INSERTED";
constexpr const char* kSolved = "CH1_PUZ_CRAPS_SOLVED";
constexpr const char* kDialog1Started = "DIALOG_1_AFTER_PUZZLE_STARTED";
// This class reads the two FINISHED variables but does not set them; the frame handler waits on
// them between its steps.
constexpr const char* kDialog1Finished = "DIALOG_1_AFTER_PUZZLE_FINISHED";
constexpr const char* kDice1Rolled = "CRAPS_DICE_1_ROLLED";
constexpr const char* kDialog2Started = "DIALOG_2_AFTER_PUZZLE_STARTED";
constexpr const char* kDiceInserted = "CH1_CRAPS_DICE_INSERTED";
constexpr const char* kDialog3Started = "DIALOG_3_AFTER_PUZZLE_STARTED";
constexpr const char* kDialog3Finished = "DIALOG_3_AFTER_PUZZLE_FINISHED";
constexpr const char* kGoldChip = "GoldChip";
constexpr const char* kLoadedDice = "LoadedDice";
// The exact number that must be held, not a minimum: 4 or 6 chips bring the warning.
constexpr int32_t kChipsToPay = 5;
constexpr uint32_t kDiceSoundFrame = 7;
constexpr uint32_t kDiceRestFrame = 28;
// The story sections started after the board is solved, after the first roll and after the second
// roll.
constexpr int32_t kSection1 = 176, kSection2 = 362, kSection3 = 393;

std::string numbered(const char* prefix, int32_t n) { return prefix + std::to_string(n); }

}  // namespace

Minigame* CrapsTable::create(MinigameEntity* host) { return new CrapsTable(host); }

CrapsTable::CrapsTable(MinigameEntity* host) : Minigame(host) {
    variant = variantOf("CRAPS_TABLE");
    // The story's variant is -1, which has to become board 0 for the rules.
    board = CrapsBoard(variant >= 1 ? variant : 0);
    if (!gameSession().currentScreen) debugLog("ERROR: Screen inactive.");
    onReplayLocation = onReplayScreen();
    loadArtClip(kCrapsTableArt);
    // The art's children start disabled; the parts that take input are enabled one by one
    // afterwards.
    if (artClip) artClip->setChildrenEnabled(false);

    squares = QV::containerOf(part("squares"));
    if (squares) squares->setEnabled(true, false);
    if (QV::DisplayObject* key = part("key")) {
        key->visible = variant >= 1 ? 0 : 1;
        key->setEnabled(true, false);
        listeners.add(key, QV::EVENT_CLICK, this, &CrapsTable::onKeyClick);
    }
    diceRoll1 = dynamic_cast<QV::Sprite*>(part("Anim_DiceRoll_1"));
    diceRoll2 = dynamic_cast<QV::Sprite*>(part("Anim_DiceRoll_2"));
    for (QV::Sprite* dice : {diceRoll1, diceRoll2}) {
        QV::stopAt(dice, 0u);
        if (dice) dice->visible = 0;
    }

    // The solved state is tested before the paid one because a solved story table normally has
    // both variables set, and the paid branch would make its chips draggable again.
    if (variant < 1 && isSet(kSolved)) {
        showSolved();
    } else if (onReplayLocation || isSet(kChipsInserted)) {
        // Chips still held after paying are the table's.
        if (CustomInventory* hud = gameHud(MissingHud::LogWhenNull))
            for (int32_t held = hud->itemCount(kGoldChip); held > 0; --held) hud->removeItem(kGoldChip, true);
        enableChips();
    } else {
        // Until the payment, one click area lies over the table and the white chips stay hidden.
        // enableChips shows them.
        if (QV::DisplayObject* chips = part("chips")) chips->visible = 0;
        for (int32_t n = 1; n <= kChips; ++n)
            if (QV::DisplayObject* white = part(numbered("white_", n).c_str())) white->visible = 0;
        createTableClickArea();
    }

    // A replay shows its black chips inside its own version clip, so the story's black chips are
    // hidden. With variant 3 only version_3 is visible; the story hides all four.
    QV::DisplayObject* versions = part("chip_versions");
    for (int32_t n = 1; n <= kChips; ++n) {
        if (QV::DisplayObject* black = part(numbered("black_", n).c_str())) black->visible = variant >= 1 ? 0 : 1;
        if (QV::DisplayObject* version = QV::childOf(versions, numbered("version_", n).c_str()))
            version->visible = n == variant ? 1 : 0;
    }
    if (versions) versions->visible = variant >= 1 ? 1 : 0;

    for (int32_t row = 1; row <= CrapsRules::kSize; ++row)
        for (int32_t column = 1; column <= CrapsRules::kSize; ++column) {
            QV::DisplayObject* box = square({row, column});
            if (!box) continue;
            box->setAlpha(0.0f);
            box->setEnabled(true, false);
            // Only black chips stand on the board at this point, and they cannot be dragged. Their
            // squares therefore never need a roll-over, while the squares that white chips take
            // later keep theirs.
            if (!board.at({row, column}).empty()) continue;
            listeners.add(box, QV::EVENT_ROLL_OVER, this, &CrapsTable::onBoxRollOver);
            listeners.add(box, QV::EVENT_ROLL_OUT, this, &CrapsTable::onBoxRollOut);
        }
}

CrapsTable::~CrapsTable() { dropTableClickArea(); }

bool CrapsTable::win() {
    host->winGame();
    return true;
}

// A replay board needs no story state: its chips count as paid where it
// opens paid, and the story table's being solved does not end it.
bool CrapsTable::isReady() {
    if (variant >= 1) return onReplayLocation || isSet(kChipsInserted);
    return isSet(kChipsInserted) && !isSet(kSolved);
}

void CrapsTable::getHintKey(QV::String& key) { pickHintKey(key, "PUZ_CRAPS_DEFAULT", "PUZ_CRAPS_HINT"); }

void CrapsTable::skip() {
    // A replay board is solved where it stands; the story's sequence belongs
    // to the story's table alone.
    if (variant >= 1)
        solveReplay();
    else
        showSolved();
}

QV::DisplayObject* CrapsTable::square(Square at) const { return QV::childOf(squares, squareName(at).c_str()); }

// On a replay board the version clip is searched first, since its black chips have the same names
// as the story's. A name not found there is looked up in the main art.
QV::DisplayObject* CrapsTable::chip(const std::string& name) const {
    if (variant >= 1) {
        QV::DisplayObject* versions = part("chip_versions");
        QV::DisplayObject* version = QV::childOf(versions, numbered("version_", variant).c_str());
        if (QV::DisplayObject* found = QV::childOf(version, name.c_str())) return found;
    }
    return part(name.c_str());
}

// A position is relative to the parent, and the two pieces may have different parents. The
// square's origin is therefore taken to stage coordinates and from there into the space of the
// chip's parent.
void CrapsTable::centreOn(QV::DisplayObject* piece, QV::DisplayObject* onto) {
    QV::DisplayObjectContainer* parent = piece ? piece->getParent() : nullptr;
    if (!parent || !onto) return;
    QV::Point at = parent->globalToLocal(onto->localToGlobal({0.0f, 0.0f}));
    piece->setPosition(at.x, at.y);
}

void CrapsTable::createTableClickArea() {
    // Several steps may ask for the area while one is still up, as when a table reopened after the
    // first roll reaches the second dialogue. Dropping the old one keeps it to one at a time.
    dropTableClickArea();
    tableClickArea = new QV::Sprite();
    // The invisible fill: it takes clicks and draws nothing.
    tableClickArea->graphics->beginFill(0.0f, 0.0f, 0.0f, 1.0f, 0.0f);
    tableClickArea->graphics->drawRect(0.0f, 0.0f, 1024.0f, 615.0f);
    tableClickArea->setEnabled(true, false);
    listeners.add(tableClickArea, QV::EVENT_CLICK, this, &CrapsTable::onTableClick);
    addChild(tableClickArea);
}

// onTableClick calls this while the area's own click is being handled, hence the deferred
// deletion. Clearing the pointer makes a second call, such as the destructor's, do nothing.
void CrapsTable::dropTableClickArea() {
    if (!tableClickArea) return;
    listeners.remove(tableClickArea, QV::EVENT_CLICK, this, &CrapsTable::onTableClick);
    tableClickArea->stopAndDeleteLater();
    tableClickArea = nullptr;
}

void CrapsTable::enableChips() {
    if (QV::DisplayObject* chips = part("chips")) chips->visible = 1;
    for (int32_t n = 1; n <= kChips; ++n) {
        QV::DisplayObject* white = part(numbered("white_", n).c_str());
        if (!white) continue;
        white->visible = 1;
        white->setEnabled(true, false);
        listeners.add(white, QV::EVENT_DRAG_START, this, &CrapsTable::onChipDragStart);
        white->setHitTestMode(1);
        listeners.addFunction(white, QV::EVENT_ROLL_OVER, &setHandCursor);
        listeners.addFunction(white, QV::EVENT_ROLL_OUT, &setDefaultCursor);
        white->setDraggable(true);
        listeners.add(white, QV::EVENT_DROP, this, &CrapsTable::onChipDrop);
    }
}

// One area serves two payments, told apart by the solved variable: before it is set the click pays
// the gold chips, afterwards it puts down the loaded dice.
void CrapsTable::onTableClick(QV::Event*) {
    CustomInventory* hud = gameHud(MissingHud::LogWhenNull);
    if (!isSet(kSolved)) {
        // The chip must be the item in hand as well as present in the right number, and without a
        // HUD nothing can be counted or paid.
        if (!heldItem().equals(kGoldChip) || !hud || hud->itemCount(kGoldChip) != kChipsToPay) {
            showWarning("PUZ_CRAPS_NEED_CHIPS");
            return;
        }
        for (int32_t held = hud->itemCount(kGoldChip); held > 0; --held) hud->removeItem(kGoldChip, true);
        playEffect("data//audio//SFX//CH1//sfx_coinsdropped.ogg", "Sound");
        setVariable(kChipsInserted, "true");
        // The area covers the table, so it has to go before the chips and squares can be reached.
        dropTableClickArea();
        enableChips();
        return;
    }
    if (isSet(kDialog2Started) && isSet(kDiceInserted)) {
        // Reopened after the dice were put down: the click ends it, and the
        // puzzle is gone after that.
        win();
        return;
    }
    if (!heldItem().equals(kLoadedDice) || !hud) {
        showWarning("PUZ_CRAPS_NEED_DICE");
        return;
    }
    hud->removeItem(kLoadedDice, true);
    setVariable(kDiceInserted, "true");
    dropTableClickArea();
    if (diceRoll2) {
        diceRoll2->visible = 1;
        QV::playFrom(diceRoll2, 1u);
    }
    // Input stays locked during the roll; followDice releases it when the dice come to rest.
    lockInput();
}

void CrapsTable::onKeyClick(QV::Event*) { showWarning("PUZ_CRAPS_CANNOT_TAKE_KEY"); }

void CrapsTable::onChipDragStart(QV::Event* event) {
    auto* drag = static_cast<QV::DropEvent*>(event);
    QV::DisplayObject* dragged = drag && drag->dragged ? drag->dragged : event ? event->target : nullptr;
    if (!dragged) return;
    playEffect("data//audio//SFX//CH1//sfx_chippickup.ogg", "Sound");
    // The roll-over handler works only while this is set, so squares light up during a drag and
    // not under an idle pointer.
    draggedChip = dragged;
    // The squares under it take the roll-overs.
    dragged->setEnabled(false, false);
    // Puts the chip's origin under the pointer, wherever on the chip it was grabbed.
    if (QV::DisplayObjectContainer* parent = dragged->getParent()) {
        QV::Point at = parent->globalToLocal(QV::getPointerPosition());
        dragged->setPosition(at.x, at.y);
    }
    debugLog(dragged->name.c_str());
}

void CrapsTable::onBoxRollOver(QV::Event* event) {
    QV::DisplayObject* box = event ? event->target : nullptr;
    std::optional<Square> at = box ? readSquare(box->name.view()) : std::nullopt;
    if (!draggedChip || !at) return;
    // The name is passed along because the board still has the chip on the square it was lifted
    // from, where it must not block the view.
    Sight sight = board.sight(*at, draggedChip->name.view());
    for (const Square& s : sight.lit)
        if (QV::DisplayObject* lit = square(s)) lit->setAlpha(1.0f);
    for (const std::string& blocker : sight.blockers) QV::tint(chip(blocker), 1.0f, 0.0f, 0.0f);
}

void CrapsTable::onBoxRollOut(QV::Event*) { clearHighlights(); }

// Resets every square and chip rather than the ones last lit, so no record of the last highlight
// is needed.
void CrapsTable::clearHighlights() {
    for (int32_t row = 1; row <= CrapsRules::kSize; ++row)
        for (int32_t column = 1; column <= CrapsRules::kSize; ++column)
            if (QV::DisplayObject* box = square({row, column})) box->setAlpha(0.0f);
    for (int32_t n = 1; n <= kChips; ++n) {
        QV::tint(part(numbered("white_", n).c_str()), 1.0f, 1.0f, 1.0f);
        QV::tint(chip(numbered("black_", n)), 1.0f, 1.0f, 1.0f);
    }
}

void CrapsTable::onChipDrop(QV::Event* event) {
    auto* drop = static_cast<QV::DropEvent*>(event);
    QV::DisplayObject* dragged = drop ? drop->dragged : nullptr;
    // The drag is over whatever the drop hits. This comes before the early returns so that a chip
    // let go outside the board can be picked up again.
    if (draggedChip) {
        draggedChip->setEnabled(true, false);
        draggedChip = nullptr;
    }
    QV::DisplayObject* target = event ? event->target : nullptr;
    if (!dragged || !target || target->name.isEmpty() || target->name.indexOf("box") != 0) return;
    // The board decides first; the picture, the sound and the check follow only for a move it has
    // accepted.
    if (!board.drop(dragged->name.view(), target->name.view())) return;
    centreOn(dragged, target);
    playEffect("data//audio//SFX//CH1//sfx_chipplace.ogg", "Sound");
    checkSolution();
}

void CrapsTable::checkSolution() {
    if (!board.solved()) return;
    // The pointer is still over the chip with the hand cursor, and showSolved takes off the
    // roll-out listener that would have reset it.
    if (gameSession().cursorObject) gameSession().cursorObject->setCursor("default");
    if (variant >= 1) {
        solveReplay();
        return;
    }
    showSolved();
}

// The completion is recorded and saved before the game is ended.
void CrapsTable::solveReplay() {
    markReplayCompleted(2, variant);
    saveGame();
    host->winGame();
}

// Reached by solving, by skipping and by reopening a solved story table, so it relies on neither
// the board nor the chips being visible. It shows the white chips, takes their input away and
// starts the frame handler that runs the rest.
void CrapsTable::showSolved() {
    setVariable(kSolved, "true");
    for (int32_t n = 1; n <= kChips; ++n) {
        QV::DisplayObject* white = part(numbered("white_", n).c_str());
        if (!white) continue;
        white->visible = 1;
        white->setEnabled(false, false);
        listeners.remove(white, QV::EVENT_DRAG_START, this, &CrapsTable::onChipDragStart);
        listeners.removeFunction(white, QV::EVENT_ROLL_OVER, &setHandCursor);
        listeners.removeFunction(white, QV::EVENT_ROLL_OUT, &setDefaultCursor);
        listeners.remove(white, QV::EVENT_DROP, this, &CrapsTable::onChipDrop);
        // The chips are lined up by number wherever the player put them: white_1 goes to box_3_7,
        // the first target of board 0. Only the story's table comes here, hence the fixed 0.
        centreOn(white, square(targetSquares(0)[static_cast<size_t>(n - 1)]));
    }
    // The flag keeps a second call, such as a skip after solving, from adding the listener twice.
    if (gameSession().stageRoot && !listeningToStage) {
        listeners.add(gameSession().stageRoot, QV::EVENT_ENTER_FRAME, this, &CrapsTable::onStageFrame);
        listeningToStage = true;
    }
    if (isSet(kDice1Rolled)) {
        if (diceRoll1) {
            diceRoll1->visible = 1;
            QV::stopAt(diceRoll1, kDiceRestFrame);
        }
        // Shown at rest: the roll's sound is past, its end still to follow.
        dice1Watch.restart(kDiceSoundFrame);
        // The next thing the player can do is put down the loaded dice, which needs the click
        // area.
        createTableClickArea();
    }
}

// Called on each stage frame while a roll is awaited. A part without a timeline counts as
// finished, so the caller goes on to the next dialogue at once.
bool CrapsTable::followDice(QV::Sprite* dice, QV::FrameWatch& watch) {
    QV::Timeline* t = QV::timelineOf(dice);
    if (!t) return true;
    // A frame of the roll may last several engine frames, or pass within one.
    watch.look(t);
    if (watch.passed(kDiceSoundFrame)) playEffect("data//audio//SFX//CH1//sfx_dice.ogg", "Sound");
    if (!watch.passed(kDiceRestFrame)) return false;
    // The clip may already have run past its rest frame when this is noticed, so it is set back to
    // it.
    t->gotoAndStop(kDiceRestFrame);
    releaseInput();
    return true;
}

// Takes at most one step per frame. Each step sets the variable that closes its own branch, so a
// dialogue or roll starts once. While a dialogue runs or the loaded dice are awaited, no branch
// applies and the frame passes without effect.
void CrapsTable::onStageFrame(QV::Event*) {
    // The stage outlives the game: once the game has been dropped (a quit
    // that has saved) its story goes no further until it is deleted.
    if (!running() || !currentGame()) return;
    if (!isSet(kSolved)) {
        // Nothing to follow before the board is solved.
    } else if (!isSet(kDialog1Started)) {
        runStorySection(kSection1);
        setVariable(kDialog1Started, "true");
    } else if (isSet(kDialog1Finished) && !isSet(kDice1Rolled)) {
        lockInput();
        if (diceRoll1) {
            diceRoll1->visible = 1;
            QV::playFrom(diceRoll1, 1u);
        }
        // Set as the roll starts, not when it ends: from the next frame on, the branch below
        // follows the dice until they rest.
        setVariable(kDice1Rolled, "true");
    } else if (isSet(kDice1Rolled) && !isSet(kDialog2Started)) {
        if (followDice(diceRoll1, dice1Watch)) {
            runStorySection(kSection2);
            setVariable(kDialog2Started, "true");
            createTableClickArea();
            // The player needs the bar to take the loaded dice in hand.
            if (CustomInventory* hud = gameHud(MissingHud::LogWhenNull)) hud->showInventoryBar();
        }
    } else if (isSet(kDiceInserted) && !isSet(kDialog3Started)) {
        if (followDice(diceRoll2, dice2Watch)) {
            runStorySection(kSection3);
            setVariable(kDialog3Started, "true");
        }
    }
    if (!isSet(kDialog3Finished)) return;
    if (gameSession().stageRoot)
        listeners.remove(gameSession().stageRoot, QV::EVENT_ENTER_FRAME, this, &CrapsTable::onStageFrame);
    // The listener is gone before the win, so a later frame cannot end the puzzle a second time.
    listeningToStage = false;
    win();
}
