#pragma once

#include <cstdint>

#include "engine/core/String.h"

namespace QV {
class DisplayObject;
class DisplayObjectContainer;
class Sprite;
class TextField;
}  // namespace QV

// Pieces the dialogue and speech panels are built from.

// A borderless text field in the font "Main", size 12, with a fitted height.
struct PanelTextStyle {
    float width = 100.0f;
    bool wrap = true;
    int32_t alignment = 0;
    float red = 1.0f, green = 1.0f, blue = 1.0f;
};
QV::TextField* makePanelText(const PanelTextStyle& style, const QV::String& text);

// A black rectangle whose fill has the alpha given.
QV::Sprite* makeBlackRect(float x, float y, float width, float height, float fillAlpha);
