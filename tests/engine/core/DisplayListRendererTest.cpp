/*
 * Draws small display trees into a headless device and checks three results: the pixels of the
 * back buffer, the screenRect left on each object and the device states after the traversal.
 * Pixels and rectangles are checked apart because they can differ: an object that is not drawn may
 * still be measured, and hit tests depend on that. The fixture starts a platform and a first
 * frame; each call of draw begins another frame, so nothing drawn earlier remains. Expected
 * positions are worked out by hand from the positions, scales and clips given.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/DisplayListRenderer.h"
#include "engine/core/EngineServices.h"
#include "engine/core/PrimitiveDrawing.h"
#include "engine/core/RenderDevice.h"
#include "engine/core/TextureLoading.h"
#include "engine/core/TextureRegistry.h"
#include "engine/core/VisibleTextures.h"
#include "engine/display/Bitmap.h"
#include "engine/display/DisplayObjectContainer.h"
#include "engine/display/Graphics.h"
#include "engine/display/ParticleEffect.h"
#include "engine/display/QvFontManager.h"
#include "engine/display/Sprite.h"
#include "engine/display/TextField.h"
#include "engine/display/Video.h"
#include "engine/media/ParticleEffectManager.h"
#include "engine/media/VideoManager.h"
#include "tests/support/FontFileWriter.h"
#include "tests/support/JpegWriter.h"
#include "tests/support/LibraryFixture.h"
#include "tests/support/LogCapture.h"
#include "tests/support/PixelColours.h"
#include "tests/support/QvpWriter.h"
#include "tests/support/TestPlatform.h"

namespace QV {
namespace {

using test::argb;

using QV::test::BLACK;
using QV::test::BLUE;
using QV::test::GREEN;
using QV::test::RED;
using QV::test::WHITE;

// Colour channels within a step or two of the expected ones (blending rounds).
::testing::AssertionResult near(uint32_t actual, uint32_t expected, int tolerance = 2) {
    // Shifts 0, 8 and 16 cover blue, green and red. The top byte, alpha, is not compared.
    for (int shift = 0; shift < 24; shift += 8) {
        const int a = int(actual >> shift & 0xff), e = int(expected >> shift & 0xff);
        if (std::abs(a - e) > tolerance) {
            char text[64];
            std::snprintf(text, sizeof text, "%08x, expected %08x", actual, expected);
            return ::testing::AssertionFailure() << text;
        }
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult rectIs(const Rect& r, float x, float y, float w, float h) {
    // Compared exactly, without a tolerance. The positions, sizes and scales in these tests are
    // chosen so that floats hold the results without rounding.
    if (r.x == x && r.y == y && r.width == w && r.height == h) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << r.x << ", " << r.y << ", " << r.width << ", " << r.height << ")";
}

// Uploads 4 x 4 grey pixels when first needed.
bool lazyGrey(TextureRecord* record) {
    // 16 pixels of 4 bytes, an opaque mid grey. The test that uses this puts it into a record as
    // lazyLoader, so the record has no pixels until something asks for them.
    auto pixels = std::make_unique<uint8_t[]>(4 * 4 * 4);
    for (int i = 0; i < 16; ++i) {
        pixels[4 * i] = pixels[4 * i + 1] = pixels[4 * i + 2] = 0x80;
        pixels[4 * i + 3] = 0xff;
    }
    return uploadTexturePixels(record, std::move(pixels), 4);
}

// Records which videos it is asked to draw. With leaveParent set it also takes the video out of
// its parent in the middle of the traversal, which changes the child list that is being walked.
struct FakeVideoManager : VideoManager {
    std::vector<Video*> drawn;
    bool leaveParent = false;
    void updateAndDraw(Video* video) override {
        drawn.push_back(video);
        if (leaveParent) video->removeFromParent();
    }
};

struct FakeParticleManager : ParticleEffectManager {
    std::vector<Matrix> matrices;
    std::vector<std::vector<float>> colours;
    void render(ParticleEffect*, const Matrix& matrix, const float* colour) override {
        matrices.push_back(matrix);
        // The pointer leads to four floats of the caller; they are copied so that the test can
        // read them after the traversal has moved on.
        colours.emplace_back(colour, colour + 4);
    }
};

// A running runtime over a headless device, in a data folder whose glide
// image is a 2 x 2 texture: a light row over a black one.
class DisplayListRendererTest : public test::LibraryFixture {
protected:
    void SetUp() override {
        LibraryFixture::SetUp();
        if (withGlideImage()) {
            write("data/images/glide.png",
                  test::encodePng(test::rgbaPng(2, 2, {argb(255, 64, 64, 64), argb(255, 64, 64, 64), BLACK, BLACK})));
        }
        // The image has to be written and the working folder set before the driver is made: the
        // check below expects the platform to have its glide bitmap, or to lack it, by then.
        cwd = std::make_unique<test::WorkingFolderOverride>(folder.path());
        driver = std::make_unique<test::FrameDriver>();
        ASSERT_EQ(driver->platform.getGlideBitmap() != nullptr, withGlideImage());
        ASSERT_TRUE(beginFrame());
    }
    void TearDown() override {
        // Undoes SetUp in reverse: the scene ends while the device is still there, then the driver
        // goes, then the working folder.
        renderDevice()->endScene();
        driver.reset();
        cwd.reset();
        // The managers are locals of a test body. A failed ASSERT leaves that body early, before
        // its own lines that clear these pointers, so they are cleared here as well.
        services().videoManager = nullptr;
        services().particleManager = nullptr;
        LibraryFixture::TearDown();
    }

    // Asked from SetUp, when the object is complete, so the override of a derived fixture takes
    // effect. In a constructor it would not.
    virtual bool withGlideImage() const { return true; }

    // A bitmap of a texture made from 0xAARRGGBB pixels, rows of width.
    Bitmap* image(uint32_t width, uint32_t height, const std::vector<uint32_t>& pixels) {
        TextureRecord* record = addTextureRecord("made", 0, 0, width, height);
        auto rgba = std::make_unique<uint8_t[]>(pixels.size() * 4);
        for (size_t i = 0; i < pixels.size(); ++i) {
            // From 0xAARRGGBB to bytes in the order red, green, blue, alpha: 0xffff0000 becomes
            // ff, 00, 00, ff.
            rgba[4 * i] = uint8_t(pixels[i] >> 16);
            rgba[4 * i + 1] = uint8_t(pixels[i] >> 8);
            rgba[4 * i + 2] = uint8_t(pixels[i]);
            rgba[4 * i + 3] = uint8_t(pixels[i] >> 24);
        }
        EXPECT_TRUE(uploadTexturePixels(record, std::move(rgba), 4));
        return keep(new Bitmap(record->id, width, height));
    }
    Bitmap* solid(uint32_t width, uint32_t height, uint32_t colour) {
        return image(width, height, std::vector<uint32_t>(size_t{width} * height, colour));
    }
    template <class T>
    T* place(T* object, DisplayObjectContainer* parent, float x, float y) {
        object->setPosition(x, y);
        parent->addChild(object);
        return object;
    }
    DisplayObjectContainer* container(DisplayObjectContainer* parent, float x, float y) {
        return place(make<DisplayObjectContainer>("box"), parent, x, y);
    }

    // One traversal from a fresh state, into a cleared back buffer.
    RenderState draw(DisplayObject* root) {
        beginFrame();
        RenderState state;
        driver->platform.render(root, &state);
        return state;
    }
    static uint32_t pixel(int x, int y) { return renderDevice()->pixel(x, y); }

    // A red 10 x 10 bitmap with the flags and alpha: its colour at the centre,
    // and its full rectangle whether drawn or not.
    struct FlagCase {
        std::vector<int32_t> flags;
        float alpha;
        uint32_t expected;
    };
    template <size_t N>
    void checkFlags(const FlagCase (&cases)[N]) {
        for (const FlagCase& c : cases) {
            // A new tree for each case, so no flag or bitmap of the case before is drawn along.
            // The bitmap covers x 40 to 50 and y 30 to 40, with (45, 35) at its centre.
            auto* root = make<DisplayObjectContainer>("root");
            Bitmap* b = place(solid(10, 10, RED), root, 40, 30);
            for (int32_t flag : c.flags) b->addRenderFlag(flag);
            b->alpha = c.alpha;
            draw(root);
            std::ostringstream label;
            label << "flags";
            for (int32_t flag : c.flags) label << " " << flag;
            label << ", alpha " << c.alpha;
            EXPECT_TRUE(near(pixel(45, 35), c.expected, 3)) << label.str();
            EXPECT_TRUE(rectIs(b->screenRect, 40, 30, 10, 10)) << label.str();
        }
    }

    static const host::d3d9::DeviceStates& states() { return renderDevice()->states(); }

    std::unique_ptr<test::WorkingFolderOverride> cwd;
    std::unique_ptr<test::FrameDriver> driver;
};

// A child's position is scaled by its parent: the opaque bitmap lies at 100 + 2 * 10 = 120 and 50
// + 2 * 5 = 60, with 8 pixels becoming 16. The other starts at 100 + 2 * 30 = 160 and 50, with 4
// becoming 8. The container's rectangle spans both: x 120 to 168, y 50 to 76, hence 48 x 26.
TEST_F(DisplayListRendererTest, NestedObjectsConcatenateTransformAlphaAndColour) {
    auto* root = make<DisplayObjectContainer>("root");
    auto* outer = container(root, 100, 50);
    outer->localMatrix.setScale(2);
    const float tint[4] = {1.0f, 0.5f, 0.25f, 1.0f};
    std::copy(tint, tint + 4, outer->colorMultiplier);
    Bitmap* opaque = place(solid(8, 8, WHITE), outer, 10, 5);
    Bitmap* half = place(solid(4, 4, WHITE), outer, 30, 0);
    half->alpha = 0.5f;

    const RenderState after = draw(root);

    EXPECT_TRUE(near(pixel(128, 68), argb(255, 255, 127, 63)));
    // White times the tint gives 255, 127, 63, and the bitmap's own alpha of 0.5 over black halves
    // each.
    EXPECT_TRUE(near(pixel(164, 54), argb(255, 127, 63, 31)));
    EXPECT_EQ(pixel(119, 68), BLACK);
    EXPECT_EQ(pixel(136, 68), BLACK);  // 8 pixels at scale 2 end at 136
    EXPECT_TRUE(rectIs(opaque->screenRect, 120, 60, 16, 16));
    EXPECT_TRUE(rectIs(half->screenRect, 160, 50, 8, 8));
    EXPECT_TRUE(rectIs(outer->screenRect, 120, 50, 48, 26));
    // Each object's world matrix is its parent chain's, before its own transform.
    EXPECT_EQ(outer->worldMatrix.a, 1.0f);
    EXPECT_EQ(opaque->worldMatrix.a, 2.0f);
    EXPECT_EQ(opaque->worldMatrix.tx, 100.0f);
    EXPECT_EQ(opaque->worldMatrix.ty, 50.0f);
    // The shared state is back where it started.
    EXPECT_EQ(after.matrix.a, 1.0f);
    EXPECT_EQ(after.matrix.tx, 0.0f);
    for (float c : after.color) EXPECT_EQ(c, 1.0f);
    EXPECT_EQ(after.maskDepth, 0);
    EXPECT_EQ(after.clip, nullptr);
}

TEST_F(DisplayListRendererTest, ContainerRectangleUnitesTheRectanglesOfItsDrawnChildren) {
    auto* root = make<DisplayObjectContainer>("root");
    auto* two = container(root, 0, 0);
    place(solid(20, 20, WHITE), two, 10, 10);
    place(solid(5, 5, WHITE), two, 100, 50);
    place(keep(new Bitmap()), two, 500, 500);  // empty: not counted
    auto* onlyHidden = container(root, 0, 0);
    place(solid(20, 20, WHITE), onlyHidden, 300, 300)->visible = 0;
    auto* hidden = container(root, 0, 0);
    Bitmap* inHidden = place(solid(20, 20, WHITE), hidden, 400, 400);
    // A mark that no drawing here would produce. Finding it unchanged afterwards proves that the
    // traversal did not write to the bitmap.
    inHidden->screenRect = {1, 2, 3, 4};
    hidden->visible = 0;

    draw(root);

    // From 10 to 105 across and from 10 to 55 down. Had the empty bitmap at (500, 500) counted,
    // the rectangle would reach out to it.
    EXPECT_TRUE(rectIs(two->screenRect, 10, 10, 95, 45));
    EXPECT_TRUE(rectIs(onlyHidden->screenRect, 0, 0, 0, 0));
    EXPECT_TRUE(rectIs(hidden->screenRect, 0, 0, 0, 0));
    EXPECT_TRUE(rectIs(inHidden->screenRect, 1, 2, 3, 4));  // its subtree was not visited
    EXPECT_EQ(pixel(405, 405), BLACK);
}

TEST_F(DisplayListRendererTest, AMissingTextureIsReportedOncePerIdHoweverOftenItIsAskedFor) {
    auto* root = make<DisplayObjectContainer>("root");
    // One id is used by two bitmaps. Three bitmaps asked for twice in each of three frames make 18
    // requests, yet just two lines may be logged, one for each id.
    for (int32_t id : {90001, 90001, 90002}) place(keep(new Bitmap(id, 10, 10)), root, 10, 10);
    test::LogCapture log;
    for (int frame = 0; frame < 3; ++frame) {
        // A frame asks twice per bitmap: queueing its texture, then drawing it.
        queueTextures(root);
        draw(root);
    }
    EXPECT_EQ(log.count("Unknown resource requested"), 2);
    EXPECT_EQ(log.lines().size(), 2u);
}

TEST_F(DisplayListRendererTest, FlagsAndFaintAlphaStopTheDrawingButNotTheRectangle) {
    // Alpha 0.01 is not drawn but 0.02 is, so the threshold lies between them; 255 * 0.02 gives
    // the red of 5. In the last case the flags are handled in the order they were added: flag 2
    // draws red plus a light band of 64, and only then does flag 1 stop the ordinary drawing.
    const FlagCase cases[] = {
        {{}, 1.0f, RED},
        {{1}, 1.0f, BLACK},
        {{3}, 1.0f, BLACK},
        {{4}, 1.0f, BLACK},
        {{}, 0.01f, BLACK},
        {{}, 0.02f, argb(255, 5, 0, 0)},
        {{2, 1}, 1.0f, argb(255, 255, 64, 64)},  // flag 2 goes first: drawn with the light band
    };
    checkFlags(cases);
}

class DisplayListRendererWithoutGlideTest : public DisplayListRendererTest {
protected:
    bool withGlideImage() const override { return false; }
};

TEST_F(DisplayListRendererWithoutGlideTest, FlagTwoIsAsIfAbsent) {
    // With no glide image flag 2 draws nothing itself. Alone it leaves the ordinary drawing in
    // place, and before flag 1 it no longer gets anything onto the screen.
    const FlagCase cases[] = {{{2}, 1.0f, RED}, {{2, 1}, 1.0f, BLACK}};
    checkFlags(cases);
}

// Flag 1 and a faint alpha keep a bitmap off the screen but it is still hit, because its rectangle
// is measured. A bitmap in a hidden container is not visited and cannot be hit. The moved bitmap
// is found at its new place and no longer at the old one.
TEST_F(DisplayListRendererTest, HitTestsFindWhatTheTraversalMeasured) {
    DisplayObjectContainer* stage = driver->stage;
    Bitmap* cursorLike = place(solid(50, 50, RED), stage, 100, 100);
    cursorLike->addRenderFlag(1);
    Bitmap* faint = place(solid(50, 50, RED), stage, 300, 100);
    faint->alpha = 0.005f;
    auto* hidden = container(stage, 500, 100);
    place(solid(50, 50, RED), hidden, 0, 0);
    hidden->visible = 0;
    auto* moved = container(stage, 0, 0);
    Bitmap* inMoved = place(solid(50, 50, RED), moved, 100, 300);
    moved->setPosition(600, 0);  // drawn at (700, 300) from the next render on

    struct Case {
        float x, y;
        DisplayObject* expected;
    };
    const Case cases[] = {
        {120, 120, cursorLike}, {320, 120, faint}, {520, 120, nullptr}, {720, 320, inMoved}, {120, 320, nullptr}};
    for (const Case& c : cases) {
        driver->movePointer(c.x, c.y);
        // The first case runs just one frame after the objects were placed, so that frame has to
        // measure them before it builds the hit list.
        driver->frame();
        const auto& hits = driver->platform.getHitList();
        DisplayObject* hit = hits.empty() ? nullptr : hits[0].get();
        EXPECT_EQ(hit, c.expected) << c.x << ", " << c.y;
    }
    EXPECT_EQ(pixel(120, 120), BLACK);
    EXPECT_EQ(pixel(520, 120), BLACK);
}

// On screen the outer clip covers 50 to 150 both ways, and the inner one x 70 to 270 and y 70 to
// 100. The inner clip replaces the outer one and is not intersected with it; once its subtree is
// done the outer one has to be set again, which the red bitmap shows by ending at 150.
TEST_F(DisplayListRendererTest, InnerClipAloneClipsItsSubtreeThenTheOuterOneAgain) {
    auto* root = make<DisplayObjectContainer>("root");
    auto* outer = container(root, 50, 50);
    outer->clipRect = std::make_unique<Rect>(Rect{0, 0, 100, 100});
    auto* inner = container(outer, 20, 20);
    inner->clipRect = std::make_unique<Rect>(Rect{0, 0, 200, 30});
    Bitmap* wide = place(solid(400, 400, GREEN), inner, -20, -20);
    Bitmap* beyond = place(solid(10, 10, GREEN), inner, 250, 0);  // wholly right of the clip
    Bitmap* after = place(solid(400, 400, RED), outer, 0, 60);
    Bitmap* outside = place(solid(10, 10, BLUE), root, 500, 500);

    const RenderState state = draw(root);

    EXPECT_EQ(pixel(75, 75), GREEN);
    EXPECT_EQ(pixel(250, 75), GREEN);  // beyond the outer clip: the inner one alone counts
    EXPECT_EQ(pixel(75, 69), BLACK);
    // The inner clip ends at y 100, exclusive, and the red bitmap begins only at 50 + 60 = 110, so
    // this row stays empty.
    EXPECT_EQ(pixel(75, 100), BLACK);
    EXPECT_EQ(pixel(100, 120), RED);
    EXPECT_EQ(pixel(149, 149), RED);
    EXPECT_EQ(pixel(150, 120), BLACK);
    EXPECT_EQ(pixel(100, 150), BLACK);
    EXPECT_EQ(pixel(505, 505), BLUE);
    EXPECT_FALSE(states().scissorTestEnable);
    EXPECT_EQ(state.clip, nullptr);

    EXPECT_TRUE(rectIs(wide->screenRect, 70, 70, 200, 30));
    EXPECT_TRUE(rectIs(beyond->screenRect, 320, 70, 0, 10));  // not a negative width
    // The bitmap beyond the clip has no width but still counts in the union at its left edge: 320
    // - 70 = 250.
    EXPECT_TRUE(rectIs(inner->screenRect, 70, 70, 250, 30));
    EXPECT_TRUE(rectIs(after->screenRect, 50, 110, 100, 40));
    EXPECT_TRUE(rectIs(outside->screenRect, 500, 500, 10, 10));
}

// The mask covers 200 to 240 and the content 150 to 350, so the red shows in the 40 x 40 square
// they share. The mask's own green appears nowhere.
TEST_F(DisplayListRendererTest, MaskShowsOnlyWhatItCoversAndIsDrawnOnlyAsAMask) {
    auto* root = make<DisplayObjectContainer>("root");
    Bitmap* mask = place(solid(40, 40, GREEN), root, 200, 200);
    Bitmap* content = place(solid(200, 200, RED), root, 150, 150);
    content->setMask(mask);

    draw(root);
    EXPECT_EQ(pixel(210, 210), RED);
    EXPECT_EQ(pixel(239, 239), RED);
    EXPECT_EQ(pixel(240, 210), BLACK);
    EXPECT_EQ(pixel(160, 160), BLACK);
    // Masking uses the stencil and may turn colour writes off. Left that way, whatever is drawn
    // next would be cut or not appear at all.
    EXPECT_FALSE(states().stencilEnable);
    EXPECT_EQ(states().colorWriteEnable, host::d3d9::COLOR_WRITE_ALL);
    EXPECT_TRUE(rectIs(mask->screenRect, 200, 200, 40, 40));  // measured where it was drawn as the mask

    // Moving the mask moves the window.
    mask->setPosition(300, 300);
    draw(root);
    EXPECT_EQ(pixel(210, 210), BLACK);
    EXPECT_EQ(pixel(310, 310), RED);

    // A mask too faint to draw marks nothing, so nothing of the content shows.
    mask->alpha = 0.01f;
    draw(root);
    EXPECT_EQ(pixel(310, 310), BLACK);
}

// The outer mask covers 0 to 100 and the inner one 75 to 125, so green may show from 75 to 100
// only. The red bitmap comes after the inner container and lies outside the inner mask; it appears
// only if leaving that mask brings back the outer one.
TEST_F(DisplayListRendererTest, MaskInsideAMaskDrawsOnlyWhereBothCover) {
    auto* root = make<DisplayObjectContainer>("root");
    Bitmap* outerMask = place(solid(100, 100, WHITE), root, 0, 0);
    Bitmap* innerMask = place(solid(50, 50, WHITE), root, 75, 75);
    auto* outer = container(root, 0, 0);
    outer->setMask(outerMask);
    place(solid(300, 300, BLUE), outer, 0, 0);
    auto* inner = container(outer, 0, 0);
    inner->setMask(innerMask);
    place(solid(300, 300, GREEN), inner, 0, 0);
    place(solid(30, 30, RED), outer, 80, 0);

    draw(root);

    EXPECT_EQ(pixel(50, 50), BLUE);     // outer mask only
    EXPECT_EQ(pixel(90, 90), GREEN);    // both
    EXPECT_EQ(pixel(110, 110), BLACK);  // inner mask outside the outer one
    EXPECT_EQ(pixel(150, 150), BLACK);
    EXPECT_EQ(pixel(85, 10), RED);  // after the inner mask, the outer one alone again
    EXPECT_FALSE(states().stencilEnable);
}

// The expected values follow from ((time + area) mod 5000) / 2000. For 2500 and 5000 that is 7500
// mod 5000 = 2500, giving 1.25; for 4999 and 1 the sum is exactly 5000 and wraps to 0.
TEST_F(DisplayListRendererTest, GlidePhaseRepeatsEveryFiveSecondsAndIsOffsetByArea) {
    EXPECT_FLOAT_EQ(glidePhase(0.0, 100.0f * 50.0f), 0.0f);
    EXPECT_FLOAT_EQ(glidePhase(2500.0, 5000.0f), 1.25f);
    EXPECT_FLOAT_EQ(glidePhase(4999.0, 0.0f), 2.4995f);
    EXPECT_FLOAT_EQ(glidePhase(4999.0, 1.0f), 0.0f);
    EXPECT_FLOAT_EQ(glidePhase(1234.0, 77.0f), glidePhase(6234.0, 77.0f));
}

TEST_F(DisplayListRendererTest, GlideOverlayAddsALightBandThatSweepsAcross) {
    auto* root = make<DisplayObjectContainer>("root");
    Bitmap* b = place(solid(100, 50, argb(255, 32, 32, 32)), root, 0, 0);
    b->addRenderFlag(2);
    // The light row of the glide image is 64 in each channel and is added to the bitmap's 32,
    // giving 96. The black row adds nothing, so the lower part stays plain.
    const uint32_t lit = argb(255, 96, 96, 96), plain = argb(255, 32, 32, 32);

    draw(root);  // engine time 0: phase 0
    EXPECT_TRUE(near(pixel(2, 2), lit));
    EXPECT_TRUE(near(pixel(98, 2), lit));
    EXPECT_TRUE(near(pixel(2, 45), plain));
    // The overlay uses the second texture stage. A texture or operation left there would alter
    // everything drawn afterwards.
    EXPECT_EQ(states().stages[1].colorOp, host::d3d9::TextureOp::Modulate);
    EXPECT_EQ(renderDevice()->texture(1), nullptr);
    // The top 50 rows of a back buffer 1024 pixels wide, which hold the whole bitmap. They are
    // compared again after 5000 ms, one full period, and have to be identical.
    const std::vector<uint32_t> first(renderDevice()->backBuffer(), renderDevice()->backBuffer() + 1024 * 50);

    driver->clock.advance(2500);
    draw(root);
    EXPECT_TRUE(near(pixel(2, 2), plain));

    driver->clock.advance(2500);
    draw(root);
    EXPECT_EQ(std::vector<uint32_t>(renderDevice()->backBuffer(), renderDevice()->backBuffer() + 1024 * 50), first);

    // Flag 2 does not get round the alpha test: a transparent bitmap shows no band either, and the
    // stage is still left as it was.
    b->alpha = 0.0f;
    draw(root);
    EXPECT_EQ(pixel(2, 2), BLACK);
    EXPECT_EQ(states().stages[1].colorOp, host::d3d9::TextureOp::Modulate);
}

TEST_F(DisplayListRendererTest, GlideOverlayDecodesAnImageNotYetLoaded) {
    auto* root = make<DisplayObjectContainer>("root");
    TextureRecord* record = addTextureRecord("lazy", 0, 0, 4, 4);
    record->lazyLoader = &lazyGrey;
    Bitmap* b = place(keep(new Bitmap(record->id, 4, 4)), root, 10, 40);
    b->addRenderFlag(2);
    b->localMatrix.setScale(4);
    // 4984 + 16 makes 5000, which wraps to phase 0, where the light row lies at the top. The grey
    // 0x80 plus its 0x40 gives 0xc0.
    driver->clock.advance(4984);  // phase 0 for the area 16
    draw(root);
    EXPECT_TRUE(record->hasPixels());
    EXPECT_TRUE(near(pixel(12, 42), argb(255, 0xc0, 0xc0, 0xc0)));
}

TEST_F(DisplayListRendererTest, SpriteGraphicsAreDrawnOverItsChildrenAndGiveItsRectangle) {
    auto* root = make<DisplayObjectContainer>("root");
    auto* sprite = place(make<Sprite>("shape"), root, 300, 300);
    place(solid(20, 20, BLUE), sprite, 10, 5);
    place(solid(5, 5, BLUE), sprite, 200, 200);
    Graphics* g = sprite->graphics.get();
    g->paths[0]->fill = 0;  // an outline only: passed over
    // Counted in, this point would pull the sprite's rectangle out to (200, 200).
    g->paths[0]->points.push({-100, -100});
    g->newPath();
    g->beginFill(1, 0, 0, 1, 0.5f);
    g->drawRect(0, 0, 40, 20);
    GraphicsPath* rect = g->paths[1];

    draw(root);
    EXPECT_TRUE(near(pixel(315, 310), argb(255, 127, 0, 128)));  // half red over the blue child
    EXPECT_TRUE(near(pixel(305, 302), argb(255, 127, 0, 0)));
    EXPECT_EQ(pixel(250, 250), BLACK);
    // The rectangle is that of the filled path alone. The blue child at (500, 500) is drawn but
    // does not widen it.
    EXPECT_TRUE(rectIs(sprite->screenRect, 300, 300, 40, 20));

    // A filled path without points gives an empty rectangle; no filled path keeps the union.
    rect->points.clear();
    draw(root);
    EXPECT_TRUE(rectIs(sprite->screenRect, 0, 0, 0, 0));
    rect->fill = 0;
    draw(root);
    // The union of the two children: from 310 to 505 across and from 305 to 505 down.
    EXPECT_TRUE(rectIs(sprite->screenRect, 310, 305, 195, 200));
}

// At scale 2 from (100, 50) the bitmap covers 120 to 136 by 60 to 76, the field 100 to 160 by 130
// to 150, and the filled path 210 to 230 by 40 to 80. Together they span 100 to 230 and 40 to 150,
// hence 130 x 110. The sprite's child at 500 and the hidden bitmap would stretch this far out if
// they counted.
TEST_F(DisplayListRendererTest, MeasuringFindsTheRectangleDrawingWouldWriteWithoutDrawing) {
    auto* root = make<DisplayObjectContainer>("root");
    auto* outer = container(root, 100, 50);
    outer->localMatrix.setScale(2);
    place(solid(8, 8, WHITE), outer, 10, 5);
    TextField* field = place(make<TextField>("label"), outer, 0, 40);
    field->width = 30;
    field->height = 10;
    auto* shape = place(make<Sprite>("shape"), outer, 60, 0);
    place(solid(4, 4, WHITE), shape, 500, 500);  // the filled path gives the sprite its rectangle
    shape->graphics.get()->beginFill(1, 0, 0, 1, 1);
    shape->graphics.get()->drawRect(-5, -5, 10, 20);
    place(solid(20, 20, WHITE), outer, 300, 300)->visible = 0;
    place(keep(new Bitmap()), outer, 400, 0);  // empty: not counted
    auto* group = place(make<Sprite>("group"), root, 0, 0);  // no filled path: its children's union
    place(solid(10, 10, WHITE), group, 700, 600);
    place(solid(10, 10, WHITE), group, 720, 640);

    const Matrix stage;
    const Rect outerBefore = measureDisplayObject(outer, stage), groupBefore = measureDisplayObject(group, stage);
    EXPECT_TRUE(rectIs(outerBefore, 100, 40, 130, 110));
    EXPECT_TRUE(rectIs(measureDisplayObject(group, stage), 700, 600, 30, 50));
    // The matrix passed is the one the parents have built up, without the object's own position:
    // 50 + 2 * 40 gives the 130.
    EXPECT_TRUE(rectIs(measureDisplayObject(field, outer->localMatrix), 100, 130, 60, 20));
    outer->visible = 0;  // hidden, it still measures what it would draw
    EXPECT_TRUE(rectIs(measureDisplayObject(outer, stage), 100, 40, 130, 110));
    outer->visible = 1;

    draw(root);
    // The rectangles measured beforehand have to match those that drawing leaves behind, for a
    // scaled container as well as for a sprite without a filled path.
    for (auto [object, before] : {std::pair<DisplayObject*, Rect>{outer, outerBefore}, {group, groupBefore}}) {
        EXPECT_TRUE(rectIs(before, object->screenRect.x, object->screenRect.y, object->screenRect.width,
                           object->screenRect.height))
            << object->name.c_str();
    }
    EXPECT_TRUE(rectIs(measureDisplayObject(nullptr, stage), 0, 0, 0, 0));
}

TEST_F(DisplayListRendererTest, VideosAndEffectsAreDrawnByTheirManagersAndMayLeaveTheList) {
    auto* root = make<DisplayObjectContainer>("root");
    auto* video = place(make<Video>("clip"), root, 0, 0);
    Bitmap* next = place(solid(10, 10, RED), root, 20, 20);
    auto* box = container(root, 100, 0);
    box->alpha = 0.5f;
    place(make<ParticleEffect>("sparks"), box, 5, 7);

    draw(root);  // no managers: nothing drawn, nothing fails
    EXPECT_EQ(pixel(25, 25), RED);

    FakeVideoManager videos;
    FakeParticleManager particles;
    services().videoManager = &videos;
    services().particleManager = &particles;
    videos.leaveParent = true;  // the clip ends during its drawing and a listener takes it away
    draw(root);
    ASSERT_EQ(videos.drawn.size(), 1u);
    EXPECT_EQ(videos.drawn[0], video);
    EXPECT_EQ(root->getChildIndex(video), -1);
    EXPECT_EQ(pixel(25, 25), RED);  // the sibling after it is still drawn this frame
    ASSERT_EQ(particles.matrices.size(), 1u);
    // The manager receives the matrix with the effect's own position included: 100 + 5 and 0 + 7.
    // The alpha of 0.5 comes from the container.
    EXPECT_EQ(particles.matrices[0].tx, 105.0f);
    EXPECT_EQ(particles.matrices[0].ty, 7.0f);
    EXPECT_EQ(particles.colours[0], (std::vector<float>{1, 1, 1, 0.5f}));
    EXPECT_TRUE(rectIs(next->screenRect, 20, 20, 10, 10));
    EXPECT_TRUE(rectIs(root->screenRect, 20, 20, 10, 10));  // videos and effects add no rectangle
    // The fakes end with this function, so the services must not keep pointing at them.
    services().videoManager = nullptr;
    services().particleManager = nullptr;
}

TEST_F(DisplayListRendererTest, TextFieldsAreDrawnByTheTextRendererAndMeasuredUnclipped) {
    auto* root = make<DisplayObjectContainer>("root");
    auto* box = container(root, 100, 50);
    box->colorMultiplier[3] = 0.5f;
    // The clip ends at x 123. The first glyph covers 110 to 118 and the second 120 to 128, so of
    // the probes below 121 is inside the second glyph and still visible, while 123 is inside it
    // but cut off.
    box->clipRect = std::make_unique<Rect>(Rect{0, 0, 23, 100});  // cuts through the second glyph
    TextField* field = place(make<TextField>("label"), box, 10, 0);
    field->setColor(1, 0, 0, 1);
    field->setText("ab");
    // Glyphs are 8 x 12, 10 apart, 2 below the field's top.
    const int glyphX = 110 + 4, glyphY = 50 + 8;

    draw(root);  // no text renderer yet: nothing drawn, still measured
    EXPECT_EQ(pixel(glyphX, glyphY), BLACK);
    EXPECT_TRUE(rectIs(field->screenRect, 110, 50, 100, 100));

    QvFontManager fonts;
    services().textFieldManager = &fonts;
    const std::string fontPath = folder.makeFolder("data/fonts") + "/font1.qvfnt";
    ASSERT_TRUE(test::writeFontFiles(fontPath, test::testFont()));
    ASSERT_TRUE(QvFontManager::loadFont(String(fontPath.c_str()), String("Main")));
    // The text was set before any font existed, so it has to be laid out again. The rectangle is
    // cleared as well, so that the check below sees a new measurement and not the one left by the
    // first draw.
    field->requestLayout();
    field->screenRect = {};
    draw(root);
    EXPECT_TRUE(near(pixel(glyphX, glyphY), argb(255, 127, 0, 0)));
    EXPECT_TRUE(near(pixel(glyphX + 7, glyphY), argb(255, 127, 0, 0)));
    EXPECT_EQ(pixel(glyphX + 9, glyphY), BLACK);
    // Unlike a bitmap's rectangle, a text field's is not cut to the clip, and the container takes
    // over the full size.
    EXPECT_TRUE(rectIs(field->screenRect, 110, 50, 100, 100));
    EXPECT_TRUE(rectIs(box->screenRect, 110, 50, 100, 100));
    fonts.deleteAllFonts();
}

TEST_F(DisplayListRendererTest, ArtFromALibraryFileIsDrawnAndHitWhereItsSymbolsLie) {
    // A 48 x 8 sheet, red then green, padded to 64 x 8; the symbol shows its
    // middle half, a red half and a green half.
    std::vector<uint8_t> samples;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 48; ++x)
            samples.insert(samples.end(), {uint8_t(x < 24 ? 255 : 0), uint8_t(x < 24 ? 0 : 255), 0});
    test::QvfWriter art;
    const int32_t sheet =
        art.image(test::encodeQvp(test::encodeJpeg(48, 8, 3, samples), std::vector<uint8_t>(48 * 8, 255)));
    // A quarter of 48 is 12 and half is 24, so the symbol shows columns 12 to 36 of the sheet,
    // with the change from red to green at its own column 12.
    art.bitmap("part", sheet, {0.25f, 0.0f, 0.5f, 1.0f});
    test::QvfSprite& content = art.sprite("content");
    content.child("part", "part").place(10, 20);
    content.shape(0).rect(0, 40, 30, 10, {255, 255, 255, 255});
    Sprite* scene = loadSprite(art);
    ASSERT_NE(scene, nullptr);
    place(scene, driver->stage, 100, 100);
    auto* part = dynamic_cast<Bitmap*>(scene->getChildByName(String("part"), true));
    ASSERT_NE(part, nullptr);

    driver->movePointer(112, 122);
    driver->frame();
    EXPECT_TRUE(recordOf(part)->hasPixels());  // decoded by the loader threads before drawing
    EXPECT_TRUE(rectIs(part->screenRect, 110, 120, 24, 8));
    // The part covers 110 to 134 by 120 to 128 and the white rectangle 100 to 130 by 140 to 150,
    // which unite to 34 x 30.
    EXPECT_TRUE(rectIs(scene->screenRect, 100, 120, 34, 30));
    // 1.5 texels either side of the colour change.
    const uint32_t red = pixel(110 + 10, 124), green = pixel(110 + 13, 124);
    // Wide limits and not exact colours, since JPEG is lossy and blurs the edge between the two
    // halves.
    EXPECT_GT(int(red >> 16 & 0xff), 200);
    EXPECT_LT(int(red >> 8 & 0xff), 60);
    EXPECT_GT(int(green >> 8 & 0xff), 200);
    EXPECT_LT(int(green >> 16 & 0xff), 60);
    EXPECT_EQ(pixel(115, 145), WHITE);
    ASSERT_EQ(driver->platform.getHitList().count(), 1);
    EXPECT_EQ(driver->platform.getHitList()[0].get(), part);

    driver->movePointer(125, 145);
    driver->frame();
    ASSERT_EQ(driver->platform.getHitList().count(), 1);
    DisplayObject* shape = driver->platform.getHitList()[0].get();
    // The shape has no name to look it up by, so it is recognised by its parent and its rectangle.
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->getParent(), scene);
    EXPECT_TRUE(rectIs(shape->screenRect, 100, 140, 30, 10));
}

TEST_F(DisplayListRendererTest, BitmapsSampleTexelCentresAlsoInPaddedAtlases) {
    // 3 x 3 distinct texels, padded to 4 x 4, drawn at 1:1 with smoothing on.
    std::vector<uint32_t> texels;
    // Each channel changes from texel to texel, so a sample taken off centre would blend two
    // neighbours and miss the exact comparison below.
    for (uint32_t i = 0; i < 9; ++i) texels.push_back(argb(255, 20 * i, 255 - 20 * i, 100 + 10 * i));
    auto* root = make<DisplayObjectContainer>("root");
    Bitmap* whole = place(image(3, 3, texels), root, 10, 10);
    // Makes sure the texture really was padded, here to 3/4 in use; without padding the test would
    // not cover what it is for.
    ASSERT_LT(recordOf(whole)->uScale, 1.0f);
    // The middle column of a 3 x 3 atlas, as a library symbol shows a part of it.
    Bitmap* part = place(image(3, 3, texels), root, 20, 10);
    part->setUVRect(1.0f / 3, 1.0f / 3, 1.0f / 3, 2.0f / 3);

    draw(root);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_EQ(pixel(10 + x, 10 + y), texels[y * 3 + x]) << x << ", " << y;
    // The rectangle takes column 1 and rows 1 and 2 of the atlas, which are texels 1 * 3 + 1 = 4
    // and 2 * 3 + 1 = 7. It is one pixel wide, so the next column stays black.
    EXPECT_EQ(pixel(20, 10), texels[4]);
    EXPECT_EQ(pixel(20, 11), texels[7]);
    EXPECT_EQ(pixel(21, 10), BLACK);
    EXPECT_TRUE(rectIs(part->screenRect, 20, 10, 1, 2));
}

}  // namespace
}  // namespace QV
