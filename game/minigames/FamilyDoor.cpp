/*
 * Leads the player through stages in a fixed order: masks fitted, a can collected, portrait pieces
 * fitted, crest buttons pressed in sequence. Progress is kept in game variables, and the
 * constructor reads them to rebuild the stage that was reached, without replaying its animations.
 * One click handler serves both masks and portrait pieces, choosing by whether all masks are in,
 * and finishing a stage arms the listeners of the next. Input is locked during the animations and
 * after each button press until a callback releases it. The crest digits live in the object alone,
 * so a new instance starts with an empty entry.
 */
#include "game/minigames/FamilyDoor.h"

#include <string>
#include <string_view>

#include "engine/display/ChildLookup.h"
#include "engine/display/DisplayObjectContainer.h"
#include "engine/display/EventTypes.h"
#include "engine/display/OverChild.h"
#include "engine/display/PartLooks.h"
#include "engine/display/Timeout.h"
#include "engine/display/Tween.h"
#include "game/app/GameSession.h"
#include "game/app/GameState.h"
#include "game/minigames/PartClicks.h"
#include "game/script/MinigameEntity.h"
#include "game/session/Cursor.h"
#include "game/windows/Custom_Window.h"

namespace FamilyDoorRules {

// An entry turns Wrong at its first differing digit: "53" is Partial, "54" is Wrong and "536124"
// is Complete. An empty entry is Partial, and a seventh digit is Wrong because the order has
// nothing left to compare it with.
CrestEntry judgeCrestEntry(const QV::String& entered) {
    std::string_view order(familyDoorSequence);
    std::string_view digits = entered.view();
    for (size_t i = 0; i < digits.size(); ++i)
        if (i >= order.size() || digits[i] != order[i]) return CrestEntry::Wrong;
    return digits.size() >= order.size() ? CrestEntry::Complete : CrestEntry::Partial;
}

const std::array<PuzzlePiece, 4> kMasks{{
    {"PatriarchMask", "FAMILY_DOOR_PATRIARCH_MASK_INSERTED", "PatriarchMask"},
    {"MatriarchMask", "FAMILY_DOOR_MATRIARCH_MASK_INSERTED", "MatriarchMask"},
    {"MaskOfTheSon", "FAMILY_DOOR_MASKOFTHESON_INSERTED", "MaskOfTheSon"},
    {"MaskOfTheDaughter", "FAMILY_DOOR_MASKOFTHEDAUGHTER_INSERTED", "MaskOfTheDaughter"},
}};

// The first and the last piece fill each other's place in the art.
const std::array<PuzzlePiece, 4> kPortraitPieces{{
    {"PortraitPiece1", "FAMILY_DOOR_PORTRAITPIECE1_INSERTED", "piece4"},
    {"PortraitPiece2", "FAMILY_DOOR_PORTRAITPIECE2_INSERTED", "piece2"},
    {"PortraitPiece3", "FAMILY_DOOR_PORTRAITPIECE3_INSERTED", "piece3"},
    {"PortraitPiece4", "FAMILY_DOOR_PORTRAITPIECE4_INSERTED", "piece1"},
}};

// Matched to kMasks by index alone, as kPieceSections is to kPortraitPieces, so reordering one
// table means reordering its partner.
const std::array<int32_t, 4> kMaskSections{131, 122, 113, 103};
const std::array<int32_t, 4> kPieceSections{177, 216, 168, 225};
// Used both by the animated opening and by the immediate placement on a later visit, so the masks
// end in the same places either way.
const std::array<Offset, 4> kMaskOffsets{{{215, 215}, {-215, 215}, {215, -215}, {-215, -215}}};

}  // namespace FamilyDoorRules

using namespace FamilyDoorRules;

namespace {

constexpr const char* kFamilyDoorArt = "data/swf/minigames/42_PUZ_FamilyDoor.qvf";
constexpr const char* kBugSprayTaken = "CH6_GOT_BUG_SPRAY";
constexpr const char* kBugSpraySection = "18";
constexpr float kMasksOpenSeconds = 0.4f;
constexpr float kPortraitDrop = 500.0f;
constexpr float kPortraitSeconds = 0.7f;
constexpr uint32_t kPressPauseMs = 400;

// The piece must point into this very table, since its index is the distance from the table's
// start; a null or a copy would give a meaningless index.
size_t indexIn(std::span<const PuzzlePiece> table, const PuzzlePiece* piece) {
    return static_cast<size_t>(piece - table.data());
}

}  // namespace

Minigame* FamilyDoor::create(MinigameEntity* host) { return new FamilyDoor(host); }

FamilyDoor::FamilyDoor(MinigameEntity* host) : Minigame(host) {
    if (!loadArtClip(kFamilyDoorArt)) return;
    maskPlate = QV::containerOf(part("MaskPlate"));
    portrait = QV::containerOf(part("Portrait"));
    familyCrest = QV::containerOf(part("FamilyCrest"));
    if (portrait)
        for (const QV::Handle<QV::DisplayObject>& h : portrait->children)
            if (QV::DisplayObject* child = h.get(); child && !child->name.equals("Frame")) QV::setShown(child, false);
    // Mouse input is given back part by part: armBugSpray does it for the can, resetButtons for
    // the crest and its buttons.
    artClip->setChildrenEnabled(false);

    if (!allMasksIn()) {
        if (maskPlate)
            for (const QV::Handle<QV::DisplayObject>& h : maskPlate->children)
                QV::setShown(QV::childOf(h.get(), "maskLayer"), false);
        for (const PuzzlePiece& mask : kMasks)
            if (isSet(mask.variable)) QV::setShown(QV::childOf(QV::childOf(maskPlate, mask.shown), "maskLayer"), true);
        listenToDoor(true);
        return;
    }
    // From here on all masks are in, so they are put straight at their open positions; the tween
    // belongs to the click that fits the last one.
    moveMasksApart();
    if (!isSet(kBugSprayTaken)) {
        armBugSpray();
        return;
    }
    QV::setShown(part("bugSpray"), false);
    if (allPiecesIn()) {
        QV::setShown(portrait, false);
        resetButtons();
        return;
    }
    for (const PuzzlePiece& piece : kPortraitPieces)
        if (isSet(piece.variable)) QV::setShown(QV::childOf(portrait, piece.shown), true);
    listenToDoor(true);
}

FamilyDoor::~FamilyDoor() = default;

bool FamilyDoor::win() {
    host->winGame();
    return true;
}

bool FamilyDoor::isReady() { return allMasksIn() && allPiecesIn(); }

void FamilyDoor::getHintKey(QV::String& key) { key = "PUZ_FAMILY_DOOR_HINT"; }

// The leading :: reaches the free function. Inside the class the plain name would find the member
// allPiecesIn, which takes no arguments.
bool FamilyDoor::allMasksIn() { return ::allPiecesIn(kMasks, &isSet); }

bool FamilyDoor::allPiecesIn() { return ::allPiecesIn(kPortraitPieces, &isSet); }

void FamilyDoor::listenToDoor(bool on) {
    listenForClicks(listeners, artClip, on, this, &FamilyDoor::onDoorClick, &FamilyDoor::onRollOver);
}

// Shared by the door and the can: the target's name picks the cursor, and a missing event or
// target counts as the door.
void FamilyDoor::onRollOver(QV::Event* event) {
    bool onCan = event && event->target && event->target->name.equals("bugSpray");
    if (gameSession().cursorObject) gameSession().cursorObject->setCursor(onCan ? "hand" : "spyglass");
}

void FamilyDoor::onDoorClick(QV::Event*) {
    QV::String held = heldItem();
    if (!allMasksIn()) {
        if (const PuzzlePiece* mask = pieceForItem(kMasks, held.c_str())) {
            // The variable has to be set before the allMasksIn test below, which reads the
            // variables and not the art.
            setVariable(mask->variable, "true");
            insertMask(*mask);
            runStorySection(kMaskSections[indexIn(kMasks, mask)]);
        } else {
            showWarning("MG_FAMILY_DOOR_NEEDS_MASKS");
        }
        // Reached once, by the click that fits the fourth mask. The return keeps that same click
        // from also being judged as a try at the portrait.
        if (allMasksIn()) openMasks();
        return;
    }
    if (const PuzzlePiece* piece = pieceForItem(kPortraitPieces, held.c_str())) {
        useUpItem(piece->item);
        setVariable(piece->variable, "true");
        QV::setShown(QV::childOf(portrait, piece->shown), true);
        runStorySection(kPieceSections[indexIn(kPortraitPieces, piece)]);
    } else {
        showWarning("MG_FAMILY_DOOR_NEEDS_PIECES");
    }
    // The crest is armed only when the fourth piece is in; until then the door goes on listening
    // for more pieces.
    if (!allPiecesIn()) return;
    listenToDoor(false);
    lockInput();
    if (portrait)
        QV::tweenToCallback(portrait, kPortraitSeconds, QV::TWEEN_Y, portrait->localMatrix.ty + kPortraitDrop, this,
                            &FamilyDoor::releaseInput);
    runStorySection(kPortraitDoneSection);
    resetButtons();
}

void FamilyDoor::insertMask(const PuzzlePiece& mask) {
    useUpItem(mask.item);
    QV::setShown(QV::childOf(QV::childOf(maskPlate, mask.shown), "maskLayer"), true);
}

// Each holder gets an x and a y tween of equal length, so it slides diagonally away from the
// centre of the plate or across it.
void FamilyDoor::openMasks() {
    for (size_t i = 0; i < kMasks.size(); ++i) {
        QV::DisplayObject* holder = QV::childOf(maskPlate, kMasks[i].shown);
        if (!holder) continue;
        // The offset is added to the current position, so it may be applied just once to freshly
        // loaded art. A holder at (300, 100) with the offset (-215, 215) ends at (85, 315).
        float x = holder->localMatrix.tx + kMaskOffsets[i].dx;
        float y = holder->localMatrix.ty + kMaskOffsets[i].dy;
        QV::tweenTo(holder, kMasksOpenSeconds, QV::TWEEN_X, x);
        // The last mask's tween ends the lock.
        if (i + 1 == kMasks.size())
            QV::tweenToCallback(holder, kMasksOpenSeconds, QV::TWEEN_Y, y, this, &FamilyDoor::releaseInput);
        else
            QV::tweenTo(holder, kMasksOpenSeconds, QV::TWEEN_Y, y);
    }
    lockInput();
    // The door stays deaf to clicks until the can is taken, which is why no portrait piece can be
    // fitted before that.
    listenToDoor(false);
    armBugSpray();
    runStorySection(kMasksOpenSection);
}

void FamilyDoor::moveMasksApart() {
    for (size_t i = 0; i < kMasks.size(); ++i)
        if (QV::DisplayObject* holder = QV::childOf(maskPlate, kMasks[i].shown))
            holder->setPosition(holder->localMatrix.tx + kMaskOffsets[i].dx,
                                holder->localMatrix.ty + kMaskOffsets[i].dy);
}

void FamilyDoor::armBugSpray() {
    QV::DisplayObject* can = part("bugSpray");
    if (!can) return;
    QV::setShown(can, true);
    QV::setMouse(can, true);
    listenForClicks(listeners, can, true, this, &FamilyDoor::onBugSprayClick, &FamilyDoor::onRollOver);
}

void FamilyDoor::onBugSprayClick(QV::Event*) {
    QV::setShown(part("bugSpray"), false);
    // Without the location's section the can is not taken and the door waits.
    if (runBlockSections(kBugSpraySection) == 0) return;
    // Later visits read this variable to hide the can and go straight on to the portrait or the
    // crest.
    setVariable(kBugSprayTaken, "true");
    listenToDoor(true);
}

QV::DisplayObject* FamilyDoor::crestButton(int32_t n) const {
    return QV::childOf(familyCrest, ("button_" + std::to_string(n)).c_str());
}

// Starts an attempt from nothing: used when the crest first becomes active and again after each
// wrong entry, so pressed buttons come back up and respond again.
void FamilyDoor::resetButtons() {
    enteredSequence = "";
    QV::setMouse(familyCrest, true);
    for (int32_t n = 1; n <= 6; ++n) {
        QV::DisplayObject* button = crestButton(n);
        if (!button) continue;
        // These overlays take no mouse input, because onButtonClick reads the digit from the name
        // of the event's target, which must be the button itself.
        for (const char* state : {"over", "down"}) {
            QV::DisplayObject* child = QV::childOf(button, state);
            QV::setMouse(child, false);
            QV::setShown(child, false);
        }
        QV::setMouse(button, true);
        listeners.add(button, QV::EVENT_CLICK, this, &FamilyDoor::onButtonClick);
        listeners.addFunction(button, QV::EVENT_ROLL_OVER, &QV::showOverChild);
        listeners.addFunction(button, QV::EVENT_ROLL_OUT, &QV::hideOverChild);
    }
}

void FamilyDoor::onButtonClick(QV::Event* event) {
    QV::DisplayObject* button = event ? event->target : nullptr;
    if (!button || button->name.isEmpty()) return;
    QV::setShown(QV::childOf(button, "down"), true);
    // Down and dead until the next reset.
    listeners.remove(button, QV::EVENT_CLICK, this, &FamilyDoor::onButtonClick);
    listeners.removeFunction(button, QV::EVENT_ROLL_OVER, &QV::showOverChild);
    listeners.removeFunction(button, QV::EVENT_ROLL_OUT, &QV::hideOverChild);
    // The last character of the name is the digit, so "button_5" adds "5". One character is enough
    // for buttons 1 to 6, and the check above ensures the name has one.
    char digit[] = {button->name.view().back(), '\0'};
    enteredSequence.append(digit);
    // The lock lasts until checkSequence runs, so each press is judged before the next can be
    // made.
    QV::setTimeout(this, kPressPauseMs, &FamilyDoor::checkSequence);
    lockInput();
}

void FamilyDoor::checkSequence(int32_t) {
    QV::clearTimeoutsOf(this);
    releaseInput();
    switch (judgeCrestEntry(enteredSequence)) {
        case CrestEntry::Wrong:
            resetButtons();
            break;
        case CrestEntry::Complete:
            win();
            break;
        // The correct buttons stay down and the entry is kept for the next press.
        case CrestEntry::Partial:
            break;
    }
}
