#pragma once

#include "engine/core/String.h"

// Runs after `setVariable` has stored the value and updated the tasks: the
// story's switch variables (shakes, journal pages, the end-of-story saves,
// the phone call that ends a puzzle) react here.
void runVariableTriggers(const QV::String& name, const QV::String& value);
