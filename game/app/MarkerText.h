#pragma once

#include "engine/core/String.h"
#include "engine/display/DisplayObject.h"
#include "engine/display/TextField.h"

// Texts on artists' clips. A clip N holds an invisible placeholder "N_marker"
// centred on where the text goes; the placeholder's first child gives the
// text box's size. The text goes into the clip as its child "text_tag",
// localised from the string table and styled by the attributes the
// translators set on the string's entry (font, color, scale, border, wrap,
// align, x, y). A clip or placeholder that is missing gets no text (null).

// A literal text in the default style: "Main", white, centred.
QV::TextField* setMarkerLabel(QV::DisplayObject* clip, const QV::String& text);
// A localised text. A given field is used instead of a new one.
void setMarkerText(QV::DisplayObject* clip, const QV::String& id, QV::TextField* reuse);
// A localised text in the caller's style, which the entry's attributes
// override. The alignment is "center", "left" or "right"; colour is red,
// green, blue, alpha.
QV::TextField* createMarkerText(QV::DisplayObject* clip, const QV::String& id, const QV::String& font, float xOffset,
                                float yOffset, bool wordWrap, const QV::String& alignment, float scale,
                                const float colour[4]);
// Makes the placeholder of every clip in the container invisible.
void hideMarkers(QV::DisplayObject* container);
