#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <variant>
#include <vector>

#include "engine/display/Geometry.h"
#include "engine/display/Matrix.h"

namespace QV::test {

class TempFolder;

// Builds ".qvf" art files: bitmaps and sprite symbols with their frames,
// labels, actions and tracks, written in the layout of a chosen version.
//
//   QvfWriter art;
//   int32_t sky = art.image(solidQvp(64, 32, 40, 90, 200));
//   art.bitmap("sky", sky);
//   QvfSprite& content = art.sprite("content", 20).label(0, "idle").stop(19);
//   content.child("sky", "background").place(10, 20);
//   content.child("door", "door").over(5, 15).tween(5, 10, Matrix(), Matrix(2, 0, 0, 2, 0, 0), 0, 1);
//   content.shape(0).rect(0, 0, 100, 50, {255, 0, 0, 255});
//   art.sprite("door", 2);
//   std::string path = art.save(folder, "data/swf/room.qvf");
//
// Whatever a file may hold can be written, sensible or not: counts, kinds and
// element types are written as given, so tests can make damaged files too.

// A fill colour, 0 to 255 each.
struct QvfColour {
    int32_t r = 0, g = 0, b = 0, a = 255;
};

struct QvfTweenKey {
    int32_t start = 0;
    int32_t length = 1;
    Matrix from;
    Matrix to;
    float alphaFrom = 1.0f;
    float alphaTo = 1.0f;
};

struct QvfFrameKey {
    int32_t start = 0;
    int32_t length = 1;
    Matrix matrix;
    // 0 to 255; written only from version 0.12 on.
    int32_t alpha = 255;
};

// An instance of a symbol over a range of frames (element type 1).
struct QvfInstance {
    std::string symbol;
    // The display name of the object made.
    std::string name;
    int32_t start = 0;
    int32_t length = 1;
    int32_t depth = 0;
    std::vector<QvfTweenKey> tweens;
    std::vector<QvfFrameKey> frameKeys;

    // The frames the track lives on.
    QvfInstance& over(int32_t firstFrame, int32_t frames);
    QvfInstance& atDepth(int32_t value);
    // A held key over the track's frames that puts the object at (x, y).
    QvfInstance& place(float x, float y, int32_t alpha = 255);
    QvfInstance& frameKey(int32_t keyStart, int32_t keyLength, const Matrix& matrix, int32_t alpha = 255);
    QvfInstance& tween(int32_t keyStart, int32_t keyLength, const Matrix& from, const Matrix& to,
                       float alphaFrom = 1.0f, float alphaTo = 1.0f);
};

// One path of a shape: a triangle list, filled with a colour when the fill
// type is 1 (any other type fills black and stores no colour).
struct QvfPath {
    int32_t fillType = 1;
    QvfColour colour;
    std::vector<Point> points;
};

// A vector shape shown on one frame (element type 2).
struct QvfShape {
    int32_t frame = 0;
    std::vector<QvfPath> paths;

    // A path of the two triangles that cover the rectangle.
    QvfShape& rect(float x, float y, float width, float height, QvfColour colour);
    QvfShape& path(std::vector<Point> points, QvfColour colour);
    QvfShape& pathOfFillType(int32_t fillType, std::vector<Point> points);
};

// An element of a type the reader does not know: its type word alone.
struct QvfOtherElement {
    int32_t type = 3;
};

struct QvfAction {
    int32_t frame = 0;
    int32_t kind = 1;
    // Written only for kinds 2 and 3.
    int32_t argument = 0;
};

struct QvfLabel {
    int32_t frame = 0;
    std::string name;
};

using QvfElement = std::variant<QvfInstance, QvfShape, QvfOtherElement>;

// A sprite symbol: its timeline's frames, actions, labels and tracks.
class QvfSprite {
public:
    QvfSprite(std::string name, int32_t frameCount) : name(std::move(name)), frameCount(frameCount) {}

    QvfSprite& frames(int32_t count);
    QvfSprite& label(int32_t frame, std::string labelName);
    // Frame actions: stop on the frame; play on from the target; stop on the target.
    QvfSprite& stop(int32_t frame);
    QvfSprite& playFrom(int32_t frame, int32_t target);
    QvfSprite& stopAt(int32_t frame, int32_t target);
    // Any kind, as stored.
    QvfSprite& action(int32_t frame, int32_t kind, int32_t argument = 0);
    // A track showing the symbol, on frame 0 only until `over` says otherwise.
    QvfInstance& child(std::string symbol, std::string instanceName = "");
    QvfShape& shape(int32_t frame = 0);
    QvfSprite& otherElement(int32_t type);

    std::string name;
    int32_t frameCount;
    std::vector<QvfAction> actions;
    std::vector<QvfLabel> labels;
    // Stable: references that child() and shape() answer stay valid.
    std::deque<QvfElement> elements;
};

// An image kept in the file: its type picks the decoder ("texture.qvp" from
// version 0.2 on, whatever `typeName` says; `typeName` itself before).
struct QvfImage {
    std::string typeName;
    std::string bytes;
};

class QvfWriter {
public:
    static constexpr float CURRENT_VERSION = 0.2f;

    explicit QvfWriter(float version = CURRENT_VERSION) : version(version) {}

    // A ".qvp" image (a block from 0.2 on); answers its index for bitmap().
    int32_t image(std::string qvpBytes);
    // An image of any type; before 0.2 its type name is stored with every
    // bitmap that shows it.
    int32_t image(std::string typeName, std::string bytes);
    // A bitmap symbol showing the (u, v, uWidth, vHeight) part of an image.
    // Before 0.2 only whole images are stored.
    QvfWriter& bitmap(std::string name, int32_t imageIndex, std::array<float, 4> uv = {0.0f, 0.0f, 1.0f, 1.0f});
    QvfSprite& sprite(std::string name, int32_t frameCount = 1);
    // The sprite of that name written so far, or a new one: for building a
    // symbol in several places.
    QvfSprite& symbol(const std::string& name, int32_t frameCount = 1);

    // The file's bytes.
    std::string bytes() const;
    // Where a field starts in bytes(): "signature", "version", "block count",
    // "bitmap count", "sprite count", "end"; "image <index>" (its first byte);
    // "bitmap <name>", "bitmap <name> size", "bitmap <name> offset" (from
    // 0.2); "sprite <name>", "sprite <name> frame count", "... action count",
    // "... label count", "... element count"; "element <sprite> <index>".
    size_t offsetOf(const std::string& field) const;
    // bytes() with the int32 at the field replaced.
    std::string patched(const std::string& field, int32_t value) const;
    // Writes bytes() into the folder; answers the full path.
    std::string save(const TempFolder& folder, const std::string& relative) const;

    float version;
    std::vector<QvfImage> images;
    struct BitmapRecord {
        std::string name;
        int32_t image = 0;
        std::array<float, 4> uv{0.0f, 0.0f, 1.0f, 1.0f};
    };
    std::vector<BitmapRecord> bitmaps;
    std::deque<QvfSprite> sprites;

private:
    std::string build(std::map<std::string, size_t>* offsets) const;
};

// A file holding every kind of record, for tests that read them all and as
// a start for mutations. Bitmaps "left" and "right" are the halves (u 0 and
// 0.5, width 0.5) of one 16 x 8 ".qvp" image. Sprite "content", 12 frames:
// actions stop on 11, kind 4 on 3 (readers drop it), play from 2 on 5, stop
// at 9 on 6; labels "start" on 0 and "end" on 6; an element of type 3; track
// "door" (frames 0-11, depth 2) tweened from identity to scale 2 over frames
// 0-5 with alpha 0 to 1, then held at (30, 40) with alpha 51 (of 255); track
// "leftPicture" (bitmap "left", frames 0-4, placed at (5, 6)); particle
// track "sparks" (symbol "fx/pyro_sparks", frames 2-4); a shape on frame 0
// with a 10 x 20 rectangle in (255, 0, 51) and a path of fill type 0 through
// (1, 2), (3, 4), (5, 6). Sprite "door", 3 frames: label "open" on 1, track
// "knob" over all frames. Sprite "knob": a 1 x 1 white shape.
QvfWriter everyKindOfRecord(float version = QvfWriter::CURRENT_VERSION);

// A ".qvp" image of one colour and one alpha value.
std::string solidQvp(int32_t width, int32_t height, uint8_t r, uint8_t g, uint8_t b, uint8_t alpha = 255);
// A PNG of one 0xAARRGGBB colour.
std::string solidPng(int32_t width, int32_t height, uint32_t argb);

}  // namespace QV::test
