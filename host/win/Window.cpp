/*
 * Runs one SDL window: SDL events become queued messages, 32-bit frames are scaled into the
 * window, and still or animated cursors are shown. Each peekMessage call drains SDL's events,
 * looks for a lost display or an outside request to quit, steps the cursor and hands out at most
 * one message. Frames go through a renderer and its texture when create obtained one, else through
 * the window's surface. holdsFrame_ tells whether the last frame is still believed to be on
 * screen, and a null window_ marks a window not created or already gone.
 */
#include "host/win/Window.h"

#include <SDL.h>

#include "host/HostLog.h"
#include "host/win/OutsideQuit.h"

namespace QV::host::win {

namespace {

// Call it straight after the failure, since a later SDL call may replace the error text.
void logSdlFailure(const char* what) { hostLog((std::string(what) + ": " + SDL_GetError()).c_str()); }

}  // namespace

Window::Window() = default;

Window::~Window() { release(); }

bool Window::create(const std::string& title, int clientWidth, int clientHeight) {
    // A second call keeps the existing window and ignores the new title and size.
    if (window_) return true;
    if (!video_.ok()) return false;
    // With no display, frames go straight into the window's own surface: no GL stack is loaded.
    const bool headless = VideoSubsystem::isHeadless();
    // Stays hidden until a black picture has been drawn, so that no undefined content shows up
    // first.
    window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, clientWidth, clientHeight,
                               SDL_WINDOW_HIDDEN);
    if (!window_) {
        logSdlFailure("Window not created");
        return false;
    }
    // A hardware renderer scales full-screen frames on the graphics card; without
    // one, the window's surface takes the frames with a single copy.
    if (!headless) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
    // Has to be set before the first SDL_GetWindowSurface, or SDL may put an accelerated renderer
    // of its own behind the surface.
    if (!renderer_) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    clientWidth_ = clientWidth;
    clientHeight_ = clientHeight;
    if (renderer_) {
        // Black stays the renderer's draw colour; presentThroughRenderer relies on it when
        // SDL_RenderClear paints the bars.
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        SDL_RenderPresent(renderer_);
    } else if (SDL_Surface* surface = SDL_GetWindowSurface(window_)) {
        SDL_FillRect(surface, nullptr, 0);
        SDL_UpdateWindowSurface(window_);
    } else {
        logSdlFailure("Window surface not available");
        release();
        return false;
    }
    watchDisplayOf(window_);
    // SDL sends text events only while text input is on.
    SDL_StartTextInput();
    SDL_ShowWindow(window_);
    SDL_RaiseWindow(window_);
    return true;
}

// The texture belongs to the renderer and the renderer to the window, so they go in that order;
// destroying the renderer first would free the texture with it and leave texture_ dangling.
// Clearing the pointers lets the destructor call this again after destroy() without freeing
// anything twice.
void Window::release() {
    for (auto& [id, cursors] : systemCursors_)
        for (SDL_Cursor* c : cursors)
            if (c) SDL_FreeCursor(c);
    systemCursors_.clear();
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    texture_ = nullptr;
    renderer_ = nullptr;
    window_ = nullptr;
    holdsFrame_ = false;
    textureWidth_ = textureHeight_ = 0;
}

void Window::abandon() {
    if (!window_) return;
    // Left to the process's end: SDL would hide the window and wait for the
    // server's answer first, which a lost window never gives.
    systemCursors_.clear();
    // With the pointers dropped, the release() in the destructor finds nothing to destroy and
    // makes no SDL call on the lost window.
    texture_ = nullptr;
    renderer_ = nullptr;
    window_ = nullptr;
    holdsFrame_ = false;
}

// The window is already gone when kMsgDestroy is taken from the queue. A second call posts
// nothing.
void Window::destroy() {
    if (!window_) return;
    release();
    queue_.post({kMsgDestroy, 0, 0});
}

bool Window::peekMessage(Message& out) {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        // The event's mouse position must be converted before translate sees it, so that the
        // queued message is in frame pixels.
        noteRepaint(event);
        toFramePixels(event);
        translator_.translate(event, queue_);
    }
    if (displayLost()) abandon();
    // A hang-up or the display lost: quit as SIGINT and SIGTERM do.
    if (takeOutsideQuit()) queue_.post({kMsgQuit, 0, 0});
    // The animation advances only here, so a cursor stands still while messages are not being
    // fetched.
    animateCursor(SDL_GetTicks64());
    return queue_.take(out);
}

int64_t Window::defaultProcedure(const Message& message) {
    // kMsgClose is the one message with a default effect; a caller that does not pass it on keeps
    // the window open.
    if (message.id == kMsgClose) destroy();
    return 0;
}

void Window::setTitle(const std::string& utf8) {
    if (window_) SDL_SetWindowTitle(window_, utf8.c_str());
}

std::string Window::title() const { return window_ ? SDL_GetWindowTitle(window_) : std::string(); }

bool Window::setFullScreen(bool full) {
    if (!window_) return false;
    holdsFrame_ = false;
    // The desktop variant keeps the display's current mode, so it is the frame that gets scaled
    // and not the resolution that changes.
    if (SDL_SetWindowFullscreen(window_, full ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        logSdlFailure(full ? "Full screen refused" : "Leaving full screen refused");
        return false;
    }
    if (!full) {
        // Back to the size given to create, then centred on the display the window is on now.
        SDL_SetWindowSize(window_, clientWidth_, clientHeight_);
        centre();
    }
    return true;
}

bool Window::isFullScreen() const {
    // SDL_WINDOW_FULLSCREEN_DESKTOP consists of several bits, one of them shared with
    // SDL_WINDOW_FULLSCREEN, so the test compares the whole value and not just for non-zero.
    return window_ && (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
}

void Window::minimize() {
    holdsFrame_ = false;
    if (window_) SDL_MinimizeWindow(window_);
}

void Window::showNormal() {
    if (!window_) return;
    holdsFrame_ = false;
    SDL_RestoreWindow(window_);
    SDL_ShowWindow(window_);
}

void Window::centre() {
    if (!window_) return;
    int display = displayIndex();
    SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED_DISPLAY(display), SDL_WINDOWPOS_CENTERED_DISPLAY(display));
}

void Window::bringToFront() {
    if (window_) SDL_RaiseWindow(window_);
}

// Tries the window's own display mode, then the current mode of its display. SDL reports 0 for an
// unspecified rate, and 0 is also the answer when neither is known.
int Window::refreshRate() const {
    if (!window_) return 0;
    SDL_DisplayMode mode;
    if (SDL_GetWindowDisplayMode(window_, &mode) == 0 && mode.refresh_rate > 0) return mode.refresh_rate;
    if (SDL_GetCurrentDisplayMode(displayIndex(), &mode) == 0 && mode.refresh_rate > 0) return mode.refresh_rate;
    return 0;
}

int Window::displayIndex() const {
    int index = window_ ? SDL_GetWindowDisplayIndex(window_) : 0;
    // SDL answers a negative number on failure; the first display stands in then.
    return index < 0 ? 0 : index;
}

void Window::setCursor(std::shared_ptr<const Cursor> cursor) {
    cursor_ = std::move(cursor);
    // The animation's clock starts at the next animateCursor call, while its first step is shown
    // at once.
    cursorStarted_ = false;
    shownStep_ = 0;
    showCursorStep(0);
}

void Window::animateCursor(uint64_t nowMs) {
    if (!cursor_ || !cursor_->isAnimated()) return;
    if (!cursorStarted_) {
        cursorStarted_ = true;
        cursorStart_ = nowMs;
    }
    // Time counts from the first call after setCursor: started at 5000 ms, a call at 5120 asks for
    // the step at 120 ms. SDL is called only when the step has changed.
    size_t step = cursor_->stepAt(nowMs - cursorStart_);
    if (step != shownStep_) showCursorStep(step);
}

// A null cursor hides the pointer. The system arrow, or a step past the end, leaves shown null and
// gets SDL's default cursor.
void Window::showCursorStep(size_t step) {
    shownStep_ = step;
    if (!cursor_) {
        SDL_ShowCursor(SDL_DISABLE);
        return;
    }
    SDL_Cursor* shown = nullptr;
    if (!cursor_->isSystemArrow() && step < cursor_->steps().size())
        shown = systemCursorFor(*cursor_, cursor_->steps()[step].frame);
    // A picture the system cannot show as a cursor falls back to the arrow, never to nothing.
    SDL_SetCursor(shown ? shown : SDL_GetDefaultCursor());
    SDL_ShowCursor(SDL_ENABLE);
}

// Builds the SDL cursors for all frames on first use and keeps them under the cursor's id until
// release(). Two different pictures must therefore never share an id, or the second would show the
// first one's.
SDL_Cursor* Window::systemCursorFor(const Cursor& cursor, uint32_t frame) {
    auto found = systemCursors_.find(cursor.id());
    if (found == systemCursors_.end()) {
        std::vector<SDL_Cursor*> made;
        for (const CursorFrame& f : cursor.frames()) {
            // The surface only borrows the pixels, with rows of width * 4 bytes (32 wide makes
            // 128). SDL_CreateColorCursor makes its own copy, so the surface can go right away.
            SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
                const_cast<uint32_t*>(f.pixels.data()), f.width, f.height, 32, f.width * 4, SDL_PIXELFORMAT_ARGB8888);
            SDL_Cursor* c = surface ? SDL_CreateColorCursor(surface, f.hotX, f.hotY) : nullptr;
            if (surface) SDL_FreeSurface(surface);
            // A failed frame is stored as null too, which keeps the indices equal to the frame
            // numbers and avoids another try at every step.
            made.push_back(c);
        }
        found = systemCursors_.emplace(cursor.id(), std::move(made)).first;
    }
    return frame < found->second.size() ? found->second[frame] : nullptr;
}

FrameRect Window::shownFrame(int outputWidth, int outputHeight) const {
    // Fits the client size, not the size of the frame passed to present, so drawing and mouse
    // conversion follow the same rule.
    return fitFrame(clientWidth_, clientHeight_, outputWidth, outputHeight);
}

void Window::noteRepaint(const SDL_Event& event) {
    // After a reset the renderer's earlier contents can no longer be relied on.
    if (event.type == SDL_RENDER_TARGETS_RESET || event.type == SDL_RENDER_DEVICE_RESET) holdsFrame_ = false;
    if (event.type != SDL_WINDOWEVENT) return;
    switch (event.window.event) {
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_MOVED:
        case SDL_WINDOWEVENT_RESIZED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_DISPLAY_CHANGED:
            holdsFrame_ = false;
            break;
        default:
            break;
    }
}

void Window::toFramePixels(SDL_Event& event) const {
    int* x = nullptr;
    int* y = nullptr;
    if (event.type == SDL_MOUSEMOTION) {
        x = &event.motion.x;
        y = &event.motion.y;
    } else if (event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_MOUSEBUTTONUP) {
        x = &event.button.x;
        y = &event.button.y;
    }
    // y is set whenever x is, so one test covers both. Other events keep their values.
    if (!x || !window_) return;
    int width = 0, height = 0;
    // SDL gives mouse positions in window coordinates, hence the window's size here and not the
    // renderer's output size, which may differ on high-density displays.
    SDL_GetWindowSize(window_, &width, &height);
    outputToFrame(shownFrame(width, height), clientWidth_, clientHeight_, x, y);
}

namespace {

// The output outside the frame, black.
void fillBars(SDL_Surface* surface, const FrameRect& shown) {
    // Top, bottom, left, right. With a 1920x1080 surface and the frame at x 240, 1440x1080 in
    // size, the first two have height 0 and are skipped; the others are 240 wide, at x 0 and x
    // 1680.
    const SDL_Rect bars[4] = {
        {0, 0, surface->w, shown.y},
        {0, shown.y + shown.height, surface->w, surface->h - shown.y - shown.height},
        {0, shown.y, shown.x, shown.height},
        {shown.x + shown.width, shown.y, surface->w - shown.x - shown.width, shown.height},
    };
    for (const SDL_Rect& bar : bars)
        if (bar.w > 0 && bar.h > 0) SDL_FillRect(surface, &bar, SDL_MapRGB(surface->format, 0, 0, 0));
}

// Frames are A8R8G8B8; a window surface of X8R8G8B8 or A8R8G8B8 takes them
// as they are, anything else through a conversion.
uint32_t frameFormatFor(const SDL_Surface* target) {
    const uint32_t format = target->format->format;
    if (format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_ARGB8888) return format;
    return SDL_PIXELFORMAT_ARGB8888;
}

}  // namespace

void Window::present(const uint32_t* pixels, int width, int height, int pitch) {
    // Cleared first, so that each early return below leaves the frame marked as not shown.
    holdsFrame_ = false;
    // The pitch is in bytes: a 640-pixel row needs at least 2560.
    if (!window_ || !pixels || width <= 0 || height <= 0 || pitch < width * 4) return;
    if (renderer_) {
        presentThroughRenderer(pixels, width, height, pitch);
        return;
    }
    // Fetched anew for each frame, because SDL invalidates the surface when the window is resized.
    SDL_Surface* target = SDL_GetWindowSurface(window_);
    if (!target) return;
    SDL_Surface* frame = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(pixels), width, height, 32, pitch,
                                                            frameFormatFor(target));
    if (!frame) return;
    // The frame is opaque whatever its alpha bytes say.
    SDL_SetSurfaceBlendMode(frame, SDL_BLENDMODE_NONE);
    const FrameRect shown = shownFrame(target->w, target->h);
    SDL_Rect to{shown.x, shown.y, shown.width, shown.height};
    fillBars(target, shown);
    if (shown.width == width && shown.height == height) {
        SDL_BlitSurface(frame, nullptr, target, &to);
    } else if (frame->format->format == target->format->format) {
        // SDL_SoftStretchLinear needs the same format on both sides, which frameFormatFor arranges
        // for the two common ones; other targets take the converting SDL_BlitScaled.
        SDL_SoftStretchLinear(frame, nullptr, target, &to);
    } else {
        SDL_BlitScaled(frame, nullptr, target, &to);
    }
    // Frees only the wrapper; the pixels stay the caller's.
    SDL_FreeSurface(frame);
    holdsFrame_ = SDL_UpdateWindowSurface(window_) == 0;
}

void Window::presentThroughRenderer(const uint32_t* pixels, int width, int height, int pitch) {
    // The texture is reused while the frame size stays the same, and made anew when it changes.
    if (!texture_ || width != textureWidth_ || height != textureHeight_) {
        if (texture_) SDL_DestroyTexture(texture_);
        // The back buffer's own format: the upload needs no conversion.
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, width, height);
        if (!texture_) {
            logSdlFailure("Frame texture not created");
            // texture_ is null now, so the next frame tries again.
            textureWidth_ = textureHeight_ = 0;
            return;
        }
        SDL_SetTextureScaleMode(texture_, SDL_ScaleModeLinear);
        SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_NONE);
        textureWidth_ = width;
        textureHeight_ = height;
    }
    SDL_UpdateTexture(texture_, nullptr, pixels, pitch);
    int outputWidth = 0, outputHeight = 0;
    SDL_GetRendererOutputSize(renderer_, &outputWidth, &outputHeight);
    const FrameRect shown = shownFrame(outputWidth, outputHeight);
    // Only the bars need clearing; the frame covers the rest.
    if (shown != FrameRect{0, 0, outputWidth, outputHeight}) SDL_RenderClear(renderer_);
    const SDL_Rect to{shown.x, shown.y, shown.width, shown.height};
    holdsFrame_ = SDL_RenderCopy(renderer_, texture_, nullptr, &to) == 0;
    SDL_RenderPresent(renderer_);
}

}  // namespace QV::host::win
