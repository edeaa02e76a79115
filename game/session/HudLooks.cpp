#include "game/session/HudLooks.h"

#include "engine/display/DisplayObject.h"

void hide(QV::DisplayObject* object) {
    if (object) object->visible = 0;
}

void setOpacity(QV::DisplayObject* object, float alpha) {
    if (object) object->alpha = alpha;
}

void setColour(QV::DisplayObject* object, float r, float g, float b, float a) {
    object->colorMultiplier[0] = r;
    object->colorMultiplier[1] = g;
    object->colorMultiplier[2] = b;
    object->colorMultiplier[3] = a;
}
