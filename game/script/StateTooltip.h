#pragma once

#include "engine/core/String.h"

namespace QV {
class DisplayObject;
}

// The one place where scene-object states reach the tooltip layer: a "nav"
// tooltip with a string-table key on the object's clip.
void showStateTooltip(QV::DisplayObject* target, const QV::String& textKey);
void removeStateTooltip(QV::DisplayObject* target);
