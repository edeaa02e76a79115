#include "game/minigames/AuctionRoomDoor.h"

#include <algorithm>

#include "engine/core/DebugLog.h"
#include "engine/display/EventTypes.h"
#include "engine/display/Timeout.h"
#include "engine/display/Tween.h"
#include "game/script/MinigameEntity.h"
#include "game/windows/WindowGeometry.h"

using namespace AuctionRoomDoorRules;

namespace {

constexpr const char* kArt = "data/swf/minigames/20_PUZ_AuctionRoomDoor.qvf";
constexpr float kTurnSeconds = 0.5f;
constexpr uint32_t kTurnMs = 500;
constexpr uint32_t kEndPictureDelayMs = 500;
constexpr uint32_t kWinDelayMs = 1000;
constexpr float kFadeSeconds = 0.3f;
// A render state of the button bitmaps while they are live.
constexpr int32_t kButtonRenderFlag = 2;

}  // namespace

Minigame* AuctionRoomDoor::create(MinigameEntity* host) { return new AuctionRoomDoor(host); }

AuctionRoomDoor::AuctionRoomDoor(MinigameEntity* host) : Minigame(host) {
    if (!loadArtClip(kArt)) return;
    artClip->setChildrenEnabled(false);
    gems = containerPart("Gems");
    buttons = containerPart("Buttons");
    if (QV::DisplayObject* end = part("puzzle_end")) end->visible = 0;
    if (buttons) {
        for (const QV::Handle<QV::DisplayObject>& h : buttons->children) {
            QV::DisplayObject* button = h.get();
            if (!button) continue;
            showChild(button, "over", false);
            auto place = readButtonName(button->name);
            if (!place) {
                debugLog(QV::String("ERROR: Not a button: ").concat(button->name).c_str());
                continue;
            }
            addButton(board, *place, [this](int32_t row, int32_t position) { return findGem(row, position); });
            buttonObjects.push_back(button);
        }
    }
    listenToBoard(true);
    for (const PuzzlePiece& gem : kGems) showChild(gems, gem.shown, isSet(gem.variable));
    if (isReady()) {
        listenToBoard(false);
        startPlay();
    }
}

AuctionRoomDoor::~AuctionRoomDoor() {
    listenToBoard(false);
    for (QV::DisplayObject* bitmap : flagged) bitmap->removeRenderFlag(kButtonRenderFlag);
}

bool AuctionRoomDoor::win() {
    host->winGame();
    return true;
}

bool AuctionRoomDoor::isReady() { return allPiecesIn(kGems, [](const char* v) { return isSet(v); }); }

void AuctionRoomDoor::getHintKey(QV::String& key) {
    key = isReady() ? "PUZ_AUCTION_ROOM_DOOR_HINT" : "PUZ_AUCTION_ROOMT_DOOR_DEFAULT";
}

int32_t AuctionRoomDoor::findGem(int32_t row, int32_t position) {
    for (const char* colour : kColours) {
        QV::DisplayObject* gem = childOf(gems, gemName(row, position, colour).c_str());
        if (!gem) continue;
        auto known = std::find(gemObjects.begin(), gemObjects.end(), gem);
        if (known != gemObjects.end()) return static_cast<int32_t>(known - gemObjects.begin());
        gemObjects.push_back(gem);
        return static_cast<int32_t>(gemObjects.size() - 1);
    }
    return CellBoard::kNoTile;
}

void AuctionRoomDoor::listenToBoard(bool on) {
    if (!artClip) return;
    if (on) {
        artClip->addEventListener(QV::EVENT_CLICK, this, &AuctionRoomDoor::onBoardClick);
        artClip->addEventListener(QV::EVENT_ROLL_OVER, this, &AuctionRoomDoor::onBoardOver);
        artClip->addEventListener(QV::EVENT_ROLL_OUT, this, &AuctionRoomDoor::onBoardOut);
    } else {
        artClip->removeEventListener(QV::EVENT_CLICK, this, &AuctionRoomDoor::onBoardClick);
        artClip->removeEventListener(QV::EVENT_ROLL_OVER, this, &AuctionRoomDoor::onBoardOver);
        artClip->removeEventListener(QV::EVENT_ROLL_OUT, this, &AuctionRoomDoor::onBoardOut);
    }
}

void AuctionRoomDoor::onBoardOver(QV::Event*) { setCursor("spyglass"); }
void AuctionRoomDoor::onBoardOut(QV::Event*) { setCursor("default"); }

void AuctionRoomDoor::onBoardClick(QV::Event*) {
    if (const PuzzlePiece* gem = takeOneOf(kGems, "MG_SUITDOOR_MISSING_PIECES")) {
        playEffect("data//audio//SFX//CH1//sfx_piece.ogg", "Sound");
        playEffect("data/audio/SFX/LX/sfx_button_click.ogg", "sfx");
        showChild(gems, gem->shown, true);
    }
    if (!isReady()) return;
    listenToBoard(false);
    startPlay();
}

void AuctionRoomDoor::startPlay() {
    if (QV::DisplayObject* slots = part("Slots")) slots->visible = 0;
    if (buttons) buttons->setEnabled(true, false);
    for (QV::DisplayObject* button : buttonObjects) {
        centreOnFirstChild(button->asContainer());
        button->setHitTestMode(1);
        button->setEnabled(true, false);
        button->addEventListener(QV::EVENT_CLICK, this, &AuctionRoomDoor::onButtonClick);
        button->addEventListener(QV::EVENT_ROLL_OVER, this, &AuctionRoomDoor::onButtonOver);
        button->addEventListener(QV::EVENT_ROLL_OUT, this, &AuctionRoomDoor::onButtonOut);
        QV::DisplayObject* face = childOf(button, "default");
        QV::DisplayObjectContainer* faceClip = face ? face->asContainer() : nullptr;
        if (QV::DisplayObject* bitmap = faceClip ? faceClip->getChildAt(0) : nullptr) {
            bitmap->addRenderFlag(kButtonRenderFlag);
            flagged.push_back(bitmap);
        }
    }
}

void AuctionRoomDoor::onButtonOver(QV::Event* event) { showChild(event ? event->target : nullptr, "over", true); }

void AuctionRoomDoor::onButtonOut(QV::Event* event) {
    QV::DisplayObject* button = event ? event->target : nullptr;
    showChild(button, "over", false);
    showChild(button, "default", true);
}

void AuctionRoomDoor::logGems(int32_t index) {
    QV::String line("DEBUG: ");
    for (int32_t cell : board.button(index).ring) {
        int32_t gem = board.allCells()[static_cast<size_t>(cell)].tile;
        line.append(gem == CellBoard::kNoTile ? QV::String("none") : gemObjects[static_cast<size_t>(gem)]->name);
        line.append(" ");
    }
    debugLog(line.c_str());
}

void AuctionRoomDoor::onButtonClick(QV::Event* event) {
    if (busy) return;
    QV::DisplayObject* button = event ? event->target : nullptr;
    auto found = std::find(buttonObjects.begin(), buttonObjects.end(), button);
    if (!button || found == buttonObjects.end()) return;
    auto index = static_cast<int32_t>(found - buttonObjects.begin());
    playEffect("data//audio//SFX//CH1//sfx_suit_pieces.ogg", "Sound");
    showChild(button, "default", true);
    showChild(button, "over", true);
    QV::tweenTo(button, kTurnSeconds, QV::TWEEN_ROTATION, button->getRotation() + 120.0f);
    logGems(index);
    busy = true;
    // Each gem goes to where the one whose place it takes stands now.
    for (const CellBoard::Move& move : board.moves(index)) {
        if (move.first == CellBoard::kNoTile || move.second == CellBoard::kNoTile) continue;
        QV::DisplayObject* to = gemObjects[static_cast<size_t>(move.second)];
        QV::tweenTo2(gemObjects[static_cast<size_t>(move.first)], kTurnSeconds, QV::TWEEN_X, to->localMatrix.tx,
                     QV::TWEEN_Y, to->localMatrix.ty);
    }
    QV::setTimeout(this, kTurnMs, &AuctionRoomDoor::onTurnDone);
    board.turn(index);
    logGems(index);
}

void AuctionRoomDoor::onTurnDone(int32_t) {
    busy = false;
    checkSolution();
}

void AuctionRoomDoor::checkSolution() {
    bool done = solved(board, [this](int32_t gem, const char* colour) {
        QV::DisplayObject* g = gemObjects[static_cast<size_t>(gem)];
        return tileShows(g->name.view(), g->alpha, colour);
    });
    if (!done) return;
    if (QV::DisplayObject* end = part("puzzle_end")) {
        end->visible = 1;
        end->setAlpha(0.0f);
    }
    QV::setTimeout(this, kEndPictureDelayMs, &AuctionRoomDoor::onSolved);
}

void AuctionRoomDoor::onSolved(int32_t) {
    QV::clearTimeoutsOf(this);
    playEffect("data//audio//SFX//CH1//sfx_suit_door_win.ogg", "SOUND");
    QV::tweenToCallback(part("puzzle_end"), kFadeSeconds, QV::TWEEN_ALPHA, 1.0f, this, &AuctionRoomDoor::onDoorShown);
}

void AuctionRoomDoor::onDoorShown() { QV::setTimeout(this, kWinDelayMs, &AuctionRoomDoor::onWinDelay); }

void AuctionRoomDoor::onWinDelay(int32_t) { win(); }
