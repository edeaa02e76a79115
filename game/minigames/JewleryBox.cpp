/*
 * Runs a jewellery box in three steps: figures are placed from the inventory, tiles are turned by
 * buttons until all stand at position 1, and the ring that appears is clicked to win. Tile
 * positions are not stored; they are read from the label each tile's timeline rests on, so the art
 * is the state. A button click starts two turns, and delayed calls check the result once the
 * animations have had time to finish. Game variables record the placed figures and the solved
 * tiles, and the constructor uses them to resume at the right step.
 */
#include "game/minigames/JewleryBox.h"

#include "engine/display/DisplayObjectContainer.h"
#include "engine/display/EventTypes.h"
#include "engine/display/Graphics.h"
#include "engine/display/PartFrames.h"
#include "engine/display/PartLooks.h"
#include "engine/display/Sprite.h"
#include "engine/display/Timeout.h"
#include "engine/display/Tween.h"
#include "engine/media/SoundFacade.h"
#include "game/app/GameState.h"
#include "game/script/MinigameEntity.h"
#include "game/windows/Custom_Window.h"

namespace JewleryBoxRules {

const std::array<PuzzlePiece, 3> kFigures{{
    {"GroomFigure", "GROOMFIGURE_PLACED", "GroomFigure"},
    {"BrideFigure", "BRIDEFIGURE_PLACED", "BrideFigure"},
    {"Dove", "DOVE_PLACED", "Dove"},
}};
const std::array<int32_t, 3> kFigureSections{65, 84, 74};

namespace {

// Row by button, each with the two tiles it turns and whether forward. Button 0 turns tile 0
// forward and tile 1 back; button 1 turns tiles 1 and 2 forward.
constexpr std::array<std::array<TileTurn, 2>, kTileCount> kButtonTurns{{
    {{{0, true}, {1, false}}},
    {{{1, true}, {2, true}}},
    {{{2, true}, {3, true}}},
    {{{3, true}, {0, false}}},
}};

}  // namespace

const std::array<TileTurn, 2>& turnsOf(int32_t button) {
    // A button out of range gets the row of button 0, which keeps the index inside the table.
    return kButtonTurns[static_cast<size_t>(button < 0 || button >= kTileCount ? 0 : button)];
}

// Positions run from 1 to kTileCount and wrap at both ends: back from 1 gives the last, forward
// from the last gives 1.
int32_t turnedPosition(int32_t position, bool forward) {
    if (forward) return position >= kTileCount ? 1 : position + 1;
    return position <= 1 ? kTileCount : position - 1;
}

// Forward animations are labelled by where they arrive and backward ones by where they start: from
// 2 forward plays "to3", from 3 back plays "from3".
std::string turnLabel(int32_t position, bool forward) {
    return forward ? "to" + std::to_string(turnedPosition(position, true)) : "from" + std::to_string(position);
}

// Only the first character counts, so "3" gives 3, while "to3" and "from3" give 0. A tile still
// turning therefore has no position.
int32_t positionOfLabel(const QV::String& label) {
    char first = label.isEmpty() ? '\0' : label.view().front();
    return first >= '1' && first <= '0' + kTileCount ? first - '0' : 0;
}

bool allAtOne(const Positions& positions) {
    for (int32_t p : positions)
        if (p != 1) return false;
    return true;
}

}  // namespace JewleryBoxRules

using namespace JewleryBoxRules;

namespace {

constexpr const char* kJewleryBoxArt = "data/swf/minigames/30_PUZ_JewelryBox.qvf";
constexpr const char* kCompleted = "JEWELRY_BOX_COMPLETED";
constexpr const char* kClack = "data/audio/SFX/CH4/SFX_clack.ogg";
constexpr const char* kLidOpens = "data/audio/SFX/CH4/sfx_bgpuz_open.ogg";
constexpr const char* kTileSwap = "data/audio/SFX/CH4/sfx_ac_tile_swap.ogg";
constexpr const char* kDrawer = "data/audio/SFX/CH4/sfx_drawer.ogg";
constexpr uint32_t kJewleryBoxTurnMs = 500;
constexpr float kDrawerSeconds = 0.5f;

std::string indexed(const char* stem, size_t i) { return stem + std::to_string(i); }

}  // namespace

Minigame* JewleryBox::create(MinigameEntity* host) { return new JewleryBox(host); }

JewleryBox::JewleryBox(MinigameEntity* host) : Minigame(host) {
    if (!loadArtClip(kJewleryBoxArt)) return;
    // An invisible sheet over the whole art, shown while tiles turn so that further clicks do not
    // reach the buttons.
    inputBlocker = new QV::Sprite();
    inputBlocker->graphics->beginFill(0.0f, 0.0f, 0.0f, 1.0f, 1.0f);
    inputBlocker->graphics->drawRect(0.0f, 0.0f, 1024.0f, 768.0f);
    inputBlocker->setAlpha(0.0f);
    inputBlocker->visible = 0;
    artClip->addChild(inputBlocker);

    QV::setShown(part("ring"), false);
    openAnim = dynamic_cast<QV::Sprite*>(part("openAnim"));
    QV::stopAt(openAnim, 0u);
    for (size_t i = 0; i < tiles.size(); ++i) {
        buttons[i] = part(indexed("button", i).c_str());
        QV::DisplayObject* over = part((indexed("button", i) + "_over").c_str());
        QV::setShown(over, false);
        QV::setMouse(over, false);
        tiles[i] = dynamic_cast<QV::Sprite*>(part(indexed("tile", i).c_str()));
        QV::stopAt(tiles[i], std::to_string(kStartPositions[i]).c_str());
    }
    listenToBox(true);
    QV::setShown(part("foreground_box"), false);

    // The flags are copied from the variables so that showFigures and the check in onBoxClick
    // agree with figures placed on an earlier visit.
    for (size_t f = 0; f < kFigures.size(); ++f) placedFlag(f) = isSet(kFigures[f].variable);
    showFigures();
    if (!isReady()) {
        showButtonsAndTiles(false);
        return;
    }
    listenToBox(false);
    bool completed = isSet(kCompleted);
    if (!completed) openBox();
    // openBox has just started the animation and its frame listener. Jumping to "end" skips the
    // opening, and the listener then finds that label and shows the buttons and tiles.
    QV::stopAt(openAnim, "end");
    if (!completed) return;
    // The tiles were solved on an earlier visit, so the ring alone is left to click.
    for (const PuzzlePiece& figure : kFigures) QV::setShown(part(figure.shown), false);
    showRing();
    for (size_t i = 0; i < tiles.size(); ++i) {
        listeners.removeAllFrom(buttons[i]);
        QV::setShown(tiles[i], false);
    }
}

bool JewleryBox::win() {
    QV::playSound(kLidOpens, "sfx", 1.0f);
    if (host) host->winGame();
    return true;
}

bool JewleryBox::isReady() {
    for (const PuzzlePiece& figure : kFigures)
        if (!isSet(figure.variable)) return false;
    return true;
}

void JewleryBox::getHintKey(QV::String& key) { key = defaultHintKey; }

// Returns a reference, so callers set the flag through it. The indices follow the order of
// kFigures.
bool& JewleryBox::placedFlag(size_t figure) {
    switch (figure) {
        case 0:
            return groomPlaced;
        case 1:
            return bridePlaced;
        default:
            return dovePlaced;
    }
}

void JewleryBox::listenToBox(bool on) {
    if (on)
        listenTo(listeners, artClip, QV::EVENT_CLICK, this, &JewleryBox::onBoxClick, &setSpyglassCursor);
    else
        stopListeningTo(listeners, artClip, QV::EVENT_CLICK, this, &JewleryBox::onBoxClick, &setSpyglassCursor);
}

void JewleryBox::showFigures() {
    for (size_t f = 0; f < kFigures.size(); ++f) QV::setShown(part(kFigures[f].shown), placedFlag(f));
}

void JewleryBox::showButtonsAndTiles(bool shown) {
    for (size_t i = 0; i < tiles.size(); ++i) {
        QV::setShown(buttons[i], shown);
        QV::setShown(tiles[i], shown);
    }
}

void JewleryBox::onBoxClick(QV::Event*) {
    QV::String held = heldItem();
    const PuzzlePiece* figure = pieceForItem(kFigures, held.c_str());
    if (!figure) {
        showWarning("PUZ_JEWELLERY_BOX_NEED_ITEMS");
        return;
    }
    useUpItem(held);
    removeInventoryItem(held);
    size_t f = static_cast<size_t>(figure - kFigures.data());
    // The flag serves this instance, for showFigures and the test below; the variable set after it
    // serves isReady and later visits.
    placedFlag(f) = true;
    QV::playSound(kClack, "sfx", 1.0f);
    setVariable(figure->variable, "true");
    runStorySection(kFigureSections[f]);
    showFigures();
    if (!groomPlaced || !bridePlaced || !dovePlaced) return;
    listenToBox(false);
    QV::playSound(kLidOpens, "sfx", 1.0f);
    openBox();
}

void JewleryBox::openBox() {
    for (const PuzzlePiece& figure : kFigures) QV::setShown(part(figure.shown), false);
    QV::playFrom(openAnim, 1u);
    if (openAnim) listeners.add(openAnim, QV::EVENT_ENTER_FRAME, this, &JewleryBox::onOpenAnimFrame);
    // The buttons are armed as the lid starts to open, though onOpenAnimFrame shows them only at
    // the end of the animation.
    for (QV::DisplayObject* button : buttons) {
        if (!button) continue;
        listenTo(listeners, button, QV::EVENT_CLICK, this, &JewleryBox::onButtonClick);
        listeners.add(button, QV::EVENT_MOUSE_DOWN, this, &JewleryBox::onButtonDown);
        listeners.add(button, QV::EVENT_MOUSE_UP, this, &JewleryBox::onButtonUp);
    }
}

void JewleryBox::onOpenAnimFrame(QV::Event*) {
    if (!QV::currentLabelOf(openAnim).equals("end")) return;
    QV::DisplayObject* front = part("foreground_box");
    QV::setShown(front, true);
    // The front is without mouse input so that it does not take clicks meant for the buttons.
    QV::setMouse(front, false);
    showButtonsAndTiles(true);
}

void JewleryBox::setButtonOver(QV::Event* event, bool shown) {
    QV::DisplayObject* button = event ? event->target : nullptr;
    // The highlight is found by name: "button2" shows or hides "button2_over".
    if (button) QV::setShown(part(QV::String(button->name).concat("_over").c_str()), shown);
}

void JewleryBox::onButtonDown(QV::Event* event) { setButtonOver(event, true); }

void JewleryBox::onButtonUp(QV::Event* event) { setButtonOver(event, false); }

void JewleryBox::onButtonClick(QV::Event* event) {
    QV::DisplayObject* target = event ? event->target : nullptr;
    if (!target) return;
    for (size_t i = 0; i < buttons.size(); ++i) {
        if (target != buttons[i]) continue;
        QV::playSound(kTileSwap, "sfx", 1.0f);
        for (const TileTurn& turn : turnsOf(static_cast<int32_t>(i))) turnTile(turn.tile, turn.forward);
        return;
    }
    // The ring shares this handler. It is not among the buttons, so it falls through the loop to
    // this test.
    if (target->name.equals("ring")) win();
}

void JewleryBox::turnTile(int32_t tile, bool forward) {
    QV::Sprite* sprite = tiles[static_cast<size_t>(tile)];
    // A tile between resting labels reads as 0 and is left alone, since no turn can be worked out
    // from it.
    if (int32_t position = positionOfLabel(QV::currentLabelOf(sprite)))
        QV::playFrom(sprite, turnLabel(position, forward).c_str());
    QV::setShown(inputBlocker, true);
    // Called for each of a click's two tiles, so two timers are set and onTurnDone can run twice.
    QV::setTimeout(this, kJewleryBoxTurnMs, &JewleryBox::onTurnDone);
}

void JewleryBox::onTurnDone(int32_t) {
    checkTiles();
    QV::setShown(inputBlocker, false);
}

void JewleryBox::checkTiles() {
    Positions positions{};
    // A tile that has not reached its resting label counts as 0, which fails the test for all at
    // 1.
    for (size_t i = 0; i < tiles.size(); ++i) positions[i] = positionOfLabel(QV::currentLabelOf(tiles[i]));
    if (!allAtOne(positions)) return;
    // The other turn's check would only open the drawer again; the rest of
    // the program's delayed calls are none of the box's business.
    QV::clearTimeoutsOf(this);
    showRing();
    // Set when the tiles are solved and not when the ring is taken, so leaving in between brings
    // the player back to the ring.
    setVariable(kCompleted, "true");
    QV::playSound(kDrawer, "sfx", 1.0f);
    for (size_t i = 0; i < tiles.size(); ++i) {
        // With their listeners gone, the buttons can no longer disturb the solved tiles.
        listeners.removeAllFrom(buttons[i]);
        QV::Sprite* tile = tiles[i];
        if (!tile) continue;
        float width = tile->getWidth();
        // Even tiles slide left and odd ones right by their own width: a tile 200 wide at x 300
        // ends at 100 if even, at 500 if odd.
        float toLeft = i % 2 == 0 ? -width : width;
        QV::tweenTo(tile, kDrawerSeconds, QV::TWEEN_X, tile->localMatrix.tx + toLeft);
    }
}

void JewleryBox::showRing() {
    QV::DisplayObject* ring = part("ring");
    if (!ring) return;
    QV::setShown(ring, true);
    listenTo(listeners, ring, QV::EVENT_CLICK, this, &JewleryBox::onButtonClick);
}
