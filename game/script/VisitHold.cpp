#include "game/script/VisitHold.h"

#include "game/session/Game.h"
#include "game/session/Screen.h"

namespace {

XMLEntity* shownLocation() { return currentScreen ? currentScreen->entityPart() : nullptr; }

}  // namespace

void VisitHold::take() {
    if (taken++ == 0) visit = shownLocation();
}

int32_t VisitHold::release() {
    int32_t count = taken;
    bool sameVisit =
        visit.isSet() ? visit.get() != nullptr && visit.get() == shownLocation() : shownLocation() == nullptr;
    taken = 0;
    visit.release();
    return sameVisit ? count : 0;
}
