#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/PresentSink.h"
#include "host/win/Cursor.h"
#include "host/win/EventTranslator.h"
#include "host/win/FrameFit.h"
#include "host/win/MessageQueue.h"
#include "host/win/VideoSubsystem.h"

struct SDL_Cursor;
struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Window;

namespace QV::host::win {

// The program's one window: its message queue, title, full screen, cursor,
// and the sink that shows finished frames. Main thread only.
//
// Frames are drawn scaled to fit the window with their aspect kept, and the
// mouse is reported in frame pixels, so full screen (the desktop's, with no
// real mode change) looks to the program like a window of the frame's size.
// With a hardware renderer frames are uploaded to a texture it scales;
// without one (no display) they are copied into the window's surface.
class Window : public PresentSink {
public:
    Window();
    ~Window() override;
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Creates the window centred on the screen with a client area of that size,
    // shows it and gives it the focus. False (and logged) when there is no window.
    bool create(const std::string& title, int clientWidth, int clientHeight);
    // False too once the display is lost (the window is then left alone).
    bool isCreated() const { return window_ != nullptr; }
    // Destroys the window and posts the destroy message.
    void destroy();

    void postMessage(const Message& message) { queue_.post(message); }
    void postQuitMessage(int exitCode) { queue_.post({kMsgQuit, static_cast<uint64_t>(exitCode), 0}); }
    // Collects what the system has delivered, then removes the oldest pending message. False when none.
    bool peekMessage(Message& out);
    // What happens to a message the program does not handle itself: closing destroys the window.
    int64_t defaultProcedure(const Message& message);

    void setTitle(const std::string& utf8);
    std::string title() const;

    // Full screen over the whole desktop; false when the system refuses.
    bool setFullScreen(bool full);
    bool isFullScreen() const;
    void minimize();
    void showNormal();    // restored from minimised, shown
    void centre();        // centred on its screen
    void bringToFront();  // raised and given the focus
    int displayIndex() const;
    // The refresh rate (Hz) of the display the window is on; 0 when it reports none.
    int refreshRate() const;

    // The cursor shown over the window: null hides the pointer.
    void setCursor(std::shared_ptr<const Cursor> cursor);
    const std::shared_ptr<const Cursor>& cursor() const { return cursor_; }
    // Moves an animated cursor on to the step due at nowMs (peekMessage does this with the system clock).
    void animateCursor(uint64_t nowMs);
    size_t shownCursorStep() const { return shownStep_; }

    void present(const uint32_t* pixels, int width, int height, int pitch) override;
    // Until the window is shown anew, resized, uncovered or its renderer reset.
    bool holdsLastFrame() const override { return window_ && holdsFrame_; }

    SDL_Window* sdlWindow() const { return window_; }
    // Null when frames go to the window's surface.
    SDL_Renderer* sdlRenderer() const { return renderer_; }

private:
    void release();
    // The display lost: forgets the window without a call on it.
    void abandon();
    FrameRect shownFrame(int outputWidth, int outputHeight) const;
    void toFramePixels(SDL_Event& event) const;
    // Events after which the window no longer shows the last frame.
    void noteRepaint(const SDL_Event& event);
    void presentThroughRenderer(const uint32_t* pixels, int width, int height, int pitch);
    void showCursorStep(size_t step);
    SDL_Cursor* systemCursorFor(const Cursor& cursor, uint32_t frame);

    VideoSubsystem video_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    int textureWidth_ = 0;
    int textureHeight_ = 0;
    int clientWidth_ = 0;
    int clientHeight_ = 0;
    bool holdsFrame_ = false;
    MessageQueue queue_;
    EventTranslator translator_;

    std::shared_ptr<const Cursor> cursor_;
    uint64_t cursorStart_ = 0;
    size_t shownStep_ = 0;
    bool cursorStarted_ = false;
    std::map<uint64_t, std::vector<SDL_Cursor*>> systemCursors_;
};

}  // namespace QV::host::win
