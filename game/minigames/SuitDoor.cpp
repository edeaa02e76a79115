/*
 * Runs the suit door from the first pin to the win. The constructor fills the board from the art's
 * named buttons, then either waits for pins or, when the door opens at once, goes straight to
 * enableButtons. From then on rotate starts one turn at a time, and onRotated frees the buttons
 * and tests the board when it ends. A solved board and skip both lead to finish, whose fade, pause
 * and win follow one another through callbacks.
 */
#include "game/minigames/SuitDoor.h"

#include "engine/core/DebugLog.h"
#include "engine/display/ChildLookup.h"
#include "engine/display/EventTypes.h"
#include "engine/display/Timeout.h"
#include "engine/display/Tween.h"
#include "game/app/GameSession.h"
#include "game/script/MinigameEntity.h"
#include "game/session/Game.h"
#include "game/windows/Custom_Window.h"

using namespace SuitDoorRules;

namespace {

constexpr const char* kSuitDoorArt = "data/swf/minigames/03_PUZ_SuitDoor.qvf";
constexpr int32_t kReplayNumber = 1;
constexpr float kSlideSeconds = 0.5f;
constexpr float kSuitDoorTurnSeconds = 0.5f;
// Keep equal to kSuitDoorTurnSeconds: this timer frees the buttons and tests the board, so a
// shorter one would let a second turn start while the tiles still move.
constexpr uint32_t kSuitDoorTurnMs = 500;
constexpr uint32_t kSuitDoorSolvedDelayMs = 500;
constexpr float kSuitDoorFadeSeconds = 0.3f;
constexpr uint32_t kEndDelayMs = 1000;
constexpr const char* kDoorSection = "105";

}  // namespace

Minigame* SuitDoor::create(MinigameEntity* host) { return new SuitDoor(host); }

SuitDoor::SuitDoor(MinigameEntity* host) : Minigame(host) {
    variant = variantOf("SUITDOOR");
    if (!gameSession().currentScreen) debugLog("ERROR: Screen inactive.");
    replayMode = onReplayScreen();
    if (!loadArtClip(kSuitDoorArt)) return;
    QV::DisplayObjectContainer::dumpTree(artClip, 0);
    // Starts invisible because finish fades this same part up to 1.
    if (QV::DisplayObject* end = part("puzzle_end")) {
        end->setAlpha(0.0f);
        end->setEnabled(false, false);
    }
    squares = containerPart("squares_0");
    if (QV::DisplayObject* blank = QV::childOf(squares, kBlankTile)) blank->setAlpha(0.0f);
    QV::DisplayObject* versions = part("clue_versions");
    showChild(artClip, "clue", variant < 0);
    for (int32_t v = 1; v <= 4; ++v)
        showChild(versions, QV::String("version_").concatInt(v).c_str(), v == variant);
    if (variant < 0 && versions) versions->visible = 0;

    // Returning false refuses a name that does not read as a button. Each accepted name adds one
    // button to the board, and rotate uses the index found in pieces together with the board, so
    // both have to be filled in step.
    pieces.addButtons(containerPart("buttons_0"), [this](const QV::String& name) {
        auto place = SuitDoorRules::readButtonName(name);
        if (place)
            addButton(board, *place, [this](int32_t column, int32_t row) {
                return pieces.findTile(squares, "s", column, row, kSuits);
            });
        return place.has_value();
    });
    for (const PuzzlePiece& pin : kPins) showChild(part(pinHalf(pin)), pin.shown, isSet(pin.variable));
    listenToDoor(true);
    // No slide runs here: the halves are set straight to where the tweens in onDoorClick would
    // leave them, and the buttons need no callback to wait for.
    if (opensAtOnce(replayMode, [](const char* v) { return isSet(v); })) {
        listenToDoor(false);
        if (QV::DisplayObject* lower = part("closed_down")) lower->setY(lower->localMatrix.ty + kLowerHalfDrop);
        if (QV::DisplayObject* upper = part("closed_up")) upper->setY(upper->localMatrix.ty - kUpperHalfRise);
        enableButtons();
    }
}

SuitDoor::~SuitDoor() { pieces.unflagButtonFaces(); }

bool SuitDoor::win() {
    if (variant > 0) markReplayCompleted(kReplayNumber, variant);
    saveGame();
    host->winGame();
    return true;
}

bool SuitDoor::pinsIn() { return allPiecesIn(kPins, [](const char* v) { return isSet(v); }); }

bool SuitDoor::isReady() { return pinsIn(); }

void SuitDoor::getHintKey(QV::String& key) { pickHintKey(key, "PUZ_SUIT_DOOR_DEFAULT", "PUZ_SUIT_DOOR_HINT"); }

void SuitDoor::listenToDoor(bool on) {
    // The whole door takes the pieces while any is missing.
    if (on)
        listenTo(listeners, artClip, QV::EVENT_CLICK, this, &SuitDoor::onDoorClick, &setSpyglassCursor);
    else
        stopListeningTo(listeners, artClip, QV::EVENT_CLICK, this, &SuitDoor::onDoorClick, &setSpyglassCursor);
}

void SuitDoor::onDoorClick(QV::Event*) {
    if (const PuzzlePiece* pin = takeOneOf(kPins, "MG_SUITDOOR_MISSING_PIECES")) {
        playEffect("data//audio//SFX//CH1//sfx_piece.ogg", "Sound");
        showChild(part(pinHalf(*pin)), pin->shown, true);
    }
    // Tested in the same click that may have put in the last pin, so the fourth pin opens the door
    // by itself. Listening stops first, since another click would start the slide again from
    // wherever the halves are. Both tweens last equally long, so the upper one's callback is
    // enough to tell that the door is open.
    if (pinsIn()) {
        listenToDoor(false);
        playEffect("data//audio//SFX//CH1//sfx_suit_door_slide.ogg", "SOUND");
        if (QV::DisplayObject* lower = part("closed_down"))
            QV::tweenTo(lower, kSlideSeconds, QV::TWEEN_Y, lower->localMatrix.ty + kLowerHalfDrop);
        if (QV::DisplayObject* upper = part("closed_up"))
            QV::tweenToCallback(upper, kSlideSeconds, QV::TWEEN_Y, upper->localMatrix.ty - kUpperHalfRise, this,
                                &SuitDoor::enableButtons);
    }
    // The location reacts to every knock on the door.
    runBlockSections(kDoorSection);
}

// Reached with the halves apart, from the constructor or the end of the slide; until then the
// buttons have no listeners and the tiles cannot be turned.
void SuitDoor::enableButtons() {
    for (QV::DisplayObject* button : pieces.buttons) {
        listeners.add(button, QV::EVENT_CLICK, this, &SuitDoor::rotate);
        listeners.add(button, QV::EVENT_ROLL_OVER, this, &SuitDoor::onButtonOver);
        listeners.add(button, QV::EVENT_ROLL_OUT, this, &SuitDoor::onButtonOut);
        listeners.add(button, QV::EVENT_MOUSE_DOWN, this, &SuitDoor::onButtonDown);
    }
    pieces.flagButtonFaces("up");
}

void SuitDoor::onButtonOver(QV::Event* event) { showChild(event ? event->target : nullptr, "over", true); }

void SuitDoor::onButtonOut(QV::Event* event) { BoardPieces::showStates(event ? event->target : nullptr, "up", true, false); }

void SuitDoor::onButtonDown(QV::Event* event) { BoardPieces::showPressed(event ? event->target : nullptr, "up"); }

void SuitDoor::rotate(QV::Event* event) {
    if (busy) return;
    QV::DisplayObject* button = event ? event->target : nullptr;
    playEffect("data//audio//SFX//CH1//sfx_suit_pieces.ogg", "Sound");
    BoardPieces::showStates(button, "up", true, true);
    int32_t index = pieces.buttonOf(button);
    if (index < 0) return;
    // Set only after the early returns, because the timer started next is what clears it; set any
    // sooner, a click without a known button would leave the board locked.
    busy = true;
    QV::setTimeout(this, kSuitDoorTurnMs, &SuitDoor::onRotated);
    pieces.turn(board, index, kSuitDoorTurnSeconds);
}

// From the solving click to the win it takes 500 ms of turning, 500 ms of delay, 300 ms of fade
// and 1000 ms of end picture, about 2.3 seconds in all.
void SuitDoor::onRotated(int32_t) {
    busy = false;
    if (solved(board, variant, [this](int32_t tile, const char* suit) { return pieces.shows(tile, suit); }))
        QV::setTimeout(this, kSuitDoorSolvedDelayMs, &SuitDoor::onSolvedDelay);
}

void SuitDoor::onSolvedDelay(int32_t) { finish(); }

void SuitDoor::finish() {
    // One level of the input lock of our own, given back before the win: a
    // skip during the end picture takes no second one.
    if (!holdsInputLock()) lockInput();
    playEffect("data//audio//SFX//CH1//sfx_suit_door_win.ogg", "SOUND");
    QV::tweenToCallback(part("puzzle_end"), kSuitDoorFadeSeconds, QV::TWEEN_ALPHA, 1.0f, this, &SuitDoor::onEndShown);
}

void SuitDoor::onEndShown() { QV::setTimeout(this, kEndDelayMs, &SuitDoor::onEndDelay); }

void SuitDoor::onEndDelay(int32_t) {
    releaseInput();
    win();
}
