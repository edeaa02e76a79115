/*
 * Gathers images, bitmaps and sprites through chained calls and serialises them in one pass.
 * QvfWriter and its records only hold data; FileBuilder walks them in file order and picks the
 * layout from the version. From 0.2 on, images come first as blocks and bitmaps point to them by
 * offset; before that, each bitmap carries its own copy of the image. The same pass can note where
 * named fields start, which is how offsetOf() and patched() find a place to damage without a
 * second description of the format.
 */
#include "tests/support/QvfWriter.h"

#include <map>
#include <mutex>
#include <stdexcept>
#include <tuple>

#include "tests/support/JpegWriter.h"
#include "tests/support/LittleEndian.h"
#include "tests/support/PngWriter.h"
#include "tests/support/QvpWriter.h"
#include "tests/support/TempFolder.h"

namespace QV::test {

namespace {

// From this version on a frame key has an alpha word between its length and its matrix.
constexpr float FRAME_ALPHA_VERSION = 0.12f;
// Type name given to images added without one. It reaches the file only in layouts before 0.2,
// since blocks store no type.
constexpr char QVP_TYPE[] = "texture.qvp";

void appendString(std::string& out, const std::string& text) {
    appendInt32(out, static_cast<int32_t>(text.size()));
    out += text;
}

// Six floats, 24 bytes, in the order a, b, c, d, tx, ty.
void appendMatrix(std::string& out, const Matrix& m) {
    for (float value : {m.a, m.b, m.c, m.d, m.tx, m.ty}) appendFloat32(out, value);
}

// Writes one file; records where its fields start when asked to.
class FileBuilder {
public:
    // Keeps a reference to the writer and a borrowed map, so both must outlive the builder. A null
    // map turns recording off.
    FileBuilder(const QvfWriter& art, std::map<std::string, size_t>* offsets) : art(art), offsets(offsets) {}

    // Meant to run once per builder: it appends to a member that is not cleared, and the recorded
    // offsets are positions in that member.
    std::string build() {
        const bool blocks = art.version >= QvfWriter::CURRENT_VERSION;
        mark("signature");
        // Each letter takes a whole int32, so the signature is 12 bytes long and the version
        // starts at offset 12.
        for (char letter : {'Q', 'V', 'F'}) appendInt32(out, letter);
        mark("version");
        appendFloat32(out, art.version);
        std::vector<size_t> imageStarts;
        if (blocks) {
            mark("block count");
            appendInt32(out, static_cast<int32_t>(art.images.size()));
            for (size_t i = 0; i < art.images.size(); ++i) {
                appendInt32(out, static_cast<int32_t>(art.images[i].bytes.size()));
                mark("image " + std::to_string(i));
                // Taken after the size word, so it points to the image's first byte. Image 0
                // starts at 12 + 4 + 4 + 4 = 24: signature, version, block count and its own size.
                imageStarts.push_back(out.size());
                out += art.images[i].bytes;
            }
        }
        mark("bitmap count");
        appendInt32(out, static_cast<int32_t>(art.bitmaps.size()));
        for (const QvfWriter::BitmapRecord& bitmap : art.bitmaps) {
            // bitmap() checks the index, but the records are public and may be edited later; at()
            // throws for an index that no longer fits.
            const QvfImage& image = art.images.at(static_cast<size_t>(bitmap.image));
            mark("bitmap " + bitmap.name);
            appendString(out, bitmap.name);
            if (blocks) {
                mark("bitmap " + bitmap.name + " size");
                appendInt32(out, static_cast<int32_t>(image.bytes.size()));
                mark("bitmap " + bitmap.name + " offset");
                // Counted from the start of the file. Bitmaps that share an image store the same
                // size and offset and differ only in name and uv.
                appendInt32(out, static_cast<int32_t>(imageStarts[static_cast<size_t>(bitmap.image)]));
                for (float value : bitmap.uv) appendFloat32(out, value);
            } else {
                // The older layout repeats the type name and all image bytes for every bitmap, and
                // the uv part is dropped.
                appendString(out, image.typeName);
                mark("bitmap " + bitmap.name + " size");
                appendInt32(out, static_cast<int32_t>(image.bytes.size()));
                out += image.bytes;
            }
        }
        mark("sprite count");
        appendInt32(out, static_cast<int32_t>(art.sprites.size()));
        for (const QvfSprite& sprite : art.sprites) writeSprite(sprite);
        mark("end");
        return out;
    }

private:
    void mark(const std::string& field) {
        // emplace keeps the first entry, so when two bitmaps or sprites share a name, the recorded
        // offset belongs to the earlier one.
        if (offsets) offsets->emplace(field, out.size());
    }

    void writeSprite(const QvfSprite& sprite) {
        const std::string prefix = "sprite " + sprite.name;
        mark(prefix);
        // Two zero words come before the name, so the sprite's own mark lies 8 bytes ahead of the
        // name's length word.
        appendInt32(out, 0);
        appendInt32(out, 0);
        appendString(out, sprite.name);
        mark(prefix + " frame count");
        appendInt32(out, sprite.frameCount);
        mark(prefix + " action count");
        appendInt32(out, static_cast<int32_t>(sprite.actions.size()));
        for (const QvfAction& action : sprite.actions) {
            appendInt32(out, action.frame);
            appendInt32(out, 0);
            appendInt32(out, action.kind);
            // Makes the record's size depend on its kind: 12 bytes for a stop, 16 for kinds 2 and
            // 3.
            if (action.kind == 2 || action.kind == 3) appendInt32(out, action.argument);
        }
        mark(prefix + " label count");
        appendInt32(out, static_cast<int32_t>(sprite.labels.size()));
        for (const QvfLabel& label : sprite.labels) {
            appendInt32(out, label.frame);
            appendInt32(out, 0);
            appendString(out, label.name);
        }
        mark(prefix + " element count");
        appendInt32(out, static_cast<int32_t>(sprite.elements.size()));
        for (size_t i = 0; i < sprite.elements.size(); ++i) {
            mark("element " + sprite.name + " " + std::to_string(i));
            // The overload is chosen by the type held, so a new alternative in QvfElement does not
            // compile until it has a writeElement.
            std::visit([this](const auto& element) { writeElement(element); }, sprite.elements[i]);
        }
    }

    void writeElement(const QvfInstance& instance) {
        appendInt32(out, 1);
        appendString(out, instance.symbol);
        appendString(out, instance.name);
        appendInt32(out, instance.start);
        appendInt32(out, instance.length);
        appendInt32(out, instance.depth);
        appendInt32(out, static_cast<int32_t>(instance.tweens.size()));
        // A tween key is 19 words, 76 bytes: four ints, two matrices of six floats, then a zero
        // float and the two alphas.
        for (const QvfTweenKey& key : instance.tweens) {
            appendInt32(out, key.start);
            appendInt32(out, key.length);
            appendInt32(out, 0);
            appendInt32(out, 0);
            appendMatrix(out, key.from);
            appendMatrix(out, key.to);
            appendFloat32(out, 0.0f);
            appendFloat32(out, key.alphaFrom);
            appendFloat32(out, key.alphaTo);
        }
        appendInt32(out, static_cast<int32_t>(instance.frameKeys.size()));
        for (const QvfFrameKey& key : instance.frameKeys) {
            appendInt32(out, key.start);
            appendInt32(out, key.length);
            // Makes a frame key 36 bytes long, against 32 in older layouts.
            if (art.version >= FRAME_ALPHA_VERSION) appendInt32(out, key.alpha);
            appendMatrix(out, key.matrix);
        }
    }

    void writeElement(const QvfShape& shape) {
        appendInt32(out, 2);
        appendInt32(out, shape.frame);
        appendInt32(out, 0);
        appendInt32(out, 0);
        appendInt32(out, static_cast<int32_t>(shape.paths.size()));
        for (const QvfPath& path : shape.paths) {
            appendInt32(out, path.fillType);
            // Colour components are int32 each, 16 bytes in all; for other fill types the point
            // count follows the type directly.
            if (path.fillType == 1)
                for (int32_t component : {path.colour.r, path.colour.g, path.colour.b, path.colour.a})
                    appendInt32(out, component);
            appendInt32(out, static_cast<int32_t>(path.points.size()));
            for (const Point& p : path.points) {
                appendFloat32(out, p.x);
                appendFloat32(out, p.y);
            }
        }
    }

    void writeElement(const QvfOtherElement& other) { appendInt32(out, other.type); }

    const QvfWriter& art;
    std::map<std::string, size_t>* offsets;
    std::string out;
};

}  // namespace

QvfInstance& QvfInstance::over(int32_t firstFrame, int32_t frames) {
    start = firstFrame;
    length = frames;
    return *this;
}

QvfInstance& QvfInstance::atDepth(int32_t value) {
    depth = value;
    return *this;
}

// Copies the track's range as it is now, so over() has to come first. over(0, 5).place(5, 6) holds
// frames 0 to 4, while place() on a fresh instance covers frame 0 alone, and a later over() does
// not stretch the key.
QvfInstance& QvfInstance::place(float x, float y, int32_t alpha) {
    return frameKey(start, length, Matrix(1.0f, 0.0f, 0.0f, 1.0f, x, y), alpha);
}

QvfInstance& QvfInstance::frameKey(int32_t keyStart, int32_t keyLength, const Matrix& matrix, int32_t alpha) {
    frameKeys.push_back({keyStart, keyLength, matrix, alpha});
    return *this;
}

QvfInstance& QvfInstance::tween(int32_t keyStart, int32_t keyLength, const Matrix& from, const Matrix& to,
                                float alphaFrom, float alphaTo) {
    tweens.push_back({keyStart, keyLength, from, to, alphaFrom, alphaTo});
    return *this;
}

// Both triangles start at the top left corner: rect(0, 0, 10, 20) gives (0, 0), (10, 0), (10, 20)
// and then (0, 0), (10, 20), (0, 20).
QvfShape& QvfShape::rect(float x, float y, float width, float height, QvfColour colour) {
    return path({{x, y}, {x + width, y}, {x + width, y + height}, {x, y}, {x + width, y + height}, {x, y + height}},
                colour);
}

QvfShape& QvfShape::path(std::vector<Point> points, QvfColour colour) {
    paths.push_back({1, colour, std::move(points)});
    return *this;
}

// The default colour is a filler that gets written only if the type passed is 1.
QvfShape& QvfShape::pathOfFillType(int32_t fillType, std::vector<Point> points) {
    paths.push_back({fillType, QvfColour{}, std::move(points)});
    return *this;
}

QvfSprite& QvfSprite::frames(int32_t count) {
    frameCount = count;
    return *this;
}

QvfSprite& QvfSprite::label(int32_t frame, std::string labelName) {
    labels.push_back({frame, std::move(labelName)});
    return *this;
}

QvfSprite& QvfSprite::stop(int32_t frame) { return action(frame, 1); }

QvfSprite& QvfSprite::playFrom(int32_t frame, int32_t target) { return action(frame, 2, target); }

QvfSprite& QvfSprite::stopAt(int32_t frame, int32_t target) { return action(frame, 3, target); }

QvfSprite& QvfSprite::action(int32_t frame, int32_t kind, int32_t argument) {
    actions.push_back({frame, kind, argument});
    return *this;
}

// The instance is moved into the list first and the reference is to the stored element, so chained
// calls such as over() change what will be written.
QvfInstance& QvfSprite::child(std::string symbol, std::string instanceName) {
    QvfInstance instance;
    instance.symbol = std::move(symbol);
    instance.name = std::move(instanceName);
    return std::get<QvfInstance>(elements.emplace_back(std::move(instance)));
}

QvfShape& QvfSprite::shape(int32_t frame) {
    QvfShape shape;
    shape.frame = frame;
    return std::get<QvfShape>(elements.emplace_back(std::move(shape)));
}

QvfSprite& QvfSprite::otherElement(int32_t type) {
    elements.emplace_back(QvfOtherElement{type});
    return *this;
}

int32_t QvfWriter::image(std::string qvpBytes) { return image(QVP_TYPE, std::move(qvpBytes)); }

int32_t QvfWriter::image(std::string typeName, std::string bytes) {
    images.push_back({std::move(typeName), std::move(bytes)});
    // The index of the image just added: the first one gets 0.
    return static_cast<int32_t>(images.size()) - 1;
}

QvfWriter& QvfWriter::bitmap(std::string name, int32_t imageIndex, std::array<float, 4> uv) {
    // Images must therefore be added before the bitmaps that show them. The check comes before the
    // push, so a refused bitmap leaves the writer unchanged.
    if (imageIndex < 0 || static_cast<size_t>(imageIndex) >= images.size())
        throw std::out_of_range("no such image in the art file");
    bitmaps.push_back({std::move(name), imageIndex, uv});
    return *this;
}

// Does not look for an existing name, so a repeated one makes a second record. The deque keeps
// references to earlier sprites valid while new ones are added at the end.
QvfSprite& QvfWriter::sprite(std::string name, int32_t frameCount) {
    return sprites.emplace_back(std::move(name), frameCount);
}

// When the sprite exists, frameCount is ignored and the stored count stays.
QvfSprite& QvfWriter::symbol(const std::string& name, int32_t frameCount) {
    for (QvfSprite& s : sprites)
        if (s.name == name) return s;
    return sprite(name, frameCount);
}

std::string QvfWriter::build(std::map<std::string, size_t>* offsets) const {
    return FileBuilder(*this, offsets).build();
}

std::string QvfWriter::bytes() const { return build(nullptr); }

// Builds the whole file again on each call and keeps just the offsets. A field the chosen layout
// does not have, such as "block count" before 0.2, throws like a misspelt name.
size_t QvfWriter::offsetOf(const std::string& field) const {
    std::map<std::string, size_t> offsets;
    build(&offsets);
    auto found = offsets.find(field);
    if (found == offsets.end()) throw std::out_of_range("no field \"" + field + "\" in the art file");
    return found->second;
}

std::string QvfWriter::patched(const std::string& field, int32_t value) const {
    std::string out = bytes();
    // The offset comes from a second build of the same unchanged data, so it fits these bytes. The
    // value replaces whatever four bytes start the field: at "bitmap <name>" that is the length of
    // the name.
    patchInt32(out, offsetOf(field), value);
    return out;
}

std::string QvfWriter::save(const TempFolder& folder, const std::string& relative) const {
    return folder.write(relative, bytes());
}

QvfWriter everyKindOfRecord(float version) {
    QvfWriter art(version);
    const int32_t sheet = art.image(solidQvp(16, 8, 0, 200, 0, 128));
    art.bitmap("left", sheet, {0.0f, 0.0f, 0.5f, 1.0f});
    art.bitmap("right", sheet, {0.5f, 0.0f, 0.5f, 1.0f});
    QvfSprite& content = art.sprite("content", 12);
    content.stop(11).action(3, 4).playFrom(5, 2).stopAt(6, 9);
    content.label(0, "start").label(6, "end");
    content.otherElement(3);
    // over() comes before the keys by habit here; for the next child it is needed, because place()
    // reads the range.
    content.child("door", "door")
        .over(0, 12)
        .atDepth(2)
        .tween(0, 6, Matrix(), Matrix(2, 0, 0, 2, 0, 0), 0.0f, 1.0f)
        .frameKey(6, 6, Matrix(1, 0, 0, 1, 30, 40), 51);
    content.child("left", "leftPicture").over(0, 5).place(5, 6);
    content.child("fx/pyro_sparks", "sparks").over(2, 3);
    content.shape(0).rect(0, 0, 10, 20, {255, 0, 51, 255}).pathOfFillType(0, {{1, 2}, {3, 4}, {5, 6}});
    // Adding this sprite does not move the one that `content` refers to.
    QvfSprite& door = art.sprite("door", 3).label(1, "open");
    door.child("knob", "knob").over(0, 3);
    art.sprite("knob").shape(0).rect(0, 0, 1, 1, {255, 255, 255, 255});
    return art;
}

// The kits give every test the same solid pictures (a HUD's parts, a
// window's faces, a scene's wall), and encoding a screen-sized one is a good
// part of a test's time: each is encoded once a process.
std::string solidQvp(int32_t width, int32_t height, uint8_t r, uint8_t g, uint8_t b, uint8_t alpha) {
    static std::mutex lock;
    static std::map<std::tuple<int32_t, int32_t, uint8_t, uint8_t, uint8_t, uint8_t>, std::string> encoded;
    const auto key = std::tuple{width, height, r, g, b, alpha};
    {
        // Held only for the lookup, so slow encoding in one thread does not block others. The text
        // is copied out while the lock is still held.
        const std::lock_guard<std::mutex> hold(lock);
        if (const auto found = encoded.find(key); found != encoded.end()) return found->second;
    }
    // One alpha a pixel and three colour samples: a 16 x 8 picture has 128 alphas and 384 samples.
    const std::vector<uint8_t> alphas(static_cast<size_t>(width * height), alpha);
    std::vector<uint8_t> samples(alphas.size() * 3);
    for (size_t i = 0; i < samples.size(); i += 3) {
        samples[i] = r;
        samples[i + 1] = g;
        samples[i + 2] = b;
    }
    std::string qvp = encodeQvp(encodeJpeg(width, height, 3, samples), alphas);
    const std::lock_guard<std::mutex> hold(lock);
    // Two threads may have encoded the same picture meanwhile. emplace then keeps the entry
    // already there, and both callers get equal bytes.
    return encoded.emplace(key, std::move(qvp)).first->second;
}

std::string solidPng(int32_t width, int32_t height, uint32_t argb) {
    // Encoded anew on each call, unlike solidQvp().
    return encodePng(rgbaPng(width, height, std::vector<uint32_t>(static_cast<size_t>(width * height), argb)));
}

}  // namespace QV::test
