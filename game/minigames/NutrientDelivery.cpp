/*
 * Takes five items from the player, then lets the dials be turned until the valve rules report
 * that all valves are open. startPlayIfReady, called from the constructor and after each click on
 * the area, swaps the area for the dials once all the items are in. From then on a dial click runs
 * turn, whose tween ends in checkValves, which redraws the clamps and either waits for another
 * click or plays the poison jar to its end label and wins.
 */
#include "game/minigames/NutrientDelivery.h"

#include <cstring>

#include "engine/display/ChildLookup.h"
#include "engine/display/EventTypes.h"
#include "engine/display/PartFrames.h"
#include "engine/display/Timeline.h"
#include "engine/display/Tween.h"
#include "game/script/MinigameEntity.h"
#include "game/windows/Custom_Window.h"
#include "game/windows/WindowGeometry.h"

using namespace NutrientDeliveryRules;

namespace {

constexpr const char* kNutrientDeliveryArt = "data/swf/minigames/16_PUZ_NutrientDelivery.qvf";
constexpr int32_t kPoisonSection = 402;
// These three tables are indexed by Colour, so their entries must keep the enum's order: green,
// red, blue, orange.
constexpr std::array<const char*, kColourCount> kDialNames{"GreenDial", "RedDial", "BlueDial", "OrangeDial"};
constexpr std::array<const char*, kColourCount> kValveNames{"green", "red", "blue", "orange"};
constexpr std::array<const char*, kColourCount> kBatteries{"green_1", "red_1", "blue_1", "orange_1"};

}  // namespace

Minigame* NutrientDelivery::create(MinigameEntity* host) { return new NutrientDelivery(host); }

NutrientDelivery::NutrientDelivery(MinigameEntity* host) : Minigame(host) {
    if (!loadArtClip(kNutrientDeliveryArt)) return;
    // With the children disabled as a group, the area is the one part enabled here; the dials stay
    // off until activateDials.
    artClip->setChildrenEnabled(false);
    area = part("area");
    if (area) {
        listenTo(listeners, area, QV::EVENT_CLICK, this, &NutrientDelivery::onAreaClick, &setSpyglassCursor);
        area->setEnabled(true, false);
    }
    QV::DisplayObject* valveBlock = part("VALVE");
    for (size_t i = 0; i < kColourCount; ++i) {
        dials[i] = part(kDialNames[i]);
        valves[i] = QV::childOf(valveBlock, kValveNames[i]);
        centreOnFirstChild(dials[i] ? dials[i]->asContainer() : nullptr);
        showChild(dials[i], kBatteries[i], false);
    }
    poisonJar = spritePart("Plant_Killer");
    if (poisonJar) {
        QV::stopAt(poisonJar, 0u);
        poisonJar->visible = 0;
    }
    // isSet tells which items went in during an earlier opening; their art is shown again without
    // sound or story.
    for (const PuzzlePiece& piece : kItems)
        if (isSet(piece.variable)) showPiece(piece);
    startPlayIfReady();
}

NutrientDelivery::~NutrientDelivery() = default;

bool NutrientDelivery::win() {
    host->winGame();
    return true;
}

bool NutrientDelivery::isReady() { return allPiecesIn(kItems, [](const char* v) { return isSet(v); }); }

void NutrientDelivery::getHintKey(QV::String& key) { key = "PUZ_NUTRIENT_DELIVERY_HINT"; }

void NutrientDelivery::showPiece(const PuzzlePiece& piece) {
    if (std::strcmp(piece.shown, "Plant_Killer") == 0) {
        if (poisonJar) poisonJar->visible = 1;
        return;
    }
    for (size_t i = 0; i < kColourCount; ++i)
        if (std::strcmp(piece.shown, kBatteries[i]) == 0) showChild(dials[i], kBatteries[i], true);
}

void NutrientDelivery::onAreaClick(QV::Event*) {
    // Items come in any order and over several openings.
    const PuzzlePiece* piece = takeOneOf(kItems, "MG_NUTRIENT_DELIVERY_NEED_PLANT_KILLER_AND_BATTERIES");
    // The jar is recognised by its address, so it has to stay the first entry of kItems.
    if (piece == &kItems[0]) {
        playEffect("data/audio/SFX/CH2/sfx_placepoisonjar.ogg", "sfx");
        runStorySection(kPoisonSection);
        showPiece(*piece);
        playEffect("data//audio//SFX//CH1//sfx_piece.ogg", "Sound");
    } else if (piece) {
        showPiece(*piece);
        playEffect("data//audio//SFX//CH2//sfx_piece_attach.ogg", "Sound");
    }
    startPlayIfReady();
}

void NutrientDelivery::startPlayIfReady() {
    if (!isReady()) return;
    if (area) {
        listeners.remove(area, QV::EVENT_CLICK, this, &NutrientDelivery::onAreaClick);
        area->visible = 0;
    }
    activateDials();
}

void NutrientDelivery::activateDials() {
    for (QV::DisplayObject* d : dials) {
        if (!d) continue;
        d->setEnabled(true, false);
        listenTo(listeners, d, QV::EVENT_CLICK, this, &NutrientDelivery::onDialClick);
    }
}

void NutrientDelivery::onDialClick(QV::Event* event) {
    QV::DisplayObject* target = event ? event->target : nullptr;
    for (size_t i = 0; i < kColourCount; ++i)
        if (target && dials[i] == target) turn(static_cast<Colour>(i));
}

// Both target angles are worked out from the current rotation, so the busy flag refuses clicks
// until checkValves clears it; a click in mid-turn would otherwise start from a half-way angle.
// For example, green at 30 and blue at 120 go to 60 and 90 on a green click, which opens both
// valves.
void NutrientDelivery::turn(Colour clicked) {
    if (busy) return;
    const DialLink& link = linkOf(clicked);
    QV::DisplayObject* own = dial(clicked);
    QV::DisplayObject* linked = dial(link.linked);
    // Leaves before busy is set, because without the linked dial no callback would come to clear
    // it.
    if (!own || !linked) return;
    playEffect("data/audio/SFX/CH2/sfx_batteryturn.ogg", "sfx");
    openValves.startTurn(clicked);
    QV::tweenTo(own, NutrientDeliveryRules::kTurnSeconds, QV::TWEEN_ROTATION, own->getRotation() + link.ownTurn);
    // Only the linked dial's tween carries the callback; both last kTurnSeconds, so one call
    // serves for the pair.
    QV::tweenToCallback(linked, NutrientDeliveryRules::kTurnSeconds, QV::TWEEN_ROTATION,
                        linked->getRotation() + link.linkedTurn, this, &NutrientDelivery::checkValves);
    busy = true;
}

void NutrientDelivery::placeClamps(Colour valve, bool open) {
    QV::DisplayObject* v = valves[index(valve)];
    if (QV::DisplayObject* right = QV::childOf(v, "right")) right->setX(open ? kRightOpenX : kRightClosedX);
    if (QV::DisplayObject* left = QV::childOf(v, "left")) left->setX(open ? kLeftOpenX : kLeftClosedX);
}

void NutrientDelivery::checkValves() {
    busy = false;
    std::array<float, kColourCount> rotations{};
    for (size_t i = 0; i < kColourCount; ++i) {
        // All clamps are closed first and those of open valves moved back below, so a valve that
        // has just closed needs no separate handling.
        placeClamps(static_cast<Colour>(i), false);
        rotations[i] = dials[i] ? dials[i]->getRotation() : 0.0f;
    }
    Valves::Check check = openValves.check(rotations);
    for (Colour valve : kValveOrder) {
        if (!check.open[index(valve)]) continue;
        if (check.released[index(valve)]) playEffect("data/audio/SFX/CH2/sfx_clamprelease.ogg", "sfx");
        placeClamps(valve, true);
    }
    if (!check.allOpen) {
        playEffect("data/audio/SFX/CH2/sfx_clamplock.ogg", "sfx");
        return;
    }
    playEffect("data/audio/SFX/CH2/sfx_plantdrinkspoison.ogg", "sfx");
    gotoLabel(poisonJar, "start", true);
    if (poisonJar) listeners.add(poisonJar, QV::EVENT_ENTER_FRAME, this, &NutrientDelivery::onPlantKillerFrame);
    lockInput();
}

// Runs on each frame of the jar's animation and does nothing before the end label. The listener
// goes first so that win runs once, and the input lock taken in checkValves is given back before
// it.
void NutrientDelivery::onPlantKillerFrame(QV::Event*) {
    if (!atLabel(poisonJar, "end")) return;
    listeners.remove(poisonJar, QV::EVENT_ENTER_FRAME, this, &NutrientDelivery::onPlantKillerFrame);
    releaseInput();
    win();
}
