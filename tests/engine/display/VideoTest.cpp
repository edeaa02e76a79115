#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/EngineServices.h"
#include "engine/display/EventTypes.h"
#include "engine/display/Video.h"
#include "engine/media/VideoManager.h"

namespace QV {
namespace {

struct InstalledVideoManager : VideoManager {
    // Installs itself for its lifetime and puts the former manager back afterwards. Declared
    // before a video on the stack, it is destroyed after it and can still receive the close call.
    InstalledVideoManager() : previous(services().videoManager) { services().videoManager = this; }
    ~InstalledVideoManager() override { services().videoManager = previous; }
    int32_t open(String name) override {
        opened.emplace_back(name.c_str());
        return answer;
    }
    void close(int32_t clipId) override {
        closed.push_back(clipId);
        // Looks at the handle during the call, because afterwards the video is gone in either
        // case.
        watchedAliveAtClose = watched.get() != nullptr;
    }
    float getWidth(int32_t clipId) override { return clipId == answer ? 640.0f : 0.0f; }
    float getHeight(int32_t clipId) override { return clipId == answer ? 360.0f : 0.0f; }

    VideoManager* previous;
    int32_t answer = 0;
    std::vector<std::string> opened;
    std::vector<int32_t> closed;
    Handle<Video> watched;
    bool watchedAliveAtClose = false;
};

TEST(VideoTest, AClipThatCannotOpenLeavesTheVideoEmpty) {
    InstalledVideoManager videos;
    Video video;
    EXPECT_FALSE(video.open("data/video/missing.ogv"));
    EXPECT_EQ(videos.opened, std::vector<std::string>{"data/video/missing.ogv"});
    EXPECT_EQ(video.clipId, 0);
    // A failed open leaves no listener behind, so there is no clip to close when the video is
    // destroyed.
    EXPECT_FALSE(video.hasEventListener(EVENT_DESTROYED));
    EXPECT_EQ(video.destinationRect.width, 1024.0f);
    EXPECT_EQ(video.destinationRect.height, 768.0f);
}

TEST(VideoTest, DeletingAnOpenVideoClosesItsClipFirst) {
    InstalledVideoManager videos;
    videos.answer = 5;
    auto* video = new Video();
    ASSERT_TRUE(video->open("intro.ogv"));
    EXPECT_EQ(video->clipId, 5);
    EXPECT_EQ(video->listenerCount(EVENT_DESTROYED), 1);
    EXPECT_EQ(video->getWidth(), 640.0f);
    EXPECT_EQ(video->getHeight(), 360.0f);
    // The handle does not own the video; it turns null once the video is gone.
    videos.watched = video;
    delete video;
    EXPECT_EQ(videos.closed, std::vector<int32_t>{5});
    EXPECT_TRUE(videos.watchedAliveAtClose);
}

TEST(VideoTest, TheDestroyedEventClosesTheClipOnce) {
    InstalledVideoManager videos;
    videos.answer = 9;
    auto* video = new Video();
    ASSERT_TRUE(video->open("loop.ogv"));
    Event destroyed(EVENT_DESTROYED);
    // Sends the event by hand. The delete below must then find the clip already closed, so the id
    // 9 appears once.
    video->dispatchEvent(&destroyed);
    EXPECT_EQ(videos.closed, std::vector<int32_t>{9});
    delete video;
    EXPECT_EQ(videos.closed, std::vector<int32_t>{9});
}

TEST(VideoTest, WithoutAVideoManagerNothingOpens) {
    // Holds because each manager installed above restores the one before it.
    ASSERT_EQ(services().videoManager, nullptr);
    Video video;
    EXPECT_FALSE(video.open("intro.ogv"));
    EXPECT_EQ(video.getWidth(), 0.0f);
    EXPECT_EQ(video.getHeight(), 0.0f);
}

}  // namespace
}  // namespace QV
