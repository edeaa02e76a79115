/*
 * Puts text on display clips at the spot marked by a placeholder child. The three text functions
 * share one path: place removes the clip's earlier text, hides the placeholder and measures its
 * box, the function styles a field, and finish attaches that field to the clip. Two of them take
 * the text and its style attributes from the string table, while the label takes its text as
 * given. Nothing is remembered here between calls; the name text_tag on the field is how the next
 * call finds the text to replace.
 */
#include "game/app/MarkerText.h"

#include <algorithm>
#include <cstdlib>

#include "engine/core/DebugLog.h"
#include "engine/core/DisplayListRenderer.h"
#include "engine/display/ChildLookup.h"
#include "engine/display/DeletionQueue.h"
#include "engine/display/DisplayObjectContainer.h"
#include "game/app/StringTable.h"

namespace {

// The fields made here carry this name and dropOldText searches by it, so a field named otherwise
// would stay on the clip beside its successor.
const char* const TAG = "text_tag";

// The text box the placeholder marks, in the clip's coordinates.
struct MarkerBox {
    float left = 0.0f;
    float top = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
};

// The placeholder is found by name alone: a clip named "door" needs a child named "door_marker".
QV::String markerName(const QV::DisplayObject* clip) {
    QV::String name = clip->name;
    name.append("_marker");
    return name;
}

// Takes the clip's old text away; the field about to be reused is only detached.
void dropOldText(QV::DisplayObjectContainer* clip, QV::TextField* keep) {
    // Detaching the child is what ends the loop, since the search would otherwise find the same
    // one again. It also clears several old texts in one go.
    while (QV::DisplayObject* old = clip->getChildByName(QV::String(TAG), true)) {
        old->removeFromParent();
        if (old != keep) QV::deleteLater(old);
    }
}

// The start of every text operation: the old text goes, the placeholder is
// hidden and disarmed and its box measured. Null when there is no placeholder.
QV::DisplayObjectContainer* place(QV::DisplayObject* clip, QV::TextField* keep, MarkerBox& box) {
    QV::DisplayObjectContainer* c = QV::containerOf(clip);
    if (!c) return nullptr;
    dropOldText(c, keep);
    const QV::String name = markerName(c);
    debugLog(name.c_str());
    QV::DisplayObject* marker = c->getChildByName(name, true);
    // The old text is already gone here, so a clip without its placeholder ends up with no text at
    // all.
    if (!marker) return nullptr;
    marker->setAlpha(0.0f);
    marker->setEnabled(false, false);
    QV::DisplayObjectContainer* inner = marker->asContainer();
    // A placeholder with nothing inside leaves width and height at 0, and the corner below then
    // falls on the placeholder's own position.
    if (QV::DisplayObject* first = inner ? inner->getChildAt(0) : nullptr) {
        // Measured from the art in the clip's space, not from the last frame
        // drawn: a clip just loaded has not been drawn, and one drawn scaled
        // would scale its text twice.
        const QV::Rect drawn = QV::measureDisplayObject(first, marker->localMatrix);
        box.width = drawn.width;
        box.height = drawn.height;
    }
    // The placeholder's position is the centre of the box, the field's is its corner: at x 200
    // with a width of 80, left is 160.
    box.left = marker->localMatrix.tx - box.width / 2.0f;
    box.top = marker->localMatrix.ty - box.height / 2.0f;
    return c;
}

// Sweeps the tag once more before adding, so the clip ends with this one text. The field is passed
// as the one to keep, so it is at most detached and not queued for deletion.
QV::TextField* finish(QV::DisplayObjectContainer* clip, QV::TextField* field) {
    dropOldText(clip, field);
    clip->addChild(field);
    return field;
}

// Callers make the field only after place has succeeded, so there is always a clip for finish to
// hand it to.
QV::TextField* plainField() {
    auto* field = new QV::TextField();
    field->border = false;
    field->background = false;
    return field;
}

// The size is fixed at 12; larger or smaller text comes from the scale on the field's matrix.
QV::TextStyle styleOf(const QV::String& font, const float colour[4]) {
    return QV::TextStyle(font, colour[0], colour[1], colour[2], colour[3], 12.0f);
}

const float WHITE[4] = {1.0f, 1.0f, 1.0f, 1.0f};
const float BLACK[4] = {0.0f, 0.0f, 0.0f, 1.0f};

// Text, size, name, place and no mouse, as every localised text gets them.
void fill(QV::TextField* field, const QV::String& id, const MarkerBox& box) {
    // Sets the position afresh from the box, so a reused field does not pile up the offsets of
    // earlier calls. Callers must therefore apply their offset after this.
    field->setText(getString(id));
    field->requestLayout();
    field->height = box.height;
    field->requestLayout();
    field->name = TAG;
    field->setPosition(box.left, box.top);
    field->width = box.width;
    field->requestLayout();
    field->setEnabled(false, false);
}

// An entry's style attributes; empty when not given.
struct Attributes {
    // The values stay unparsed so that a missing attribute differs from a given zero: an x of "0"
    // replaces the caller's offset, a missing x leaves it.
    explicit Attributes(const QV::String& id)
        : font(getStringAttribute(id, QV::String("font"))),
          color(getStringAttribute(id, QV::String("color"))),
          scale(getStringAttribute(id, QV::String("scale"))),
          border(getStringAttribute(id, QV::String("border"))),
          wrap(getStringAttribute(id, QV::String("wrap"))),
          align(getStringAttribute(id, QV::String("align"))),
          x(getStringAttribute(id, QV::String("x"))),
          y(getStringAttribute(id, QV::String("y"))) {}
    QV::String font, color, scale, border, wrap, align, x, y;
};

// Only the value is lowered, so the word to compare with must be given in lower case.
bool isWord(const QV::String& value, const char* word) { return value.toLowerCase().equals(word); }

// The decimal number the value starts with; 0 when none.
float number(const QV::String& value) { return std::strtof(value.c_str(), nullptr); }

// Every other word, a misspelt one included, means centred.
int32_t alignmentOf(const QV::String& value) {
    if (isWord(value, "left")) return QV::TEXT_ALIGN_LEFT;
    if (isWord(value, "right")) return QV::TEXT_ALIGN_RIGHT;
    return QV::TEXT_ALIGN_CENTER;
}

// Adds to the current position, so it must run once, after the corner is set: a left of 160 with
// an x of 5 gives 165.
void offset(QV::TextField* field, float x, float y) {
    field->setX(field->localMatrix.tx + x);
    field->setY(field->localMatrix.ty + y);
}

}  // namespace

// Repeats the steps of fill rather than calling it, because the text is literal and has no entry
// to look up.
QV::TextField* setMarkerLabel(QV::DisplayObject* clip, const QV::String& text) {
    MarkerBox box;
    QV::DisplayObjectContainer* c = place(clip, nullptr, box);
    if (!c) return nullptr;
    QV::TextField* field = plainField();
    field->setTextFormat(styleOf(QV::String("Main"), WHITE));
    field->alignment = QV::TEXT_ALIGN_CENTER;
    field->requestLayout();
    field->setColor(1.0f, 1.0f, 1.0f, 1.0f);
    field->setText(text);
    field->requestLayout();
    field->height = box.height;
    field->requestLayout();
    field->name = TAG;
    field->width = box.width;
    field->requestLayout();
    field->setPosition(box.left, box.top);
    field->alignment = QV::TEXT_ALIGN_CENTER;
    field->requestLayout();
    // The text never takes the clicks meant for the button.
    field->setEnabled(false, false);
    return finish(c, field);
}

// A reused field keeps its earlier font, colour, scale, border and wrapping wherever the entry is
// silent. Its text, box, position and alignment are set on every call.
void setMarkerText(QV::DisplayObject* clip, const QV::String& id, QV::TextField* reuse) {
    // A field already on its way out cannot be reused.
    if (reuse && QV::deletionQueue().contains(QV::Handle<QV::DisplayObject>(reuse))) reuse = nullptr;
    MarkerBox box;
    // Passing the field along keeps it out of the deletion queue when it is the clip's present
    // text.
    QV::DisplayObjectContainer* c = place(clip, reuse, box);
    if (!c) return;
    QV::TextField* field = reuse;
    if (!field) {
        field = plainField();
        field->setTextFormat(styleOf(QV::String("Main"), WHITE));
        field->alignment = QV::TEXT_ALIGN_CENTER;
        field->requestLayout();
        field->setPosition(box.left, box.top);
    }
    fill(field, id, box);

    const Attributes a(id);
    // The style carries white, so the entry's colour has to be applied after it.
    if (!a.font.isEmpty()) field->setTextFormat(styleOf(a.font, WHITE));
    if (!a.color.isEmpty()) {
        // Any word but "black" gives white here.
        const float* k = isWord(a.color, "black") ? BLACK : WHITE;
        field->setColor(k[0], k[1], k[2], k[3]);
    }
    if (!a.scale.isEmpty()) field->localMatrix.setScale(number(a.scale));
    if (!a.border.isEmpty()) field->border = isWord(a.border, "true");
    if (!a.wrap.isEmpty()) field->wordWrap = isWord(a.wrap, "true");
    field->requestLayout();
    field->alignment = a.align.isEmpty() ? QV::TEXT_ALIGN_CENTER : alignmentOf(a.align);
    field->requestLayout();
    offset(field, a.x.isEmpty() ? 0.0f : number(a.x), a.y.isEmpty() ? 0.0f : number(a.y));
    finish(c, field);
}

// The arguments serve as working values: each attribute present in the entry overwrites its
// argument, and the block near the end applies the outcome. With a scale of 1 passed in and "0.8"
// in the entry, 0.8 is applied.
QV::TextField* createMarkerText(QV::DisplayObject* clip, const QV::String& id, const QV::String& font, float xOffset,
                                float yOffset, bool wordWrap, const QV::String& alignment, float scale,
                                const float colour[4]) {
    MarkerBox box;
    QV::DisplayObjectContainer* c = place(clip, nullptr, box);
    if (!c) return nullptr;
    QV::TextField* field = plainField();
    fill(field, id, box);

    QV::String f = font;
    float k[4] = {colour[0], colour[1], colour[2], colour[3]};
    const Attributes a(id);
    if (!a.font.isEmpty()) {
        f = a.font;
        field->setTextFormat(styleOf(f, WHITE));
    }
    if (!a.color.isEmpty()) {
        // A word that is neither black nor white leaves the caller's colour in place, unlike in
        // setMarkerText.
        if (isWord(a.color, "black")) std::copy(BLACK, BLACK + 4, k);
        if (isWord(a.color, "white")) std::copy(WHITE, WHITE + 4, k);
        field->setColor(k[0], k[1], k[2], k[3]);
    }
    if (!a.scale.isEmpty()) {
        scale = number(a.scale);
        field->localMatrix.setScale(scale);
    }
    if (!a.border.isEmpty()) field->border = isWord(a.border, "true");
    if (!a.wrap.isEmpty()) {
        wordWrap = isWord(a.wrap, "true");
        field->wordWrap = wordWrap;
        field->requestLayout();
    }
    // The entry's alignment wins. The caller's word is compared exactly, case included, and an
    // unknown one leaves the new field's alignment untouched.
    if (!a.align.isEmpty()) {
        field->alignment = alignmentOf(a.align);
        field->requestLayout();
    } else if (alignment.equals("center") || alignment.equals("left") || alignment.equals("right")) {
        field->alignment = alignment.equals("center") ? QV::TEXT_ALIGN_CENTER
                           : alignment.equals("left") ? QV::TEXT_ALIGN_LEFT
                                                      : QV::TEXT_ALIGN_RIGHT;
        field->requestLayout();
    }
    // The entry's offset replaces the caller's and is not added to it: 10 from the caller and "4"
    // in the entry move the text by 4.
    if (!a.x.isEmpty()) xOffset = number(a.x);
    if (!a.y.isEmpty()) yOffset = number(a.y);

    // Built from the final font and colour, this replaces the white style that a font attribute
    // set above.
    field->setTextFormat(styleOf(f, k));
    field->localMatrix.setScale(scale);
    field->wordWrap = wordWrap;
    field->requestLayout();
    offset(field, xOffset, yOffset);
    return finish(c, field);
}

// Looks only at the container's direct children and changes nothing but the placeholder's alpha;
// existing texts stay.
void hideMarkers(QV::DisplayObject* container) {
    QV::DisplayObjectContainer* c = QV::containerOf(container);
    if (!c) return;
    const int32_t count = c->children.count();
    for (int32_t i = 0; i < count; ++i) {
        QV::DisplayObject* child = c->getChildAt(i);
        QV::DisplayObjectContainer* clip = QV::containerOf(child);
        if (!clip) continue;
        if (QV::DisplayObject* marker = clip->getChildByName(markerName(clip), true)) marker->setAlpha(0.0f);
    }
}
