#pragma once

#include <cstdint>

#include "engine/core/Handle.h"

class XMLEntity;

// What a script object took from the running game (input locks, a pending
// operation), remembered with the location visit it was taken in. A change
// of location sets the game's counts back to 0, so what was taken before it
// must not be given back afterwards: that would take the share of whatever
// the new location holds.
class VisitHold {
public:
    void take();
    // How many of the takes to give back now: all of them while the location
    // they were taken in is still the one shown, none after a change of
    // location. Forgets them either way.
    int32_t release();
    // Gives back one of the takes: 1 when it is to be given back now, 0 when
    // none is held or the location changed since (then all are forgotten).
    int32_t releaseOne();
    int32_t count() const { return taken; }

private:
    bool sameVisit() const;
    int32_t taken = 0;
    // The location shown at the first take; unset when there was none.
    QV::Handle<XMLEntity> visit;
};
