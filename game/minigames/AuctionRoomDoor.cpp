/*
 * Runs a door puzzle in which missing gems are fitted first and rings of gems are then turned by
 * buttons until the colours match the solution. One click handler on the whole door takes the
 * gems; once isReady() holds, it is removed and startPlay() gives the buttons their listeners. A
 * button click turns a ring and blocks further clicks through busy until onTurnDone(), which
 * checks the board. A solved board runs through a chain of timeouts and a fade before win().
 */
#include "game/minigames/AuctionRoomDoor.h"

#include "engine/core/DebugLog.h"
#include "engine/display/EventTypes.h"
#include "engine/display/Timeout.h"
#include "engine/display/Tween.h"
#include "game/script/MinigameEntity.h"
#include "game/windows/Custom_Window.h"
#include "game/windows/WindowGeometry.h"

using namespace AuctionRoomDoorRules;

namespace {

constexpr const char* kAuctionRoomDoorArt = "data/swf/minigames/20_PUZ_AuctionRoomDoor.qvf";
constexpr float kAuctionRoomDoorTurnSeconds = 0.5f;
constexpr uint32_t kAuctionRoomDoorTurnMs = 500;
constexpr uint32_t kEndPictureDelayMs = 500;
constexpr uint32_t kWinDelayMs = 1000;
constexpr float kAuctionRoomDoorFadeSeconds = 0.3f;

}  // namespace

Minigame* AuctionRoomDoor::create(MinigameEntity* host) { return new AuctionRoomDoor(host); }

AuctionRoomDoor::AuctionRoomDoor(MinigameEntity* host) : Minigame(host) {
    if (!loadArtClip(kAuctionRoomDoorArt)) return;
    artClip->setChildrenEnabled(false);
    gems = containerPart("Gems");
    buttons = containerPart("Buttons");
    if (QV::DisplayObject* end = part("puzzle_end")) end->visible = 0;
    pieces.addButtons(buttons, [this](const QV::String& name) {
        // A child whose name readButtonName() cannot read gives false here and adds nothing to the
        // board.
        auto place = AuctionRoomDoorRules::readButtonName(name);
        if (place)
            addButton(board, *place, [this](int32_t row, int32_t position) {
                return pieces.findTile(gems, "gem_", row, position, kColours);
            });
        return place.has_value();
    });
    listenToBoard(true);
    for (const PuzzlePiece& gem : kGems) showChild(gems, gem.shown, isSet(gem.variable));
    // With every gem already in from an earlier visit, the door does not wait for pieces and play
    // starts at once.
    if (isReady()) {
        listenToBoard(false);
        startPlay();
    }
}

// Undoes the flagging that startPlay() did on the button faces.
AuctionRoomDoor::~AuctionRoomDoor() { pieces.unflagButtonFaces(); }

bool AuctionRoomDoor::win() {
    host->winGame();
    return true;
}

bool AuctionRoomDoor::isReady() { return allPiecesIn(kGems, [](const char* v) { return isSet(v); }); }

void AuctionRoomDoor::getHintKey(QV::String& key) {
    pickHintKey(key, "PUZ_AUCTION_ROOMT_DOOR_DEFAULT", "PUZ_AUCTION_ROOM_DOOR_HINT");
}

void AuctionRoomDoor::listenToBoard(bool on) {
    // The whole door takes the pieces while any is missing.
    if (on)
        listenTo(listeners, artClip, QV::EVENT_CLICK, this, &AuctionRoomDoor::onBoardClick, &setSpyglassCursor);
    else
        stopListeningTo(listeners, artClip, QV::EVENT_CLICK, this, &AuctionRoomDoor::onBoardClick, &setSpyglassCursor);
}

void AuctionRoomDoor::onBoardClick(QV::Event*) {
    // One click fits at most one gem. The readiness test below runs either way, so the click that
    // fits the last gem also starts the play.
    if (const PuzzlePiece* gem = takeOneOf(kGems, "MG_SUITDOOR_MISSING_PIECES")) {
        playEffect("data//audio//SFX//CH1//sfx_piece.ogg", "Sound");
        playEffect("data/audio/SFX/LX/sfx_button_click.ogg", "sfx");
        showChild(gems, gem->shown, true);
    }
    if (!isReady()) return;
    listenToBoard(false);
    startPlay();
}

// Runs once: both callers have taken the door's own click listener away first, so the buttons
// cannot be wired twice.
void AuctionRoomDoor::startPlay() {
    if (QV::DisplayObject* slots = part("Slots")) slots->visible = 0;
    if (buttons) buttons->setEnabled(true, false);
    for (QV::DisplayObject* button : pieces.buttons) {
        centreOnFirstChild(button->asContainer());
        button->setHitTestMode(1);
        button->setEnabled(true, false);
        listeners.add(button, QV::EVENT_CLICK, this, &AuctionRoomDoor::onButtonClick);
        listeners.add(button, QV::EVENT_ROLL_OVER, this, &AuctionRoomDoor::onButtonOver);
        listeners.add(button, QV::EVENT_ROLL_OUT, this, &AuctionRoomDoor::onButtonOut);
    }
    pieces.flagButtonFaces("default");
}

void AuctionRoomDoor::onButtonOver(QV::Event* event) { showChild(event ? event->target : nullptr, "over", true); }

void AuctionRoomDoor::onButtonOut(QV::Event* event) {
    BoardPieces::showStates(event ? event->target : nullptr, "default", true, false);
}

void AuctionRoomDoor::onButtonClick(QV::Event* event) {
    // A click in mid-turn would read a half-way rotation: at 60 degrees the new goal would be 180
    // instead of 240, and the button would stay askew.
    if (busy) return;
    QV::DisplayObject* button = event ? event->target : nullptr;
    int32_t index = pieces.buttonOf(button);
    if (index < 0) return;
    playEffect("data//audio//SFX//CH1//sfx_suit_pieces.ogg", "Sound");
    BoardPieces::showStates(button, "default", true, true);
    // A third of a full turn, so three clicks bring the button round again.
    QV::tweenTo(button, kAuctionRoomDoorTurnSeconds, QV::TWEEN_ROTATION, button->getRotation() + 120.0f);
    debugLog(QV::String("DEBUG: ").concat(pieces.ringNames(board, index)).c_str());
    busy = true;
    // As long as the tween, 500 ms against 0.5 s. Change both together, or busy ends before or
    // after the movement.
    QV::setTimeout(this, kAuctionRoomDoorTurnMs, &AuctionRoomDoor::onTurnDone);
    pieces.turn(board, index, kAuctionRoomDoorTurnSeconds);
    debugLog(QV::String("DEBUG: ").concat(pieces.ringNames(board, index)).c_str());
}

void AuctionRoomDoor::onTurnDone(int32_t) {
    busy = false;
    checkSolution();
}

void AuctionRoomDoor::checkSolution() {
    if (!solved(board, [this](int32_t gem, const char* colour) { return pieces.shows(gem, colour); })) return;
    if (QV::DisplayObject* end = part("puzzle_end")) {
        // Made visible but fully transparent, ready for the fade in onSolved(). From here the
        // steps take 500 ms, 0.3 s and 1000 ms, so winGame() comes about 1.8 s after the last
        // turn.
        end->visible = 1;
        end->setAlpha(0.0f);
    }
    QV::setTimeout(this, kEndPictureDelayMs, &AuctionRoomDoor::onSolved);
}

void AuctionRoomDoor::onSolved(int32_t) {
    QV::clearTimeoutsOf(this);
    playEffect("data//audio//SFX//CH1//sfx_suit_door_win.ogg", "SOUND");
    QV::tweenToCallback(part("puzzle_end"), kAuctionRoomDoorFadeSeconds, QV::TWEEN_ALPHA, 1.0f, this,
                        &AuctionRoomDoor::onDoorShown);
}

void AuctionRoomDoor::onDoorShown() { QV::setTimeout(this, kWinDelayMs, &AuctionRoomDoor::onWinDelay); }

void AuctionRoomDoor::onWinDelay(int32_t) { win(); }
