#include "engine/display/Tween.h"

namespace QV {

// The tween list does not exist yet, so no tween can target anything.
void killTweensOf(DisplayObject*) {}

}  // namespace QV
