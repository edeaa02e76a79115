#pragma once

#include "engine/core/Array.h"
#include "engine/core/String.h"
#include "engine/display/DisplayObjectContainer.h"

// The program-wide achievement panel: made at start-up, placed at y 200 and
// deleted at shutdown. It holds its records but shows nothing yet.
class Achievement : public QV::DisplayObjectContainer {
public:
    QV::Array<QV::String> texts;
    QV::DisplayObject* shown = nullptr;
    bool active = false;
};
