/*
 * Shows a yes/no question on the game it was constructed with, records the answer in a script
 * variable and runs the matching sections of the location. show() builds the art and registers the
 * button listeners, onOptionClick() handles the answer and starts the fade, and removePrompt()
 * ends the cycle when the tween is done. The prompt handle ties these together: while it holds
 * art, show() does nothing, and the child look-ups go through it.
 */
#include "game/session/TutorialPrompt.h"

#include "engine/core/DebugLog.h"
#include "engine/display/ChildLookup.h"
#include "engine/display/DeletionQueue.h"
#include "engine/display/EventTypes.h"
#include "engine/display/Tween.h"
#include "engine/media/SoundFacade.h"
#include "game/app/GameSession.h"
#include "game/app/GameState.h"
#include "game/app/MarkerText.h"
#include "game/script/ScriptTargets.h"
#include "game/script/SectionEntity.h"
#include "game/session/Cursor.h"
#include "game/session/Game.h"
#include "game/session/Screen.h"
#include "game/session/SessionArt.h"

namespace {

constexpr float kPromptFadeOutSeconds = 0.2f;

// Section "11" of every block of the current location, the first in each
// block; a section may change the location, so each block is held by handle.
void runTutorialSections() {
    if (!gameSession().currentScreen) {
        debugLog("ERROR: Screen inactive.");
        return;
    }
    // Handles are taken for the whole list before the first section runs, so a block destroyed on
    // the way is skipped instead of being used.
    for (const QV::Handle<XMLEntity>& block : handlesOf(findEntitiesByTag(gameSession().currentScreen, "block"))) {
        if (!block.get()) continue;
        for (XMLEntity* candidate : findEntitiesByTag(block.get(), "section")) {
            // The tag alone does not prove the type, so entities that are not a SectionEntity are
            // passed over.
            auto* section = dynamic_cast<SectionEntity*>(candidate);
            if (section && section->id.equals("11")) {
                runSection(section);
                // Stops at the first match, so the search result is not read further after a
                // section that may have changed the block.
                break;
            }
        }
    }
}

}  // namespace

TutorialPrompt::~TutorialPrompt() {
    // The fade's callback points at this object; a tween left running would call removePrompt() on
    // it after its destruction.
    if (QV::DisplayObjectContainer* art = prompt.get()) QV::killTweensOf(art);
}

QV::DisplayObject* TutorialPrompt::part(const char* childName) const {
    QV::DisplayObjectContainer* art = prompt.get();
    return QV::childOf(art, childName);
}

// Maps a button to its highlight by name, such as "no" to "no_over", and gives null for a null
// button or a missing highlight.
QV::DisplayObject* TutorialPrompt::overPartOf(const QV::DisplayObject* button) const {
    if (!button) return nullptr;
    return part(button->name.concat("_over").c_str());
}

void TutorialPrompt::show() {
    // The prompt's block may ask again when the location loads: one answer is enough.
    if (prompt.get()) return;
    QV::DisplayObject* loaded = loadArt("data//swf//GUI_TutorialOptions.qvf");
    QV::DisplayObjectContainer* art = QV::containerOf(loaded);
    if (!art) {
        // The loaded object has no use unless it is a container, and prompt is not set yet, so a
        // later show() can try again.
        if (loaded) QV::deleteLater(loaded);
        return;
    }
    prompt = art;
    game.addChild(art);
    const char* const texts[][2] = {{"yestext", "GUI_MESSAGE_YES"},
                                    {"notext", "GUI_MESSAGE_NO"},
                                    {"header", "GUI_TUTORIAL_OPTIONS"},
                                    {"text", "GUI_TUTORIAL_REQUEST"}};
    for (const auto& [childName, id] : texts) setMarkerText(part(childName), id, nullptr);
    for (const char* childName : {"yestext", "notext"}) {
        // The labels take no mouse input, so a click on the text can reach the button, whose name
        // decides the answer.
        if (QV::DisplayObject* label = part(childName)) label->setEnabled(false, false);
    }
    for (const char* childName : {"yes_over", "no_over"}) {
        if (QV::DisplayObject* over = part(childName)) {
            over->visible = 0;
            // A highlight that took the mouse could come between the pointer and its button as
            // soon as it appeared.
            over->setEnabled(false, false);
        }
    }
    for (const char* childName : {"yes", "no"}) {
        QV::DisplayObject* button = part(childName);
        if (!button) continue;
        listening.add(button, QV::EVENT_CLICK, this, &TutorialPrompt::onOptionClick);
        listening.add(button, QV::EVENT_ROLL_OVER, this, &TutorialPrompt::onOptionOver);
        listening.add(button, QV::EVENT_ROLL_OUT, this, &TutorialPrompt::onOptionOut);
    }
}

void TutorialPrompt::onOptionOver(QV::Event* event) {
    if (QV::DisplayObject* over = overPartOf(event ? event->target : nullptr)) {
        over->visible = 1;
        over->setEnabled(false, false);
    }
}

void TutorialPrompt::onOptionOut(QV::Event* event) {
    if (gameSession().cursorObject) gameSession().cursorObject->setCursor("default");
    if (QV::DisplayObject* over = overPartOf(event ? event->target : nullptr)) over->visible = 0;
}

void TutorialPrompt::onOptionClick(QV::Event* event) {
    QV::DisplayObjectContainer* art = prompt.get();
    // Not while it fades out.
    if (!art || art->alpha < 1.0f || !event || !event->target) return;
    // The answer is read before any script runs. A name other than "yes" is stored as "false".
    bool yes = event->target->name.equals("yes");
    QV::playSound("data//audio//SFX//GUI//button_click.ogg", "GUI", 1.0f);
    setVariable("REQUSTED_TUTORIALS", yes ? "true" : "false");
    // The sections may destroy the art, so it is held by handle across them and fetched again
    // before the fade.
    QV::Handle<QV::DisplayObjectContainer> held(art);
    runTutorialSections();
    art = held.get();
    if (!art) return;
    art->alpha = 1.0f;
    QV::tweenToCallback(art, kPromptFadeOutSeconds, QV::TWEEN_ALPHA, 0.0f, this, &TutorialPrompt::removePrompt);
    // From here a roll-over can no longer light a highlight during the fade.
    stopListening();
    // A highlight lit at the moment of the click would stay lit, since its roll-out is no longer
    // heard.
    for (const char* childName : {"yes_over", "no_over"}) {
        if (QV::DisplayObject* over = part(childName)) over->visible = 0;
    }
}

void TutorialPrompt::stopListening() {
    for (const char* childName : {"yes", "no"}) {
        QV::DisplayObject* button = part(childName);
        if (!button) continue;
        listening.remove(button, QV::EVENT_CLICK, this, &TutorialPrompt::onOptionClick);
        listening.remove(button, QV::EVENT_ROLL_OVER, this, &TutorialPrompt::onOptionOver);
        listening.remove(button, QV::EVENT_ROLL_OUT, this, &TutorialPrompt::onOptionOut);
    }
}

void TutorialPrompt::removePrompt() {
    QV::DisplayObjectContainer* art = prompt.get();
    // The pointer is read before the handle lets go, as it is still needed to remove the art. An
    // empty handle lets show() build a new prompt.
    prompt.release();
    if (art) art->removeAndDeleteLater();
}
