#pragma once

#include "engine/display/Callback.h"

namespace QV {
class DisplayObject;
}

class XMLEntity;

// A tween's completion call into an entity, made through a handle: the
// entity may be gone (its location unloaded) before the tween on the target
// ends, and then the call does nothing. A completion whose target died with
// its tweens never comes and is dropped at the next one made.
QV::Callback<> entityCompletion(XMLEntity* entity, QV::DisplayObject* target, void (*done)(XMLEntity*));
