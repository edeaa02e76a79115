#pragma once

#include <cstdint>
#include <cstdio>

#include "engine/core/ImageSource.h"

namespace QV {

class DisplayObject;

// What a load of a ".qvf" file holds while it reads: the open file and the
// format version. Owned by the caller.
struct LibraryLoadContext {
    ImageSource stream;
    float version = 0.0f;
};

// Reads a ".qvf" art file into a new library and answers the instance of its
// symbol "content", or null. A file that cannot be opened, has the wrong
// signature, ends early, holds a count, size or offset that does not fit the
// file, or whose symbols contain themselves is logged and refused; the
// library it made is freed by the next purge, as is one without "content".
DisplayObject* loadLibraryFile(const char* path, LibraryLoadContext* context);

// The "qvf" entry of the image loaders: the file's "content" instance. The
// offset and size are not used; a library is always a whole file.
DisplayObject* loadQvfAsBitmap(const char* path, int32_t offset, int32_t size);

// Where the reader traces the fill of every shape path it reads; standard
// output at start, null for nowhere.
void setLibraryTrace(std::FILE* stream);

}  // namespace QV
