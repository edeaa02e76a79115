#pragma once

#include <cstdint>

#include "engine/core/Array.h"

class WindowEntity;

// What code outside the scripts asks of the current location's script. Each
// starts from the current location's "block" entities; without a location
// it logs "ERROR: Screen inactive." and does nothing.

// Runs the first section, in block order (started or not), whose id is
// "Section " followed by n, or reads as the number n (an id that is no number
// reads as 0).
void runSectionByNumber(int32_t n);

// The open windows of the started blocks, in order; a window in reach of two
// started blocks is listed twice.
QV::Array<WindowEntity*> getActiveWindows();

// Around the found-item popup: the windows of the started blocks fade out
// for it and back in after it.
void hideActiveWindows();
void showActiveWindows();

// Asks the windows of the started blocks to close; closed ones ignore it.
void closeActiveWindows();
