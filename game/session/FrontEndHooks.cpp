/*
 * Keeps one copy of the hooks; installing replaces the whole set.
 */
#include "game/session/FrontEndHooks.h"

namespace {

FrontEndHooks installed;

}  // namespace

void installFrontEndHooks(const FrontEndHooks& hooks) { installed = hooks; }

const FrontEndHooks& frontEndHooks() { return installed; }
