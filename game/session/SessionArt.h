#pragma once

#include "engine/core/String.h"

namespace QV {
class DisplayObject;
}

// Loads an art file (".qvf") or an image as a display object; null when it
// cannot. The program's image loader (`loadArtFile`) from start-up on.
using ArtLoader = QV::DisplayObject* (*)(const QV::String& path);
extern ArtLoader artLoader;

// The file through the image loader (`QV::loadBitmap`).
QV::DisplayObject* loadArtFile(const QV::String& path);

// The file's display object, or null after logging "Unable to load art: " and the path.
QV::DisplayObject* loadArt(const QV::String& path);

// The system's message box, with a text and a caption: the location's
// missing art or script. Written to the log unless replaced.
using MessageBoxShower = void (*)(const QV::String& text, const QV::String& caption);
extern MessageBoxShower messageBoxShower;
void showMessageBox(const QV::String& text, const QV::String& caption);
