#pragma once

#include <cstdint>
#include <memory>

#include "engine/display/XML.h"

class XMLEntity;

// A running "delay": its element, whose children run when it ends.
struct DelayRecord {
    std::unique_ptr<QV::XML> element;
    int32_t childCount = 0;
};

// `pendingDelays` is the number of delays scheduled and neither fired nor cancelled.

// The "delay" action: counts the delay as running and pending, locks the
// game's input when asked, and schedules the end of the delay.
void startDelay(XMLEntity* scope, const QV::XML* action);

// A delayed call owned by the scope, so that destroying the scope cancels it
// (the record goes with it). Starts at the engine clock's now, which stands
// still while the clock is paused.
void scheduleDelay(XMLEntity* scope, uint32_t milliseconds, std::unique_ptr<DelayRecord> record);

// Forgets the delays of a scope that is going; `pendingDelays` then counts
// only the delays still scheduled.
void cancelDelaysOf(const XMLEntity* scope);

// The end of a delay: its children run in the scope, then what the delay
// raised (running delays, pending operations, the input lock) is released
// and the autosave is pushed 3 s ahead.
void onDelayDone(XMLEntity* scope, DelayRecord* record);
