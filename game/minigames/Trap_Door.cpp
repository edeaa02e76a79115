/*
 * Runs a two-stage puzzle: first three held skull items are placed by clicking the door, then
 * skull buttons spin gem discs. The constructor loads the art, pairs buttons with discs and reads
 * stored variables to choose the stage; during the first, an invisible sprite covers the art. A
 * press that is released or slides off its button leads to advanceRing(), which changes the ring's
 * stored position and starts the spin. The end of the spin leads to checkGlows(), which judges
 * stored positions, not the picture, and starts the win once every glow is lit.
 */
#include "game/minigames/Trap_Door.h"

#include <string>

#include "engine/core/DebugLog.h"
#include "engine/display/Graphics.h"
#include "engine/display/PartFrames.h"
#include "engine/display/PartLooks.h"
#include "engine/display/Sprite.h"
#include "engine/display/Timeline.h"
#include "engine/media/SoundFacade.h"
#include "game/app/GameState.h"
#include "game/app/SpinAnimation.h"
#include "game/script/MessageEntity.h"
#include "game/script/MinigameEntity.h"
#include "game/windows/Custom_Window.h"

using namespace TrapDoorRings;

namespace {

constexpr const char* kTrapDoorArt = "data/swf/minigames/puz_trap_door.qvf";
constexpr const char* kTrapDoorStarted = "PUZZLE_CELLAR_DOOR_STARTED";

// A row ties the item in hand to the variable that records it and to the art part shown once it is
// placed. The colour words need not agree: the item VioletSkull belongs to the PURPLE variable.
struct Skull {
    const char* item;
    const char* variable;
    const char* shown;
};
constexpr Skull kGreen{"GreenSkull", "PUZZLE_CELLAR_DOOR_GREEN_PLACED", "green_skullgem_1"};
constexpr Skull kOrange{"OrangeSkull", "PUZZLE_CELLAR_DOOR_ORANGE_PLACED", "orange_skullgem"};
constexpr Skull kPurple{"VioletSkull", "PUZZLE_CELLAR_DOOR_PURPLE_PLACED", "purple_skullgem_1"};

bool startsWith(const QV::String& name, const char* prefix) { return name.indexOf(prefix) == 0; }

}  // namespace

Minigame* Trap_Door::create(MinigameEntity* host) { return new Trap_Door(host); }

Trap_Door::Trap_Door(MinigameEntity* host) : Minigame(host) {
    if (!loadArtClip(kTrapDoorArt)) return;
    blocker = new QV::Sprite();
    blocker->name = "blocker";
    blocker->graphics->beginFill(0.0f, 0.0f, 0.0f, 1.0f, 1.0f);
    blocker->graphics->drawRect(0.0f, 0.0f, 1024.0f, 768.0f);
    blocker->graphics->newPath();
    blocker->setAlpha(0.0f);
    // The blocker joins the art only after this call, because setupRings() begins by disabling
    // every child it finds and would count the blocker among them.
    setupRings();
    artClip->addChild(blocker);

    winAnimation = dynamic_cast<QV::Sprite*>(part("Anim_Win"));
    QV::setShown(winAnimation, false);
    // Whatever is stored other than the text false counts as placed, so a skull from an earlier
    // visit is shown again and need not be placed twice.
    greenPlaced = !getVariable(kGreen.variable).equals("false");
    orangePlaced = !getVariable(kOrange.variable).equals("false");
    purplePlaced = !getVariable(kPurple.variable).equals("false");
    QV::setShown(part(kGreen.shown), greenPlaced);
    QV::setShown(part(kOrange.shown), orangePlaced);
    QV::setShown(part(kPurple.shown), purplePlaced);
    for (const Glow& glow : kGlows) QV::setShown(part(glow.name), false);

    // With the first stage already recorded, the rings can be turned at once: the blocker goes and
    // the door gets no click or cursor listeners.
    started = !getVariable(kTrapDoorStarted).equals("false");
    if (started) {
        removeBlocker();
        return;
    }
    blocker->setEnabled(true, false);
    listeners.add(artClip, QV::EVENT_CLICK, this, &Trap_Door::onDoorClick);
    listeners.addFunction(artClip, QV::EVENT_ROLL_OVER, &setSpyglassCursor);
    listeners.addFunction(artClip, QV::EVENT_ROLL_OUT, &setDefaultCursor);
}

Trap_Door::~Trap_Door() {
    warningMessage.reset();
    if (artClip) artClip->removeAndDeleteLater();
    artClip = nullptr;
}

void Trap_Door::setupRings() {
    // Everything is switched off before the buttons are switched back on below. In the other order
    // the buttons would end up disabled too.
    for (int32_t i = 0; i < artClip->children.count(); ++i)
        if (QV::DisplayObject* child = artClip->children[i].get()) child->setEnabled(false, false);
    for (int32_t i = 0; i < artClip->children.count(); ++i) {
        QV::DisplayObject* child = artClip->children[i].get();
        if (!child || !startsWith(child->name, "skull_button_")) continue;
        child->setEnabled(true, false);
        listeners.add(child, QV::EVENT_MOUSE_DOWN, this, &Trap_Door::onSkullDown);
        listeners.add(child, QV::EVENT_MOUSE_UP, this, &Trap_Door::onSkullUp);
        listeners.addFunction(child, QV::EVENT_ROLL_OVER, &setHandCursor);
        listeners.add(child, QV::EVENT_ROLL_OUT, this, &Trap_Door::onSkullOut);
        // The prefix skull_button_ is 13 characters long and one character after it is taken:
        // skull_button_2 gives "2", which leads to pressed_skull_button_2 and gems_2.
        const std::string name = child->name.c_str();
        const std::string n = name.size() > 13 ? name.substr(13, 1) : "";
        ButtonRecord record;
        record.button = child;
        record.pressedPicture = part(("pressed_skull_button_" + n).c_str());
        QV::setShown(record.pressedPicture, false);
        const QV::String discName = ("gems_" + n).c_str();
        for (int32_t j = 0; j < artClip->children.count(); ++j) {
            QV::DisplayObject* disc = artClip->children[j].get();
            if (!disc || !startsWith(disc->name, "gems_")) continue;
            listeners.add(disc, QV::EVENT_COMPLETE, this, &Trap_Door::onSpinEnd);
            if (disc->name == discName) {
                record.disc = disc;
                break;
            }
        }
        // A button without a disc of its number is still recorded, with a null disc. Its pressed
        // picture works, but advanceRing() finds no ring for it and stops.
        buttons.push_back(record);
    }
    for (int32_t i = 0; i < artClip->children.count(); ++i) {
        QV::DisplayObject* child = artClip->children[i].get();
        if (!child || !startsWith(child->name, "gems_")) continue;
        const std::string name = child->name.c_str();
        const char digit = name.size() > 5 ? name[5] : '\0';
        RingRecord record;
        record.disc = child;
        // The character '3' less '0' gives 3. A name without a digit there gets -1, which
        // checkGlows() never looks up because it counts from 0.
        record.number = digit >= '0' && digit <= '9' ? digit - '0' : -1;
        record.ring = initialRing(record.number);
        // The picture is made to agree with the starting position, at 45 degrees a position:
        // position 3 stands at 135 degrees.
        child->localMatrix.setRotation(static_cast<float>(record.ring.position) * 45.0f);
        ringRecords.push_back(record);
    }
}

// Clearing the pointer makes a second call do nothing.
void Trap_Door::removeBlocker() {
    if (!blocker) return;
    blocker->stopAndDeleteLater();
    blocker = nullptr;
}

bool Trap_Door::win() {
    if (host) host->winGame();
    return false;
}

void Trap_Door::onDoorClick(QV::Event*) {
    const QV::String held = heldItem();
    const Skull* skull = nullptr;
    // Set together with skull, so it can be written through wherever skull is not null.
    bool* placed = nullptr;
    if (held.equals(kGreen.item)) {
        skull = &kGreen;
        placed = &greenPlaced;
    } else if (held.equals(kOrange.item)) {
        skull = &kOrange;
        placed = &orangePlaced;
    } else if (held.equals(kPurple.item)) {
        skull = &kPurple;
        placed = &purplePlaced;
    }
    if (!skull) {
        // A fresh box for every warning.
        warningMessage.reset();
        QV::String key;
        getHintKey(key);
        showWarning(key);
    } else if (takePiece(skull->item, skull->variable, "TRAP_DOOR_HINT")) {
        setDefaultCursor(nullptr);
        *placed = true;
        playEffect("data/audio/SFX/CH1/sfx_knob.ogg", "sfx");
        QV::setShown(part(skull->shown), true);
    }
    // The flags are tested after every click, so the skulls may go in in any order, and those
    // placed on an earlier visit count.
    if (!(greenPlaced && orangePlaced && purplePlaced)) return;
    started = true;
    // Storing this lets the next opening skip the first stage. The door's listeners go as well, or
    // clicks during the ring stage would still reach the skull check and its hint.
    setVariable(kTrapDoorStarted, "true");
    listeners.remove(artClip, QV::EVENT_CLICK, this, &Trap_Door::onDoorClick);
    listeners.removeFunction(artClip, QV::EVENT_ROLL_OVER, &setSpyglassCursor);
    listeners.removeFunction(artClip, QV::EVENT_ROLL_OUT, &setDefaultCursor);
    removeBlocker();
}

// The result points into the vector. It stays valid because buttons are added only by
// setupRings(), during construction.
Trap_Door::ButtonRecord* Trap_Door::buttonOf(const QV::DisplayObject* object) {
    for (ButtonRecord& b : buttons)
        if (b.button == object) return &b;
    return nullptr;
}

// A null disc, as recorded for a button that has none, finds no ring.
Trap_Door::RingRecord* Trap_Door::ringOfDisc(const QV::DisplayObject* disc) {
    for (RingRecord& r : ringRecords)
        if (disc && r.disc == disc) return &r;
    return nullptr;
}

Trap_Door::RingRecord* Trap_Door::ringNumbered(int32_t number) {
    for (RingRecord& r : ringRecords)
        if (r.number == number) return &r;
    return nullptr;
}

void Trap_Door::onSkullDown(QV::Event* event) {
    playEffect("data/audio/SFX/CH1/sfx_switch.ogg", "sfx");
    pressedButton = event ? event->target : nullptr;
    pressed = true;
    if (ButtonRecord* b = buttonOf(pressedButton)) QV::setShown(b->pressedPicture, true);
}

// Sliding off a held button counts as letting go: the pressed picture is hidden and the ring
// turns. Clearing pressed keeps a later roll-out without a new press from turning it again.
void Trap_Door::onSkullOut(QV::Event*) {
    setDefaultCursor(nullptr);
    if (!pressed) return;
    if (ButtonRecord* b = buttonOf(pressedButton)) QV::setShown(b->pressedPicture, false);
    pressed = false;
    advanceRing();
}

void Trap_Door::onSkullUp(QV::Event*) {
    // A release that no press on a skull button came before turns nothing.
    ButtonRecord* b = buttonOf(pressedButton);
    if (!b) return;
    QV::setShown(b->pressedPicture, false);
    pressed = false;
    advanceRing();
}

void Trap_Door::advanceRing() {
    // Turns asked for while a disc is spinning are dropped, not queued. The flag is shared by all
    // rings, so only one moves at a time.
    if (busy) return;
    ButtonRecord* b = buttonOf(pressedButton);
    RingRecord* r = b ? ringOfDisc(b->disc) : nullptr;
    if (!r) return;
    playEffect("data/audio/SFX/LX/sfx_dial.ogg", "sfx");
    Ring& ring = r->ring;
    debugLog(QV::String("current: ")
                 .concatInt(ring.position)
                 .concat("   advance: ")
                 .concatInt(ring.position + ring.step)
                 .c_str());
    // The stored position moves on before the disc has visibly turned. The glows are not judged
    // until onSpinEnd(), so they change when the picture has caught up.
    setRingPosition(ring, ring.position + ring.step);
    busy = true;
    startSpin(r->disc, 2.0f * static_cast<float>(ring.step), 0.125f, 0.0f);
}

void Trap_Door::onSpinEnd(QV::Event*) {
    busy = false;
    checkGlows();
}

void Trap_Door::checkGlows() {
    TrapDoorRings::Rings rings{};
    // Rings are filed under their number, since glowLit() is given the whole set. A number without
    // a record keeps a default ring, which is why both rings of a glow are looked up again below.
    for (int32_t n = 0; n < kRingCount; ++n)
        if (RingRecord* r = ringNumbered(n)) rings[static_cast<size_t>(n)] = r->ring;
    bool all = true;
    // The loop does not stop at the first dark glow, because each picture has to be updated. No
    // earlier state is kept, so a glow that stays lit sounds again after every spin.
    for (const Glow& glow : kGlows) {
        const bool lit = ringNumbered(glow.ringA) && ringNumbered(glow.ringB) && glowLit(rings, glow);
        QV::setShown(part(glow.name), lit);
        if (lit) playEffect("data/audio/SFX/CH1/sfx_roulette_mask_in_2.ogg", "sfx");
        all = all && lit;
    }
    if (!all) return;
    // Without an animation there is no last frame to wait for, so the win is reported at once.
    if (!winAnimation) {
        win();
        return;
    }
    QV::playFrom(winAnimation, 1u);
    winWatch.restart();
    QV::setShown(winAnimation, true);
    lockInput();
    listeners.add(winAnimation, QV::EVENT_ENTER_FRAME, this, &Trap_Door::onWinFrame);
}

void Trap_Door::onWinFrame(QV::Event*) {
    QV::Timeline* t = winAnimation ? winAnimation->timeline.get() : nullptr;
    // Frames count from 0, so an animation of 30 frames ends at 29. A missing or empty timeline
    // passes straight through, so the puzzle still ends and 1 is never taken from a count of 0.
    if (t && t->frameCount > 0 && !winWatch.reached(t, t->frameCount - 1)) return;
    // The listener goes before the win is reported, so that no later frame reports it again.
    listeners.remove(winAnimation, QV::EVENT_ENTER_FRAME, this, &Trap_Door::onWinFrame);
    releaseInput();
    win();
}
