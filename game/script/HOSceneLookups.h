#pragma once

#include <cstdint>

#include "engine/core/String.h"
#include "engine/display/DisplayObjectContainer.h"
#include "engine/display/Sprite.h"

// Finding a hidden-object level's parts in its scene by the names the art gives them.
namespace ho {

// The object that X + "_full" stands for, hiding the "_full" object; null when
// the name is no "_full" name or nothing answers to it.
QV::DisplayObject* findFullCounterpart(QV::DisplayObject* object, QV::DisplayObjectContainer* container);
// A sprite whose timeline opens to an "exposed" frame past the first.
QV::Sprite* openableContainer(QV::DisplayObject* object);
uint32_t exposedFrameOf(QV::Sprite* s);

}  // namespace ho
