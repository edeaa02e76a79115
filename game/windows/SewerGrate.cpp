/*
 * Takes a puzzle from loose items to a key in stages, each recorded in a saved variable so that a
 * reopened window resumes where it was. Clicking the background with an item places it; with three
 * placed, armPieces lets the twine and gum be dragged onto the bamboo; with both attached,
 * offerRod swaps the parts for a draggable rod. Dropping the rod on the grate plays an animation
 * whose frames time the sound and the key. Sections run along the way may close the window, so
 * code that continues after one first checks that the window still exists.
 */
#include "game/windows/SewerGrate.h"

#include "engine/display/EventTypes.h"
#include "engine/display/Timeline.h"
#include "engine/media/SoundFacade.h"
#include "game/app/GameSession.h"
#include "game/app/GameState.h"
#include "game/session/Cursor.h"

namespace {

struct Piece {
    const char* item;
    const char* variable;
    const char* part;
};

constexpr Piece kPieces[] = {
    {"BambooPole", "BAMBOO_INSERTED", "bamboo"},
    {"ChewingGum", "CHEWING_GUM_INSERTED", "gum"},
    {"Twine", "TWINE_INSERTED", "twine"},
};

constexpr const char* kTwineAttached = "TWINE_ATTACHED";
constexpr const char* kGumAttached = "GUM_ATTACHED";
constexpr const char* kGotKey = "CH1_GOT_GAMBLERS_KEY";
constexpr const char* kSewerGrateSoundGroup = "Sound";
constexpr const char* kPiecesSection = "384";
constexpr const char* kKeySection = "Section 100";

// Counted from the saved variables and not from what is visible, so pieces placed in an earlier
// opening count too.
int placedCount() {
    int placed = 0;
    for (const Piece& piece : kPieces) placed += variableIsTrue(piece.variable) ? 1 : 0;
    return placed;
}

}  // namespace

SewerGrate::SewerGrate(WindowEntity* host) : Custom_Window(host) {
    disableContentChildren();
    rodAnimation = dynamic_cast<QV::Sprite*>(part("Anim_UsingRod"));
    if (rodAnimation && rodAnimation->timeline.get()) rodAnimation->timeline->gotoAndStop(0u);
    // Everything starts hidden, and the saved variables then bring parts back. The order matters:
    // placed pieces are shown first, attached ones then replace their loose form, and offerRod
    // comes last because it hides them all again.
    for (const char* name : {"fishingRod", "gum", "twine", "bamboo", "twine_attached", "gum_attached"})
        showPart(name, false);
    enableBackground();
    listenTo(listeners, part("Background"), QV::EVENT_CLICK, this, &SewerGrate::onBackgroundClick, &setSpyglassCursor);
    for (const Piece& piece : kPieces)
        if (variableIsTrue(piece.variable)) showPart(piece.part, true);
    armPieces();
    if (variableIsTrue(kGumAttached)) {
        showPart("gum", false);
        showPart("gum_attached", true);
    }
    if (variableIsTrue(kTwineAttached)) {
        showPart("twine", false);
        showPart("twine_attached", true);
    }
    offerRod();
    if (QV::DisplayObjectContainer* grate = part("drop_area")) grate->setEnabled(true, false);
    QV::playMusic("data//audio//SFX//CH1//sfx_water_run.ogg", "MINI", true, 1.0f, false);
    QV::setMusicGroupFadeOut("MINI", 2000.0f);
}

SewerGrate::~SewerGrate() = default;

Custom_Window* SewerGrate::create(WindowEntity* window) { return new SewerGrate(window); }

void SewerGrate::enableBackground() {
    if (QV::DisplayObjectContainer* background = part("Background")) background->setEnabled(true, false);
}

// Shows the part as well as arming it, so it must be called only for a piece that should be on
// screen now. A part the art lacks is skipped.
void SewerGrate::makeDraggable(const char* name, void (SewerGrate::*onDrop)(QV::DropEvent*)) {
    QV::DisplayObjectContainer* piece = part(name);
    if (!piece) return;
    piece->visible = 1;
    piece->setEnabled(true, false);
    listenTo(listeners, piece, QV::EVENT_DRAG_START, this, &SewerGrate::onDragStart);
    piece->setDraggable(true);
    listeners.add(piece, QV::EVENT_DROP, this, onDrop);
    catchMissedDrops(piece);
}

// Called on opening and after each background click, and does nothing below three pieces. Attached
// pieces are left out, since makeDraggable would show their loose form again.
void SewerGrate::armPieces() {
    if (placedCount() < 3) return;
    bool twineLeft = !variableIsTrue(kTwineAttached);
    bool gumLeft = !variableIsTrue(kGumAttached);
    if (twineLeft) makeDraggable("twine", &SewerGrate::onPieceDrop);
    if (gumLeft) makeDraggable("gum", &SewerGrate::onPieceDrop);
    // The bamboo takes whichever piece is still to go on, or a window
    // reopened with the gum on would never take the twine.
    if (twineLeft || gumLeft)
        if (QV::DisplayObjectContainer* bamboo = part("bamboo")) bamboo->setEnabled(true, false);
}

// Needs both attachments and no key yet. With only the gum on, it returns and the bamboo stays;
// once the key is taken, a reopened window offers no rod.
void SewerGrate::offerRod() {
    if (!variableIsTrue(kGumAttached) || !variableIsTrue(kTwineAttached) || variableIsTrue(kGotKey)) return;
    for (const char* name : {"gum_attached", "twine_attached", "bamboo"}) showPart(name, false);
    makeDraggable("fishingRod", &SewerGrate::onRodDrop);
}

void SewerGrate::runPiecesSection() { runBlockSections(kPiecesSection); }

void SewerGrate::onBackgroundClick(QV::Event*) {
    QV::String held = gameSession().cursorObject ? gameSession().cursorObject->getCursorName() : QV::String("");
    const Piece* placed = nullptr;
    for (const Piece& piece : kPieces)
        if (held.equals(piece.item)) placed = &piece;
    // The handle outlives the window and reads null once it is destroyed, which the check before
    // armPieces relies on.
    QV::Handle<Custom_Window> self(this);
    if (placed) {
        useUpItem(placed->item);
        // Set before the section and before armPieces, as placedCount must already include this
        // piece: the third one is what makes the others draggable.
        setVariable(placed->variable, "true");
        showPart(placed->part, true);
        QV::playSound("data//audio//SFX//CH1//sfx_item.ogg", kSewerGrateSoundGroup, 1.0f);
        runPiecesSection();
    } else if (held.equals("Tweezers")) {
        showWarning("CH1_TRY_TWEEZERS");
    } else {
        int count = placedCount();
        // Nothing placed gives the first message, one or two pieces the second, and all three the
        // third.
        showWarning(count == 3 ? "MINI_SEWER_BB_3" : count > 0 ? "MINI_SEWER_BB_2" : "MINI_SEWER_BB_1");
    }
    if (self.get()) armPieces();
}

// The background would catch the drop.
void SewerGrate::onDragStart(QV::Event*) {
    if (QV::DisplayObjectContainer* background = part("Background")) background->setEnabled(false, false);
}

void SewerGrate::onPieceDrop(QV::DropEvent* event) {
    // Undoes onDragStart before anything can return, so a drop in the wrong place still leaves the
    // background clickable.
    enableBackground();
    QV::DisplayObject* target = event ? event->target : nullptr;
    QV::DisplayObject* piece = event ? event->dragged : nullptr;
    // Only the bamboo accepts a piece; twine dropped on gum, for instance, changes nothing.
    if (!target || !piece || !target->name.equals("bamboo")) return;
    if (piece->name.equals("twine")) {
        piece->visible = 0;
        showPart("twine_attached", true);
        setVariable(kTwineAttached, "true");
        QV::playSound("data//audio//SFX//CH1//sfx_ropeonbamboo.ogg", kSewerGrateSoundGroup, 1.0f);
    } else if (piece->name.equals("gum")) {
        piece->visible = 0;
        showPart("gum_attached", true);
        setVariable(kGumAttached, "true");
        QV::playSound("data//audio//SFX//CH1//sfx_gumonrope.ogg", kSewerGrateSoundGroup, 1.0f);
    } else {
        return;
    }
    QV::Handle<Custom_Window> self(this);
    runPiecesSection();
    // After the first attachment this returns at once, and after the second it brings out the rod,
    // whichever piece went first.
    if (self.get()) offerRod();
}

void SewerGrate::onRodDrop(QV::DropEvent* event) {
    enableBackground();
    QV::DisplayObject* target = event ? event->target : nullptr;
    QV::DisplayObject* rod = event ? event->dragged : nullptr;
    if (!target || !rod || !target->name.equals("drop_area") || !rod->name.equals("fishingRod")) return;
    // The frame listener doubles as the sign that the animation is running, so a second drop can't
    // restart it.
    if (keyTaken || (rodAnimation && rodAnimation->hasEventListener(QV::EVENT_ENTER_FRAME))) return;
    if (rodAnimation) {
        rodAnimation->visible = 1;
        if (rodAnimation->timeline.get()) rodAnimation->timeline->gotoAndPlay(1u);
        rodWatch.restart();
        listeners.add(rodAnimation, QV::EVENT_ENTER_FRAME, this, &SewerGrate::onRodAnimationFrame);
    }
    rod->visible = 0;
    // Held through the animation and released in onRodAnimationFrame at the key frame.
    lockInput();
}

// Each step is tied to reaching its frame and happens once, however many
// updates the animation spends on or past it.
void SewerGrate::onRodAnimationFrame(QV::Event*) {
    QV::Timeline* timeline = rodAnimation ? rodAnimation->timeline.get() : nullptr;
    if (!timeline || keyTaken) return;
    rodWatch.look(timeline);
    // The sound waits while another of its group is still playing.
    if (rodWatch.passed(kKeySoundFrame) && !QV::isSoundGroupPlaying(kSewerGrateSoundGroup))
        QV::playSound("data//audio//SFX//CH1//sfx_key_get.ogg", kSewerGrateSoundGroup, 1.0f);
    if (!rodWatch.passed(kKeyTakenFrame)) return;
    // Raised first, so a further frame event returns early and the key is given once. The section
    // comes last, after the lock, the variable and the listener are settled, and no member is
    // touched after it.
    keyTaken = true;
    releaseInput();
    setVariable(kGotKey, "true");
    listeners.remove(rodAnimation, QV::EVENT_ENTER_FRAME, this, &SewerGrate::onRodAnimationFrame);
    runBlockSections(kKeySection);
}
