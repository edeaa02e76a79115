/*
 * Decides whether a section's requirements hold and runs the action lists that follow from the
 * answer. load keeps the element as XML; runSection passes it to checkRequirements, which tests
 * each requirement against the goals, the HUD's items, the held item or a session variable. Then
 * either "failed" runs, or the section's own actions and after them "passed". Own actions that
 * return anything but 1 end the run before "passed".
 */
#include "game/script/SectionEntity.h"

#include "engine/core/DebugLog.h"
#include "game/app/GameSession.h"
#include "game/app/GameState.h"
#include "game/script/ActionInterpreter.h"
#include "game/session/Cursor.h"
#include "game/session/CustomInventory.h"
#include "game/session/Game.h"
#include "game/session/HudLookup.h"

namespace {

// How one requirement came out: some failures end the whole check at once.
enum class Outcome { Holds, Fails, FailsCheck };

Outcome holdsIf(bool condition) { return condition ? Outcome::Holds : Outcome::Fails; }

QV::String heldItem() {
    return gameSession().cursorObject ? gameSession().cursorObject->getCursorName() : QV::String("");
}

// Without a HUD an item requirement does not hold, whatever its value.
Outcome inventoryRequirement(const QV::String& id, bool wanted) {
    CustomInventory* hud = gameHud(MissingHud::LogWithoutGame);
    if (!hud || hud->hasItem(id) != wanted) return Outcome::FailsCheck;
    return Outcome::Holds;
}

// A task that is not wanted holds when the goal is absent. A wanted one ends the whole check if
// there are no goals at all, but fails only itself if other goals exist.
Outcome taskStarted(const QV::String& id, bool wanted) {
    QV::Array<Goal> goals = getGoals();
    if (!wanted) return holdsIf(!hasGoal(id));
    if (goals.empty()) return Outcome::FailsCheck;
    for (const Goal& g : goals) {
        debugLog(g.value.c_str());
        if (g.value == id) return Outcome::Holds;
    }
    return Outcome::Fails;
}

// Only the exact value "true" counts as wanted. An unknown type fails, so a misspelt requirement
// keeps the section from passing.
Outcome evaluate(const QV::XML* requirement) {
    QV::String type = requirement->getAttribute("type");
    QV::String id = requirement->getAttribute("id");
    QV::String value = requirement->getAttribute("value");
    bool wanted = value.equals("true");
    if (type.equals("task_started")) return taskStarted(id, wanted);
    if (type.equals("task_complete")) {
        if (wanted && getRemovedGoals().empty()) return Outcome::FailsCheck;
        return holdsIf(isGoalRemoved(id) == wanted);
    }
    if (type.equals("holding_item")) {
        bool same = heldItem() == id;
        // The value must be exactly "true" or "false" here: with any other value the requirement
        // fails whether or not the item is held.
        bool holds = (wanted && same) || (value.equals("false") && !same);
        return holds ? Outcome::Holds : Outcome::FailsCheck;
    }
    if (type.equals("session")) {
        QV::String current = getVariable(id);
        // An empty variable also satisfies the value "false", so a flag need not be written before
        // a script can ask for it to be off.
        return holdsIf(current == value || (value.equals("false") && current.isEmpty()));
    }
    if (type.equals("item")) return inventoryRequirement(id, wanted);
    return Outcome::Fails;
}

bool named(const QV::XML* node, const char* name) { return node->getName().equals(name); }

// The section element's first child of that name; null when none.
std::unique_ptr<QV::XML> part(const QV::XML* section, const char* name) {
    return std::unique_ptr<QV::XML>(section->getChild(name));
}

}  // namespace

void SectionEntity::load(const QV::XML* e) {
    id = attributeOf(e, "id");
    element = keepElement(e);
}

bool checkRequirements(const QV::XML* element) {
    if (!element) return true;
    int32_t needed = 0;
    int32_t held = 0;
    int32_t count = element->getChildCount();
    for (int32_t i = 0; i < count; ++i) {
        std::unique_ptr<QV::XML> child(element->getChildAt(i));
        if (!child || !named(child.get(), "requirement")) continue;
        ++needed;
        Outcome outcome = evaluate(child.get());
        // Both kinds of failure make the result false; this one also leaves the requirements after
        // it unevaluated.
        if (outcome == Outcome::FailsCheck) return false;
        if (outcome == Outcome::Holds) ++held;
    }
    // With three requirements of which two hold, 2 == 3 gives false; with none, 0 == 0 gives true.
    return held == needed;
}

int32_t runSection(SectionEntity* section) {
    const QV::XML* e = section ? section->element.get() : nullptr;
    if (!e) return 1;
    std::unique_ptr<QV::XML> requirement = part(e, "requirement");
    if (!requirement) {
        int32_t r = evaluateActions(section, e, 0);
        if (r != 1) return r;
        // The node from part lives until this call returns and is deleted right after it.
        return evaluateActions(section, part(e, "passed").get(), 0);
    }
    if (!checkRequirements(e)) return evaluateActions(section, part(e, "failed").get(), 0);
    // Remains 2 when the section has only "requirement", "passed" and "failed" children, as the
    // loop then skips all of them.
    int32_t r = 2;
    bool ranOwnActions = false;
    int32_t count = e->getChildCount();
    for (int32_t i = 0; i < count; ++i) {
        std::unique_ptr<QV::XML> child(e->getChildAt(i));
        if (!child || named(child.get(), "failed") || named(child.get(), "passed") || named(child.get(), "requirement"))
            continue;
        if (named(child.get(), "lockHeldItem")) gameSession().keepHeldItem = true;
        // evaluateActions gets the whole section element, so one call at the first own action
        // covers the rest. The loop goes on only to find further "lockHeldItem" children, which it
        // reaches if that call returned 1.
        if (ranOwnActions) continue;
        ranOwnActions = true;
        r = evaluateActions(section, e, 0);
        if (r != 1) return r;
    }
    evaluateActions(section, part(e, "passed").get(), 0);
    return r;
}
