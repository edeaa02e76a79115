#pragma once

#include "tests/fuzz/MemoryFiles.h"

namespace QV {
class DisplayObject;
}

namespace QV::fuzz {

// The engine as the readers meet it: files served from memory, the image
// loader set up, a render device with no window, the log silent. Made on
// first use; every call makes the memory files the file manager again, so
// targets can share a process.
MemoryFiles& fuzzEngine();

// A frame's worth of use of a loaded object: updated, and a bitmap asked for
// a pixel (which decodes what was left to decode lazily).
void exercise(DisplayObject* object);

// Deletes the object as a frame would and purges what the deletions leave
// unused (libraries, images).
void purge(DisplayObject* object);

}  // namespace QV::fuzz
