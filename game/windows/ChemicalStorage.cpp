/*
 * Runs a keypad puzzle that needs two items in a fixed order before the keys can be pressed:
 * powder first, then the black light. Script variables record each item, and the constructor
 * restores the stage they describe. Clicks on the content use the items, a frame listener follows
 * the dusting animation, and armKeypad() starts each round of code entry. Two separate blocks on
 * input are used: the stage is disabled while dusting, and the input lock is held while a finished
 * code waits for its result.
 */
#include "game/windows/ChemicalStorage.h"

#include "engine/display/EventTypes.h"
#include "engine/display/Timeline.h"
#include "engine/display/Timeout.h"
#include "engine/media/SoundFacade.h"
#include "game/app/Application.h"
#include "game/app/GameSession.h"
#include "game/app/GameState.h"

namespace {

constexpr const char* kPowderInserted = "CH2_FINGERPRINT_POWDER_INSERTED";
constexpr const char* kBlacklightInserted = "CH2_BLACKLIGHT_INSERTED";
constexpr const char* kPowder = "FingerprintPowder";
constexpr const char* kBlacklight = "Blacklight";
constexpr const char* kSolvedSection = "Section 121";
constexpr const char* kGroup = "Sound";
constexpr uint32_t kChemicalStorageCodeCheckDelayMs = 400;

}  // namespace

// Judges the code by length first: "12" is Incomplete, while "123" is compared and found Wrong.
// Longer input is compared too and cannot match a three-digit code.
StorageKeypadVerdict checkStorageCode(const QV::String& code) {
    if (code.length() < 3) return StorageKeypadVerdict::Incomplete;
    return code.equals(kChemicalStorageCode) ? StorageKeypadVerdict::Right : StorageKeypadVerdict::Wrong;
}

ChemicalStorage::ChemicalStorage(WindowEntity* host) : Custom_Window(host) {
    disableContentChildren();
    keypad = part("buttons");
    if (keypad)
        for (const QV::Handle<QV::DisplayObject>& button : keypad->children)
            if (QV::DisplayObject* b = button.get()) b->visible = 0;
    showPart("BlackLightOn", false);
    dust = spritePart("Anim_Dust");
    if (dust) {
        dust->visible = 0;
        dust->setEnabled(false, false);
        if (QV::Timeline* timeline = dust->timeline.get()) timeline->gotoAndStop(0u);
    }
    listenTo(listeners, content, QV::EVENT_CLICK, this, &ChemicalStorage::onContentClick, &setSpyglassCursor);
    bool powder = variableIsTrue(kPowderInserted);
    // Powder used earlier is shown in its final state, without playing the animation again.
    if (powder && dust) {
        dust->visible = 1;
        gotoLabel(dust, "finish", false);
    }
    // Both variables are needed to skip the item stage. With the powder alone, the content
    // listener stays and waits for the black light.
    if (powder && variableIsTrue(kBlacklightInserted)) {
        stopListeningTo(listeners, content, QV::EVENT_CLICK, this, &ChemicalStorage::onContentClick,
                        &setSpyglassCursor);
        armKeypad();
    }
}

ChemicalStorage::~ChemicalStorage() {
    // Closed while the powder was dusted: the application takes input again.
    setMainEnabled(true);
}

Custom_Window* ChemicalStorage::create(WindowEntity* window) { return new ChemicalStorage(window); }

void ChemicalStorage::setMainEnabled(bool enabled) {
    // Acts only on a change, so the destructor's call leaves the stage alone if this window has
    // not disabled it. With mainDisabled false, a call with true returns here.
    if (enabled == !mainDisabled) return;
    mainDisabled = !enabled;
    if (gameSession().stageRoot) gameSession().stageRoot->setEnabled(enabled, false);
}

void ChemicalStorage::onContentClick(QV::Event*) {
    if (!variableIsTrue(kPowderInserted)) {
        if (holding(kPowder)) {
            // Recorded before the animation starts, so closing the window while dusting does not
            // lose the powder.
            setVariable(kPowderInserted, "true");
            useUpItem(kPowder);
            setMainEnabled(false);
            if (dust) {
                dust->visible = 1;
                gotoLabel(dust, "activate", true);
                listeners.add(dust, QV::EVENT_ENTER_FRAME, this, &ChemicalStorage::onDustFrame);
            } else {
                // Without the animation no frame listener would turn input on again, so it is done
                // here.
                setMainEnabled(true);
            }
        } else {
            // A player who holds the black light too early is told about the order, not just about
            // the missing powder.
            showWarning(holding(kBlacklight) ? "CH2_NEED_POWDER_FIRST" : "CH2_NEED_FINGERPRINT_POWDER");
        }
        return;
    }
    if (!holding(kBlacklight)) {
        showWarning("CH2_NEED_BLACK_LIGHT");
        return;
    }
    setVariable(kBlacklightInserted, "true");
    useUpItem(kBlacklight);
    QV::playSound("data//audio//SFX//CH2//sfx_blacklight_on.ogg", kGroup, 1.0f);
    // The content has no more items to take, and without this a click there would go on asking for
    // the black light.
    stopListeningTo(listeners, content, QV::EVENT_CLICK, this, &ChemicalStorage::onContentClick, &setSpyglassCursor);
    showWarning("CH2_PRESS_419");
    armKeypad();
}

void ChemicalStorage::onDustFrame(QV::Event*) {
    // The label can match on more than one frame, so the counter keeps the sound from starting
    // again.
    if (atLabel(dust, "brushSound") && brushSoundCount == 0) {
        ++brushSoundCount;
        QV::playSound("data//audio//SFX//CH2//sfx_powder_brush.ogg", kGroup, 1.0f);
    } else if (atLabel(dust, "finish")) {
        // The end is handled once: the listener goes, the animation is held at "finish" and the
        // stage takes input again.
        listeners.remove(dust, QV::EVENT_ENTER_FRAME, this, &ChemicalStorage::onDustFrame);
        gotoLabel(dust, "finish", false);
        setMainEnabled(true);
    }
}

// Begins a round with an empty code and all keys looking unpressed. It is used when the keypad is
// first revealed and again after a wrong code.
void ChemicalStorage::armKeypad() {
    code = "";
    if (keypad) {
        keypad->setEnabled(true, false);
        for (const QV::Handle<QV::DisplayObject>& handle : keypad->children) {
            QV::DisplayObject* button = handle.get();
            if (!button) continue;
            button->visible = 1;
            button->setEnabled(true, false);
            if (QV::DisplayObjectContainer* b = button->asContainer())
                if (QV::DisplayObject* up = b->getChildByName("up", true)) up->visible = 1;
            listenTo(listeners, button, QV::EVENT_CLICK, this, &ChemicalStorage::onButtonClick);
        }
    }
    showPart("BlackLightOn", true);
    if (dust) {
        dust->visible = 1;
        gotoLabel(dust, "finish", false);
    }
}

void ChemicalStorage::onButtonClick(QV::Event* event) {
    QV::DisplayObjectContainer* button = event && event->target ? event->target->asContainer() : nullptr;
    // Only direct children of the keypad count as keys; a click on something nested deeper is
    // ignored. The name must not be empty because its last character is the digit.
    if (!button || !keypad || button->getParent() != keypad || button->name.isEmpty()) return;
    // A code is being checked.
    if (holdsInputLock()) return;
    // Hiding "up" gives the pressed look, which stays until armKeypad() shows it again, so the
    // keys used in this round remain visible.
    if (QV::DisplayObject* up = button->getChildByName("up", true)) up->visible = 0;
    code.append(button->name.substring(button->name.length() - 1, 1));
    QV::playSound("data//audio//SFX//CH2//sfx_numpad_button.ogg", kGroup, 1.0f);
    switch (checkStorageCode(code)) {
        case StorageKeypadVerdict::Incomplete:
            return;
        case StorageKeypadVerdict::Right:
            QV::playSound("data//audio//SFX//CH2//sfx_numpad_correct.ogg", kGroup, 1.0f);
            // No further digit may be added while the result is pending; both timeout handlers
            // release this lock.
            lockInput();
            QV::setTimeout(this, kChemicalStorageCodeCheckDelayMs, &ChemicalStorage::onRightCode);
            return;
        case StorageKeypadVerdict::Wrong:
            lockInput();
            QV::setTimeout(this, kChemicalStorageCodeCheckDelayMs, &ChemicalStorage::onWrongCode);
            showWarning("CH2_CHEMICAL_STORAGE_WRONG_INPUT");
            QV::playSound("data//audio//SFX//CH2//sfx_numpad_wrong.ogg", kGroup, 1.0f);
            return;
    }
}

void ChemicalStorage::onWrongCode(int32_t) {
    QV::clearTimeoutsOf(static_cast<QV::HandleSupported*>(this));
    releaseInput();
    armKeypad();
}

void ChemicalStorage::onRightCode(int32_t) {
    QV::clearTimeoutsOf(static_cast<QV::HandleSupported*>(this));
    releaseInput();
    // Comes last because the sections may close the window, and no member is used after them.
    runBlockSections(kSolvedSection);
}
