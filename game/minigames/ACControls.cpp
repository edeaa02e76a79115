/*
 * Runs a two-stage puzzle: knobs from the inventory are fitted first, then tiles are exchanged two
 * at a time until the circuit is whole. The boxes member holds the layout by tile name while the
 * display objects hold the positions, and finishSwap() brings the two into step. A swap passes
 * from onTileClick() through a timeout to startSwap(), two tweens and finishSwap(), with firstTile
 * and secondTile set throughout. The area clip serves twice: as the place to click for the knobs,
 * and later as a shield over the tiles during a swap.
 */
#include "game/minigames/ACControls.h"

#include "engine/core/DebugLog.h"
#include "engine/display/ChildLookup.h"
#include "engine/display/EventTypes.h"
#include "engine/display/PartFrames.h"
#include "engine/display/PartLooks.h"
#include "engine/display/Timeline.h"
#include "engine/display/Timeout.h"
#include "engine/display/Tween.h"
#include "game/app/GameState.h"
#include "game/script/MinigameEntity.h"
#include "game/session/Game.h"
#include "game/windows/WindowGeometry.h"

using namespace ACControlsRules;

namespace {

constexpr const char* kACControlsArt = "data/swf/minigames/23_PUZ_ACControls.qvf";
constexpr uint32_t kSwapDelayMs = 500;
constexpr uint32_t kSolvedDelayMs = 800;
constexpr float kSwapSeconds = 0.7f;

}  // namespace

Minigame* ACControls::create(MinigameEntity* host) { return new ACControls(host); }

ACControls::ACControls(MinigameEntity* host) : Minigame(host) {
    if (!loadArtClip(kACControlsArt)) return;
    artClip->setChildrenEnabled(false);
    showChild(artClip, "Electric_Current", false);
    tiles = containerPart("Tiles");
    area = part("area");
    if (area) {
        listeners.add(area, QV::EVENT_CLICK, this, &ACControls::onAreaClick);
        area->setEnabled(true, false);
    }
    knobAnim = spritePart("Anim_Knob");
    QV::stopAt(knobAnim, 0u);
    for (int32_t box = 1; box <= kBoxCount; ++box) {
        // The art decides which boxes can change: the first prefix with a clip in Tiles names the
        // tile, and a box without one gets a "fixed_" name, which is recorded but never made
        // clickable.
        QV::String name = findTileName(box, [this](const QV::String& n) { return tileNamed(n) != nullptr; });
        if (!isFixedTile(name)) {
            if (QV::DisplayObject* tile = tileNamed(name)) {
                tile->setEnabled(true, false);
                listeners.add(tile, QV::EVENT_CLICK, this, &ACControls::onTileClick);
                centreOnFirstChild(tile->asContainer());
                showChild(tile, "highlight", false);
            }
        }
        boxes.place(box, name);
    }
    // Reopened with the knobs already in: jump to the end state that onKnobAnimFrame() would have
    // reached.
    if (isSet(kKnobsInserted)) {
        gotoLabel(knobAnim, "finish", false);
        if (area) {
            area->visible = 0;
            listeners.remove(area, QV::EVENT_CLICK, this, &ACControls::onAreaClick);
        }
        enableTiles();
    }
}

ACControls::~ACControls() = default;

bool ACControls::win() {
    host->winGame();
    return true;
}

// Ready once the knobs are fitted and their animation has ended.
bool ACControls::isReady() { return isSet(kKnobsInserted) && !holdsInputLock(); }

void ACControls::getHintKey(QV::String& key) { key = "PUZ_AC_CONTROLS_HINT"; }

QV::DisplayObject* ACControls::tileNamed(const QV::String& name) const { return QV::childOf(tiles, name); }

void ACControls::enableTiles() {
    if (tiles) tiles->setEnabled(true, false);
}

void ACControls::onAreaClick(QV::Event*) {
    if (!holding(kKnobsItem)) {
        showWarning("MG_AC_CONTROLS_NEED_KNOBS");
        return;
    }
    // Nothing is taken unless exactly three knobs are held.
    if (heldCount(kKnobsItem) != kKnobsNeeded) return;
    for (int32_t i = 0; i < kKnobsNeeded; ++i) useUpItem(kKnobsItem);
    // Kept with the knobs taken, so a save during their animation has both;
    // the next opening shows them fitted.
    setVariable(kKnobsInserted, "true");
    lockInput();
    playEffect("data/audio/SFX/LX/sfx_button_click.ogg", "sfx");
    playEffect("data/audio/SFX/CH3/sfx_23puz_knobs.ogg", "sfx");
    if (knobAnim) listeners.add(knobAnim, QV::EVENT_ENTER_FRAME, this, &ACControls::onKnobAnimFrame);
    gotoLabel(knobAnim, "activate", true);
    // The area is shown again during swaps, when a click on it must not try to fit knobs.
    if (area) listeners.remove(area, QV::EVENT_CLICK, this, &ACControls::onAreaClick);
}

void ACControls::onKnobAnimFrame(QV::Event*) {
    // Checked on each frame of the animation; until the label is reached the input lock stays and
    // isReady() is false.
    if (!atLabel(knobAnim, "finish")) return;
    releaseInput();
    listeners.remove(knobAnim, QV::EVENT_ENTER_FRAME, this, &ACControls::onKnobAnimFrame);
    gotoLabel(knobAnim, "finish", false);
    if (area) area->visible = 0;
    enableTiles();
}

void ACControls::onTileClick(QV::Event* event) {
    QV::DisplayObject* tile = event ? event->target : nullptr;
    if (!tile) return;
    playEffect("data//audio//SFX//CH3//sfx_ac_tile_select.ogg", "Sound");
    if (!firstTile) {
        firstTile = tile;
        QV::tint(tile, 0.0f, 1.0f, 0.0f, 0.5f);
        return;
    }
    secondTile = tile;
    QV::tint(tile, 0.0f, 1.0f, 0.0f, 0.5f);
    // The half second lets the second tile's tint be seen. With the 0.7 s of the tweens the tiles
    // are blocked for about 1.2 s, until finishSwap() hides the area.
    QV::setTimeout(this, kSwapDelayMs, &ACControls::startSwap);
    // The area swallows clicks until the swap has ended.
    if (area) {
        area->visible = 1;
        area->setEnabled(true, false);
    }
}

void ACControls::startSwap(int32_t) {
    QV::clearTimeoutsOf(this);
    if (!firstTile || !secondTile) return;
    // Taken before the tweens start, since the second tween needs the place that the first tile is
    // leaving.
    float firstX = firstTile->localMatrix.tx, firstY = firstTile->localMatrix.ty;
    QV::tint(firstTile, 1.0f, 1.0f, 1.0f, 1.0f);
    QV::tint(secondTile, 1.0f, 1.0f, 1.0f, 1.0f);
    for (QV::DisplayObject* tile : {firstTile, secondTile})
        if (QV::DisplayObjectContainer* parent = tile->getParent()) parent->addChild(tile);
    playEffect("data//audio//SFX//CH3//sfx_ac_tile_swap.ogg", "Sound");
    QV::tweenArcCallback(firstTile, kSwapSeconds, secondTile->localMatrix.tx, secondTile->localMatrix.ty, this,
                         &ACControls::finishSwap);
    QV::tweenArcCallback(secondTile, kSwapSeconds, firstX, firstY, this, &ACControls::finishSwap);
}

void ACControls::finishSwap() {
    // Both tweens call back here. The first to end records the exchange and clears the pair, so
    // the second finds null and stops; otherwise the boxes would be swapped back.
    if (!firstTile || !secondTile) return;
    debugLog(QV::String(firstTile->name).concat(" ").concat(secondTile->name).c_str());
    boxes.swap(firstTile->name, secondTile->name);
    firstTile = nullptr;
    secondTile = nullptr;
    if (area) area->visible = 0;
    checkSolution();
}

void ACControls::checkSolution() {
    // Right tiles are locked after every swap, including those locked before. The constructor
    // locks none, so a tile that starts right can still be picked for the first swap.
    for (int32_t box : boxes.rightBoxes()) lockTile(boxes.tileIn(box));
    if (boxes.solved()) QV::setTimeout(this, kSolvedDelayMs, &ACControls::onSolvedDelay);
}

void ACControls::lockTile(const QV::String& name) {
    QV::DisplayObject* tile = tileNamed(name);
    if (!tile || !tile->asContainer()) {
        debugLog("Tile cannot be converted to container");
        return;
    }
    showChild(tile, "highlight", true);
    tile->setEnabled(false, false);
    listeners.remove(tile, QV::EVENT_CLICK, this, &ACControls::onTileClick);
}

void ACControls::onSolvedDelay(int32_t) {
    QV::clearTimeoutsOf(this);
    win();
}
