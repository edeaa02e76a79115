/*
 * Asks a yes/no question over the game, stores the answer in a script variable and lets the
 * location's scripts react to it. open() loads the art, adds it to the game and hooks the two
 * buttons; a click runs the answer sections and then starts a fade whose end removes the art. The
 * state shared by these steps is clip, which is held until the fade has ended and so decides
 * whether another prompt may open. Scripts run in the middle of the click, so the art is fetched
 * again after them.
 */
#include "game/session/TutorialOptionsPrompt.h"

#include "engine/core/DebugLog.h"
#include "engine/display/DeletionQueue.h"
#include "engine/display/EventTypes.h"
#include "engine/display/Tween.h"
#include "engine/media/SoundFacade.h"
#include "game/app/GameState.h"
#include "game/app/MarkerText.h"
#include "game/script/ScriptTargets.h"
#include "game/script/SectionEntity.h"
#include "game/session/Cursor.h"
#include "game/session/Game.h"
#include "game/session/Screen.h"
#include "game/session/SessionArt.h"

namespace {

constexpr const char* kPromptArt = "data//swf//GUI_TutorialOptions.qvf";
constexpr const char* kClickSound = "data//audio//SFX//GUI//button_click.ogg";
constexpr float kFadeOutSeconds = 0.2f;
// The section of every block that reacts to the answer.
constexpr const char* kAnswerSection = "11";
const char* const kButtons[] = {"yes", "no"};

// A null container gives null, so callers can pass clip.get() without checking that the prompt
// still exists.
QV::DisplayObject* childOf(QV::DisplayObjectContainer* c, const char* name) {
    return c ? c->getChildByName(name, true) : nullptr;
}

void makeMouseTransparent(QV::DisplayObject* o) {
    if (o) o->setEnabled(false, false);
}

// Each block's own section "11", in the order of the blocks.
void runAnswerSections() {
    Screen* screen = currentGame ? currentGame->getScreen() : nullptr;
    // A missing game is logged, while a game without a screen ends the function silently just
    // below.
    if (!currentGame) debugLog("ERROR: Screen inactive.");
    if (!screen) return;
    // The blocks are held by handle because a section run for one block may destroy the others;
    // those come back null and are skipped.
    for (const QV::Handle<XMLEntity>& block : handlesOf(findEntitiesByTag(screen->entityPart(), "block"))) {
        XMLEntity* b = block.get();
        if (!b) continue;
        for (XMLEntity* child : b->children) {
            auto* section = dynamic_cast<SectionEntity*>(child);
            if (!section || !section->id.equals(kAnswerSection)) continue;
            runSection(section);
            // One section per block is enough, and leaving here also avoids walking a child list
            // that the section may have changed.
            break;
        }
    }
}

}  // namespace

TutorialOptionsPrompt& TutorialOptionsPrompt::instance() {
    // Lives as long as the program: the buttons' listeners point at it.
    static auto* prompt = new TutorialOptionsPrompt();
    return *prompt;
}

void TutorialOptionsPrompt::show(Game* game) { instance().open(game); }

QV::DisplayObjectContainer* TutorialOptionsPrompt::shown() { return instance().clip.get(); }

void TutorialOptionsPrompt::open(Game* game) {
    // clip stays set during the fade-out, so a request made in that time is ignored too.
    if (!game || clip.get()) return;
    QV::DisplayObject* loaded = loadArt(kPromptArt);
    QV::DisplayObjectContainer* prompt = loaded ? loaded->asContainer() : nullptr;
    if (!prompt) {
        // Art that loaded but is not a container cannot hold the buttons, so it is disposed of
        // here and clip stays null.
        if (loaded) QV::deleteLater(loaded);
        return;
    }
    clip = prompt;
    game->addChild(prompt);
    setMarkerText(childOf(prompt, "yestext"), "GUI_MESSAGE_YES", nullptr);
    setMarkerText(childOf(prompt, "notext"), "GUI_MESSAGE_NO", nullptr);
    setMarkerText(childOf(prompt, "header"), "GUI_TUTORIAL_OPTIONS", nullptr);
    setMarkerText(childOf(prompt, "text"), "GUI_TUTORIAL_REQUEST", nullptr);
    makeMouseTransparent(childOf(prompt, "yestext"));
    makeMouseTransparent(childOf(prompt, "notext"));
    for (const char* button : kButtons) {
        setOver(button, false);
        // The highlight appears under the pointer; if it took the mouse, it could come between the
        // pointer and its button.
        makeMouseTransparent(childOf(prompt, QV::String(button).concat("_over").c_str()));
        if (QV::DisplayObject* b = childOf(prompt, button)) {
            b->addEventListener(QV::EVENT_CLICK, this, &TutorialOptionsPrompt::onClick);
            b->addEventListener(QV::EVENT_ROLL_OVER, this, &TutorialOptionsPrompt::onOver);
            b->addEventListener(QV::EVENT_ROLL_OUT, this, &TutorialOptionsPrompt::onOut);
        }
    }
}

void TutorialOptionsPrompt::setOver(const QV::String& button, bool visible) {
    // The highlight is found by name: "yes" leads to "yes_over". A missing one is skipped.
    if (QV::DisplayObject* over = childOf(clip.get(), button.concat("_over").c_str())) over->visible = visible ? 1 : 0;
}

void TutorialOptionsPrompt::onOver(QV::MouseEvent* event) {
    if (!event->target) return;
    setOver(event->target->name, true);
    makeMouseTransparent(childOf(clip.get(), event->target->name.concat("_over").c_str()));
}

void TutorialOptionsPrompt::onOut(QV::MouseEvent* event) {
    if (cursorObject) cursorObject->setCursor("default");
    if (event->target) setOver(event->target->name, false);
}

void TutorialOptionsPrompt::onClick(QV::MouseEvent* event) {
    QV::DisplayObjectContainer* prompt = clip.get();
    // Not while it fades out.
    if (!prompt || prompt->alpha < 1.0f || !event->target) return;
    QV::Handle<QV::DisplayObjectContainer> shownPrompt(prompt);
    QV::playSound(kClickSound, "GUI", 1.0f);
    // The variable is set before the sections run, so they can already read the answer. A target
    // not named "yes" counts as a no.
    setVariable("REQUSTED_TUTORIALS", event->target->name.equals("yes") ? "true" : "false");
    runAnswerSections();
    // The sections may have destroyed the art, and the raw pointer would not show it; the handle
    // does.
    prompt = shownPrompt.get();
    if (!prompt) return;
    prompt->setAlpha(1.0f);
    QV::tweenToCallback(prompt, kFadeOutSeconds, QV::TWEEN_ALPHA, 0.0f, this, &TutorialOptionsPrompt::onFadedOut);
    // The buttons stop reacting once the fade starts, so a roll-over cannot light a highlight
    // again.
    stopListening();
    // With the roll-out listeners gone, nothing else would hide a highlight that is still lit.
    for (const char* button : kButtons) setOver(button, false);
}

void TutorialOptionsPrompt::stopListening() {
    for (const char* button : kButtons) {
        QV::DisplayObject* b = childOf(clip.get(), button);
        if (!b) continue;
        b->removeEventListener(QV::EVENT_CLICK, this, &TutorialOptionsPrompt::onClick);
        b->removeEventListener(QV::EVENT_ROLL_OVER, this, &TutorialOptionsPrompt::onOver);
        b->removeEventListener(QV::EVENT_ROLL_OUT, this, &TutorialOptionsPrompt::onOut);
    }
}

void TutorialOptionsPrompt::onFadedOut() {
    QV::DisplayObjectContainer* prompt = clip.get();
    // Clearing clip lets the next show() build a new prompt, even if the art has already gone.
    clip = nullptr;
    if (!prompt) return;
    prompt->removeFromParent();
    QV::deleteLater(prompt);
}
