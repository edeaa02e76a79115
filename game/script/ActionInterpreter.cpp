/*
 * Runs the children of a script element one after another as actions: evaluateActions looks up
 * each child's name in kActions and calls the function found there with the scope entity and the
 * child. Many of these functions look up target entities by tag and id from the scope and start
 * them. The Flow they return decides whether the loop goes on, ends with 1 or suspends with 0.
 * Some actions evaluate further lists themselves, so the loop is re-entrant and a file-wide
 * counter bounds its depth. As an action may destroy the entity it runs in, handles are held
 * across such calls and asked again afterwards.
 */
#include "game/script/ActionInterpreter.h"

#include <cstring>
#include <memory>

#include "engine/core/DebugLog.h"
#include "engine/core/Handle.h"
#include "engine/media/SurveyTracker.h"
#include "game/app/GameSession.h"
#include "game/app/GameState.h"
#include "game/app/StoryHooks.h"
#include "game/script/AudioFadeEntities.h"
#include "game/script/CutsceneEntity.h"
#include "game/script/DialogEntity.h"
#include "game/script/InteractionEntity.h"
#include "game/script/ItemActions.h"
#include "game/script/MessageEntity.h"
#include "game/script/MinigameEntity.h"
#include "game/script/NewHiddenObjectEntity.h"
#include "game/script/PortalAction.h"
#include "game/script/SceneObjectEntities.h"
#include "game/script/ScriptDelays.h"
#include "game/script/ScriptTargets.h"
#include "game/script/SectionEntity.h"
#include "game/script/SpeechEntity.h"
#include "game/script/StoryBlockEntities.h"
#include "game/script/TutorialEntity.h"
#include "game/script/WindowEntity.h"
#include "game/session/Cursor.h"
#include "game/session/Game.h"
#include "game/session/Screen.h"
#include "game/session/StoryGraph.h"

namespace {

// What the run does after an action.
enum class Flow { Next, End, Suspend };

using Action = Flow (*)(XMLEntity* scope, const QV::XML* action);

// Runs nest (sections, blocks, "open"); a script whose sections run one
// another in a circle would otherwise nest until the stack runs out.
constexpr int32_t kMaxNesting = 64;
// Number of evaluateActions loops now on the stack, shared by all scopes. NestingGuard raises and
// lowers it, so it is back at 0 once the outermost run returns.
int32_t nesting = 0;

QV::String idOf(const QV::XML* action) { return action->getAttribute("id"); }

// A cursor object whose cursor name is empty counts as no item, so openWindow then leaves
// keepHeldItem as it was.
bool holdsItem() { return gameSession().cursorObject && !gameSession().cursorObject->getCursorName().isEmpty(); }

// The "object" entities in reach of the first "content" of a window, the
// content's own first; none without the window or its content.
QV::Array<XMLEntity*> windowObjects(const XMLEntity* scope, const QV::String& windowId, const char* element) {
    auto* window = firstTarget<WindowEntity>(scope, "window", windowId);
    if (!window) return {};
    QV::Array<XMLEntity*> contents = findEntitiesByTag(window, "content");
    // An empty result must stop here, since the next line reads the first element.
    if (contents.empty()) return {};
    return findEntitiesByTag(contents[0], element);
}

// Serves the names that are accepted without effect, "requirement" and "task", and stands in for a
// name the table lacks, so that the run moves on to the next child.
Flow nothing(XMLEntity*, const QV::XML*) { return Flow::Next; }

Flow showMessage(XMLEntity* scope, const QV::XML* a) {
    forEachTarget<MessageEntity>(scope, "message", idOf(a), [](MessageEntity* m) { m->show(""); });
    return Flow::Next;
}

// Marks the matched block complete in the story graph, then brings the scope's "block" entities in
// line with the graph and runs the match's own children. The blocks are refreshed even when no
// completeBlock has the id; the save and the children need a match.
Flow startCompleteBlock(XMLEntity* scope, const QV::XML* a) {
    QV::String id = idOf(a);
    debugLog(QV::String("completeBlock id: ").concat(id).c_str());
    auto* match = firstTarget<CompleteBlockEntity>(scope, "completeBlock", id);
    // Taken before the graph and the blocks change, as that work may destroy the match; it is
    // asked again before the children run.
    QV::Handle<XMLEntity> matched(match);
    if (match) {
        debugLog(QV::String("completeBlock blockId: ").concat(match->blockId).c_str());
        StoryGraph::completeBlock(currentGame() ? currentGame()->storyGraph : nullptr, match->blockId);
    }
    // Every disable before any enable, so objects shared by two blocks end up bound.
    QV::Array<QV::Handle<XMLEntity>> blocks = handlesOf(findEntitiesByTag(scope, "block"));
    // The loops walk handles rather than pointers, because disabling or enabling one block may
    // remove another; a block that is gone is skipped.
    for (const QV::Handle<XMLEntity>& h : blocks) {
        if (XMLEntity* b = h.get(); b && !isBlockStarted(getId(b))) b->disable();
    }
    // If A has started and B has not, the first pass disables B and this one enables A, whichever
    // comes first in the list.
    for (const QV::Handle<XMLEntity>& h : blocks) {
        if (XMLEntity* b = h.get(); b && isBlockStarted(getId(b))) b->enable();
    }
    if (!match) return Flow::Next;
    // The completion is saved 3 s later, the store having marked it owed.
    if (currentGame()) currentGame()->scheduleSave();
    // The children run in the scope of the match, not of the caller, so their targets are looked
    // up from the completeBlock upward.
    if (matched.get()) evaluateActions(match, match->element.get(), 0);
    return Flow::Next;
}

Flow startFade(XMLEntity* scope, const QV::XML* a) {
    if (auto* f = firstTarget<FadeEntity>(scope, "fade", idOf(a))) f->start();
    return Flow::Next;
}

// Runs the nested children in the same scope, one nesting level deeper. Their result is not passed
// on: a delay or a portal among them ends the inner list, and the outer one goes on with its next
// action while the scope lives.
Flow runOwnChildren(XMLEntity* scope, const QV::XML* a) {
    evaluateActions(scope, a, 0);
    return Flow::Next;
}

Flow startCutscene(XMLEntity* scope, const QV::XML* a) {
    if (auto* c = firstTarget<CutsceneEntity>(scope, "cutscene", idOf(a))) c->start();
    return Flow::Next;
}

Flow startDialog(XMLEntity* scope, const QV::XML* a) {
    if (auto* d = firstTarget<DialogEntity>(scope, "dialog", idOf(a))) d->start();
    return Flow::Next;
}

// The text and option actions take their target from the game's current dialog, not from the
// scope. Without a game or a dialog this logs an error and answers null, and the action is
// skipped.
DialogEntity* runningDialog() {
    DialogEntity* dialog = currentGame() ? currentGame()->currentDialog : nullptr;
    if (!dialog) debugLog("ERROR: No dialogue is running.");
    return dialog;
}

Flow dialogText(XMLEntity*, const QV::XML* a) {
    if (DialogEntity* d = runningDialog()) d->setText(a);
    return Flow::Next;
}

Flow dialogOption(XMLEntity*, const QV::XML* a) {
    if (DialogEntity* d = runningDialog()) d->addOption(a);
    return Flow::Next;
}

Flow startAudio(XMLEntity* scope, const QV::XML* a) {
    if (auto* s = firstTarget<AudioEntity>(scope, "audio", idOf(a))) s->start();
    return Flow::Next;
}

Flow startTutorial(XMLEntity* scope, const QV::XML* a) {
    forEachTarget<TutorialEntity>(scope, "tutorial", idOf(a), [](TutorialEntity* t) { t->start(); });
    return Flow::Next;
}

// Without a "window" attribute the interactions are looked up from the scope and each match
// starts. With one, the search is confined to that window's content and ends at the first
// interaction with the id.
Flow startInteraction(XMLEntity* scope, const QV::XML* a) {
    QV::String id = idOf(a);
    QV::String windowId = a->getAttribute("window");
    if (windowId.isEmpty()) {
        forEachTarget<InteractionEntity>(scope, "interaction", id, [](InteractionEntity* i) { i->start(); });
        return Flow::Next;
    }
    for (XMLEntity* candidate : windowObjects(scope, windowId, "interaction")) {
        auto* interaction = dynamic_cast<InteractionEntity*>(candidate);
        if (interaction && interaction->id.equals(id)) {
            // Nothing in the list is touched after the start, which matters because starting an
            // interaction could destroy other candidates.
            interaction->start();
            break;
        }
    }
    return Flow::Next;
}

// Every match runs, then its own children run as actions in its scope.
template <class T>
Flow runBlockActions(XMLEntity* scope, const QV::XML* a, const char* element) {
    forEachTarget<T>(scope, element, idOf(a), [](T* entity) {
        // run() may destroy the entity, so the handle is asked before its element is read.
        QV::Handle<XMLEntity> guard(entity);
        entity->run();
        if (guard.get()) evaluateActions(entity, entity->element.get(), 0);
    });
    return Flow::Next;
}

Flow startStartBlock(XMLEntity* scope, const QV::XML* a) {
    return runBlockActions<StartBlockEntity>(scope, a, "startBlock");
}

// Raises the same flag as openWindow, but without asking whether an item is held.
Flow lockHeldItem(XMLEntity*, const QV::XML*) {
    gameSession().keepHeldItem = true;
    return Flow::Next;
}

// Goes through the cursor object's own handler for a stage click during a drag, called here with a
// null argument. Without a cursor object nothing happens.
Flow dropHeldItem(XMLEntity*, const QV::XML*) {
    if (gameSession().cursorObject) gameSession().cursorObject->onStageClickWhileDragging(nullptr);
    return Flow::Next;
}

Flow startExitBlock(XMLEntity* scope, const QV::XML* a) {
    return runBlockActions<ExitBlockEntity>(scope, a, "exitBlock");
}

// Stores a session variable; an empty value is stored as "true", so an action with just the id "x"
// sets x to "true". An id listed in kShakeSwitches also shakes the current screen, and the
// variable is set all the same.
Flow session(XMLEntity*, const QV::XML* a) {
    QV::String id = idOf(a);
    if (currentGame() && gameSession().currentScreen) {
        for (const story::ShakeSwitch& shake : story::kShakeSwitches)
            if (id.equals(shake.id)) gameSession().currentScreen->shake(shake.kind);
    }
    QV::String value = a->getAttribute("value");
    setVariable(id, value.isEmpty() ? QV::String("true") : value);
    // A variable set by script is saved 3 s later.
    if (currentGame()) currentGame()->scheduleSave();
    return Flow::Next;
}

Flow cinematic(XMLEntity*, const QV::XML*) {
    if (currentGame()) currentGame()->showLetterbox();
    return Flow::Next;
}

// Flow::End stops the loop and makes evaluateActions answer 1, so this pass does not run the
// siblings after the delay.
Flow delay(XMLEntity* scope, const QV::XML* a) {
    startDelay(scope, a);
    return Flow::End;
}

Flow openWindow(XMLEntity* scope, const QV::XML* a) {
    auto* window = firstTarget<WindowEntity>(scope, "window", idOf(a));
    if (!window) return Flow::Next;
    // Set before open(), so the flag is already up while the window opens.
    if (holdsItem()) gameSession().keepHeldItem = true;
    if constexpr (QV::usageSurveyEnabled) QV::SurveyTracker::windowOpen(window->getPath());
    window->open();
    return Flow::Next;
}

Flow startCloseWindow(XMLEntity* scope, const QV::XML* a) {
    forEachTarget<CloseWindowEntity>(scope, "closeWindow", idOf(a), [](CloseWindowEntity* c) { c->run(); });
    return Flow::Next;
}

Flow closeWindow(XMLEntity* scope, const QV::XML* a) {
    QV::String id = idOf(a);
    debugLog(QV::String("closeWindow id: ").concat(id).c_str());
    forEachTarget<WindowEntity>(scope, "window", id, [](WindowEntity* w) {
        debugLog(QV::String("closing window: ").concat(w->id).c_str());
        w->close();
    });
    return Flow::Next;
}

Flow startHOLevel(XMLEntity* scope, const QV::XML* a) {
    forEachTarget<NewHiddenObjectEntity>(scope, "HOLevel", idOf(a), [](NewHiddenObjectEntity* h) { h->start(); });
    return Flow::Next;
}

// Suspends whatever runPortal does, so the actions after a portal are not run by this loop.
Flow portal(XMLEntity* scope, const QV::XML* a) {
    runPortal(scope, a);
    return Flow::Suspend;
}

// Here "id" names the new state, not the target. The candidates come from the scope, or from a
// window's content if "window" is given, and the first object that matches is the one changed.
Flow setState(XMLEntity* scope, const QV::XML* a) {
    debugLog("\tsetState");
    QV::String windowId = a->getAttribute("window");
    QV::Array<XMLEntity*> candidates;
    if (windowId.isEmpty()) {
        candidates = findEntitiesByTag(scope, "object");
    } else {
        debugLog(QV::String("src nodes: ").concat(a->getAttribute("state")).c_str());
        candidates = windowObjects(scope, windowId, "object");
    }
    QV::String object = a->getAttribute("object");
    QV::String objectId = a->getAttribute("objectId");
    for (XMLEntity* candidate : candidates) {
        auto* o = dynamic_cast<ObjectEntity*>(candidate);
        if (!o) continue;
        debugLog(QV::String("object: ").concat(o->name).c_str());
        // Both attributes are compared with the object's name, so a script may use either one to
        // address it.
        if (o->name.equals(object) || o->name.equals(objectId)) {
            o->setState(idOf(a));
            break;
        }
    }
    return Flow::Next;
}

Flow setSection(XMLEntity* scope, const QV::XML* a) {
    QV::String id = idOf(a);
    debugLog(QV::String("setSection id: ").concat(id).c_str());
    auto* section = firstTarget<SectionEntity>(scope, "section", id);
    // A section that answers 0 suspends this list as well. A missing section, or another answer,
    // lets the next action run.
    if (section && runSection(section) == 0) return Flow::Suspend;
    return Flow::Next;
}

Flow startSpeech(XMLEntity* scope, const QV::XML* a) {
    auto* speech = firstTarget<SpeechEntity>(scope, "speech", idOf(a));
    if (!speech) return Flow::Next;
    // The game is told first, so it already knows the speech when start() runs.
    if (currentGame()) currentGame()->showing(speech);
    speech->start();
    return Flow::Next;
}

Flow startGame(XMLEntity* scope, const QV::XML* a) {
    if (auto* m = firstTarget<MinigameEntity>(scope, "minigame", idOf(a))) m->start();
    return Flow::Next;
}

// Only the value "true" removes a goal; anything else adds it. Removing needs just the id, while
// adding is given the whole element.
Flow goal(XMLEntity*, const QV::XML* a) {
    if (a->getAttribute("remove").equals("true"))
        removeGoal(idOf(a));
    else
        addGoal(a);
    return Flow::Next;
}

// Pairs a script name with the function that runs it. Several names may share one function, as
// "open" and "sublevel" do.
struct ActionRow {
    const char* name;
    Action run;
};

// In the order the names are tested. "item" is handled by the run itself,
// since consecutive items form one batch.
const ActionRow kActions[] = {
    {"requirement", &nothing},
    {"showMessage", &showMessage},
    {"startCompleteBlock", &startCompleteBlock},
    {"startFade", &startFade},
    {"open", &runOwnChildren},
    {"startCutscene", &startCutscene},
    {"startDialog", &startDialog},
    {"dialogText", &dialogText},
    {"dialogOption", &dialogOption},
    {"startAudio", &startAudio},
    {"startTutorial", &startTutorial},
    {"startInteraction", &startInteraction},
    {"startStartBlock", &startStartBlock},
    {"lockHeldItem", &lockHeldItem},
    {"dropHeldItem", &dropHeldItem},
    {"startExitBlock", &startExitBlock},
    {"session", &session},
    {"cinematic", &cinematic},
    {"delay", &delay},
    {"openWindow", &openWindow},
    {"startCloseWindow", &startCloseWindow},
    {"closeWindow", &closeWindow},
    {"startHOLevel", &startHOLevel},
    {"portal", &portal},
    {"setState", &setState},
    {"setSection", &setSection},
    {"startSpeech", &startSpeech},
    {"sublevel", &runOwnChildren},
    {"startGame", &startGame},
    {"goal", &goal},
    {"task", &nothing},
};

// The action of that name; null for a name that is no action.
Action findAction(const QV::String& name) {
    // The first row with an equal name wins. A new action needs its function and a row in
    // kActions; without the row its name ends up in reportUnknownAction.
    for (const ActionRow& row : kActions) {
        if (name.equals(row.name)) return row.run;
    }
    return nullptr;
}

// Parts of the elements whose whole element runs as actions: a section's
// "passed" and "failed", a window's "close", a fade's "objects".
const char* const kElementParts[] = {"passed", "failed", "close", "objects"};

// Null rows are stepped over, so a table may have gaps.
bool inTable(const EntityTypeTable& table, const QV::String& name) {
    for (const std::unique_ptr<EntityTypeRecord>& row : table)
        if (row && row->name == name) return true;
    return false;
}

// Whether the name is one of the script's elements that stand among actions
// without being one: a part or an entity (a window's "content").
bool isScriptElement(const XMLEntity* scope, const QV::String& name) {
    for (const char* part : kElementParts)
        if (name.equals(part)) return true;
    // The scope's own child types are asked as well as the general table; a name found in either
    // is a known element and is not logged.
    return inTable(scope->childTypes, name) || inTable(entityTypeTable(), name);
}

// A name that is no action does nothing; an unknown one is logged the first
// time a script tree runs it, so that a misspelt action shows without
// filling the log.
void reportUnknownAction(XMLEntity* scope, const QV::String& name) {
    if (isScriptElement(scope, name)) return;
    // The names already logged are kept on the root, so one misspelling used by two entities of
    // the same tree is logged once, while another tree logs it again.
    XMLEntity* root = scope;
    while (root->parent) root = root->parent;
    if (root->unknownActionsLogged.contains(name)) return;
    root->unknownActionsLogged.push(name);
    debugLog(QV::String("ERROR: Unknown script action \"").concat(name).concat("\" does nothing.").c_str());
}

// A scope can be gone in two ways: the handle is empty, or the object still exists but is no
// longer marked alive.
bool scopeAlive(const QV::Handle<XMLEntity>& scope) {
    XMLEntity* s = scope.get();
    return s && s->alive;
}

// Counts a run in its constructor and out in its destructor, so each return after it lowers the
// counter again. Copying is deleted because a copy would lower the counter without having raised
// it.
class NestingGuard {
public:
    NestingGuard() { ++nesting; }
    ~NestingGuard() { --nesting; }
    NestingGuard(const NestingGuard&) = delete;
    NestingGuard& operator=(const NestingGuard&) = delete;
};

}  // namespace

// The list is walked by index, and an action's effect on the walk comes through its Flow alone. A
// negative start counts as 0; a start at or past the child count runs nothing and answers 1.
int32_t evaluateActions(XMLEntity* scope, const QV::XML* element, int32_t start) {
    if (!scope || !scope->alive || !element) return 1;
    // With 64 runs on the stack the next one is refused. It answers 1, like a list that ended, so
    // the caller is not suspended by it.
    if (nesting >= kMaxNesting) {
        debugLog("ERROR: Script actions nested too deeply; the list is skipped.");
        return 1;
    }
    NestingGuard guard;
    QV::Handle<XMLEntity> scopeHandle(scope);
    int32_t count = element->getChildCount();
    int32_t index = start < 0 ? 0 : start;
    while (index < count) {
        // The wrapper belongs to this step and is deleted at its end, so an action that needs the
        // element later must keep something of its own.
        std::unique_ptr<QV::XML> action(element->getChildAt(index));
        // A null child is stepped over; without the increment the loop would stay on it.
        if (!action) {
            ++index;
            continue;
        }
        QV::String name = action->getName();
        debugLog("About to evluate node");
        debugLog(QV::String("Evaluating: ").concat(name).c_str());
        Flow flow = Flow::Next;
        if (name.equals("item")) {
            // The batch answers the index to go on from, so the loop does not step by itself here:
            // for items at 2, 3 and 4 taken together that is 5.
            index = runItemActions(scope, element, index, count);
        } else {
            Action run = findAction(name);
            if (!run) {
                reportUnknownAction(scope, name);
                run = &nothing;
            }
            flow = run(scope, action.get());
            ++index;
        }
        // Tested before the flow: once the action has destroyed the scope the answer is 0, even
        // after a delay, and the scope pointer is not used again.
        if (!scopeAlive(scopeHandle)) return 0;
        if (flow == Flow::End) return 1;
        if (flow == Flow::Suspend) return 0;
    }
    return 1;
}
