#pragma once

#include "engine/core/String.h"

namespace QV {
class DisplayObject;
}

// Loads an art file (".qvf") or an image as a display object; null when it
// cannot: the game session's `artLoader`, the image loader (`loadArtFile`)
// unless a test has put its own in.
using ArtLoader = QV::DisplayObject* (*)(const QV::String& path);

// The file through the image loader (`QV::loadBitmap`).
QV::DisplayObject* loadArtFile(const QV::String& path);

// The file's display object, or null after logging "Unable to load art: " and the path.
QV::DisplayObject* loadArt(const QV::String& path);

// The system's message box, with a text and a caption: the location's
// missing art or script: the game session's `messageBoxShower`, written to
// the log unless a test has put its own in.
using MessageBoxShower = void (*)(const QV::String& text, const QV::String& caption);
void showMessageBox(const QV::String& text, const QV::String& caption);
