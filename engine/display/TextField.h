#pragma once

#include <cstdint>

#include "engine/core/Array.h"
#include "engine/core/String.h"
#include "engine/display/DisplayObject.h"
#include "engine/display/TextStyle.h"

namespace QV {

struct KeyEvent;

// What an editable field accepts from the keyboard.
constexpr int32_t TEXT_FILTER_ANY = 0;
constexpr int32_t TEXT_FILTER_DIGITS = 1;
constexpr int32_t TEXT_FILTER_LETTERS_DIGITS = 2;
constexpr int32_t TEXT_FILTER_LETTERS = 3;

constexpr int32_t TEXT_ALIGN_LEFT = 0;
constexpr int32_t TEXT_ALIGN_CENTER = 1;
constexpr int32_t TEXT_ALIGN_RIGHT = 2;

// A rectangle of text drawn with a bitmap font. The field holds no glyphs:
// the text renderer (textFieldManager) lays it out on request and draws it.
// After writing a field that changes the glyphs (size, flags, alignment,
// spacing, filter), call requestLayout; colours and visible characters need none.
class TextField : public DisplayObject {
public:
    TextField();
    ~TextField() override;

    float getWidth() override { return width; }
    float getHeight() override { return height; }
    bool isPointerTarget() const override { return true; }
    TextField* asTextField() override { return this; }
    int32_t getVisibleCharacters() const override { return visibleCharacters; }
    void setVisibleCharacters(int32_t count) override { visibleCharacters = count; }
    int32_t getCharacterCount() const override { return text.length(); }

    void setText(String value);
    String getText() const { return text; }
    // One style, a copy of the given one.
    void setTextFormat(const TextStyle& style);
    // Every style; read when drawing, so no layout.
    void setColor(float red, float green, float blue, float alpha);
    // Cuts a longer text to its first count characters.
    void setMaxLength(int32_t count);
    // Makes the field take typed characters from the stage.
    void enableInput();
    void onKeyInput(KeyEvent* event);
    // Asks the text renderer, when there is one, to lay the field out again.
    void requestLayout();
    bool isEditable() const { return inputEnabled == 1; }

    float width = 100.0f;
    float height = 100.0f;
    bool border = false;
    bool background = false;
    // The character count typing may reach; 0: no limit.
    int32_t maxLength = 0;
    // Wrap at the width; an editable field also takes Enter.
    bool wordWrap = false;
    // Each layout sets the size from the laid-out text.
    bool autoSize = false;
    float borderColor[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    float backgroundColor[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    String text{""};
    // Glyphs drawn; -1: all.
    int32_t visibleCharacters = -1;
    // Only the first style is used, for the font and the text colour.
    Array<TextStyle> styles;
    // Extra distance between lines.
    float lineSpacing = 0.0f;
    int32_t filter = TEXT_FILTER_ANY;
    int32_t alignment = TEXT_ALIGN_LEFT;
    int32_t inputEnabled = 0;
};

}  // namespace QV
