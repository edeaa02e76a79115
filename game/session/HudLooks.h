#pragma once

namespace QV {
class DisplayObject;
}  // namespace QV

// The looks the HUD's parts give the art they show. `hide` and `setOpacity`
// do nothing for a part the art lacks (null).
void hide(QV::DisplayObject* object);
void setOpacity(QV::DisplayObject* object, float alpha);
void setColour(QV::DisplayObject* object, float r, float g, float b, float a);
