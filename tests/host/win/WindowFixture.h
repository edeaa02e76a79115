#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "host/win/Window.h"
#include "tests/support/WindowExpected.h"

namespace QV::test {

// A 1024 x 768 window on the display-less driver, with nothing pending in its
// queue; the test is skipped where no window can be made.
class WindowFixture : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        window = std::make_unique<host::win::Window>();
        QV_SKIP_WITHOUT_WINDOW(window->create("test", 1024, 768));
        drain();
    }

    std::vector<host::win::Message> drain() {
        std::vector<host::win::Message> out;
        host::win::Message m;
        while (window->peekMessage(m)) out.push_back(m);
        return out;
    }

    void push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }

    uint32_t windowId() const { return SDL_GetWindowID(window->sdlWindow()); }

    std::unique_ptr<host::win::Window> window;
};

}  // namespace QV::test
