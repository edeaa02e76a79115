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
    int32_t count = taken;
    bool same = sameVisit();
    taken = 0;
    visit.release();
    return same ? count : 0;
}

bool VisitHold::releaseOne() {
    if (taken == 0) return false;
    bool same = sameVisit();
    if (--taken == 0) visit.release();
    return same;
}
