#pragma once

#include "engine/core/String.h"

namespace QV {
class DisplayObject;
}

// The one place where scene-object states reach the tooltip layer: a "nav"
// tooltip with a string-table key on the object's clip. Until the tooltip
// layer is part of the program both do nothing; the states keep their text
// (`ObjectStateEntity::tooltipText`), so nothing else changes when it comes.
void showStateTooltip(QV::DisplayObject* target, const QV::String& textKey);
void removeStateTooltip(QV::DisplayObject* target);
