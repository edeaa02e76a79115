#pragma once

#include "engine/core/String.h"

namespace QV {

class DisplayObject;
class DisplayObjectContainer;
class Sprite;
class Timeline;

// Lookups on the parts of loaded art; each answers null for a null object,
// a missing child or a part of another kind.

// The object as a container.
DisplayObjectContainer* containerOf(DisplayObject* object);
// A sprite's timeline.
Timeline* timelineOf(DisplayObject* object);
// The child of that exact name.
DisplayObject* childOf(DisplayObject* parent, const String& name);
// The same, when it is a container or a sprite.
DisplayObjectContainer* childContainer(DisplayObject* parent, const String& name);
Sprite* childSprite(DisplayObject* parent, const String& name);

}  // namespace QV
