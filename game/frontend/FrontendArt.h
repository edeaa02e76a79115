#pragma once

#include "engine/core/String.h"
#include "engine/display/DisplayObjectContainer.h"
#include "engine/display/Sprite.h"

// Pieces the front-end screens share: full-screen layers, the button sounds,
// dimmed buttons and the plain panels shown when an art file is missing.

// A sprite whose drawing fills the rectangle with an opaque colour.
QV::Sprite* filledSprite(float r, float g, float b, float x, float y, float width, float height);
// The same over the whole screen, at this alpha.
QV::Sprite* screenLayer(float alpha);

// The art file's clip; null, with the line logged, when it has none.
QV::DisplayObjectContainer* loadArtClip(const char* path, const char* missingLine);

// The front end's button sounds, played in the effects group "GUI".
inline constexpr const char* menuClickSound = "data//audio//SFX//GUI//sfx_menu_click.ogg";
inline constexpr const char* menuSelectSound = "data//audio//SFX//GUI//sfx_menu_select.ogg";
// The menu's music, played looping in the music group "MENU".
inline constexpr const char* menuMusic = "data//audio//Music//MUS_Searching.ogg";

// Unavailable buttons are drawn grey, available ones in their own colours.
void setDimmed(QV::DisplayObject* object, bool dimmed);

// Parts of the plain panels shown when an art file is missing: a text
// placeholder "<clip>_marker" whose first child gives the text box, a clip
// holding one, and a button with its "over" child and its placeholder.
QV::DisplayObject* textPlaceholder(const char* clipName, float width, float height);
QV::DisplayObjectContainer* textClip(const char* clipName, float x, float y, float width, float height);
QV::Sprite* builtInButton(const char* buttonName, float x, float y);
