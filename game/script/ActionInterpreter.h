#pragma once

#include <cstdint>

#include "engine/display/XML.h"

class XMLEntity;

// Runs the element children of `element`, from index `start`, as actions in
// the scope of the entity: each child's name is the action, its attributes
// the arguments, and actions that address other elements find them from the
// scope upward. Answers 1 when the list ran to its end, stopped at a delay,
// or the scope was gone at the start (or the element is null); 0 when the run
// was suspended: by a portal, by a section that answered 0, or because the
// scope went away during an action.
int32_t evaluateActions(XMLEntity* scope, const QV::XML* element, int32_t start);
