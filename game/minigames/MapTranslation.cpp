/*
 * Runs a decoding puzzle whose progress lives in game variables, so the constructor can rebuild
 * any stage when the puzzle is opened again. Until the decoder is placed and all the clues are
 * held, clicks on the art go to onPuzzleClick; after that the rings and digit wheels respond. A
 * matching code marks the plan as translated, and onMapClick then picks what a click on the plan
 * does: show an unreadable text, show the readable one, or win once it has been read. The reading
 * views swap click listeners on and off, so one click does not both open and close a view.
 */
#include "game/minigames/MapTranslation.h"

#include <cmath>
#include <string>

#include "engine/display/ChildLookup.h"
#include "engine/display/DisplayObjectContainer.h"
#include "engine/display/EventTypes.h"
#include "engine/display/PartFrames.h"
#include "engine/display/PartLooks.h"
#include "engine/display/Sprite.h"
#include "engine/display/SymbolLibrary.h"
#include "engine/display/Timeline.h"
#include "engine/display/Timeout.h"
#include "engine/display/Tween.h"
#include "engine/media/SoundFacade.h"
#include "game/app/GameState.h"
#include "game/minigames/PartClicks.h"
#include "game/script/MinigameEntity.h"
#include "game/session/Cursor.h"
#include "game/windows/Custom_Window.h"

namespace {

constexpr const char* kMapTranslationArt = "data//swf//minigames//56_PUZ_PlanTranslation.qvf";
constexpr const char* kDecoder = "Decoder";
constexpr const char* kDecoderPlaced = "PUZZLE_MAP_DECODER_PLACED";
constexpr const char* kMapTranslationStarted = "PUZZLE_MAP_TRANSLATION_STARTED";
constexpr const char* kCodeRight = "LX_FINAL_PUZ_WIN";
constexpr const char* kThreatRead = "LX_FINAL_THREAT_WAS_READ";
constexpr const char* kThreatPage = "PAGE_72";
constexpr int32_t kFirstCluePage = 62;
constexpr const char* kBurnSound = "data/audio/SFX/LX/sfx_mapburn.ogg";
constexpr float kWheelSpacing = 75.0f;
// Ten steps make a full turn of a ring.
constexpr float kRingStep = 36.0f;
constexpr float kRingSeconds = 0.5f;
constexpr uint32_t kReadingMs = 3000;
constexpr int32_t kCursorSettleFrames = 3;
// The plan's frames: coded, translated, and burning from the third on.
constexpr uint32_t kTranslatedFrame = 1;
constexpr uint32_t kBurningFrame = 2;

// Null when the art has no timeline or library; buildWheel then adds neither a wheel nor an arrow.
QV::SymbolLibrary* libraryOf(QV::DisplayObject* art) {
    QV::Timeline* t = QV::timelineOf(art);
    return t ? t->library.get() : nullptr;
}

void hideAllChildren(QV::DisplayObject* parent) {
    if (QV::DisplayObjectContainer* c = QV::containerOf(parent))
        for (const QV::Handle<QV::DisplayObject>& h : c->children) QV::setShown(h.get(), false);
}

}  // namespace

Minigame* MapTranslation::create(MinigameEntity* host) { return new MapTranslation(host); }

MapTranslation::MapTranslation(MinigameEntity* host) : Minigame(host) {
    if (!loadArtClip(kMapTranslationArt)) return;
    decoderPlaced = notFalse(kDecoderPlaced);

    outerRing = part("outerRing");
    innerRing = part("innerRing");
    // The outer ring is the decoder itself, so it stays hidden until the decoder has been placed.
    QV::setShown(outerRing, decoderPlaced);
    for (auto [ring, turn] : {std::pair{outerRing, &MapTranslation::turnOuterRing},
                              std::pair{innerRing, &MapTranslation::turnInnerRing}}) {
        if (!ring) continue;
        listeners.add(ring, QV::EVENT_MOUSE_DOWN, this, turn);
        listeners.addFunction(ring, QV::EVENT_ROLL_OVER, &setHandCursor);
        listeners.addFunction(ring, QV::EVENT_ROLL_OUT, &setDefaultCursor);
        ring->setHitTestMode(1);
    }
    // The wheels stand 75 apart, at x offsets 0, 75, 150 and so on.
    for (int32_t i = 0; i < kWheelCount; ++i) buildWheel(kWheelSpacing * static_cast<float>(i));

    for (int32_t n = 1; n <= kClueCount; ++n) {
        // Clue n belongs to page 62 + n - 1, so clue 1 shows when PAGE_62 is set and clue 2 when
        // PAGE_63 is.
        std::string page = "PAGE_" + std::to_string(kFirstCluePage + n - 1);
        clues[static_cast<size_t>(n - 1)] = isSet(page.c_str());
        QV::setShown(part(("clue_" + std::to_string(n)).c_str()), clues[static_cast<size_t>(n - 1)]);
    }
    // The art's own digits and arrow are hidden because buildWheel has put separate instances in
    // place, one set for each wheel.
    QV::setShown(part("numbers"), false);
    QV::setShown(part("arrow"), false);

    QV::DisplayObject* plan = part("Anim_Burn");
    // The read flag must be tested first: it is set once the code is right, so both can be true,
    // and the later stage has to win.
    if (isSet(kThreatRead))
        startBurning();
    else if (isSet(kCodeRight))
        QV::stopAt(plan, kTranslatedFrame);

    started = notFalse(kMapTranslationStarted);
    // The three parts of the reading view start hidden and deaf to the mouse, so they cannot catch
    // clicks meant for the plan below them.
    for (const char* name : {"Anim_Disintegrate", "en", "base"}) {
        QV::setShown(part(name), false);
        QV::setMouse(part(name), false);
    }
    // The plan listens from the start, whether or not the puzzle has begun; onMapClick works out
    // the stage from the variables.
    listenForClicks(listeners, plan, true, this, &MapTranslation::onMapClick, &MapTranslation::onPuzzleOver);
    if (started)
        listeners.add(artClip, QV::EVENT_ENTER_FRAME, this, &MapTranslation::onStartedFrame);
    else
        listenBeforeStart(true);
}

MapTranslation::~MapTranslation() = default;

// Adds one digit wheel and its arrow pair at the same x. When both can be made, they get the same
// index in digitWheels and arrows, and pressArrow relies on this to find the wheel that belongs to
// a button.
void MapTranslation::buildWheel(float x) {
    QV::SymbolLibrary* library = libraryOf(artClip);
    QV::DisplayObject* wheel = library ? library->createInstance("content/numbers") : nullptr;
    if (wheel) {
        wheel->setX(x);
        artClip->addChild(wheel);
        // The symbol holds all its digits on top of one another, so everything is hidden before
        // "number_0" is shown.
        hideAllChildren(wheel);
        QV::setShown(QV::childOf(wheel, "number_0"), true);
        digitWheels.push_back(wheel);
    }
    QV::DisplayObject* arrow = library ? library->createInstance("content/arrow") : nullptr;
    if (!arrow) return;
    arrow->setX(x);
    for (const char* name : {"up", "down"}) {
        QV::DisplayObject* button = QV::childOf(arrow, name);
        QV::setShown(QV::childOf(button, "over"), false);
        QV::setShown(QV::childOf(button, "down"), false);
        if (!button) continue;
        bool up = name[0] == 'u';
        listeners.add(button, QV::EVENT_MOUSE_DOWN, this,
                      up ? &MapTranslation::onDigitUp : &MapTranslation::onDigitDown);
        listeners.add(button, QV::EVENT_ROLL_OVER, this, &MapTranslation::onArrowOver);
        listeners.add(button, QV::EVENT_ROLL_OUT, this, &MapTranslation::onArrowOut);
    }
    artClip->addChild(arrow);
    arrows.push_back(arrow);
}

void MapTranslation::listenBeforeStart(bool on) {
    listenForClicks(listeners, artClip, on, this, &MapTranslation::onPuzzleClick, &MapTranslation::onPuzzleOver);
}

bool MapTranslation::win() {
    // onMapClick, burnMap and closeCannotRead test this flag, so clicks or listeners left over
    // after the win do nothing.
    won = true;
    if (host) host->winGame();
    return false;
}

// The keys go from the most advanced stage down: with the decoder placed but the puzzle not ready,
// the hint asks for the clues; without the decoder, it asks for the code wheel.
void MapTranslation::getHintKey(QV::String& key) {
    if (isReady())
        key = "PLAN_TRANSLATION_HINT";
    else if (isSet(kDecoderPlaced))
        key = "PUZZLE_NEED_CLUES";
    else
        key = "PUZZLE_NEED_CODE_WHEEL";
}

// Leaves the same result as a matching code but does not move the digits. The player still has to
// click the plan to read it and finish.
void MapTranslation::skip() {
    setVariable(kCodeRight, "true");
    QV::stopAt(part("Anim_Burn"), kTranslatedFrame);
}

void MapTranslation::onPuzzleClick(QV::Event*) {
    // The decoder is taken from the player and recorded in the same step, so it cannot be placed a
    // second time. Any other click just explains what is needed.
    if (heldItem().equals(kDecoder)) {
        useUpItem(kDecoder);
        setVariable(kDecoderPlaced, "true");
        decoderPlaced = true;
        QV::setShown(outerRing, true);
        QV::playSound("data/audio/SFX/LX/sfx_metal_cachunk.ogg", "sfx", 1.0f);
        setCursor("default");
    } else {
        QV::String key;
        getHintKey(key);
        showWarning(key);
    }
    // Reached on every click before the start, so placing the decoder as the last missing thing
    // starts the puzzle with that same click. One missing clue is enough to hold it back.
    for (bool clue : clues)
        if (!clue) return;
    if (!decoderPlaced) return;
    started = true;
    setVariable(kMapTranslationStarted, "true");
    // From here on, clicks on the art must no longer bring up the hint meant for an unstarted
    // puzzle.
    listenBeforeStart(false);
    listeners.add(artClip, QV::EVENT_ENTER_FRAME, this, &MapTranslation::onStartedFrame);
}

void MapTranslation::onStartedFrame(QV::Event*) {
    // With the counter starting at 0, the first two frames return here; the third removes the
    // listener and resets the cursor once.
    if (++frameCounter < kCursorSettleFrames) return;
    listeners.remove(artClip, QV::EVENT_ENTER_FRAME, this, &MapTranslation::onStartedFrame);
    setCursor("default");
}

void MapTranslation::onPuzzleOver(QV::Event* event) {
    bool overPlan = event && event->target && event->target->name.equals("Anim_Burn");
    // After the start the whole art shows the hand. Before it, only the plan does, and only if the
    // text has already been read, since a click there wins.
    setCursor(started || (overPlan && isSet(kThreatRead)) ? "hand" : "spyglass");
}

void MapTranslation::turnOuterRing(QV::Event*) { turnRing(outerRing, kRingStep); }

void MapTranslation::turnInnerRing(QV::Event*) { turnRing(innerRing, -kRingStep); }

void MapTranslation::turnRing(QV::DisplayObject* ring, float degrees) {
    // A ring that is still turning is refused, so the rotation read below is a resting angle and
    // not one from the middle of a tween.
    if (!started || !ring || QV::isTweening(ring)) return;
    // From 0 the outer ring goes to 36 and the inner one to -36; the fraction is cut off, so the
    // target is a whole degree.
    float target = std::trunc(ring->getRotation() + degrees);
    QV::playSound("data/audio/SFX/LX/sfx_disk_rotate.ogg", "sfx", 1.0f);
    QV::tweenTo(ring, kRingSeconds, QV::TWEEN_ROTATION, target);
}

void MapTranslation::onDigitUp(QV::Event* event) { pressArrow(event, true); }

void MapTranslation::onDigitDown(QV::Event* event) { pressArrow(event, false); }

void MapTranslation::pressArrow(QV::Event* event, bool up) {
    if (!started) return;
    QV::playSound("data/audio/SFX/LX/sfx_button_click2.ogg", "sgx", 1.0f);
    // The event's target is the "up" or "down" button, and its parent is the arrow instance kept
    // in `arrows`. This lets one handler serve every wheel.
    QV::DisplayObject* arrow = event && event->target ? event->target->getParent() : nullptr;
    for (size_t i = 0; i < arrows.size(); ++i)
        if (arrows[i] == arrow) changeDigit(static_cast<int32_t>(i), up);
}

void MapTranslation::changeDigit(int32_t index, bool up) {
    digits.step(index, up);
    showDigit(index);
    checkCode();
}

void MapTranslation::showDigit(int32_t index) {
    // Fewer wheels may exist than digits, as buildWheel skips those it cannot make, so the index
    // is checked against what was built.
    if (index < 0 || index >= static_cast<int32_t>(digitWheels.size())) return;
    QV::DisplayObject* wheel = digitWheels[static_cast<size_t>(index)];
    hideAllChildren(wheel);
    QV::setShown(QV::childOf(wheel, ("number_" + std::to_string(digits.value(index))).c_str()), true);
}

void MapTranslation::checkCode() {
    // Checked after each step. Once the code has matched, the variable stays set even if the
    // digits are moved on, so the plan remains readable.
    if (!digits.shows(kCode)) return;
    setVariable(kCodeRight, "true");
    QV::stopAt(part("Anim_Burn"), kTranslatedFrame);
}

void MapTranslation::onArrowOver(QV::Event* event) {
    setCursor("hand");
    QV::setShown(QV::childOf(event ? event->target : nullptr, "over"), true);
}

void MapTranslation::onArrowOut(QV::Event* event) {
    setCursor("default");
    QV::setShown(QV::childOf(event ? event->target : nullptr, "over"), false);
}

// Covers three stages: text already read wins, a right code opens the readable text, and anything
// else opens the unreadable view. The first test comes before any of the view's parts are shown.
void MapTranslation::onMapClick(QV::Event*) {
    if (won) return;
    if (isSet(kThreatRead)) {
        win();
        return;
    }
    QV::DisplayObject* plan = part("Anim_Burn");
    QV::DisplayObject* disintegrate = part("Anim_Disintegrate");
    QV::DisplayObject* base = part("base");
    QV::DisplayObject* text = part("en");
    QV::setShown(disintegrate, true);
    QV::setShown(base, true);
    QV::setMouse(base, true);
    if (isSet(kCodeRight)) {
        QV::playFrom(disintegrate, 1u);
        QV::setShown(text, true);
        showWarning("LX_FINAL_READ_THREAT");
        // Recorded as soon as the text opens, not when it burns: a player who leaves while reading
        // finds the plan burning on return, and a click on it wins.
        setVariable(kThreatRead, "true");
        setVariable(kThreatPage, "true");
        QV::setTimeout(this, kReadingMs, &MapTranslation::armBurnClick);
        // All children are turned off first and the plan is then turned back on; the opposite
        // order would leave the plan off as well.
        artClip->setChildrenEnabled(false);
        QV::setMouse(plan, true);
    } else {
        QV::setShown(text, false);
        // While the view is open the plan must not listen, or the click that closes it could open
        // it again. closeCannotRead restores this listener.
        if (plan) listeners.remove(plan, QV::EVENT_CLICK, this, &MapTranslation::onMapClick);
        showWarning("LX_FINAL_CANNOT_READ");
        // From the next frame on: the click that opened the view is still
        // being delivered to the art.
        QV::setTimeout(this, 0, &MapTranslation::armCloseCannotRead);
    }
    // Adding them again brings them to the front in list order: base at the back, the text over
    // it, the disintegrating sheet on top.
    for (QV::DisplayObject* top : {base, text, disintegrate})
        if (top) artClip->addChild(top);
}

// Added only when the 3000 ms have run out, so an impatient click cannot burn the text before it
// has been on show.
void MapTranslation::armBurnClick(int32_t) { listeners.add(artClip, QV::EVENT_CLICK, this, &MapTranslation::burnMap); }

void MapTranslation::armCloseCannotRead(int32_t) {
    listeners.add(artClip, QV::EVENT_CLICK, this, &MapTranslation::closeCannotRead);
}

void MapTranslation::hideReadingView() {
    for (const char* name : {"Anim_Disintegrate", "en", "base"}) QV::setShown(part(name), false);
}

void MapTranslation::burnMap(QV::Event*) {
    // Removed first, so the burning starts once; after it, a click on the plan reaches onMapClick
    // and wins.
    listeners.remove(artClip, QV::EVENT_CLICK, this, &MapTranslation::burnMap);
    if (won) return;
    hideReadingView();
    startBurning();
}

// Shared by burnMap and the constructor, so a puzzle opened again after the text was read plays
// the sound and the burning from frame 2 once more.
void MapTranslation::startBurning() {
    QV::playSound(kBurnSound, "sfx", 1.0f);
    QV::playFrom(part("Anim_Burn"), kBurningFrame);
}

void MapTranslation::closeCannotRead(QV::Event*) {
    // Once: later clicks on the art are the plan's and the wheels' again.
    listeners.remove(artClip, QV::EVENT_CLICK, this, &MapTranslation::closeCannotRead);
    if (won) return;
    hideReadingView();
    // Gives the plan back the listener that onMapClick took away, so the player can try again
    // after changing the digits.
    if (QV::DisplayObject* plan = part("Anim_Burn"))
        listeners.add(plan, QV::EVENT_CLICK, this, &MapTranslation::onMapClick);
}
