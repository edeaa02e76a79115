#pragma once

namespace QV {
class DisplayObject;
}  // namespace QV

// The opacity the HUD's parts give the art they show; nothing for a part
// the art lacks (null).
void setOpacity(QV::DisplayObject* object, float alpha);
