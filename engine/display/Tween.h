#pragma once

namespace QV {

class DisplayObject;

// Removes and frees every tween whose target is the object; no callback runs.
// Every display object calls it first when it is destroyed.
void killTweensOf(DisplayObject* object);

}  // namespace QV
