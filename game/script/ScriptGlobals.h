#pragma once

#include <cstdint>

// Program-wide values the scene scripts share with the cursor and the scene objects.

// Script delays still running (scheduled, neither fired nor cancelled with
// their scope); scene objects ignore clicks while it is above 0.
extern int32_t pendingDelays;

// One-shot: when set, the cursor's next check after a click with a held item
// leaves the held item alone (and clears the flag).
extern bool keepHeldItem;

// Raised by every message box shown; the cursor compares it to tell whether a
// click with a held item did anything.
extern int32_t messageShowCount;
