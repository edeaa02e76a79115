/*
 * Runs the pH puzzle: two items are placed through an overlay, then the marker is slid across
 * hidden tiles to the final one, where its pH must be right. An arrow click queues a whole slide
 * in moveList, and stepMove takes it tile by tile, calling itself back from each tween.
 * onAnimFrame watches both the cover and the liquid animation and hands input back when they
 * finish. Completion sets a variable and plays the win animation, after which the plant killer can
 * be clicked.
 */
#include "game/minigames/PHLevels.h"

#include "engine/display/ChildLookup.h"
#include "engine/display/PartFrames.h"
#include "engine/display/Sprite.h"
#include "engine/display/Timeline.h"
#include "engine/display/Tween.h"
#include "engine/media/SoundFacade.h"
#include "game/app/GameState.h"
#include "game/minigames/PHBoard.h"
#include "game/script/MessageEntity.h"
#include "game/script/MinigameEntity.h"
#include "game/session/Game.h"
#include "game/windows/Custom_Window.h"

using namespace PHBoard;

namespace {

constexpr const char* kPHLevelsArt = "data/swf/minigames/14_PUZ_PHLevels.qvf";
constexpr const char* kPHLevelsSolution = "ChemicalSolution";
constexpr const char* kSolutionIn = "PH_LEVELS_CHEMICAL_SOLUTION_INSERTED";
constexpr const char* kBoard = "CircuitBoard";
constexpr const char* kBoardIn = "PH_LEVELS_CIRCUIT_BOARD_INSERTED";
constexpr const char* kPHLevelsCompleted = "PH_LEVELS_COMPLETED";
constexpr const char* kNeedItems = "MG_PH_LEVELS_NEED_ITEMS";
constexpr float kStepSeconds = 0.3f;
constexpr uint32_t kCoverStartSoundFrame = 68;
constexpr uint32_t kCoverOpenedFrame = 128;
constexpr uint32_t kCoverOpenFrame = 129;
constexpr uint32_t kBeakerFrame = 1;
constexpr uint32_t kIdleFrame = 72;

bool labelIs(QV::Sprite* sprite, const char* label) {
    QV::Timeline* t = QV::timelineOf(sprite);
    return t && t->getCurrentLabel().equals(label);
}

}  // namespace

Minigame* PHLevels::create(MinigameEntity* host) { return new PHLevels(host); }

PHLevels::PHLevels(MinigameEntity* host) : Minigame(host) {
    if (!loadArtClip(kPHLevelsArt)) return;
    artClip->setChildrenEnabled(false);
    liquid = dynamic_cast<QV::Sprite*>(part("Anim_Liquid"));
    cover = dynamic_cast<QV::Sprite*>(part("Cover"));
    marker = dynamic_cast<QV::Sprite*>(part("Movable"));
    QV::stopAt(liquid, 0u);
    QV::stopAt(cover, 0u);
    if (marker) marker->setEnabled(true, false);
    QV::DisplayObject* tileClip = part("Tiles");
    tiles = QV::containerOf(tileClip);
    QV::DisplayObject* ledClip = part("LED");
    led = QV::containerOf(ledClip);
    // Uses tiles, led and marker, so it follows their lookup; it also puts x and y on the start
    // cell, which showArrows reads below.
    resetBoard();

    overlay = part("overlay");
    if (overlay) {
        listeners.add(overlay, QV::EVENT_CLICK, this, &PHLevels::onOverlayClick);
        listeners.addFunction(overlay, QV::EVENT_ROLL_OVER, &setHandCursor);
        listeners.addFunction(overlay, QV::EVENT_ROLL_OUT, &setDefaultCursor);
        overlay->setEnabled(true, false);
    }

    const bool solutionIn = isSet(kSolutionIn);
    const bool boardIn = isSet(kBoardIn);
    if (solutionIn) QV::stopAt(liquid, kBeakerFrame);
    if (boardIn) QV::stopAt(cover, kCoverOpenFrame);
    // Has to follow the stopAt above, so that the watch starts from the frame the cover now shows.
    coverWatch.restart(QV::currentFrameOf(cover));
    if (solutionIn && boardIn) {
        QV::stopAt(liquid, kIdleFrame);
        hideOverlay();
        showArrows();
    }
    // A puzzle solved in an earlier opening goes straight to the win animation.
    if (isSet(kPHLevelsCompleted)) finish();
}

PHLevels::~PHLevels() {
    moveList.clear();
    warningMessage.reset();
    if (artClip) artClip->removeAndDeleteLater();
    artClip = nullptr;
}

bool PHLevels::win() {
    if (host) host->winGame();
    return true;
}

bool PHLevels::isReady() { return isSet(kSolutionIn) && isSet(kBoardIn); }

// The cover and the liquid each keep a flag of their own, which pairs one lockInput with one
// releaseInput; a repeated hold or release on the same flag does nothing.
void PHLevels::holdFor(bool& held) {
    if (held) return;
    held = true;
    lockInput();
}

void PHLevels::releaseFor(bool& held) {
    if (!held) return;
    held = false;
    releaseInput();
}

void PHLevels::playLiquidFrom(const char* label) {
    if (!liquid) return;
    QV::playFrom(liquid, label);
    listeners.add(liquid, QV::EVENT_ENTER_FRAME, this, &PHLevels::onAnimFrame);
}

void PHLevels::hideOverlay() {
    if (!overlay) return;
    listeners.remove(overlay, QV::EVENT_CLICK, this, &PHLevels::onOverlayClick);
    overlay->visible = 0;
}

// The items go in either order. If the solution comes second, the liquid starts here; if the
// circuit board comes second, the cover opens first and onAnimFrame starts the liquid at frame
// 128.
void PHLevels::onOverlayClick(QV::Event*) {
    const QV::String held = heldItem();
    if (held.equals(kPHLevelsSolution)) {
        if (takePiece(kPHLevelsSolution, kSolutionIn, kNeedItems)) {
            playEffect("data//audio//SFX//CH2//sfx_glass_put.ogg", "Sound");
            playEffect("data//audio//SFX//CH3//sfx_14suckup.ogg", "Sound");
            QV::stopAt(liquid, "beakerPlaced");
            if (isSet(kBoardIn)) {
                holdFor(liquidHoldsInput);
                playLiquidFrom("gameStart");
            }
        }
    } else if (held.equals(kBoard)) {
        if (takePiece(kBoard, kBoardIn, kNeedItems)) {
            playEffect("data//audio//SFX//CH2//sfx_ph_put_cartridge.ogg", "Sound");
            QV::playFrom(cover, 1u);
            coverWatch.restart(QV::currentFrameOf(cover));
            if (cover) listeners.add(cover, QV::EVENT_ENTER_FRAME, this, &PHLevels::onAnimFrame);
            holdFor(coverHoldsInput);
        }
    } else {
        showWarning(kNeedItems);
    }
    // Both variables are set as soon as the second item is taken, so the arrows are shown while
    // the animation still runs; input is held until it ends.
    if (!isReady()) return;
    hideOverlay();
    showArrows();
}

void PHLevels::onAnimFrame(QV::Event*) {
    // Called for the liquid's frames too: a look then finds the cover as it was.
    coverWatch.look(QV::timelineOf(cover));
    if (coverWatch.passed(kCoverStartSoundFrame) && !startSoundPlayed) {
        startSoundPlayed = true;
        playEffect("data//audio//SFX//CH2//sfx_ph_puzzle_start.ogg", "Sound");
    }
    if (!currentGame()) return;
    // Frame 128 ends the opening. The cover is parked on 129 and the watch restarted there,
    // because the liquid's frames keep calling look on it.
    if (coverWatch.passed(kCoverOpenedFrame)) {
        releaseFor(coverHoldsInput);
        QV::stopAt(cover, kCoverOpenFrame);
        coverWatch.restart(kCoverOpenFrame);
        listeners.remove(cover, QV::EVENT_ENTER_FRAME, this, &PHLevels::onAnimFrame);
        if (isSet(kSolutionIn)) {
            holdFor(liquidHoldsInput);
            playLiquidFrom("gameStart");
        }
    }
    if (labelIs(liquid, "idle")) {
        releaseFor(liquidHoldsInput);
        QV::stopAt(liquid, "idle");
        listeners.remove(liquid, QV::EVENT_ENTER_FRAME, this, &PHLevels::onAnimFrame);
    }
    if (labelIs(liquid, "winFinish")) {
        releaseFor(liquidHoldsInput);
        QV::stopAt(liquid, "winFinish");
        listeners.remove(liquid, QV::EVENT_ENTER_FRAME, this, &PHLevels::onAnimFrame);
        if (QV::DisplayObject* plantKiller = part("plantKiller")) {
            plantKiller->setEnabled(true, false);
            listeners.add(plantKiller, QV::EVENT_CLICK, this, &PHLevels::onPlantKillerClick);
            listeners.addFunction(plantKiller, QV::EVENT_ROLL_OVER, &setHandCursor);
            listeners.addFunction(plantKiller, QV::EVENT_ROLL_OUT, &setDefaultCursor);
        }
    }
}

void PHLevels::onPlantKillerClick(QV::Event* event) { onWinEvent(event); }

// A name with no matching child leaves everything hidden. The marker's arrows are looked up as its
// children too, so showing a colour on the marker also hides the arrows until showArrows brings
// back the usable ones.
void PHLevels::showOnly(QV::DisplayObjectContainer* clip, const std::string& name) {
    if (!clip) return;
    for (int32_t i = 0; i < clip->children.count(); ++i)
        if (QV::DisplayObject* child = clip->children[i].get()) child->visible = 0;
    if (QV::DisplayObject* shown = QV::childOf(clip, name.c_str())) shown->visible = 1;
}

QV::DisplayObject* PHLevels::tileNamed(const std::string& name) const { return QV::childOf(tiles, name.c_str()); }

QV::Point PHLevels::markerPlaceOf(const std::string& tile) const {
    QV::DisplayObject* t = tileNamed(tile);
    if (!t || !marker) return {};
    const QV::Point onStage = t->localToGlobal(QV::Point{});
    // Through the marker's parent, so that the place holds in the mini-screen too.
    QV::DisplayObjectContainer* parent = marker->getParent();
    return parent ? parent->globalToLocal(onStage) : onStage;
}

void PHLevels::resetBoard() {
    QV::playSound("data/audio/SFX/CH2/sfx_14drain.ogg", "sfx", 1.0f);
    pH = kStartPh;
    x = kStartX;
    y = kStartY;
    showOnly(led, "Number_" + std::to_string(pH));
    if (tiles) {
        tiles->setEnabled(false, false);
        for (int32_t i = 0; i < tiles->children.count(); ++i) {
            QV::DisplayObject* tile = tiles->children[i].get();
            // Alpha hides the tiles while tileNamed can still find them, so the board is played
            // unseen; the "values" clip and the goal tile keep their look.
            if (tile && !tile->name.equals("values") && !tile->name.equals(kGoalTile)) tile->alpha = 0.0f;
        }
    }
    showOnly(marker, "colour_" + std::to_string(pH));
    if (marker && tileNamed(kStartTile)) {
        const QV::Point start = markerPlaceOf(kStartTile);
        marker->setPosition(start.x, start.y);
    }
}

// Reveals arrows but does not hide any, so it relies on an earlier showOnly on the marker.
void PHLevels::showArrows() {
    playEffect("data//audio//SFX//CH2//sfx_ph_button.ogg", "Sound");
    auto exists = [this](const std::string& name) { return tileNamed(name) != nullptr; };
    for (Direction d : {Direction::West, Direction::East, Direction::North, Direction::South}) {
        if (!canMove(d, x, y, exists)) continue;
        QV::DisplayObject* arrow = QV::childOf(marker, directionName(d));
        if (!arrow) continue;
        arrow->visible = 1;
        listeners.add(arrow, QV::EVENT_CLICK, this, &PHLevels::onArrowClick);
        listeners.addFunction(arrow, QV::EVENT_ROLL_OVER, &setHandCursor);
        listeners.addFunction(arrow, QV::EVENT_ROLL_OUT, &setDefaultCursor);
    }
}

void PHLevels::onArrowClick(QV::Event* event) {
    if (!event || !event->target) return;
    const std::optional<Direction> d = directionNamed(event->target->name.c_str());
    if (!d) return;
    const Slide slide = slideFrom(*d, x, y, [this](const std::string& name) { return tileNamed(name) != nullptr; });
    moveList.insert(moveList.end(), slide.tiles.begin(), slide.tiles.end());
    if (slide.final) finalReached = true;
    stepMove();
}

// The first lines show the pH as it stood after the previous tile, since pH is updated once the
// next tween has begun. Entering a minus tile at pH 7 makes it 6 and plays the sound at once,
// while colour_6 and Number_6 appear about 0.3 seconds later, as the marker arrives.
void PHLevels::stepMove() {
    showOnly(marker, "colour_" + std::to_string(pH));
    showOnly(led, "Number_" + std::to_string(pH));
    if (!moveList.empty()) {
        // Disabled for the length of the slide, so that no second slide joins the queue.
        if (marker) marker->setEnabled(false, false);
        const std::string tile = moveList.front();
        moveList.erase(moveList.begin());
        const QV::Point to = markerPlaceOf(tile);
        QV::tweenTo(marker, kStepSeconds, QV::TWEEN_X, to.x);
        // Only the vertical tween carries the callback, even on a horizontal slide; both last the
        // same time, so one call follows per tile.
        QV::tweenToCallback(marker, kStepSeconds, QV::TWEEN_Y, to.y, this, &PHLevels::stepMove);
        bool changed = false;
        pH = phAfter(pH, tile, &changed);
        if (changed)
            playEffect(tile.rfind("plus", 0) == 0 ? "data//audio//SFX//CH2//sfx_liquid_ph_up.ogg"
                                                  : "data//audio//SFX//CH2//sfx_liquid_ph_down.ogg",
                       "Sound");
        cellOf(tile, x, y);
        return;
    }
    if (finalReached) {
        // Reaching the final tile is not enough: pH 4 wins, while 3 or 5 sends the marker back to
        // the start at pH 7.
        if (pH == kGoalPh) {
            setVariable(kPHLevelsCompleted, "true");
            finish();
            return;
        }
        // Cleared so that the next slide, if it stops at a wall, is not judged as having reached
        // the final tile.
        finalReached = false;
        resetBoard();
    }
    if (marker) marker->setEnabled(true, false);
    showArrows();
}

// Reached from stepMove and, for a solved puzzle, from the constructor. The hold lasts until
// onAnimFrame sees "winFinish".
void PHLevels::finish() {
    QV::playSound("data/audio/SFX/CH2/sfx_14win.ogg", "sfx", 1.0f);
    if (marker) marker->visible = 0;
    holdFor(liquidHoldsInput);
    playLiquidFrom("win");
}
