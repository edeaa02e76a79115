#include "game/session/Tasks.h"

#include "game/app/GameState.h"

namespace {

void deleteElements(QV::Array<QV::XML*>& list) {
    for (QV::XML* element : list) delete element;
    list.clear();
}

// An empty value asks for the test to be true; otherwise only "true" does.
bool expectedTruth(const QV::String& value) { return value.isEmpty() || value.equals("true"); }

bool holds(const QV::XML* condition) {
    QV::String type = condition->getAttribute("type");
    QV::String name = condition->getAttribute("name");
    QV::String value = condition->getAttribute("value");
    if (type.equals("session")) return getVariable(name) == (value.isEmpty() ? QV::String("true") : value);
    bool result;
    if (type.equals("task"))
        result = isGoalRemoved(name);
    else if (type.equals("completeBlock"))
        result = isBlockComplete(name);
    else if (type.equals("startBlock"))
        result = isBlockStarted(name);
    else if (type.equals("addItem"))
        result = hasInventoryItem(name);
    else if (type.equals("usedItem"))
        result = isItemUsed(name);
    else if (type.equals("screen"))
        result = hasScreenState(name);
    else
        return true;
    return result == expectedTruth(value);
}

bool conditionsHold(const QV::XML* task, const char* kind) {
    QV::Array<QV::XML*> conditions = task->getChildrenByName(kind);
    bool all = Tasks::checkConditions(conditions);
    deleteElements(conditions);
    return all;
}

}  // namespace

void Tasks::load() { document.reset(QV::XML::load("data/xml/tasks.xml")); }

bool Tasks::checkConditions(const QV::Array<QV::XML*>& conditions) {
    for (const QV::XML* condition : conditions)
        if (condition && !holds(condition)) return false;
    return true;
}

void Tasks::update() {
    if (!document) return;
    // The document may be replaced by what a goal change sets off; the pass
    // works on its own wrappers of the tasks, which keep the tree alive. They
    // are taken in one walk: asking for each by index would walk from the first.
    QV::Array<QV::XML*> tasks = document->getChildren();
    for (QV::XML* task : tasks) {
        QV::String id = task->getAttribute("value");
        if (isGoalRemoved(id)) continue;
        if (hasGoal(id)) {
            if (conditionsHold(task, "complete")) removeGoal(id);
        } else if (conditionsHold(task, "trigger")) {
            addGoal(task);
        }
    }
    deleteElements(tasks);
}
