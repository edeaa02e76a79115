#pragma once

namespace QV {
class Sprite;
}

// Moves the sprite's timeline to the label and stops or plays there; nothing
// for a null sprite or one without a timeline.
void gotoLabel(QV::Sprite* sprite, const char* label, bool play);
// The sprite's timeline is on the label.
bool atLabel(QV::Sprite* sprite, const char* label);
