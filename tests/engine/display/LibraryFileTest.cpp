/*
 * Builds library files in memory with `QvfWriter`, loads them, and compares the resulting items,
 * master timelines and displayed instances with what was written. Damaged, truncated and
 * self-referencing files go through the same loader, which must return null and log the reason.
 * The writer records where its named fields landed, so tests can check stored offsets or overwrite
 * a single field. Loaded libraries stay in a shared list until they are purged, which is why the
 * tests of refused files call `purgeUnused`.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/display/Bitmap.h"
#include "engine/display/DeletionQueue.h"
#include "engine/display/Graphics.h"
#include "engine/display/Library.h"
#include "engine/display/LibraryFileReader.h"
#include "engine/display/ParticleEffect.h"
#include "engine/display/Sprite.h"
#include "engine/display/Timeline.h"
#include "engine/display/TimelineInstanceElement.h"
#include "engine/display/TimelineParticleElement.h"
#include "engine/display/TimelineShapeElement.h"
#include "tests/support/LibraryFixture.h"
#include "tests/support/LittleEndian.h"
#include "tests/support/LogCapture.h"

using namespace QV;
using namespace QV::test;

namespace {

// The door's poses in everyKindOfRecord().
const Matrix SHIFT(1, 0, 0, 1, 30, 40);
const Matrix DOUBLE(2, 0, 0, 2, 0, 0);

// Only six values come from `expected`; u, v and w must hold the constants 0, 0 and 1 of a plane
// transform. The comparison is exact, so it suits values that reach the matrix without arithmetic.
void expectMatrix(const Matrix& m, const Matrix& expected) {
    EXPECT_EQ(m.a, expected.a);
    EXPECT_EQ(m.b, expected.b);
    EXPECT_EQ(m.u, 0.0f);
    EXPECT_EQ(m.c, expected.c);
    EXPECT_EQ(m.d, expected.d);
    EXPECT_EQ(m.v, 0.0f);
    EXPECT_EQ(m.tx, expected.tx);
    EXPECT_EQ(m.ty, expected.ty);
    EXPECT_EQ(m.w, 1.0f);
}

// Gives null when the element is of another type, so callers assert the result before reading it.
// The cast would also accept a type derived from T, hence the separate check that the door is not
// a particle element.
template <class T>
const T* elementAs(const Timeline& timeline, int32_t index) {
    return dynamic_cast<const T*>(timeline.elements[index]);
}

// The symbol must name a sprite in the library: a failed EXPECT is only recorded, and the item is
// dereferenced right after it. The timeline returned still belongs to that item.
const Timeline& masterOf(Library& library, const char* symbol) {
    auto* item = dynamic_cast<LibrarySpriteItem*>(library.findItem(symbol));
    EXPECT_TRUE(item) << symbol;
    return *item->timeline.get();
}

class LibraryFileTest : public LibraryFixture {
protected:
    // Writes the bytes and loads them straight through the reader.
    DisplayObject* read(const std::string& bytes, const std::string& name = "art.qvf") {
        // Null comes back for a refused file, and the refusal tests rely on that.
        return adopt(loadLibraryFile(folder.write(name, bytes).c_str(), nullptr));
    }
};

}  // namespace

TEST_F(LibraryFileTest, ReadsTheSameTreeThatWasWritten) {
    const QvfWriter art = everyKindOfRecord();
    Sprite* content = loadSprite(art);
    ASSERT_TRUE(content);
    Library* library = libraryOf(content);
    ASSERT_TRUE(library);
    EXPECT_EQ(library->path, String((folder / "art.qvf").c_str()));

    // Bitmaps come before sprites in the list, and each group keeps its order in the file.
    ASSERT_EQ(library->items.count(), 5);
    const char* names[] = {"left", "right", "content", "door", "knob"};
    for (int32_t i = 0; i < 5; ++i) EXPECT_EQ(library->items[i]->name, String(names[i]));
    auto* right = dynamic_cast<LibraryBitmapItem*>(library->items[1]);
    ASSERT_TRUE(right);
    EXPECT_EQ(right->textureName, String("texture.qvp"));
    EXPECT_EQ(right->containerPath, library->path);
    // The offset counts from the start of the library file itself, which is also the container
    // path; the image is not a separate file on disk.
    EXPECT_EQ(right->offset, static_cast<int32_t>(art.offsetOf("image 0")));
    EXPECT_EQ(right->size, static_cast<int32_t>(art.images[0].bytes.size()));
    EXPECT_EQ(right->uv[0], 0.5f);
    EXPECT_EQ(right->uv[2], 0.5f);

    const Timeline& master = masterOf(*library, "content");
    EXPECT_EQ(master.frameCount, 12u);
    EXPECT_EQ(master.library.get(), library);
    // The master is the shared description of the symbol. Having no owner sets it apart from the
    // timeline of the `content` sprite, which is the one that plays further down.
    EXPECT_FALSE(master.owner);
    ASSERT_EQ(master.actions.count(), 3);
    // Actions keep the order of the file and are not sorted by frame: 11 comes before 5 and 6.
    const FrameAction expectedActions[] = {{11, 1, 0}, {5, 2, 2}, {6, 3, 9}};
    for (int32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(master.actions[i].frame, expectedActions[i].frame);
        EXPECT_EQ(master.actions[i].kind, expectedActions[i].kind);
        EXPECT_EQ(master.actions[i].argument, expectedActions[i].argument);
    }
    ASSERT_EQ(master.labels.count(), 2);
    EXPECT_EQ(master.labels[1].frame, 6u);
    EXPECT_EQ(master.labels[1].name, String("end"));

    ASSERT_EQ(master.elements.count(), 4) << "the unknown element is dropped";
    const auto* door = elementAs<TimelineInstanceElement>(master, 0);
    ASSERT_TRUE(door);
    EXPECT_FALSE(dynamic_cast<const TimelineParticleElement*>(door));
    EXPECT_EQ(door->symbol, String("door"));
    EXPECT_EQ(door->instanceName, String("door"));
    EXPECT_EQ(door->length, 12u);
    EXPECT_EQ(door->depth, 2);
    EXPECT_EQ(door->library.get(), library);
    // The track has a tween of six frames and a held key that starts at frame 6. Both kinds share
    // one key list, so each entry is cast to find out which it is.
    ASSERT_EQ(door->keys.count(), 2);
    const auto* tween = dynamic_cast<const TimelineElement::TimelineElementTween*>(door->keys[0]);
    ASSERT_TRUE(tween);
    EXPECT_EQ(tween->length, 6u);
    expectMatrix(tween->to, DOUBLE);
    EXPECT_EQ(tween->alphaFrom, 0.0f);
    const auto* held = dynamic_cast<const TimelineElement::TimelineElementFrame*>(door->keys[1]);
    ASSERT_TRUE(held);
    EXPECT_EQ(held->start, 6u);
    expectMatrix(held->matrix, SHIFT);
    EXPECT_FLOAT_EQ(held->alpha, 0.2f);

    const auto* sparks = elementAs<TimelineParticleElement>(master, 2);
    ASSERT_TRUE(sparks) << "a symbol with pyro_ anywhere is a particle track";
    EXPECT_EQ(sparks->start, 2u);

    const auto* shape = elementAs<TimelineShapeElement>(master, 3);
    ASSERT_TRUE(shape);
    EXPECT_EQ(shape->start, 0u);
    EXPECT_EQ(shape->length, 1u);
    const Graphics& drawing = *shape->graphics.get();
    ASSERT_EQ(drawing.paths.count(), 3) << "each path record starts the next path";
    const GraphicsPath& red = *drawing.paths[0];
    EXPECT_EQ(red.fill, 1);
    EXPECT_EQ(red.fillColor[0], 1.0f);
    EXPECT_EQ(red.fillColor[2], 0.2f);
    EXPECT_EQ(red.fillFactor, 1.0f);
    ASSERT_EQ(red.points.count(), 6);
    EXPECT_EQ(red.points[2].x, 10.0f);
    EXPECT_EQ(red.points[2].y, 20.0f);
    const GraphicsPath& black = *drawing.paths[1];
    EXPECT_EQ(black.fill, 1);
    EXPECT_EQ(black.fillColor[0], 0.0f);
    EXPECT_EQ(black.fillColor[3], 1.0f);
    ASSERT_EQ(black.points.count(), 3);
    EXPECT_EQ(black.points[2].y, 6.0f);
    // The third path record carries no points, yet it still makes a path of its own.
    EXPECT_EQ(drawing.paths[2]->points.count(), 0);

    // The instance, at frame 0: the door (depth 2) above the picture and the shape.
    EXPECT_EQ(childNames(content), "door,leftPicture,") << "depth 0 goes on top";
    auto* picture = dynamic_cast<Bitmap*>(content->getChildByName("leftPicture", true));
    ASSERT_TRUE(picture);
    EXPECT_FLOAT_EQ(picture->getWidth(), 8.0f);
    EXPECT_FLOAT_EQ(picture->getHeight(), 8.0f);
    EXPECT_EQ(picture->localMatrix.tx, 5.0f);
    auto* doorSprite = dynamic_cast<Sprite*>(content->getChildByName("door", true));
    ASSERT_TRUE(doorSprite);
    EXPECT_EQ(doorSprite->timeline->name, String("door"));
    EXPECT_EQ(doorSprite->timeline->frameCount, 3u);
    // The instance already shows the start of the tween, whose `alphaFrom` is 0.
    EXPECT_EQ(doorSprite->alpha, 0.0f);
    // This has to be fetched while the playhead is on frame 0, because the shape's track is one
    // frame long.
    auto* shapeSprite = dynamic_cast<Sprite*>(content->getChildAt(2));
    ASSERT_TRUE(shapeSprite);
    EXPECT_EQ(shapeSprite->graphics->paths.count(), 3);

    // The particle track starts at frame 2, so the effect can be found only after this move. The
    // picture must keep its place across the jump.
    content->timeline->gotoAndStop(2);
    auto* effect = dynamic_cast<ParticleEffect*>(content->getChildByName("sparks", true));
    ASSERT_TRUE(effect);
    EXPECT_EQ(effect->effectName, String("sparks"));
    EXPECT_EQ(content->getChildByName("leftPicture", true)->localMatrix.tx, 5.0f);
    // The label leads to frame 6, and the action there, kind 3 with argument 9, moves the playhead
    // on to 9. By then the door is past its tween and in the held key, so it shows SHIFT.
    // `doorSprite` can still be used because the door's track spans all twelve frames.
    content->timeline->gotoAndStop("end");
    EXPECT_EQ(content->timeline->currentFrame, 9u) << "the stop-at action on frame 6";
    expectMatrix(doorSprite->localMatrix, SHIFT);
}

// Two layout changes are covered. Frame keys carry an alpha from 0.12 on, and before that the
// alpha is 1. Images move from inline bytes inside the bitmap record to separate blocks at 0.2.
// Version 0.15 lies between the two, with alpha but no blocks.
TEST_F(LibraryFileTest, EachVersionBandReadsItsOwnLayout) {
    struct Band {
        float version;
        bool blocks;
        float keyAlpha;
    };
    // 0.12 as a double is above the stored single-precision value, so only a
    // single-precision comparison reads the alpha of that file's frame keys.
    const Band bands[] = {
        {0.1f, false, 1.0f}, {0.12f, false, 0.2f}, {0.15f, false, 0.2f}, {0.2f, true, 0.2f}, {0.3f, true, 0.2f}};
    for (const Band& band : bands) {
        SCOPED_TRACE(band.version);
        QvfWriter art(band.version);
        const int32_t image = band.blocks ? art.image(solidQvp(4, 2, 255, 0, 0))
                                          : art.image("tile.png", solidPng(4, 2, argb(255, 0, 0, 255)));
        art.bitmap("tile", image);
        // The alpha is written as a byte: 51 / 255 = 0.2, the `keyAlpha` of the bands that store
        // it. In the 0.1 band the same call must give 1.
        art.sprite("content", 2).child("tile", "tile").frameKey(0, 1, SHIFT, 51);
        const std::string name = "v" + std::to_string(band.version) + ".qvf";
        Sprite* content = loadSprite(art, name);
        ASSERT_TRUE(content);
        Library* library = libraryOf(content);
        auto* item = dynamic_cast<LibraryBitmapItem*>(library->findItem("tile"));
        ASSERT_TRUE(item);
        // An inline image keeps the file name it was written with, while a block image has none of
        // its own and gets a fixed one.
        EXPECT_EQ(item->textureName, String(band.blocks ? "texture.qvp" : "tile.png"));
        // An inline image follows its own size field, so its bytes begin four past the field's
        // offset. For a block the writer records the position of the bytes directly.
        const size_t imageAt = band.blocks ? art.offsetOf("image 0") : art.offsetOf("bitmap tile size") + 4;
        EXPECT_EQ(item->offset, static_cast<int32_t>(imageAt));

        auto* tile = dynamic_cast<Bitmap*>(content->getChildByName("tile", true));
        ASSERT_TRUE(tile);
        EXPECT_FLOAT_EQ(tile->getWidth(), 4.0f);
        EXPECT_FLOAT_EQ(tile->alpha, band.keyAlpha);
        TextureRecord* record = recordOf(tile);
        ASSERT_TRUE(record);
        // The texture record goes by the path of the library, not by the `textureName` of the
        // item.
        EXPECT_EQ(record->name, library->path);
        if (!band.blocks) {
            EXPECT_EQ(recordPixel(record, 3, 1), argb(255, 0, 0, 255));
        }
    }
}

TEST_F(LibraryFileTest, StringsEndAtANulButUseAllTheirBytes) {
    QvfWriter art;
    // The explicit length of 10 keeps the NUL and the four characters after it; built from the
    // literal alone, the string would stop at `intro`. The reader has to skip all ten bytes
    // although the name ends after five. Otherwise the next field would be read from the middle of
    // the label and the sprite `after` would not be found.
    art.sprite("content").label(0, std::string("intro\0junk", 10));
    art.sprite("after");
    Sprite* content = loadSprite(art);
    ASSERT_TRUE(content);
    EXPECT_EQ(content->timeline->labels[0].name, String("intro"));
    EXPECT_TRUE(libraryOf(content)->findItem("after"));
}

TEST_F(LibraryFileTest, ShapesAreTracedToTheTraceStream) {
    QvfWriter art;
    // The two fill types trace differently: type 1 is followed by its four colour values, while
    // type 7 prints its number alone, with no line break after it.
    art.sprite("content").shape(0).rect(0, 0, 1, 1, {255, 0, 0, 255}).pathOfFillType(7, {});
    std::FILE* trace = std::tmpfile();
    ASSERT_TRUE(trace);
    setLibraryTrace(trace);
    ASSERT_TRUE(loadSprite(art));
    // The stream is detached before it is rewound and closed, so that no later load writes to a
    // closed file.
    setLibraryTrace(nullptr);
    std::rewind(trace);
    char text[256] = {};
    const size_t n = std::fread(text, 1, sizeof text - 1, trace);
    std::fclose(trace);
    EXPECT_EQ(std::string(text, n),
              "Fill type:1\tred:1.000000 green:0.000000 blue:0.000000 alpha:1.000000\nFill type:7");
}

// Loading does not look for a library already open under the same path. Each load adds its own
// entry, so two displays of one file share no items.
TEST_F(LibraryFileTest, TheSameFileLoadedTwiceMakesTwoLibraries) {
    const std::string path = everyKindOfRecord().save(folder, "twice.qvf");
    DisplayObject* a = adopt(loadBitmap(path.c_str()));
    DisplayObject* b = adopt(loadBitmap(path.c_str()));
    ASSERT_TRUE(a && b);
    EXPECT_NE(libraryOf(a), libraryOf(b));
    EXPECT_EQ(Library::libraries().count(), 2);
}

TEST_F(LibraryFileTest, AMissingFileIsLoggedWithItsPath) {
    LogCapture log;
    const std::string path = folder / "missing.qvf";
    EXPECT_EQ(adopt(loadLibraryFile(path.c_str(), nullptr)), nullptr);
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"Failed to open file", path}));
}

TEST_F(LibraryFileTest, DamagedFilesAreLoggedAndRefused) {
    const QvfWriter art = everyKindOfRecord();
    const std::string full = art.bytes();
    const auto at = [&](const std::string& field) { return art.offsetOf(field); };
    // Works on a copy of the intact bytes, so each case has exactly one damaged field. It serves
    // fields the writer has no name for, which are reached by counting bytes from a named one.
    const auto patchedAt = [&](size_t offset, int32_t value) {
        std::string bytes = full;
        patchInt32(bytes, offset, value);
        return bytes;
    };
    // The largest 32-bit signed value. Adding any positive position to it overflows, so these
    // cases also cover a bounds check that would wrap around instead of comparing with the bytes
    // left.
    const int32_t huge = 0x7fffffff;
    // The door track: type, symbol "door", name "door", start, length, depth, then the tween key count.
    const size_t tweenCount = at("element content 1") + 4 + 8 + 8 + 12;
    // Only the older layout stores an image size inside the bitmap record, so the inline case
    // needs a file of its own.
    QvfWriter old(0.1f);
    old.bitmap("tile", old.image("tile.png", solidPng(2, 2, argb(255, 1, 2, 3))));
    old.sprite("content");

    struct Damage {
        const char* what;
        std::string bytes;
        std::string log;
    };
    // The expected text names the field that was being read, so a case fails if the damage is
    // noticed only at a later field. Twelve bytes are enough to pass the signature check but not
    // to finish the version. An image offset equal to the file size is refused as well, since no
    // bytes follow it.
    const std::vector<Damage> cases = {
        {"signature", art.patched("signature", 'q'), "Failed to check signature"},
        {"too short for a signature", full.substr(0, 7), "Failed to check signature"},
        {"no version", full.substr(0, 12), "Damaged library file: ends inside the version"},
        {"negative block count", art.patched("block count", -1), "Damaged library file: negative block count"},
        {"block count beyond the file", art.patched("block count", huge),
         "Damaged library file: block count larger than the rest of the file"},
        {"block beyond the file", patchedAt(at("image 0") - 4, huge),
         "Damaged library file: block larger than the rest of the file"},
        {"negative block", patchedAt(at("image 0") - 4, -8), "Damaged library file: negative block"},
        {"negative bitmap count", art.patched("bitmap count", -1), "Damaged library file: negative bitmap count"},
        {"bitmap count beyond the file", art.patched("bitmap count", 1 << 20),
         "Damaged library file: bitmap count larger than the rest of the file"},
        {"image offset at the end", art.patched("bitmap left offset", static_cast<int32_t>(full.size())),
         "Damaged library file: image of bitmap left outside the file"},
        {"negative image offset", art.patched("bitmap left offset", -4),
         "Damaged library file: image of bitmap left outside the file"},
        {"image size past the end", art.patched("bitmap right size", huge),
         "Damaged library file: image of bitmap right outside the file"},
        {"negative image size", art.patched("bitmap right size", -1),
         "Damaged library file: image of bitmap right outside the file"},
        {"negative sprite count", art.patched("sprite count", -2), "Damaged library file: negative sprite count"},
        {"sprite count beyond the file", art.patched("sprite count", huge),
         "Damaged library file: sprite count larger than the rest of the file"},
        {"negative name length", patchedAt(at("sprite content") + 8, -1), "Damaged library file: negative sprite name"},
        {"name beyond the file", patchedAt(at("sprite content") + 8, huge),
         "Damaged library file: sprite name larger than the rest of the file"},
        {"negative frame count", art.patched("sprite content frame count", -1),
         "Damaged library file: negative frame count of sprite content"},
        {"action count beyond the file", art.patched("sprite content action count", huge),
         "Damaged library file: action count larger than the rest of the file"},
        {"negative label count", art.patched("sprite door label count", -1),
         "Damaged library file: negative label count"},
        {"element count beyond the file", art.patched("sprite door element count", 1000),
         "Damaged library file: element count larger than the rest of the file"},
        {"tween keys beyond the file", patchedAt(tweenCount, 1000),
         "Damaged library file: tween key count larger than the rest of the file"},
        {"frame key count negative", patchedAt(tweenCount + 4 + 76, -1),
         "Damaged library file: negative frame key count"},
        {"inline image beyond the file", old.patched("bitmap tile size", huge),
         "Damaged library file: bitmap image larger than the rest of the file"},
        {"file ends inside a sprite", full.substr(0, at("sprite door frame count") + 2),
         "Damaged library file: ends inside the frame count"},
    };
    for (const Damage& c : cases) {
        SCOPED_TRACE(c.what);
        // A new capture for each case keeps the messages of earlier cases out of the counts.
        LogCapture log;
        const std::string path = folder.write("damaged.qvf", c.bytes);
        EXPECT_EQ(adopt(loadLibraryFile(path.c_str(), nullptr)), nullptr);
        EXPECT_EQ(log.count(c.log), 1) << (log.lines().empty() ? "(no log)" : log.lines()[0]);
        // `rfind` with position 0 tests for a prefix. Only damage messages are checked for the
        // path; the signature cases are left out.
        if (c.log.rfind("Damaged", 0) == 0) {
            EXPECT_EQ(log.count(path), 1) << "the path follows";
        }
    }
    // The purge has to come before the count. It shows that none of the refused files left
    // anything behind that keeps its library in use.
    Library::purgeUnused();
    EXPECT_EQ(Library::libraries().count(), 0);
}

// Cuts the file at every length from 0 to one byte short of the whole. Even the last byte must
// therefore be needed, and no cut may pass as a shorter valid file.
TEST_F(LibraryFileTest, EveryTruncationIsRefused) {
    const std::string full = everyKindOfRecord().bytes();
    // Without this, a file that never loads would pass every check below. It is stored under a
    // different name from the cuts, so the file behind the live sprite is not overwritten.
    ASSERT_TRUE(read(full)) << "the whole file loads";
    LogCapture log;
    for (size_t length = 0; length < full.size(); ++length) {
        ASSERT_EQ(read(full.substr(0, length), "cut.qvf"), nullptr) << "cut at " << length;
        // Has to stop the test when it fails, since the next line takes the first entry of the
        // log.
        ASSERT_FALSE(log.lines().empty());
        const std::string& line = log.lines()[0];
        EXPECT_TRUE(line == "Failed to check signature" || line.rfind("Damaged library file: ", 0) == 0)
            << "cut at " << length << ": " << line;
        // Emptied only after the last use of `line`, which refers into the log. The next round
        // reads entry 0 again and must find its own message there.
        log.clear();
        Library::purgeUnused();
    }
}

TEST_F(LibraryFileTest, SymbolsThatContainThemselvesAreRefused) {
    struct Case {
        const char* what;
        QvfWriter art;
        std::string log;
    };
    std::vector<Case> cases;
    {
        // The reference is used only inside this block: the next `emplace_back` may move the
        // vector's contents and leave it dangling.
        Case& c =
            cases.emplace_back(Case{"directly", QvfWriter(), "Damaged library file: symbol content contains itself"});
        // The reference to itself sits on frame 5 alone. A look at what frame 0 shows would miss
        // it, so the whole track has to count.
        c.art.sprite("content", 10).child("content").over(5, 1);
    }
    {
        Case& c =
            cases.emplace_back(Case{"through others", QvfWriter(), "Damaged library file: symbol a contains itself"});
        // The chain runs content, a, b, c and back to a. The message names `a`, the first symbol
        // met a second time, not the `content` where the walk began.
        c.art.sprite("content").child("a");
        c.art.sprite("a").child("b");
        c.art.sprite("b").child("c");
        c.art.sprite("c").child("a");
    }
    {
        Case& c = cases.emplace_back(
            Case{"nested too deeply", QvfWriter(), "Damaged library file: symbols nested too deeply"});
        // `content` plus s1 to s64 makes 65 levels, one more than the limit. The chain further
        // down starts at s2 and so has exactly 64.
        c.art.sprite("content").child("s1");
        for (int i = 1; i < 64; ++i) c.art.sprite("s" + std::to_string(i)).child("s" + std::to_string(i + 1));
        c.art.sprite("s64");
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LogCapture log;
        EXPECT_EQ(read(c.art.bytes()), nullptr);
        EXPECT_EQ(log.count(c.log), 1) << (log.lines().empty() ? "(no log)" : log.lines()[0]);
    }

    // 64 levels, and a symbol used twice by one sprite, are fine; so is a
    // bitmap named like the sprite that uses it (the bitmap is found first).
    QvfWriter deep;
    deep.bitmap("b", deep.image(solidQvp(1, 1, 0, 0, 0)));
    deep.sprite("content").child("s2").over(0, 1);
    // No record defines the symbol `never`, and the file must load all the same.
    deep.sprite("content").child("never");
    for (int i = 2; i < 64; ++i) deep.sprite("s" + std::to_string(i)).child("s" + std::to_string(i + 1));
    deep.sprite("s64").child("b");
    // By name alone this sprite contains itself. The lookup gives the bitmap `b` first, so it does
    // not count as a cycle.
    deep.sprite("b").child("b");
    Sprite* content = dynamic_cast<Sprite*>(read(deep.bytes()));
    ASSERT_TRUE(content);
    DisplayObject* node = content;
    // Counts `content` as level 1, then adds one for each first child that is a sprite: s2 makes 2
    // and s64 makes 64. The child of s64 is not a sprite, so it is not counted and the loop ends
    // there.
    int levels = 1;
    while (auto* sprite = dynamic_cast<Sprite*>(node)) {
        node = sprite->getChildAt(0);
        if (dynamic_cast<Sprite*>(node)) ++levels;
    }
    EXPECT_EQ(levels, 64);
    // Had the sprite `b` been found instead of the bitmap, the walk would have gone one level
    // deeper.
    EXPECT_TRUE(dynamic_cast<Bitmap*>(node));
}
