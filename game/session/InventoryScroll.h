#pragma once

#include <cstdint>

#include "engine/core/Handle.h"
#include "engine/display/ListenerRegistration.h"

namespace QV {
struct Event;
}  // namespace QV
class NewInventory;

// The view of the inventory bar's strip, seven slots wide, moved one slot at
// a time by the bar's left and right buttons. Each end's button gets its
// disabled look from `updateButtons`, its enabled look from scrolling.
class InventoryScroll : public QV::HandleSupported {
public:
    static constexpr float kSeconds = 0.5f;

    explicit InventoryScroll(NewInventory& hud);

    // Wires the inventory bar's buttons; the left one starts disabled.
    void wireButtons();

    void scrollLeft();
    void scrollRight(bool noFade);
    void scrollBy(int32_t n);
    void updateButtons();
    // A slot was added: one past the view can be scrolled to.
    void noteSlotAdded();
    // Back to the first slot at once, for an emptied strip.
    void rewind();

    // The first visible slot, and the strip's x once its scroll has ended.
    int32_t firstVisible() const { return scrollIndex; }
    float targetX() const { return stripX; }

private:
    void moveStrip();
    void onScrollDone();
    void onScrollButtonClick(QV::Event* event);
    void onScrollButtonOver(QV::Event* event);
    void onScrollButtonOut(QV::Event* event);
    void onScrollButtonPress(QV::Event* event);
    void onScrollButtonRelease(QV::Event* event);

    NewInventory& hud;
    int32_t scrollIndex = 0;
    float stripX = 0.0f;
    QV::ListenerRegistration listening;
};
