/*
 * Writes alpha as given, without clamping it to a range.
 */
#include "game/session/HudLooks.h"

#include "engine/display/DisplayObject.h"

void setOpacity(QV::DisplayObject* object, float alpha) {
    if (object) object->alpha = alpha;
}
