/*
 * Plays a staged puzzle whose progress is kept in game variables, so that the constructor can set
 * the art to the stage already reached. Acid burns the rust away, a further click opens the door,
 * four wheels set to the number open a cover, and two pieces can then be taken. The rust, door and
 * cover share one pattern: play the clip, block the stage, watch its enter-frame event, and at the
 * end unblock, store the variable and drop the listener. Once both pieces are taken, the same art
 * clip listens for the wires and the field phone.
 */
#include "game/minigames/PhoneBox.h"

#include <string>

#include "engine/core/DebugLog.h"
#include "engine/display/ChildLookup.h"
#include "engine/display/DisplayObjectContainer.h"
#include "engine/display/EventTypes.h"
#include "engine/display/PartFrames.h"
#include "engine/display/PartLooks.h"
#include "engine/display/Sprite.h"
#include "engine/display/SymbolLibrary.h"
#include "engine/display/Timeline.h"
#include "engine/display/Timeout.h"
#include "engine/media/SoundFacade.h"
#include "game/app/Application.h"
#include "game/app/GameState.h"
#include "game/minigames/PartClicks.h"
#include "game/script/MessageEntity.h"
#include "game/script/MinigameEntity.h"
#include "game/session/Cursor.h"
#include "game/session/CustomInventory.h"
#include "game/session/Game.h"
#include "game/session/HudHints.h"
#include "game/session/HudLookup.h"
#include "game/windows/Custom_Window.h"

namespace {

constexpr const char* kPhoneBoxArt = "data//swf//minigames//51_PUZ_PhoneBox.qvf";
constexpr const char* kRustRemoved = "PUZZLE_PHONEBOX_RUST_REMOVED";
constexpr const char* kDoorOpened = "PUZZLE_PHONEBOX_DOOR_OPENED";
constexpr const char* kPhoneBoxStarted = "PUZZLE_PHONEBOX_STARTED";
constexpr const char* kCoverOpened = "PUZZLE_PHONEBOX_COVER_OPENED";
constexpr const char* kKeyTaken = "PUZZLE_PHONEBOX_KEY_TAKEN";
constexpr const char* kMapTaken = "PUZZLE_PHONEBOX_MAP_TAKEN";
constexpr const char* kWiresPlaced = "WIRES_PLACED";
constexpr const char* kFieldPhonePlaced = "FIELD_PHONE_PLACED";
constexpr const char* kNeedAcid = "LX_PUZ_PHONEBOX_NEED_ACID";
constexpr const char* kPhoneBoxInstructions = "LX_PUZ_PHONEBOX_INSTRUCTIONS";
// The burn ends on this frame: onRustFrame stops the clip here and hides it.
constexpr uint32_t kRustGoneFrame = 72;
constexpr uint32_t kHandOverMs = 50;
// onStartFrame enables the pad on this enter-frame event, counted from 1.
constexpr int32_t kPadSettleFrames = 3;
// The wheels stand in a row from here at the spacing below: x is 403, 462, 521 and 580.
constexpr float kFirstWheelX = 403.0f;
constexpr float kPhoneBoxWheelSpacing = 59.0f;
constexpr float kWheelY = 150.0f;
constexpr int32_t kAcidSection = 364;
constexpr int32_t kKeySection = 21;
constexpr int32_t kMapSection = 36;
constexpr int32_t kBothPiecesSection = 369;
constexpr int32_t kFieldPhoneSection = 376;
// The wheels' labels showing the number.
constexpr const char* kSolvedLabels[PhoneBox::kWheelCount] = {"nine", "four", "six", "two"};

void play(const char* name) { QV::playSound((std::string("data/audio/SFX/LX/") + name).c_str(), "sfx", 1.0f); }

}  // namespace

Minigame* PhoneBox::create(MinigameEntity* host) { return new PhoneBox(host); }

PhoneBox::PhoneBox(MinigameEntity* host) : Minigame(host) {
    // Without the art nothing below is set up: the wheel and button lists stay empty and started
    // stays false.
    if (!loadArtClip(kPhoneBoxArt)) return;
    rust = dynamic_cast<QV::Sprite*>(part("Anim_Rust"));
    cover = dynamic_cast<QV::Sprite*>(part("Anim_Cover"));
    door = dynamic_cast<QV::Sprite*>(part("Anim_Door"));
    fieldPhone = dynamic_cast<QV::Sprite*>(part("Anim_FieldPhone"));
    for (QV::Sprite* clip : {rust, cover, door, fieldPhone}) QV::stopAt(clip, 0u);

    keyPiece = dynamic_cast<QV::Sprite*>(part("INV_SkeletonKey"));
    mapPiece = dynamic_cast<QV::Sprite*>(part("INV_MapPiece"));
    if (keyPiece) listeners.add(keyPiece, QV::EVENT_MOUSE_DOWN, this, &PhoneBox::takeKey);
    if (mapPiece) listeners.add(mapPiece, QV::EVENT_MOUSE_DOWN, this, &PhoneBox::takeMap);
    for (QV::Sprite* piece : {keyPiece, mapPiece}) {
        if (!piece) continue;
        listeners.addFunction(piece, QV::EVENT_ROLL_OVER, &setHandCursor);
        listeners.addFunction(piece, QV::EVENT_ROLL_OUT, &setDefaultCursor);
        piece->setHitTestMode(1);
    }
    buildWheels();

    QV::setShown(part("fixed"), false);
    // The children are switched off as a group before the loop gives the mouse back to the pad's
    // buttons. The other order would switch the buttons off again.
    artClip->setChildrenEnabled(false);
    for (const QV::Handle<QV::DisplayObject>& h : artClip->children) {
        QV::DisplayObject* child = h.get();
        if (!child || child->name.view().find("slot_") == std::string_view::npos) continue;
        listeners.add(child, QV::EVENT_MOUSE_DOWN, this, &PhoneBox::onPadButton);
        listeners.addFunction(child, QV::EVENT_ROLL_OVER, &setHandCursor);
        listeners.addFunction(child, QV::EVENT_ROLL_OUT, &setDefaultCursor);
        QV::setMouse(child, true);
        padButtons.push_back(child);
    }
    QV::setShown(part("Anim_Numbers"), false);
    QV::raise(part("foreground"));

    rustRemoved = notFalse(kRustRemoved);
    doorOpened = notFalse(kDoorOpened);
    coverOpened = notFalse(kCoverOpened);
    keyTaken = notFalse(kKeyTaken);
    mapTaken = notFalse(kMapTaken);
    QV::setShown(part("cable"), false);
    // The order of raising decides the stacking: the rust, raised last, ends above the door, and
    // the door above the cover.
    for (QV::Sprite* clip : {cover, door, rust}) QV::raise(clip);

    if (rustRemoved) {
        QV::stopAt(rust, "finish");
        QV::setShown(rust, false);
    }
    if (doorOpened) QV::stopAt(door, "finish");
    if (coverOpened) {
        // onStartFrame also checks coverOpened, so the pad stays off after the first frames too.
        setPadEnabled(false);
        // A piece taken on an earlier opening stays hidden. One still here gets the mouse back,
        // which the group switch-off above took from it.
        QV::setShown(keyPiece, !keyTaken);
        if (!keyTaken) QV::setMouse(keyPiece, true);
        QV::setShown(mapPiece, !mapTaken);
        if (!mapTaken) QV::setMouse(mapPiece, true);
        showSolvedWheels();
        QV::stopAt(cover, "finish");
        QV::setShown(cover, false);
    }
    if (keyTaken && mapTaken) {
        // The hand-over removes the host's display, so it is left to a timer and runs after this
        // constructor has returned.
        QV::setTimeout(this, kHandOverMs, &PhoneBox::handOverToInventory);
        listenForItems();
        setCursor("spyglass");
    }
    bool wired = isSet(kWiresPlaced);
    QV::setShown(part("Anim_Sparks"), !wired);
    QV::setShown(part("fixed"), wired);

    started = notFalse(kPhoneBoxStarted);
    // A started puzzle has its door open and goes on to the pad after a few frames. Otherwise the
    // pad is off and the box itself takes the clicks, for the acid or for the door.
    if (started) {
        listeners.add(artClip, QV::EVENT_ENTER_FRAME, this, &PhoneBox::onStartFrame);
    } else {
        setPadEnabled(false);
        listenToBox(true);
    }
}

// Closing the puzzle in the middle of an animation means its frame handler never gets to unblock
// the stage, so it is done here.
PhoneBox::~PhoneBox() { blockStage(false); }

// Makes the wheels as instances of the symbol behind Anim_Numbers and keeps them in left-to-right
// order. One that can't be created is left out, which leaves the list shorter than kWheelCount,
// and checkNumber then refuses to solve.
void PhoneBox::buildWheels() {
    QV::Timeline* model = QV::timelineOf(part("Anim_Numbers"));
    QV::SymbolLibrary* library = model ? model->library.get() : nullptr;
    int32_t positions = 0;
    for (int32_t i = 1; i <= kWheelCount && library; ++i) {
        QV::DisplayObject* wheel = library->createInstance(model->name.c_str());
        if (!wheel) continue;
        QV::stopAt(wheel, 0u);
        wheel->setPosition(kFirstWheelX + kPhoneBoxWheelSpacing * static_cast<float>(i - 1), kWheelY);
        // onPadButton finds a wheel by the digit in this name, so the names must stay distinct by
        // that digit.
        wheel->name = ("number_" + std::to_string(i)).c_str();
        QV::setMouse(wheel, false);
        artClip->addChild(wheel);
        numberWheels.push_back(wheel);
        // All wheels come from one symbol, so the last frame count read serves for every wheel.
        if (QV::Timeline* t = QV::timelineOf(wheel)) positions = static_cast<int32_t>(t->frameCount);
    }
    wheels = DigitWheels(static_cast<int32_t>(numberWheels.size()), positions);
}

void PhoneBox::listenToBox(bool on) {
    listenForClicks(listeners, artClip, on, this, &PhoneBox::onBoxClick, &PhoneBox::onBoxOver);
}

void PhoneBox::listenForItems() {
    listeners.add(artClip, QV::EVENT_CLICK, this, &PhoneBox::onUseItem);
    listeners.addFunction(artClip, QV::EVENT_CLICK, &setSpyglassCursor);
    listeners.addFunction(artClip, QV::EVENT_CLICK, &setDefaultCursor);
}

bool PhoneBox::win() {
    if (keyTaken && mapTaken && host) host->winGame();
    return false;
}

void PhoneBox::getHintKey(QV::String& key) { pickHintKey(key, kNeedAcid, kPhoneBoxInstructions); }

void PhoneBox::skip() {
    // Once the cover is open there is nothing left for the pad to do.
    if (coverOpened) return;
    solvePad();
}

// stageBlocked records whether this puzzle holds the block. Repeated calls change nothing, and the
// destructor can't enable a stage that this puzzle had not blocked.
void PhoneBox::blockStage(bool blocked) {
    if (blocked == stageBlocked) return;
    stageBlocked = blocked;
    if (Application* stage = Application::current()) stage->setEnabled(!blocked, false);
}

void PhoneBox::showMessage(const char* key, const char* type) {
    // Destroys the old message before the new one is made. With the assignment alone, both would
    // exist for a moment.
    warningMessage.reset();
    warningMessage = std::make_unique<MessageEntity>();
    warningMessage->setType(type);
    warningMessage->show(key);
}

void PhoneBox::setPadEnabled(bool enabled) {
    for (QV::DisplayObject* button : padButtons) QV::setMouse(button, enabled);
}

void PhoneBox::onBoxOver(QV::Event*) { setCursor(rustRemoved ? "hand" : "spyglass"); }

// Picks the action by stage: with the rust gone a click opens the door, with rust and held acid it
// starts the burn, and with anything else in hand it shows the current hint as a warning.
void PhoneBox::onBoxClick(QV::Event*) {
    if (rustRemoved) {
        setCursor("default");
        openDoor();
    } else if (heldItem().equals("Acid")) {
        useUpItem("Acid");
        setCursor("default");
        runStorySection(kAcidSection);
        burnRust();
    } else {
        QV::String key;
        getHintKey(key);
        showMessage(key.c_str(), "warning");
    }
}

void PhoneBox::burnRust() {
    play("sfx_acid_burn.ogg");
    QV::playFrom(rust, "activate");
    // Restarted after the jump to "activate", so that frames before the burn don't count as
    // played.
    rustWatch.restart(QV::currentFrameOf(rust));
    if (rust) listeners.add(rust, QV::EVENT_ENTER_FRAME, this, &PhoneBox::onRustFrame);
    blockStage(true);
}

// Follows the burn by frame number through rustWatch, while the door and the cover are followed by
// their "finish" label.
void PhoneBox::onRustFrame(QV::Event*) {
    uint32_t frame = QV::currentFrameOf(rust);
    debugLog(QV::String("frame: ").concatInt(static_cast<int32_t>(frame)).c_str());
    if (!rustWatch.reached(QV::timelineOf(rust), kRustGoneFrame)) return;
    QV::stopAt(rust, kRustGoneFrame);
    QV::setShown(rust, false);
    blockStage(false);
    setVariable(kRustRemoved, "true");
    // From here on onBoxClick takes the door branch, so the next click opens the door.
    rustRemoved = true;
    listeners.remove(rust, QV::EVENT_ENTER_FRAME, this, &PhoneBox::onRustFrame);
}

void PhoneBox::openDoor() {
    play("sfx_mailbox.ogg");
    QV::playFrom(door, "activate");
    blockStage(true);
    if (door) listeners.add(door, QV::EVENT_ENTER_FRAME, this, &PhoneBox::onDoorFrame);
}

void PhoneBox::onDoorFrame(QV::Event*) {
    if (!QV::currentLabelOf(door).equals("finish")) return;
    setVariable(kDoorOpened, "true");
    QV::stopAt(door, "finish");
    blockStage(false);
    listeners.remove(door, QV::EVENT_ENTER_FRAME, this, &PhoneBox::onDoorFrame);
    // Makes isReady answer true from now on.
    started = true;
    doorOpened = true;
    setVariable(kPhoneBoxStarted, "true");
    // With rustRemoved set, a later click on the box would open the door again if these handlers
    // stayed on.
    listenToBox(false);
    listeners.add(artClip, QV::EVENT_ENTER_FRAME, this, &PhoneBox::onStartFrame);
}

void PhoneBox::onStartFrame(QV::Event*) {
    // The first two frames return here and the third goes on, after which the listener is gone.
    if (++frameCounter < kPadSettleFrames) return;
    listeners.remove(artClip, QV::EVENT_ENTER_FRAME, this, &PhoneBox::onStartFrame);
    setCursor("default");
    // An open cover has done with the pad.
    if (!coverOpened) setPadEnabled(true);
}

// Reads the wheel and the direction from the button's name: "slot_2_up" gives the character '2'
// and up, which steps the wheel named "number_2". A name without "_up" steps down.
void PhoneBox::onPadButton(QV::Event* event) {
    QV::DisplayObject* button = event ? event->target : nullptr;
    if (!button) return;
    play("sfx_numpad_button.ogg");
    std::string_view name = button->name.view();
    // The wheel's digit follows the five characters of "slot_", so a shorter name has nothing at
    // index 5 to read.
    if (name.size() <= 5) return;
    char wheel = name[5];
    bool up = name.find("_up") != std::string_view::npos;
    for (size_t i = 0; i < numberWheels.size(); ++i) {
        if (numberWheels[i]->name.view().find(wheel) == std::string_view::npos) continue;
        stepWheel(i, up);
        checkNumber();
    }
}

// The wheel's frame is its value. It is read from the clip before the step and written back after
// it, so the clip and the DigitWheels entry agree.
void PhoneBox::stepWheel(size_t wheel, bool up) {
    wheels.set(static_cast<int32_t>(wheel), static_cast<int32_t>(QV::currentFrameOf(numberWheels[wheel])));
    wheels.step(static_cast<int32_t>(wheel), up);
    QV::stopAt(numberWheels[wheel], static_cast<uint32_t>(wheels.value(static_cast<int32_t>(wheel))));
}

void PhoneBox::checkNumber() {
    if (numberWheels.size() != static_cast<size_t>(kWheelCount) || !wheels.shows(kNumber)) return;
    debugLog("Winner");
    solvePad();
}

// Goes by frame label, then copies the resulting frames into the wheel values. buildWheels makes
// at most kWheelCount wheels, which keeps the index inside the label table.
void PhoneBox::showSolvedWheels() {
    for (size_t i = 0; i < numberWheels.size(); ++i) {
        QV::stopAt(numberWheels[i], kSolvedLabels[i]);
        wheels.set(static_cast<int32_t>(i), static_cast<int32_t>(QV::currentFrameOf(numberWheels[i])));
    }
}

// Shared by the right number and by skip, which is why the wheels are set here even when they
// already show the number.
void PhoneBox::solvePad() {
    play("sfx_metallid.ogg");
    showSolvedWheels();
    setPadEnabled(false);
    blockStage(true);
    QV::playFrom(cover, "activate");
    if (cover) listeners.add(cover, QV::EVENT_ENTER_FRAME, this, &PhoneBox::onCoverFrame);
}

void PhoneBox::onCoverFrame(QV::Event*) {
    if (!QV::currentLabelOf(cover).equals("finish")) return;
    blockStage(false);
    QV::stopAt(cover, "finish");
    listeners.remove(cover, QV::EVENT_ENTER_FRAME, this, &PhoneBox::onCoverFrame);
    // The pieces lie under the cover and take the mouse only once it has opened.
    QV::setMouse(keyPiece, true);
    QV::setMouse(mapPiece, true);
    coverOpened = true;
    setVariable(kCoverOpened, "true");
}

void PhoneBox::takeKey(QV::Event*) { takePiece(keyPiece, keyTaken, kKeyTaken, kKeySection); }

void PhoneBox::takeMap(QV::Event*) { takePiece(mapPiece, mapTaken, kMapTaken, kMapSection); }

// The flag is passed by reference, so the test below sees this piece as taken. The pieces can go
// in either order: key first runs section 21 and returns, then the map runs 36 and, as the second
// piece, 369 as well.
void PhoneBox::takePiece(QV::Sprite* piece, bool& taken, const char* variable, int32_t section) {
    QV::setShown(piece, false);
    taken = true;
    setVariable(variable, "true");
    runStorySection(section);
    if (!keyTaken || !mapTaken) return;
    runStorySection(kBothPiecesSection);
    listenForItems();
    setCursor("spyglass");
}

void PhoneBox::handOverToInventory(int32_t) {
    CustomInventory* hud = gameHud();
    if (hud && hud->hints) QV::setShown(hud->hints->skipButton, false);
    if (host) host->removeGameDisplay();
    if (hud) hud->showInventoryBar();
}

// Placing the wires doesn't end the click: the held name is still "Wires", so the phone's branch
// is passed over and the message below asks for the phone.
void PhoneBox::onUseItem(QV::Event*) {
    QV::String held = heldItem();
    if (held.equals("Wires")) {
        useUpItem("Wires");
        setVariable(kWiresPlaced, "true");
        QV::setShown(part("fixed"), true);
        QV::setShown(part("Anim_Sparks"), false);
    }
    // The phone is accepted only after the wires. Without them it isn't used up and the message
    // asks for the wires.
    if (held.equals("FieldPhone") && isSet(kWiresPlaced)) {
        useUpItem("FieldPhone");
        setVariable(kFieldPhonePlaced, "true");
        // The phone is the last item, so later clicks must not ask for more.
        listeners.remove(artClip, QV::EVENT_CLICK, this, &PhoneBox::onUseItem);
        QV::playFrom(fieldPhone, 1u);
        QV::raise(fieldPhone);
        QV::setShown(part("cable"), true);
        runStorySection(kFieldPhoneSection);
        return;
    }
    showMessage(isSet(kWiresPlaced) ? "LX_PHONE_BOX_NEED_PHONE" : "LX_PHONE_BOX_NEED_WIRES", "");
}
