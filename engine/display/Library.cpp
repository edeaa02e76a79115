/*
 * Keeps the symbols of loaded art files and makes display objects from them by name. A sprite item
 * owns a master timeline that is cloned for each instance, while a bitmap item records only where
 * its image lies, and the image is asked for when an instance is made. Libraries list themselves
 * on construction, and the purge later deletes those whose use count is 0.
 */
#include "engine/display/Library.h"

#include "engine/core/DebugLog.h"
#include "engine/core/ImageLoader.h"
#include "engine/core/ImageLoaderRegistry.h"
#include "engine/display/Bitmap.h"
#include "engine/display/DeletionQueue.h"
#include "engine/display/LibraryFileReader.h"
#include "engine/display/Sprite.h"
#include "engine/display/Timeline.h"

namespace QV {

namespace {

// Live sprite instances and their element tracks, together. Real art stays
// far below; a file whose symbols multiply (each holding several of the
// next) would otherwise exhaust memory.
constexpr int64_t MAX_HELD_BY_INSTANCES = int64_t{1} << 18;

}  // namespace

void LibraryItem::attachLibrary(Library* owner) { library = owner; }

LibrarySpriteItem::LibrarySpriteItem(const String& name, Timeline* master)
    : LibraryItem(name, KIND_SPRITE), timeline(master) {}

LibrarySpriteItem::~LibrarySpriteItem() { timeline.deleteTarget(); }

void LibrarySpriteItem::attachLibrary(Library* owner) {
    LibraryItem::attachLibrary(owner);
    if (Timeline* master = timeline.get()) master->library = owner;
}

Array<Library*>& Library::libraries() {
    // Built on first use, so a library constructed during static initialisation already finds the
    // list.
    static Array<Library*> list;
    return list;
}

Library::Library(const String& path) : path(path) {
    libraries().push(this);
    // Only one entry is changed before the set goes back, so purges registered by others stay in
    // place.
    DeletionPurges purges = deletionPurges();
    purges.unusedLibraries = &Library::purgeUnused;
    setDeletionPurges(purges);
}

Library::~Library() {
    for (LibraryItem* item : items) delete item;
    items.clear();
    libraries().remove(this);
}

void Library::addItem(LibraryItem* item) {
    if (!item) return;
    item->attachLibrary(this);
    items.push(item);
}

LibraryItem* Library::findItem(const char* symbol) const {
    for (LibraryItem* item : items)
        if (item->name.equals(symbol)) return item;
    return nullptr;
}

DisplayObject* Library::createInstance(const char* symbol) {
    const LibraryItem* item = findItem(symbol);
    if (!item) return nullptr;
    switch (item->kind) {
        case LibraryItem::KIND_SPRITE:
            return createSprite(static_cast<const LibrarySpriteItem&>(*item));
        case LibraryItem::KIND_BITMAP:
            return createBitmap(static_cast<const LibraryBitmapItem&>(*item));
        default:
            return nullptr;
    }
}

DisplayObject* Library::createSprite(const LibrarySpriteItem& item) {
    const Timeline* master = item.timeline.get();
    if (!master) return nullptr;
    // Checked before anything is allocated. A symbol with 5 tracks needs 6 places: with 262138
    // held it just fits, with 262139 it is refused. The message is logged once per library,
    // however often an instance is refused.
    if (useCount + liveTracks + 1 + master->elements.count() > MAX_HELD_BY_INSTANCES) {
        if (!limitReported) {
            debugLog(String("Too many symbol instances from ").concat(path).c_str());
            limitReported = true;
        }
        return nullptr;
    }
    auto* sprite = new Sprite();
    sprite->setTimeline(master->clone(sprite));
    sprite->timeline->setName(item.name);
    // Passes no time; it only poses the sprite at frame 0 before the caller gets it.
    sprite->timeline->update(0.0f);
    return sprite;
}

DisplayObject* Library::createBitmap(const LibraryBitmapItem& item) {
    // An art file would load as a whole library (this one again, perhaps),
    // never as a bitmap.
    if (findImageLoader(item.textureName.c_str()) == &loadQvfAsBitmap) {
        debugLog(String("Not an image: ").concat(item.textureName).c_str());
        return nullptr;
    }
    DisplayObject* loaded =
        item.containerPath.isEmpty()
            ? loadBitmap(item.textureName.c_str())
            : loadImageData(item.textureName.c_str(), item.containerPath.c_str(), item.offset, item.size);
    if (!loaded) return nullptr;
    // The loaders answer with a general display object. One that is not a bitmap has no UV
    // rectangle to set, so it is given up for later deletion and the caller gets null.
    auto* bitmap = dynamic_cast<Bitmap*>(loaded);
    if (!bitmap) {
        deleteLater(loaded);
        return nullptr;
    }
    bitmap->setUVRect(item.uv[0], item.uv[1], item.uv[2], item.uv[3]);
    return bitmap;
}

void Library::purgeUnused() {
    Array<Library*>& list = libraries();
    int32_t i = 0;
    while (i < list.count()) {
        Library* library = list[i];
        if (library->useCount != 0) {
            // The index moves only past a library that stays; after a removal the same index has
            // to be looked at again.
            ++i;
            continue;
        }
        list.removeAt(i);
        delete library;
    }
}

void Library::deleteAll() {
    Array<Library*>& list = libraries();
    // Takes the head afresh each round, because every destructor shortens the list.
    while (!list.empty()) {
        Library* first = list[0];
        delete first;
        // A library always leaves the list itself; this keeps the loop finite regardless.
        if (!list.empty() && list[0] == first) list.removeAt(0);
    }
    list.clear();
}

}  // namespace QV
