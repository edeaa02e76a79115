/*
 * Turns an art file into a library of symbols and answers with an instance of its symbol
 * "content". A field reader takes numbers and texts off the stream and remembers the first
 * failure; a parser makes items and timelines from the records strictly in file order; a last
 * check refuses symbols that nest in a circle or too deeply. That check has to come before the
 * first instance, because instancing follows the nesting by recursion. Images are not decoded
 * here: a bitmap item keeps only the place of its bytes in the file.
 */
#include "engine/display/LibraryFileReader.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/DebugLog.h"
#include "engine/core/String.h"
#include "engine/display/Graphics.h"
#include "engine/display/Library.h"
#include "engine/display/Matrix.h"
#include "engine/display/Timeline.h"
#include "engine/display/TimelineInstanceElement.h"
#include "engine/display/TimelineParticleElement.h"
#include "engine/display/TimelineShapeElement.h"

namespace QV {

namespace {

// Each letter is stored as a 32-bit integer of its own, so the signature takes 12 bytes.
constexpr int32_t SIGNATURE[3] = {'Q', 'V', 'F'};
// Versions compare as the single-precision values the files store: 0.12 as a
// double lies above the stored 0.12.
constexpr float BLOCKS_VERSION = 0.2f;
constexpr float FRAME_ALPHA_VERSION = 0.12f;
constexpr char EMBEDDED_TEXTURE_NAME[] = "texture.qvp";
// Symbols within symbols, deeper than any art goes; instancing recurses.
constexpr int32_t MAX_NESTING = 64;

// The smallest size of each record a count announces, so a count is held
// against what is left of the file before anything is made for it.
constexpr int64_t BLOCK_BYTES = 4;
// Seven fields of 4 bytes: the length of an empty name, the size, the offset and the four
// rectangle values.
constexpr int64_t BITMAP_BYTES = 28;
// The lengths of two empty texts and the image size.
constexpr int64_t OLD_BITMAP_BYTES = 12;
// Two ignored words, the length of an empty name, the frame count and the counts of actions,
// labels and elements.
constexpr int64_t SPRITE_BYTES = 28;
// Frame, ignored word and kind; the argument that some kinds add is not part of the minimum.
constexpr int64_t ACTION_BYTES = 12;
constexpr int64_t LABEL_BYTES = 12;
// The type alone, which is all that is read for an unknown type.
constexpr int64_t ELEMENT_BYTES = 4;
// Four integers, two matrices of six floats and three single floats: 19 fields of 4 bytes.
constexpr int64_t TWEEN_KEY_BYTES = 76;
constexpr int64_t FRAME_KEY_BYTES = 28;
constexpr int64_t FRAME_KEY_ALPHA_BYTES = 4;
constexpr int64_t PATH_BYTES = 8;
constexpr int64_t POINT_BYTES = 8;

// Shared by all loads; while it is null, nothing is traced.
std::FILE* traceStream = stdout;

// Reads the file's fields in order; the first read that does not fit the
// file records why and makes every later read fail.
class FieldReader {
public:
    // The length is what remains at this moment, so the reader must be made while the source
    // stands at the start of the file. Otherwise position() would not be an offset into the file.
    explicit FieldReader(ImageSource& source) : source(source), length(source.remaining()) {}

    bool readInt(int32_t* value, const char* what) {
        if (!ok()) return false;
        if (!source.readInt32(value)) return fail(std::string("ends inside the ") + what);
        return true;
    }

    bool readFloat(float* value, const char* what) {
        int32_t bits = 0;
        if (!readInt(&bits, what)) return false;
        // The bits are copied rather than converted; memcpy does this without the aliasing
        // violation of a pointer cast.
        std::memcpy(value, &bits, sizeof *value);
        return true;
    }

    bool readIgnored(int32_t words, const char* what) {
        int32_t unused = 0;
        for (int32_t i = 0; i < words; ++i)
            if (!readInt(&unused, what)) return false;
        return true;
    }

    // A NUL inside the text ends it; all its bytes are consumed.
    bool readString(String* value, const char* what) {
        int32_t n = 0;
        if (!readInt(&n, what)) return false;
        // Asked before the buffer is made: a negative length would turn into a huge size_t, and a
        // damaged large one would be allocated in full.
        if (!fits(n, 1, what)) return false;
        std::string bytes(static_cast<size_t>(n), '\0');
        if (n > 0 && !source.read(bytes.data(), bytes.size())) return fail(std::string("ends inside the ") + what);
        *value = String(bytes.c_str());
        return true;
    }

    // A count of records of at least `bytesEach` bytes each.
    bool readCount(int32_t* value, int64_t bytesEach, const char* what) {
        return readInt(value, what) && fits(*value, bytesEach, what);
    }

    bool readMatrix(Matrix* m, const char* what) {
        return readFloat(&m->a, what) && readFloat(&m->b, what) && readFloat(&m->c, what) && readFloat(&m->d, what) &&
               readFloat(&m->tx, what) && readFloat(&m->ty, what);
    }

    bool skip(int32_t n, const char* what) {
        if (!fits(n, 1, what)) return false;
        if (!source.skip(n)) return fail(std::string("ends inside the ") + what);
        return true;
    }

    // Whether n records of `bytesEach` bytes fit in what is left.
    bool fits(int32_t n, int64_t bytesEach, const char* what) {
        if (!ok()) return false;
        if (n < 0) return fail(std::string("negative ") + what);
        // The product is computed in 64 bits because bytesEach is, so a huge count cannot overflow
        // it. With 2000 bytes left, a count of 100 bitmaps at 28 bytes needs 2800 and fails here,
        // before any record is read.
        if (n * bytesEach > source.remaining()) return fail(std::string(what) + " larger than the rest of the file");
        return true;
    }

    bool fail(std::string reason) {
        // An empty text stands for "no failure", so every reason passed in must have words in it.
        if (failure.empty()) failure = std::move(reason);
        return false;
    }

    bool ok() const { return failure.empty(); }
    int64_t position() const { return length - source.remaining(); }
    int64_t fileLength() const { return length; }

    std::string failure;

private:
    ImageSource& source;
    int64_t length;
};

// Fills a library from the records after the version.
class LibraryParser {
public:
    LibraryParser(FieldReader& in, Library& library, float version)
        : in(in), library(library), version(version), blocks(version >= BLOCKS_VERSION) {}

    // The order is that of the file, and the chain stops at the first part that fails. Files below
    // BLOCKS_VERSION have no block section and go straight to the bitmaps.
    bool read() { return (!blocks || skipBlocks()) && readBitmaps() && readSprites(); }

private:
    bool skipBlocks() {
        int32_t count = 0;
        if (!in.readCount(&count, BLOCK_BYTES, "block count")) return false;
        for (int32_t i = 0; i < count; ++i) {
            int32_t size = 0;
            // The contents are passed over, since the bitmap records point at their images by
            // offset from the start of the file.
            if (!in.readInt(&size, "block size") || !in.skip(size, "block")) return false;
        }
        return true;
    }

    bool readBitmaps() {
        int32_t count = 0;
        if (!in.readCount(&count, blocks ? BITMAP_BYTES : OLD_BITMAP_BYTES, "bitmap count")) return false;
        for (int32_t i = 0; i < count; ++i)
            if (!(blocks ? readBitmap() : readOldBitmap())) return false;
        return true;
    }

    // The image lies in a block, anywhere in the file.
    bool readBitmap() {
        // Held by the unique_ptr until every field is read and checked, so a failure on the way
        // frees the item and the library never gets a half-read one.
        auto item = std::make_unique<LibraryBitmapItem>(String(""));
        if (!in.readString(&item->name, "bitmap name") || !in.readInt(&item->size, "bitmap size") ||
            !in.readInt(&item->offset, "bitmap offset"))
            return false;
        for (float& coordinate : item->uv)
            if (!in.readFloat(&coordinate, "bitmap rectangle")) return false;
        // The sum is made in 64 bits: an offset and a size of 2000000000 each give 4000000000
        // instead of overflowing. An image that ends exactly at the end of the file is accepted.
        if (item->size < 0 || item->offset < 0 || int64_t{item->offset} + item->size > in.fileLength())
            return in.fail(std::string("image of bitmap ") + item->name.c_str() + " outside the file");
        // Not a file to open: the name is there for its extension, while the bytes come from the
        // container.
        item->textureName = EMBEDDED_TEXTURE_NAME;
        item->containerPath = library.path;
        return adopt(item.release());
    }

    // The image follows the record.
    bool readOldBitmap() {
        auto item = std::make_unique<LibraryBitmapItem>(String(""));
        if (!in.readString(&item->name, "bitmap name") || !in.readString(&item->textureName, "texture name") ||
            !in.readInt(&item->size, "bitmap size"))
            return false;
        // The item keeps its offset in 32 bits, so an image that starts beyond 2147483647 could
        // not be recorded.
        if (in.position() > std::numeric_limits<int32_t>::max())
            return in.fail(std::string("image of bitmap ") + item->name.c_str() + " outside the file");
        // Taken after the size field and before the skip, when the reader stands on the first byte
        // of the image.
        item->offset = static_cast<int32_t>(in.position());
        // Also the check of the size: a negative one, or one that runs past the end of the file,
        // fails here.
        if (!in.skip(item->size, "bitmap image")) return false;
        item->containerPath = library.path;
        return adopt(item.release());
    }

    bool adopt(LibraryItem* item) {
        library.addItem(item);
        return true;
    }

    bool readSprites() {
        int32_t count = 0;
        if (!in.readCount(&count, SPRITE_BYTES, "sprite count")) return false;
        for (int32_t i = 0; i < count; ++i)
            if (!readSprite()) return false;
        return true;
    }

    bool readSprite() {
        String name;
        if (!in.readIgnored(2, "sprite header") || !in.readString(&name, "sprite name")) return false;
        auto* master = new Timeline();
        // Joins the library before its contents are read, so that a failure further down leaves
        // the master with an owner that deletes it. Below, the timeline is filled through the raw
        // pointer.
        adopt(new LibrarySpriteItem(name, master));
        int32_t frames = 0;
        if (!in.readInt(&frames, "frame count")) return false;
        // Refused before the cast, which would turn -1 into 4294967295 frames.
        if (frames < 0) return in.fail(std::string("negative frame count of sprite ") + name.c_str());
        master->frameCount = static_cast<uint32_t>(frames);
        int32_t count = 0;
        if (!in.readCount(&count, ACTION_BYTES, "action count")) return false;
        for (int32_t i = 0; i < count; ++i)
            if (!readAction(*master)) return false;
        if (!in.readCount(&count, LABEL_BYTES, "label count")) return false;
        for (int32_t i = 0; i < count; ++i)
            if (!readLabel(*master)) return false;
        if (!in.readCount(&count, ELEMENT_BYTES, "element count")) return false;
        for (int32_t i = 0; i < count; ++i)
            if (!readElement(*master)) return false;
        return true;
    }

    bool readAction(Timeline& timeline) {
        int32_t frame = 0, kind = 0, argument = 0;
        if (!in.readInt(&frame, "action") || !in.readIgnored(1, "action") || !in.readInt(&kind, "action")) return false;
        // The kind decides the length of the record: two kinds are followed by an argument that
        // must be consumed to keep the place in the file, and STOP has none and keeps 0.
        switch (kind) {
            case FrameAction::PLAY_FROM:
            case FrameAction::STOP_AT:
                if (!in.readInt(&argument, "action argument")) return false;
                break;
            case FrameAction::STOP:
                break;
            default:
                // Any other kind is passed over without failing, and reading goes on right after
                // its three fields. A new kind that carries an argument therefore needs a case of
                // its own.
                return true;
        }
        timeline.addAction(FrameAction{static_cast<uint32_t>(frame), kind, argument});
        return true;
    }

    bool readLabel(Timeline& timeline) {
        int32_t frame = 0;
        String name;
        if (!in.readInt(&frame, "label") || !in.readIgnored(1, "label") || !in.readString(&name, "label name"))
            return false;
        timeline.addLabel(static_cast<uint32_t>(frame), name);
        return true;
    }

    bool readElement(Timeline& timeline) {
        int32_t type = 0;
        if (!in.readInt(&type, "element type")) return false;
        switch (type) {
            case 1:
                return readInstance(timeline);
            case 2:
                return readShape(timeline);
            default:
                // An unknown type adds no track, and the next element is read directly after its
                // type field.
                return true;
        }
    }

    bool readInstance(Timeline& timeline) {
        String symbol, instanceName;
        int32_t start = 0, length = 0, depth = 0;
        if (!in.readString(&symbol, "symbol name") || !in.readString(&instanceName, "instance name") ||
            !in.readInt(&start, "element frames") || !in.readInt(&length, "element frames") ||
            !in.readInt(&depth, "element depth"))
            return false;
        const auto first = static_cast<uint32_t>(start);
        const auto frames = static_cast<uint32_t>(length);
        // The prefix may stand anywhere in the symbol name, not only at its start. The choice
        // matters again in checkNesting, which leaves particle tracks out.
        std::unique_ptr<TimelineInstanceElement> element(
            symbol.indexOf(EFFECT_PREFIX) >= 0
                ? new TimelineParticleElement(symbol, first, frames, depth, instanceName)
                : new TimelineInstanceElement(symbol, first, frames, depth, instanceName));
        int32_t count = 0;
        if (!in.readCount(&count, TWEEN_KEY_BYTES, "tween key count")) return false;
        for (int32_t i = 0; i < count; ++i)
            if (!readTweenKey(*element)) return false;
        // Older files have no alpha field in their frame keys. The flag sets both the size the
        // count is held against and the fields read for each key; the two must agree.
        const bool keyAlpha = version >= FRAME_ALPHA_VERSION;
        if (!in.readCount(&count, FRAME_KEY_BYTES + (keyAlpha ? FRAME_KEY_ALPHA_BYTES : 0), "frame key count"))
            return false;
        for (int32_t i = 0; i < count; ++i)
            if (!readFrameKey(*element, keyAlpha)) return false;
        // Handed over only when all its keys are read; until then a failed read frees the element.
        append(timeline, element.release());
        return true;
    }

    bool readTweenKey(TimelineElement& element) {
        int32_t start = 0, length = 0;
        Matrix from, to;
        float alphaFrom = 1.0f, alphaTo = 1.0f, unused = 0.0f;
        // The ignored words and the unused float are read only to keep the place; leaving one out
        // would shift every field after it.
        if (!in.readInt(&start, "tween key") || !in.readInt(&length, "tween key") || !in.readIgnored(2, "tween key") ||
            !in.readMatrix(&from, "tween key") || !in.readMatrix(&to, "tween key") ||
            !in.readFloat(&unused, "tween key") || !in.readFloat(&alphaFrom, "tween key") ||
            !in.readFloat(&alphaTo, "tween key"))
            return false;
        element.addTween(from, to, static_cast<uint32_t>(start), static_cast<uint32_t>(length), alphaFrom, alphaTo);
        return true;
    }

    bool readFrameKey(TimelineElement& element, bool keyAlpha) {
        // Without an alpha field this stays 255, which the division below turns into 1.0, fully
        // opaque; a stored 51 gives 0.2.
        int32_t start = 0, length = 0, alpha = 255;
        Matrix matrix;
        if (!in.readInt(&start, "frame key") || !in.readInt(&length, "frame key") ||
            (keyAlpha && !in.readInt(&alpha, "frame key")) || !in.readMatrix(&matrix, "frame key"))
            return false;
        element.addFrame(matrix, static_cast<uint32_t>(start), static_cast<uint32_t>(length),
                         static_cast<float>(alpha) / 255.0f);
        return true;
    }

    // A shape lives for exactly one frame.
    bool readShape(Timeline& timeline) {
        int32_t start = 0, count = 0;
        if (!in.readInt(&start, "shape frame") || !in.readIgnored(2, "shape") ||
            !in.readCount(&count, PATH_BYTES, "path count"))
            return false;
        auto element = std::make_unique<TimelineShapeElement>(static_cast<uint32_t>(start), 1);
        for (int32_t i = 0; i < count; ++i)
            if (!readPath(*element->graphics.get())) return false;
        append(timeline, element.release());
        return true;
    }

    // Every path record fills the current path and then starts the next, so
    // a shape's drawing ends with an empty path.
    bool readPath(Graphics& graphics) {
        int32_t fillType = 0;
        if (!in.readInt(&fillType, "fill type")) return false;
        if (traceStream) std::fprintf(traceStream, "Fill type:%d", fillType);
        // Opaque black, kept for every fill type but 1: only type 1 has colour fields, and for the
        // others the point count follows at once.
        float colour[4] = {0.0f, 0.0f, 0.0f, 1.0f};
        if (fillType == 1) {
            for (float& component : colour) {
                int32_t value = 0;
                if (!in.readInt(&value, "fill colour")) return false;
                component = static_cast<float>(value) / 255.0f;
            }
            if (traceStream)
                std::fprintf(traceStream, "\tred:%f green:%f blue:%f alpha:%f\n", colour[0], colour[1], colour[2],
                             colour[3]);
        }
        graphics.beginFill(colour[0], colour[1], colour[2], colour[3], 1.0f);
        int32_t count = 0;
        if (!in.readCount(&count, POINT_BYTES, "point count")) return false;
        for (int32_t i = 0; i < count; ++i) {
            float x = 0.0f, y = 0.0f;
            if (!in.readFloat(&x, "point") || !in.readFloat(&y, "point")) return false;
            // The points are appended as stored, so the file has to hold finished triangles, three
            // points each.
            graphics.lineTo(x, y);
        }
        graphics.newPath();
        return true;
    }

    // Takes a pointer its caller has released from a unique_ptr, so nothing may fail between that
    // release and addElement.
    void append(Timeline& timeline, TimelineElement* element) {
        element->attachLibrary(&library);
        timeline.addElement(element);
    }

    FieldReader& in;
    Library& library;
    float version;
    bool blocks;
};

bool readSignature(FieldReader& in) {
    for (int32_t letter : SIGNATURE) {
        int32_t value = 0;
        // A wrong letter records no reason in the reader, only a file that ends too early does.
        // The caller therefore logs a message of its own instead of the reader's failure text.
        if (!in.readInt(&value, "signature") || value != letter) return false;
    }
    return true;
}

// Instancing a sprite symbol instances the sprite symbols of its tracks
// within the same call, so a symbol that contains itself, directly or through
// others, would never end, and a very deep chain would exhaust the stack.
// Answers why the library cannot be instanced, or an empty text.
std::string checkNesting(const Library& library) {
    const Array<LibraryItem*>& items = library.items;
    const auto n = static_cast<size_t>(items.count());
    // The keys are views of the items' own names, so the items must stay as they are while the map
    // is in use. emplace keeps the first entry of a name, which matches findItem: if items 0 and 4
    // share a name, it means item 0 in both places.
    std::map<std::string_view, size_t> firstOfName;
    for (size_t i = 0; i < n; ++i) firstOfName.emplace(items[static_cast<int32_t>(i)]->name.view(), i);

    // The sprite symbols each sprite symbol's tracks make.
    std::vector<std::vector<size_t>> inner(n);
    for (size_t i = 0; i < n; ++i) {
        const LibraryItem* item = items[static_cast<int32_t>(i)];
        if (item->kind != LibraryItem::KIND_SPRITE) continue;
        const Timeline* master = static_cast<const LibrarySpriteItem*>(item)->timeline.get();
        if (!master) continue;
        for (const TimelineElement* element : master->elements) {
            // Has to be tested before the next cast, because a particle element is an instance
            // element too and would pass it.
            if (dynamic_cast<const TimelineParticleElement*>(element)) continue;
            const auto* instance = dynamic_cast<const TimelineInstanceElement*>(element);
            if (!instance) continue;
            // A name without an item makes no instance, and a bitmap holds no further symbols, so
            // neither can lengthen a chain or close a circle.
            auto found = firstOfName.find(instance->symbol.view());
            if (found != firstOfName.end() &&
                items[static_cast<int32_t>(found->second)]->kind == LibraryItem::KIND_SPRITE)
                inner[i].push_back(found->second);
        }
    }

    // Depth-first, without recursion: a symbol met again while it is still
    // being walked contains itself.
    enum : uint8_t { UNSEEN, OPEN, DONE };
    std::vector<uint8_t> state(n, UNSEEN);
    // A symbol without inner sprite symbols is one level deep.
    std::vector<int32_t> depth(n, 1);
    // A stack of symbols still being walked, each with the index of the inner symbol to visit
    // next, so the walk can resume there after a child is finished.
    std::vector<std::pair<size_t, size_t>> walk;
    for (size_t root = 0; root < n; ++root) {
        // A symbol without inner sprites needs no walk from here, as its depth stays 1. When
        // another symbol holds it, the walk from there opens and closes it.
        if (state[root] != UNSEEN || inner[root].empty()) continue;
        state[root] = OPEN;
        walk.emplace_back(root, 0);
        while (!walk.empty()) {
            const size_t symbol = walk.back().first;
            const size_t next = walk.back().second;
            if (next < inner[symbol].size()) {
                // Advanced before the push below, which may move the stack's entries; symbol and
                // next are copies for the same reason.
                ++walk.back().second;
                const size_t child = inner[symbol][next];
                // If A holds B and B holds A, the walk from A opens B and then meets A still OPEN.
                // A child that is DONE was merely reached by another way, as when two symbols
                // share a third, and is no circle.
                if (state[child] == OPEN)
                    return std::string("symbol ") + items[static_cast<int32_t>(child)]->name.c_str() +
                           " contains itself";
                if (state[child] == UNSEEN) {
                    state[child] = OPEN;
                    walk.emplace_back(child, 0);
                }
                continue;
            }
            // By now every inner symbol is DONE and its depth final: when A holds B and B holds C,
            // C has 1, B 2 and A 3.
            for (size_t child : inner[symbol]) depth[symbol] = std::max(depth[symbol], depth[child] + 1);
            // A chain of 64 symbols passes, one of 65 is refused.
            if (depth[symbol] > MAX_NESTING) return "symbols nested too deeply";
            state[symbol] = DONE;
            walk.pop_back();
        }
    }
    return {};
}

void reportDamage(const char* path, const std::string& reason) {
    debugLog(("Damaged library file: " + reason).c_str());
    debugLog(path);
}

}  // namespace

// Answers null when the file does not open, its signature or contents do not read, its symbols
// nest badly or "content" cannot be made. The stream is closed on each of these ways out, and a
// context given by the caller keeps the version that was read.
DisplayObject* loadLibraryFile(const char* path, LibraryLoadContext* context) {
    if (!path) path = "";
    LibraryLoadContext local;
    if (!context) context = &local;
    // The constructor puts the library on the program-wide list. The early returns below rely on
    // this: they drop the pointer, and the library stays listed for the purge of unused ones to
    // find.
    auto* library = new Library(String(path));
    if (context->stream.open(path, 0, 0) != ImageSource::Status::Ok) {
        context->stream.close();
        debugLog("Failed to open file");
        debugLog(path);
        return nullptr;
    }
    FieldReader in(context->stream);
    if (!readSignature(in)) {
        context->stream.close();
        debugLog("Failed to check signature");
        return nullptr;
    }
    bool read = in.readFloat(&context->version, "version");
    if (read) read = LibraryParser(in, *library, context->version).read();
    // Can be closed before the instance is made, because bitmap items refer to the file by path
    // and offset and not through this stream.
    context->stream.close();
    if (!read) {
        reportDamage(path, in.failure);
        return nullptr;
    }
    const std::string nesting = checkNesting(*library);
    if (!nesting.empty()) {
        reportDamage(path, nesting);
        return nullptr;
    }
    return library->createInstance("content");
}

// Has the parameters of an image loader, though the two numbers are not used. Its address also
// serves as a mark: Library::createBitmap compares against it to refuse an art file as the image
// of a bitmap symbol.
DisplayObject* loadQvfAsBitmap(const char* path, int32_t, int32_t) {
    LibraryLoadContext context;
    return loadLibraryFile(path, &context);
}

void setLibraryTrace(std::FILE* stream) { traceStream = stream; }

}  // namespace QV
