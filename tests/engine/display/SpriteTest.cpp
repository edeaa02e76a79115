/*
 * Checks what a sprite owns, a drawing and a timeline, and the order in which it runs and destroys
 * them. That order is observed from within: one helper reads the timeline while the children
 * update, the other looks at the drawing while the sprite announces its destruction. Handles show
 * afterwards which objects are gone.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/display/DeletionQueue.h"
#include "engine/display/Graphics.h"
#include "engine/display/Sprite.h"
#include "engine/display/Timeline.h"
#include "engine/display/TimelineShapeElement.h"
#include "tests/support/DisplayFixture.h"

using namespace QV;
using QV::test::DisplayFixture;

namespace {

// Records the frame its parent sprite's timeline is on when it is updated.
struct FrameReader : DisplayObject {
    // No frame has the number -1, so a reader that was never updated cannot be mistaken for one
    // that saw frame 0.
    int64_t seen = -1;
    void update(float elapsedMs) override {
        if (auto* sprite = dynamic_cast<Sprite*>(getParent())) seen = sprite->timeline->currentFrame;
        DisplayObject::update(elapsedMs);
    }
};

// Whether the sprite's drawing still exists when the sprite reports its destruction.
struct DestructionWatch {
    // A handle reads as null once the drawing is deleted, so it can be asked both during the event
    // and after it.
    Handle<Graphics> drawing;
    bool drawingAlive = false;
    void onDestroyed(Event*) { drawingAlive = drawing.get() != nullptr; }
};

using SpriteTest = DisplayFixture;

}  // namespace

TEST_F(SpriteTest, MadeWithAnEmptyDrawingAndATimelineItOwns) {
    Sprite* sprite = make<Sprite>("s");
    ASSERT_TRUE(sprite->graphics);
    // An empty drawing already has one path, so paths[0] can be used without adding one.
    EXPECT_EQ(sprite->graphics->paths.count(), 1);
    EXPECT_EQ(sprite->graphics->paths[0]->points.count(), 0);
    ASSERT_TRUE(sprite->timeline);
    EXPECT_EQ(sprite->timeline->owner.get(), sprite);
}

TEST_F(SpriteTest, UpdateRunsTheTimelineBeforeTheChildren) {
    Sprite* sprite = make<Sprite>("s");
    sprite->timeline->frameCount = 10;
    auto* reader = make<FrameReader>("reader");
    sprite->addChild(reader);
    events.watch(sprite, "sprite", {EVENT_ENTER_FRAME});
    sprite->update(static_cast<float>(FRAME_MS));
    // One frame of time takes the timeline from 0 to 1. A child updated before the timeline would
    // have seen 0.
    EXPECT_EQ(reader->seen, 1);
    EXPECT_EQ(events.lines, (std::vector<std::string>{"sprite 3"}));
}

TEST_F(SpriteTest, DestructionDeletesTheTimelineFirstAndTheDrawingLast) {
    auto* sprite = new Sprite();
    Timeline* timeline = sprite->timeline.get();
    timeline->frameCount = 2;
    auto* shape = new TimelineShapeElement(0, 2);
    timeline->addElement(shape);
    // An update of no time puts the track's object on stage without advancing, so there is an
    // object to watch below.
    timeline->update(0.0f);
    Handle<DisplayObject> trackObject(shape->object.get());
    auto* plain = new DisplayObject();
    sprite->addChild(plain);
    Handle<DisplayObject> plainHandle(plain);
    Handle<Timeline> timelineHandle(timeline);

    DestructionWatch watch{sprite->graphics, false};
    // The listener lives on the stack and is never taken off, so the sprite has to be destroyed
    // before this test returns; the flush sees to that.
    sprite->addEventListener(EVENT_DESTROYED, &watch, &DestructionWatch::onDestroyed);
    deleteLater(sprite);
    flushDeletions();
    EXPECT_FALSE(timelineHandle);
    // Seen during the event the drawing was alive, and now it is gone, so it was deleted after the
    // announcement.
    EXPECT_TRUE(watch.drawingAlive);
    EXPECT_FALSE(watch.drawing);
    EXPECT_FALSE(trackObject);
    EXPECT_FALSE(plainHandle);
}

TEST_F(SpriteTest, ReplacingTheTimelineOrDrawingDeletesTheOldOne) {
    Sprite* sprite = make<Sprite>("s");
    Handle<Timeline> oldTimeline(sprite->timeline.get());
    Handle<Graphics> oldDrawing(sprite->graphics.get());
    auto* timeline = new Timeline(sprite);
    auto* drawing = new Graphics();
    sprite->setTimeline(timeline);
    sprite->replaceGraphics(drawing);
    // The old objects go at once, without a flush.
    EXPECT_FALSE(oldTimeline);
    EXPECT_FALSE(oldDrawing);
    EXPECT_EQ(sprite->timeline.get(), timeline);
    EXPECT_EQ(sprite->graphics.get(), drawing);
    // Deleting the old timeline without comparing first would destroy the one being set.
    sprite->setTimeline(timeline);
    EXPECT_EQ(sprite->timeline.get(), timeline) << "the same timeline is kept";
}

TEST(GraphicsTest, CloneIsDeep) {
    Graphics drawing;
    drawing.paths[0]->fill = 1;
    drawing.paths[0]->fillColor[2] = 0.5f;
    drawing.paths[0]->points.push({3.0f, 4.0f});
    // A new drawing starts with one path, so this makes two.
    drawing.paths.push(new GraphicsPath());
    std::unique_ptr<Graphics> copy(drawing.clone());
    ASSERT_EQ(copy->paths.count(), 2);
    EXPECT_NE(copy->paths[0], drawing.paths[0]);
    EXPECT_EQ(copy->paths[0]->fill, 1);
    EXPECT_EQ(copy->paths[0]->fillColor[2], 0.5f);
    // The original is changed after the copy was made; the copy keeps 3 because it has points of
    // its own.
    drawing.paths[0]->points[0].x = 9.0f;
    EXPECT_EQ(copy->paths[0]->points[0].x, 3.0f);
}

TEST_F(SpriteTest, StopAndDeleteLaterStopsAtOnceAndGoesWithTheFlush) {
    Sprite* parent = make<Sprite>("parent");
    auto* sprite = new Sprite();
    parent->addChild(sprite);
    sprite->timeline->frameCount = 10;
    Handle<Sprite> handle(sprite);
    // Stopping and leaving the parent happen here, but the object stays valid until the flush, so
    // code still holding it can finish.
    sprite->stopAndDeleteLater();
    EXPECT_FALSE(sprite->timeline->playing);
    EXPECT_EQ(sprite->getParent(), nullptr);
    EXPECT_EQ(parent->children.count(), 0);
    // A stopped sprite can still be updated; the time does not move it off frame 0.
    sprite->update(100.0f);
    EXPECT_EQ(sprite->timeline->currentFrame, 0u);
    EXPECT_TRUE(handle);
    flushDeletions();
    EXPECT_FALSE(handle);
}
