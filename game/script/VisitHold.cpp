/*
 * Counts takes against the location shown at the first one; both release paths give back nothing
 * once another location is shown, and a remembered location that has since been deleted counts as
 * changed too.
 */
#include "game/script/VisitHold.h"

#include "game/session/Game.h"
#include "game/session/Screen.h"

namespace {

XMLEntity* shownLocation() { return currentScreen ? currentScreen->entityPart() : nullptr; }

}  // namespace

void VisitHold::take() {
    if (taken++ == 0) visit = shownLocation();
}

bool VisitHold::sameVisit() const {
    return visit.isSet() ? visit.get() != nullptr && visit.get() == shownLocation() : shownLocation() == nullptr;
}

int32_t VisitHold::release() {
    int32_t count = sameVisit() ? taken : 0;
    taken = 0;
    visit.release();
    return count;
}

int32_t VisitHold::releaseOne() {
    if (taken <= 1 || !sameVisit()) return release() > 0 ? 1 : 0;
    --taken;
    return 1;
}
