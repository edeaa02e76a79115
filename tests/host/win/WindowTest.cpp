/*
 * Exercises the real window on the offscreen driver: presenting frames, remembering whether the
 * last one is still shown, title, full screen and destruction. The picture tests present a buffer,
 * read the window's pixels back and compare a few of them, and they skip when nothing can be read.
 * The fixture empties the message queue before each test, so messages found later come from the
 * test's own steps. Window events are pushed into SDL's queue and take effect by the time the
 * queue has been drained.
 */
#include <vector>

#include "tests/host/win/WindowFixture.h"

namespace QV::test {
namespace {

using namespace QV::host::win;

using WindowTest = WindowFixture;

// What the window shows, from its renderer or else from its surface.
std::vector<uint32_t> readBack(const Window& window, int width, int height) {
    std::vector<uint32_t> out(static_cast<size_t>(width) * height);
    SDL_Rect all{0, 0, width, height};
    if (SDL_Renderer* renderer = window.sdlRenderer()) {
        // An empty result means the pixels could not be read, and the callers skip on it. A partly
        // filled buffer would look like a wrong picture instead.
        if (SDL_RenderReadPixels(renderer, &all, SDL_PIXELFORMAT_ARGB8888, out.data(), width * 4) != 0) out.clear();
        return out;
    }
    // Without a renderer the surface is the source. One smaller than the requested area is refused
    // before the conversion, which would otherwise read past its pixels.
    SDL_Surface* surface = SDL_GetWindowSurface(window.sdlWindow());
    if (!surface || surface->w < width || surface->h < height ||
        SDL_ConvertPixels(width, height, surface->format->format, surface->pixels, surface->pitch,
                          SDL_PIXELFORMAT_ARGB8888, out.data(), width * 4) != 0) {
        out.clear();
    }
    return out;
}

TEST_F(WindowTest, PresentedFrameFillsTheWindowOpaque) {
    // A frame in a buffer with padded rows; the alpha bytes must not show.
    const int pitchWords = 1024 + 16;
    // The 16 extra words at the end of each row stay zero, so code that ignored the pitch would
    // shift the rows and bring black into the picture.
    std::vector<uint32_t> frame(static_cast<size_t>(pitchWords) * 768, 0x00000000);
    // The top half is red with alpha 0 and the bottom half blue with alpha 0x80. Blending would
    // lose the red and darken the blue.
    for (int y = 0; y < 768; ++y)
        for (int x = 0; x < 1024; ++x)
            frame[static_cast<size_t>(y) * pitchWords + x] = y < 384 ? 0x00FF0000 : 0x800000FF;
    host::PresentSink& sink = *window;
    sink.present(frame.data(), 1024, 768, pitchWords * 4);
    std::vector<uint32_t> shown = readBack(*window, 1024, 768);
    if (shown.empty()) GTEST_SKIP() << "this renderer cannot read back";
    // The alpha byte is forced to FF on the value read, so just the colours are compared.
    EXPECT_EQ(shown[0] | 0xFF000000, 0xFFFF0000u);
    // Index 383 * 1024 + 1023 is the last pixel of the last red row, and 384 * 1024 the first
    // pixel of the first blue one.
    EXPECT_EQ(shown[383 * 1024 + 1023] | 0xFF000000, 0xFFFF0000u);
    EXPECT_EQ(shown[384 * 1024] | 0xFF000000, 0xFF0000FFu);
    EXPECT_EQ(shown[767 * 1024 + 1023] | 0xFF000000, 0xFF0000FFu);
}

TEST_F(WindowTest, SmallerFrameIsScaledToTheWholeClientArea) {
    std::vector<uint32_t> frame(512 * 384, 0xFF00FF00);
    window->present(frame.data(), 512, 384, 512 * 4);
    std::vector<uint32_t> shown = readBack(*window, 1024, 768);
    if (shown.empty()) GTEST_SKIP() << "this renderer cannot read back";
    // The bottom right pixel lies outside an unscaled 512 x 384 picture, so it is green only if
    // the frame was stretched to twice its size.
    EXPECT_EQ(shown[767 * 1024 + 1023] | 0xFF000000, 0xFF00FF00u);
}

TEST_F(WindowTest, BadFramesAreIgnored) {
    // A good green frame, then bad red ones: the window still shows green.
    std::vector<uint32_t> good(64 * 48, 0xFF00FF00);
    window->present(good.data(), 64, 48, 64 * 4);
    std::vector<uint32_t> bad(64 * 48, 0xFFFF0000);
    // In the last case a row of 64 pixels needs 256 bytes but the pitch gives 128.
    struct Case {
        const char* what;
        const uint32_t* pixels;
        int width, height, pitch;
    } cases[] = {
        {"no pixels", nullptr, 64, 48, 64 * 4},
        {"no width", bad.data(), 0, 48, 64 * 4},
        {"no height", bad.data(), 64, 0, 64 * 4},
        {"a negative size", bad.data(), -4, 48, 64 * 4},
        {"rows shorter than the width", bad.data(), 64, 24, 32 * 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        window->present(c.pixels, c.width, c.height, c.pitch);
        std::vector<uint32_t> shown = readBack(*window, 1024, 768);
        if (shown.empty()) GTEST_SKIP() << "this renderer cannot read back";
        // Two opposite corners and a pixel in the middle are sampled, so a partly drawn red frame
        // is likely to be noticed.
        for (size_t at : {size_t{0}, size_t{384 * 1024 + 512}, size_t{767 * 1024 + 1023}})
            EXPECT_EQ(shown[at] | 0xFF000000, 0xFF00FF00u) << at;
    }
}

// The device skips presenting a frame the window still shows; anything that
// may have taken the picture away makes the window ask for it again.
TEST_F(WindowTest, TheWindowHoldsItsLastFrameUntilItMayHaveLostIt) {
    EXPECT_FALSE(window->holdsLastFrame());
    std::vector<uint32_t> frame(64 * 48, 0xFF00FF00);
    window->present(frame.data(), 64, 48, 64 * 4);
    EXPECT_TRUE(window->holdsLastFrame());
    // Handling whatever messages the present itself caused must not count as losing the picture.
    drain();
    EXPECT_TRUE(window->holdsLastFrame());
    // The refused frame leaves the old picture on screen, as the test above shows, yet the window
    // stops vouching for it.
    window->present(nullptr, 64, 48, 64 * 4);
    EXPECT_FALSE(window->holdsLastFrame()) << "a refused frame";
    for (uint8_t kind : {SDL_WINDOWEVENT_EXPOSED, SDL_WINDOWEVENT_SIZE_CHANGED, SDL_WINDOWEVENT_RESTORED}) {
        SCOPED_TRACE(static_cast<int>(kind));
        // Presenting again puts the window back into the holding state, so each event kind is
        // tested by itself.
        window->present(frame.data(), 64, 48, 64 * 4);
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.windowID = windowId();
        event.window.event = kind;
        push(event);
        drain();
        EXPECT_FALSE(window->holdsLastFrame());
    }
    window->present(frame.data(), 64, 48, 64 * 4);
    ASSERT_TRUE(window->setFullScreen(true));
    EXPECT_FALSE(window->holdsLastFrame()) << "full screen";
}

TEST_F(WindowTest, TitleAndFullScreenSwitches) {
    // Losing focus in full screen is handled by the program, not by the system minimising the window.
    EXPECT_STREQ(SDL_GetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS), "0");
    // The escapes are the UTF-8 bytes of a dash. The title must come back byte for byte.
    window->setTitle("Hollow \xE2\x80\x94 test");
    EXPECT_EQ(window->title(), "Hollow \xE2\x80\x94 test");
    EXPECT_FALSE(window->isFullScreen());
    ASSERT_TRUE(window->setFullScreen(true));
    EXPECT_TRUE(window->isFullScreen());
    ASSERT_TRUE(window->setFullScreen(false));
    EXPECT_FALSE(window->isFullScreen());
    // Leaving full screen has to restore the size the window was created with.
    int w = 0, h = 0;
    SDL_GetWindowSize(window->sdlWindow(), &w, &h);
    EXPECT_EQ(w, 1024);
    EXPECT_EQ(h, 768);
}

TEST_F(WindowTest, DestroyPostsTheDestroyMessageOnce) {
    window->destroy();
    window->destroy();
    EXPECT_FALSE(window->isCreated());
    // Messages can still be read after the window is gone, and the second destroy must add none.
    std::vector<Message> got = drain();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].id, kMsgDestroy);
    // Without a window the services answer neutrally.
    EXPECT_FALSE(window->setFullScreen(true));
    EXPECT_EQ(window->title(), "");
    // Nothing is compared here: returning from the call without a window is the check.
    std::vector<uint32_t> frame(4, 0);
    window->present(frame.data(), 2, 2, 8);
}

}  // namespace
}  // namespace QV::test
