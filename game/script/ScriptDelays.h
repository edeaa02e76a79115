#pragma once

#include <cstdint>
#include <memory>

#include "engine/display/XML.h"
#include "game/session/GameHold.h"

class XMLEntity;

// A running "delay": its element, whose children run when it ends, and what
// it holds of the game (a running script, the input lock when asked).
struct DelayRecord {
    std::unique_ptr<QV::XML> element;
    int32_t childCount = 0;
    GameHold running;
    GameHold inputLock;
};

// `pendingDelays` is the number of delays scheduled and neither fired nor cancelled.

// The "delay" action: holds a running script of the game, and its input when
// asked, and schedules the end of the delay.
void startDelay(XMLEntity* scope, const QV::XML* action);

// A delayed call of the script that started it: only destroying the scope
// cancels it (the record and its holds go with it); clearing the scope's own
// delayed calls does not. Starts at the engine clock's now, which stands
// still while the clock is paused.
void scheduleDelay(XMLEntity* scope, uint32_t milliseconds, std::unique_ptr<DelayRecord> record);

// Forgets the delays of a scope that is going; `pendingDelays` then counts
// only the delays still scheduled.
void cancelDelaysOf(const XMLEntity* scope);

// The end of a delay: its children run in the scope, then its holds are
// given back (nothing of a visit that has ended meanwhile) and the autosave
// is pushed 3 s ahead.
void onDelayDone(XMLEntity* scope, DelayRecord* record);
