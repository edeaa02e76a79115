#include "host/win/Window.h"

#include <SDL.h>

#include "host/HostLog.h"

namespace QV::host::win {

namespace {

void logSdlFailure(const char* what) { hostLog((std::string(what) + ": " + SDL_GetError()).c_str()); }

}  // namespace

Window::Window() = default;

Window::~Window() { release(); }

bool Window::create(const std::string& title, int clientWidth, int clientHeight) {
    if (window_) return true;
    if (!video_.ok()) return false;
    // With no display, the window's surface and the renderer stay in memory: no GL stack is loaded.
    const bool headless = VideoSubsystem::isHeadless();
    if (headless) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, clientWidth, clientHeight,
                               SDL_WINDOW_HIDDEN);
    if (!window_) {
        logSdlFailure("Window not created");
        return false;
    }
    renderer_ = SDL_CreateRenderer(window_, -1, headless ? SDL_RENDERER_SOFTWARE : 0);
    if (!renderer_ && !headless) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) {
        logSdlFailure("Window renderer not created");
        release();
        return false;
    }
    clientWidth_ = clientWidth;
    clientHeight_ = clientHeight;
    SDL_RenderSetLogicalSize(renderer_, clientWidth, clientHeight);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderPresent(renderer_);
    SDL_StartTextInput();
    SDL_ShowWindow(window_);
    SDL_RaiseWindow(window_);
    return true;
}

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
    textureWidth_ = textureHeight_ = 0;
}

void Window::destroy() {
    if (!window_) return;
    release();
    queue_.post({kMsgDestroy, 0, 0});
}

bool Window::peekMessage(Message& out) {
    SDL_Event event;
    while (SDL_PollEvent(&event)) translator_.translate(event, queue_);
    animateCursor(SDL_GetTicks64());
    return queue_.take(out);
}

int64_t Window::defaultProcedure(const Message& message) {
    if (message.id == kMsgClose) destroy();
    return 0;
}

void Window::setTitle(const std::string& utf8) {
    if (window_) SDL_SetWindowTitle(window_, utf8.c_str());
}

std::string Window::title() const { return window_ ? SDL_GetWindowTitle(window_) : std::string(); }

bool Window::setFullScreen(bool full) {
    if (!window_) return false;
    if (SDL_SetWindowFullscreen(window_, full ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        logSdlFailure(full ? "Full screen refused" : "Leaving full screen refused");
        return false;
    }
    if (!full) {
        SDL_SetWindowSize(window_, clientWidth_, clientHeight_);
        centre();
    }
    return true;
}

bool Window::isFullScreen() const {
    return window_ && (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
}

void Window::minimize() {
    if (window_) SDL_MinimizeWindow(window_);
}

void Window::showNormal() {
    if (!window_) return;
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

int Window::displayIndex() const {
    int index = window_ ? SDL_GetWindowDisplayIndex(window_) : 0;
    return index < 0 ? 0 : index;
}

void Window::setCursor(std::shared_ptr<const Cursor> cursor) {
    cursor_ = std::move(cursor);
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
    size_t step = cursor_->stepAt(nowMs - cursorStart_);
    if (step != shownStep_) showCursorStep(step);
}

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

SDL_Cursor* Window::systemCursorFor(const Cursor& cursor, uint32_t frame) {
    auto found = systemCursors_.find(cursor.id());
    if (found == systemCursors_.end()) {
        std::vector<SDL_Cursor*> made;
        for (const CursorFrame& f : cursor.frames()) {
            SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
                const_cast<uint32_t*>(f.pixels.data()), f.width, f.height, 32, f.width * 4, SDL_PIXELFORMAT_ARGB8888);
            SDL_Cursor* c = surface ? SDL_CreateColorCursor(surface, f.hotX, f.hotY) : nullptr;
            if (surface) SDL_FreeSurface(surface);
            made.push_back(c);
        }
        found = systemCursors_.emplace(cursor.id(), std::move(made)).first;
    }
    return frame < found->second.size() ? found->second[frame] : nullptr;
}

void Window::present(const uint32_t* pixels, int width, int height, int pitch) {
    if (!renderer_ || !pixels || width <= 0 || height <= 0 || pitch < width * 4) return;
    if (!texture_ || width != textureWidth_ || height != textureHeight_) {
        if (texture_) SDL_DestroyTexture(texture_);
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, width, height);
        if (!texture_) {
            logSdlFailure("Frame texture not created");
            textureWidth_ = textureHeight_ = 0;
            return;
        }
        SDL_SetTextureScaleMode(texture_, SDL_ScaleModeLinear);
        // The frame is opaque whatever its alpha bytes say.
        SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_NONE);
        textureWidth_ = width;
        textureHeight_ = height;
    }
    SDL_UpdateTexture(texture_, nullptr, pixels, pitch);
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
    SDL_RenderPresent(renderer_);
}

}  // namespace QV::host::win
