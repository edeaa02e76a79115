#pragma once

#include <cstdint>

#include "engine/core/Handle.h"

namespace QV {
class DisplayObjectContainer;
}  // namespace QV
class NewInventory;

// The three bars that take turns in the HUD's strip (inventory, hidden-object
// list, puzzle) and the strip's slide in and out. A switch asked for while a
// found item is announced waits: the last one asked for is made when the
// announcement ends.
class InventoryBars : public QV::HandleSupported {
public:
    explicit InventoryBars(NewInventory& hud);
    ~InventoryBars() override;

    // Moves the hidden bars below the visible area once the art has been drawn.
    void placeHiddenBarsLater();

    // Send event 12000 or 12001, then move the art in or out over 0.5 s.
    void slideIn();
    void slideOut();

    // Each hides the other bars, brings its own in and sends its event
    // (12002, 12003, 12004).
    void showInventoryBar();
    void showHOListBar();
    void showPuzzleBar();

    // An announcement starts: a switch asked for before it is not made.
    void forgetAskedSwitch();
    // The announcement has ended: the last switch asked for meanwhile is made.
    void makeAskedSwitch();

private:
    // While a found item is announced the switch is kept as the last one asked for.
    bool waitsForAnnouncement(void (InventoryBars::*asked)());
    void placeHiddenBars(int32_t);
    void bringInBar(QV::DisplayObjectContainer* bar);

    NewInventory& hud;
    // The bar switch asked for during the announcement, made at its end.
    void (InventoryBars::*barAskedFor)() = nullptr;
};
