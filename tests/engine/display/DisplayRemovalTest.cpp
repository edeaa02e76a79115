/*
 * Checks when a removed display object loses its tweens, its children and its memory: at the call
 * or at the end of the frame. SetUp builds root > panel > child with an alpha tween running on the
 * panel. The tests then remove the panel with removeAndQueue or discardDisplay, and endFrame plays
 * the rest of the frame. The event log, the finisher's count and handles show what had happened at
 * each point.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/display/DeletionQueue.h"
#include "engine/display/DisplayObjectContainer.h"
#include "engine/display/DisplayRemoval.h"
#include "engine/display/EventTypes.h"
#include "engine/display/Tween.h"
#include "tests/support/DisplayFixture.h"
#include "tests/support/FakeClock.h"

using namespace QV;
using QV::test::DisplayFixture;
using QV::test::EventLog;
using QV::test::FakeClock;

namespace {

struct Finisher {
    int finished = 0;
    void done() { ++finished; }
};

class DisplayRemovalTest : public DisplayFixture {
protected:
    void SetUp() override {
        DisplayFixture::SetUp();
        root = make<DisplayObjectContainer>("root");
        panel = new DisplayObjectContainer();
        panel->name = "panel";
        child = new DisplayObject();
        child->name = "child";
        panel->addChild(child);
        root->addChild(panel);
        log.watch(panel, "panel", {EVENT_REMOVED});
        log.watch(child, "child", {EVENT_REMOVED});
        tweenToCallback(panel, 0.5f, TWEEN_ALPHA, 0.0f, &finisher, &Finisher::done);
    }
    void TearDown() override {
        // A test may leave the panel's tween running, and that tween was given a pointer to this
        // fixture's finisher, so tweens end before the objects are torn down.
        killAllTweens();
        DisplayFixture::TearDown();
    }
    // The rest of the frame: the tweens' step, then the deletions.
    void endFrame() {
        // One step of 1000 outlasts the 0.5 tween, so a tween still alive finishes in a single
        // update, while the queued panel still exists.
        clock.advance(1000);
        updateTweens();
        flushDeletions();
    }
    FakeClock clock;
    EventLog log;
    Finisher finisher;
    DisplayObjectContainer* root = nullptr;
    DisplayObjectContainer* panel = nullptr;
    DisplayObject* child = nullptr;
};

}  // namespace

TEST_F(DisplayRemovalTest, PlainRemovalLeavesTweensAndChildrenToTheFrame) {
    // The handle reads null once the panel is deleted, when the raw pointer can no longer be used.
    Handle<DisplayObject> gone(panel);
    removeAndQueue(panel);
    EXPECT_EQ(root->children.count(), 0);
    // Event 7 once for leaving the parent, once for the queue.
    EXPECT_EQ(log.lines, (std::vector<std::string>{"panel 7", "panel 7"}));
    EXPECT_EQ(panel->children.count(), 1);
    EXPECT_TRUE(isTweening(panel));
    endFrame();
    EXPECT_EQ(finisher.finished, 1);
    EXPECT_EQ(gone.get(), nullptr);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"panel 7", "panel 7", "child 7", "child 7"}));
}

TEST_F(DisplayRemovalTest, KilledTweensNeverFinish) {
    removeAndQueue(panel, {.killTweens = true});
    EXPECT_FALSE(isTweening(panel));
    endFrame();
    EXPECT_EQ(finisher.finished, 0);
}

TEST_F(DisplayRemovalTest, ChildrenNowAreDetachedAndQueuedAtOnce) {
    removeAndQueue(panel, {.childrenNow = true});
    EXPECT_EQ(panel->children.count(), 0);
    EXPECT_EQ(child->getParent(), nullptr);
    // The same four lines as after a plain removal, but here before endFrame has run.
    EXPECT_EQ(log.lines, (std::vector<std::string>{"panel 7", "panel 7", "child 7", "child 7"}));
    EXPECT_TRUE(isTweening(panel));
}

TEST_F(DisplayRemovalTest, DiscardTakesTweensAndChildrenAtOnce) {
    // Watches the child rather than the panel, to show that the flush deletes the children too.
    Handle<DisplayObject> gone(child);
    discardDisplay(panel);
    EXPECT_FALSE(isTweening(panel));
    EXPECT_EQ(child->getParent(), nullptr);
    endFrame();
    EXPECT_EQ(finisher.finished, 0);
    EXPECT_EQ(gone.get(), nullptr);
}

TEST_F(DisplayRemovalTest, NullIsNothing) {
    removeAndQueue(nullptr, {.killTweens = true, .childrenNow = true});
    discardDisplay(nullptr);
    EXPECT_TRUE(deletionQueue().empty());
}
