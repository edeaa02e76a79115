#pragma once

#include <cstdint>

namespace QV {

class DisplayObject;

// Decodes the image at (offset, size) of a file (0, 0: the whole file) and
// answers a new display object showing it, or null.
using ImageLoaderFunction = DisplayObject* (*)(const char* path, int32_t offset, int32_t size);

// The loaders by file type. A type is known by the last three characters of a
// name, compared exactly: "png" finds the PNG loader, "PNG" or "jpeg" none.

// The key of a name: from its last three characters c0, c1, c2 as signed
// bytes, ((c0 * 257) + c1) * 257 + c2. False for a name shorter than three.
bool imageExtensionKey(const char* name, int32_t* key);
// Registers (or replaces) the loader of a three-character extension.
void registerImageLoader(const char* extension, ImageLoaderFunction loader);
// The loader for a name's extension, or null.
ImageLoaderFunction findImageLoader(const char* name);

}  // namespace QV
