/*
 * Holds a rectangle of text and turns key events into edits of it. Setting the text or format, and
 * typing, end in requestLayout, which hands the field to the text renderer when one is installed.
 * Keys arrive from the stage once enableInput has subscribed the field; the destructor cuts the
 * ties to both renderer and stage.
 */
#include "engine/display/TextField.h"

#include "engine/core/EngineServices.h"
#include "engine/display/DisplayObjectContainer.h"
#include "engine/display/Event.h"
#include "engine/display/Manager_TextField.h"
#include "engine/display/Stage.h"

namespace QV {

namespace {

constexpr int32_t kEnter = 13;
constexpr int32_t kBackspace = 8;

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Whether a one-character text passes the field's filter.
bool accepts(int32_t filter, const String& character) {
    if (filter == TEXT_FILTER_ANY) return true;
    // A character stored in more than one byte is refused unless the filter is TEXT_FILTER_ANY.
    if (character.byteLength() != 1) return false;
    const char c = character.c_str()[0];
    switch (filter) {
        case TEXT_FILTER_DIGITS:
            return isDigit(c);
        case TEXT_FILTER_LETTERS_DIGITS:
            return isDigit(c) || isLetter(c);
        case TEXT_FILTER_LETTERS:
            return isLetter(c);
        default:
            return true;
    }
}

}  // namespace

TextField::TextField() {
    styles.push(TextStyle());
    if (services().textFieldManager) services().textFieldManager->addTextField(this);
}

TextField::~TextField() {
    if (services().textFieldManager) services().textFieldManager->removeLayout(this);
    if (DisplayObjectContainer* stage = stageObject())
        stage->removeEventListener(EVENT_TEXT_INPUT, this, &TextField::onKeyInput);
}

void TextField::requestLayout() {
    if (services().textFieldManager) services().textFieldManager->layout(this);
}

void TextField::setText(String value) {
    text = static_cast<String&&>(value);
    requestLayout();
}

void TextField::setTextFormat(const TextStyle& style) {
    styles.clear();
    styles.push(style);
    requestLayout();
}

void TextField::setColor(float red, float green, float blue, float alpha) {
    for (TextStyle& style : styles) {
        style.red = red;
        style.green = green;
        style.blue = blue;
        style.alpha = alpha;
    }
}

void TextField::setMaxLength(int32_t count) {
    maxLength = count;
    // 0 means no limit, so it cuts nothing.
    if (count > 0 && text.length() > count) text = text.substring(0, count);
}

void TextField::enableInput() {
    inputEnabled = 1;
    requestLayout();
    if (DisplayObjectContainer* stage = stageObject())
        stage->addEventListener(EVENT_TEXT_INPUT, this, &TextField::onKeyInput);
}

void TextField::onKeyInput(KeyEvent* event) {
    if (!event) return;
    // Listeners on the field hear the key before it changes the text, even a key the checks below
    // refuse.
    dispatchEvent(event);
    if (event->keyCode == kEnter && !wordWrap) return;
    // Handled ahead of the filter and the length limit, so a full field can still be shortened.
    if (event->keyCode == kBackspace) {
        const int32_t count = text.length();
        if (count > 0) text = text.substring(0, count - 1);
        requestLayout();
        return;
    }
    if (event->text.length() != 1 || !accepts(filter, event->text)) return;
    // With maxLength 5, a character typed at length 4 is taken and one typed at length 5 is
    // dropped.
    if (maxLength != 0 && text.length() >= maxLength) return;
    text.append(event->text);
    requestLayout();
}

}  // namespace QV
