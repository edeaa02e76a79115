#pragma once

#include <cstdint>

#include "engine/core/Array.h"
#include "engine/core/Handle.h"
#include "engine/core/String.h"
#include "engine/display/SymbolLibrary.h"

namespace QV {

class DisplayObject;
class Library;
class Timeline;

// One symbol of a library, owned by it.
class LibraryItem {
public:
    static constexpr int32_t KIND_SPRITE = 0;
    static constexpr int32_t KIND_BITMAP = 1;

    LibraryItem(const String& name, int32_t kind) : name(name), kind(kind) {}
    virtual ~LibraryItem() = default;
    LibraryItem(const LibraryItem&) = delete;
    LibraryItem& operator=(const LibraryItem&) = delete;

    virtual void attachLibrary(Library* owner);

    // Matched byte for byte.
    String name;
    int32_t kind;
    Handle<Library> library;
};

// A sprite symbol: the master timeline its instances play clones of.
class LibrarySpriteItem : public LibraryItem {
public:
    // Takes ownership of the master.
    LibrarySpriteItem(const String& name, Timeline* master);
    ~LibrarySpriteItem() override;

    // The item's and the master timeline's library.
    void attachLibrary(Library* owner) override;

    // Never filled.
    String className{""};
    Handle<Timeline> timeline;
};

// A bitmap symbol: a rectangle of an image stored inside a file.
class LibraryBitmapItem : public LibraryItem {
public:
    explicit LibraryBitmapItem(const String& name) : LibraryItem(name, KIND_BITMAP) {}

    // Its extension picks the decoder.
    String textureName{""};
    // The file holding the encoded image; empty: the texture name is a file.
    String containerPath{""};
    // Left u, top v, width in u, height in v, as fractions of the image.
    float uv[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    // The encoded image's bytes inside the container.
    int32_t offset = 0;
    int32_t size = 0;
};

// The symbols of one art file. Every library is in the program-wide list
// from construction to destruction; one that no instance uses any more is
// deleted by the purge after the frame's deletions.
class Library : public SymbolLibrary {
public:
    explicit Library(const String& path);
    // Deletes every item (and so the master timelines) and leaves the list.
    ~Library() override;
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;

    // Attaches the item and appends it, taking ownership.
    void addItem(LibraryItem* item);
    // The first item of that name in load order, or null.
    LibraryItem* findItem(const char* symbol) const;

    // A sprite playing its own clone of the symbol's timeline, already posed
    // at frame 0, or a bitmap of the symbol's image; null for an unknown
    // symbol, an image that does not load as a bitmap, or once the library's
    // instances hold too much.
    DisplayObject* createInstance(const char* symbol) override;

    // Deletes every listed library with use count 0, in one pass.
    static void purgeUnused();
    // Deletes every library.
    static void deleteAll();
    // In creation order.
    static Array<Library*>& libraries();

    // In load order: the bitmaps first, then the sprites.
    Array<LibraryItem*> items;
    // The file the library was loaded from.
    String path;

private:
    DisplayObject* createSprite(const LibrarySpriteItem& item);
    DisplayObject* createBitmap(const LibraryBitmapItem& item);

    // The limit on what the instances hold has been logged.
    bool limitReported = false;
};

}  // namespace QV
