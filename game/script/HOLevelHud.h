#pragma once

#include <cstdint>

class CustomInventory;
namespace QV {
class DisplayObject;
}

// The HUD's side of a hidden-object level: its list mode and the events the
// HUD hears from the level.
namespace ho {

void dispatchOn(QV::DisplayObject* target, int32_t type);
// The item list in place of the inventory bar, announced and built.
void openListMode(CustomInventory* h);
// The inventory bar back, announced, the list box gone.
void closeListMode(CustomInventory* h);

}  // namespace ho
