#include "game/app/VariableTriggers.h"

// No switch is wired in yet: every name is a plain variable.
void runVariableTriggers(const QV::String&, const QV::String&) {}
