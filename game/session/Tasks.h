#pragma once

#include <memory>

#include "engine/core/Handle.h"
#include "engine/display/XML.h"

// The player's objectives, declared in "data/xml/tasks.xml": a task becomes a
// goal of the game state when its "trigger" conditions hold and is completed
// (its goal marked removed) when its "complete" conditions hold. The states
// themselves live in the game state; this object only holds the parsed file.
class Tasks : public QV::HandleSupported {
public:
    // (Re)reads the task file; a missing or unparsable file leaves no tasks.
    void load();
    // One pass over the tasks in file order; each moves at most one step.
    void update();
    // Whether every condition element of the list holds, tested in order.
    static bool checkConditions(const QV::Array<QV::XML*>& conditions);

    std::unique_ptr<QV::XML> document;
};
