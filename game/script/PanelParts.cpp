/*
 * Builds the text fields and black rectangles that panels are made of. Each function returns a new
 * object without a parent, which the caller must add to the display or delete.
 */
#include "game/script/PanelParts.h"

#include "engine/display/Graphics.h"
#include "engine/display/Sprite.h"
#include "engine/display/TextField.h"
#include "engine/display/TextStyle.h"

namespace {
constexpr float kTextSize = 12.0f;
}

QV::TextField* makePanelText(const PanelTextStyle& style, const QV::String& text) {
    auto* field = new QV::TextField();
    field->border = false;
    field->background = false;
    field->wordWrap = style.wrap;
    field->autoSize = true;
    field->width = style.width;
    field->alignment = style.alignment;
    field->setTextFormat(QV::TextStyle("Main", style.red, style.green, style.blue, 1.0f, kTextSize));
    field->setText(text);
    return field;
}

// x and y offset the drawing inside the sprite; the sprite's own position is not touched.
QV::Sprite* makeBlackRect(float x, float y, float width, float height, float fillAlpha) {
    auto* sprite = new QV::Sprite();
    sprite->graphics->beginFill(0.0f, 0.0f, 0.0f, 1.0f, fillAlpha);
    sprite->graphics->drawRect(x, y, width, height);
    return sprite;
}
