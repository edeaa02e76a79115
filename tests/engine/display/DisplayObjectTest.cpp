/*
 * Tests what a single display object does by itself and with its parents: its position and flags,
 * masks, conversion of points, hit tests and stacking order. Position lives in a local matrix, and
 * conversions walk the chain of parents, applying each matrix in turn. Pixel tests use that same
 * chain to turn the global pointer position into a point inside a bitmap. A probe object records
 * which points it was asked about, so a test can tell a refusal before the question from a
 * negative answer. The pointer position outlives a test and has to be reset after each one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/display/DeletionQueue.h"
#include "engine/display/DisplayObject.h"
#include "engine/display/DisplayObjectContainer.h"
#include "engine/display/PointerPosition.h"
#include "tests/support/DisplayFixture.h"

using namespace QV;
using QV::test::DisplayFixture;

namespace {

// Stands in for a bitmap: reports where it was asked and answers `opaque`.
struct PixelProbe : DisplayObject {
    bool opaque = true;
    std::vector<Point> asked;
    bool isBitmap() const override { return true; }
    bool hitTestPixel(float x, float y) override {
        asked.push_back({x, y});
        return opaque;
    }
};

class DisplayObjectTest : public DisplayFixture {
protected:
    // The pointer position is global, so a value left here would leak into the next test.
    void TearDown() override {
        setPointerPosition(-1, -1);
        DisplayFixture::TearDown();
    }
};

}  // namespace

TEST_F(DisplayObjectTest, StartsWithItsDefaults) {
    auto* first = make<DisplayObject>("");
    auto* second = make<DisplayObject>("");
    // Serials come from one running counter, so two objects made in a row differ by exactly 1,
    // whatever ran before.
    EXPECT_EQ(second->serial, first->serial + 1);
    EXPECT_EQ(first->mouseEnabled, 1);
    EXPECT_EQ(first->visible, 1);
    EXPECT_EQ(first->hitTestMode, 0);
    EXPECT_EQ(first->alpha, 1.0f);
    EXPECT_EQ(first->colorMultiplier[3], 1.0f);
    EXPECT_EQ(first->getWidth(), 0.0f);
    EXPECT_EQ(first->getParent(), nullptr);
    EXPECT_EQ(first->clipRect, nullptr);
    EXPECT_STREQ(first->name.c_str(), "");
    EXPECT_EQ(first->localMatrix.a, 1.0f);
    EXPECT_EQ(first->worldMatrix.d, 1.0f);
}

TEST_F(DisplayObjectTest, PositionMovesTheProvisionalScreenRect) {
    auto* o = make<DisplayObject>("o");
    o->setPosition(100, 50);  // not rendered yet: size 0, so left and top equal the position
    EXPECT_EQ(o->screenRect.x, 100);
    EXPECT_EQ(o->screenRect.y, 50);

    // The stored rectangle keeps its size when the object moves and is centred on the new
    // position: 200 - 40 / 2 = 180 and 60 - 20 / 2 = 50.
    o->screenRect = {0, 0, 40, 20};  // as a render leaves it
    o->setPosition(200, 60);
    EXPECT_EQ(o->localMatrix.tx, 200);
    EXPECT_EQ(o->localMatrix.ty, 60);
    EXPECT_EQ(o->screenRect.x, 180);
    EXPECT_EQ(o->screenRect.y, 50);
}

TEST_F(DisplayObjectTest, LockedCoordinatesIgnoreWrites) {
    auto* o = make<DisplayObject>("o");
    o->setPosition(10, 20);
    // The lock holds back both the matrix and the screen rectangle, so the two cannot drift apart.
    o->lockX = 1;
    o->setX(99);
    EXPECT_EQ(o->localMatrix.tx, 10);
    EXPECT_EQ(o->screenRect.x, 10);
    o->setPosition(30, 40);  // y still moves
    EXPECT_EQ(o->localMatrix.tx, 10);
    EXPECT_EQ(o->localMatrix.ty, 40);
    o->lockX = 0;
    o->lockY = 1;
    // Each axis has its own lock: x takes the 50, y stays at 40.
    o->setPosition(50, 60);
    EXPECT_EQ(o->localMatrix.tx, 50);
    EXPECT_EQ(o->localMatrix.ty, 40);
}

TEST_F(DisplayObjectTest, EnablingNotifiesOnlyWhenAsked) {
    auto* o = make<DisplayObject>("o");
    events.watch(o, "o", {EVENT_ENABLED, EVENT_DISABLED});
    // The second argument decides whether listeners hear of it; the flag changes either way.
    o->setEnabled(false, false);
    EXPECT_EQ(o->mouseEnabled, 0);
    EXPECT_TRUE(events.lines.empty());
    o->setEnabled(true, true);
    o->setEnabled(false, true);
    EXPECT_EQ(o->mouseEnabled, 0);
    // The numbers are the enabled event (10) and then the disabled event (9), in the order of the
    // two calls. The silent first call left no line.
    EXPECT_EQ(events.lines, (std::vector<std::string>{"o 10", "o 9"}));
}

TEST_F(DisplayObjectTest, MaskMovesBetweenObjects) {
    auto* first = make<DisplayObject>("first");
    auto* second = make<DisplayObject>("second");
    auto* m = make<DisplayObject>("mask");
    auto* other = make<DisplayObject>("other mask");

    // The link is held at both ends: the object knows its mask, and the mask knows whom it masks.
    // Each change has to update both, or one end would point to an object that no longer agrees.
    first->setMask(m);
    EXPECT_EQ(first->mask.get(), m);
    EXPECT_EQ(m->maskedObject.get(), first);

    // A mask serves one object at a time, so setting it here must also clear it on its former
    // user.
    second->setMask(m);  // taken from first
    EXPECT_EQ(first->mask.get(), nullptr);
    EXPECT_EQ(second->mask.get(), m);
    EXPECT_EQ(m->maskedObject.get(), second);

    second->setMask(other);  // the old mask is let go
    EXPECT_EQ(m->maskedObject.get(), nullptr);
    EXPECT_EQ(other->maskedObject.get(), second);

    // Null takes the mask away and frees it for use elsewhere.
    second->setMask(nullptr);
    EXPECT_EQ(second->mask.get(), nullptr);
    EXPECT_EQ(other->maskedObject.get(), nullptr);
}

TEST_F(DisplayObjectTest, DeletingAChildSendsDestroyedThenRemoved) {
    auto* parent = make<DisplayObjectContainer>("parent");
    auto* child = make<DisplayObject>("child");
    parent->addChild(child);
    events.watch(child, "child", {EVENT_REMOVED, EVENT_DESTROYED});
    // Deletes the child directly, without the queue. The destroyed event (8) comes before the
    // removed event (7), and the child takes itself out of its parent's list, so the parent keeps
    // no dangling pointer.
    delete child;
    EXPECT_EQ(events.lines, (std::vector<std::string>{"child 8", "child 7"}));
    EXPECT_EQ(parent->children.count(), 0);
}

TEST_F(DisplayObjectTest, ConvertsPointsThroughTheParentChain) {
    auto* root = make<DisplayObjectContainer>("root");
    auto* layer = make<DisplayObjectContainer>("layer");
    auto* leaf = make<DisplayObject>("leaf");
    root->addChild(layer);
    layer->addChild(leaf);
    root->localMatrix = Matrix(1, 0, 0, 1, 100, 0);
    layer->localMatrix = Matrix(2, 0, 0, 2, 0, 50);
    leaf->localMatrix.setRotation(90);
    // Sets just the translation and leaves the rotation from the line above in place.
    leaf->setPosition(10, 0);

    // (1, 0) in the leaf: rotated to (0, 1), moved to (10, 1), scaled and moved to (20, 52), then (120, 52).
    Point global = leaf->localToGlobal({1, 0});
    EXPECT_NEAR(global.x, 120, 1e-4f);
    EXPECT_NEAR(global.y, 52, 1e-4f);
    // Undoes the chain from the outside in: (120, 52) less 100 is (20, 52), which in the layer is
    // (10, 1), and that comes back to (1, 0). The tolerance allows for rounding in the rotation.
    Point local = leaf->globalToLocal(global);
    EXPECT_NEAR(local.x, 1, 1e-4f);
    EXPECT_NEAR(local.y, 0, 1e-4f);
}

TEST_F(DisplayObjectTest, RenderFlagsAreASet) {
    auto* o = make<DisplayObject>("o");
    o->addRenderFlag(2);
    // The second add changes nothing, so one removal below is enough to clear the flag.
    o->addRenderFlag(2);
    o->addRenderFlag(1);
    EXPECT_EQ(o->renderFlags.count(), 2);
    EXPECT_TRUE(o->hasRenderFlag(2));
    o->removeRenderFlag(2);
    EXPECT_FALSE(o->hasRenderFlag(2));
    EXPECT_TRUE(o->hasRenderFlag(1));
}

TEST_F(DisplayObjectTest, BoundsAreStoredInOneClipRect) {
    auto* o = make<DisplayObject>("o");
    o->setBounds(1, 2, 3, 4);
    // Kept to show that the second setBounds writes into the existing rectangle, so a pointer
    // taken earlier stays valid and sees the new values.
    Rect* first = o->clipRect.get();
    o->setBounds(5, 6, 7, 8);
    EXPECT_EQ(o->clipRect.get(), first);
    EXPECT_EQ(o->clipRect->x, 5);
    EXPECT_EQ(o->clipRect->height, 8);
}

TEST_F(DisplayObjectTest, HitTestModeReachesEveryDescendant) {
    auto* root = make<DisplayObjectContainer>("root");
    auto* layer = make<DisplayObjectContainer>("layer");
    auto* leaf = make<DisplayObject>("leaf");
    auto* outside = make<DisplayObject>("outside");
    root->addChild(layer);
    layer->addChild(leaf);
    root->setHitTestMode(1);
    EXPECT_EQ(root->hitTestMode, 1);
    EXPECT_EQ(layer->hitTestMode, 1);
    EXPECT_EQ(leaf->hitTestMode, 1);
    // An object outside the tree keeps its mode, so the call works through the children and not
    // through shared state.
    EXPECT_EQ(outside->hitTestMode, 0);
}

TEST_F(DisplayObjectTest, RectHitIncludesEveryEdge) {
    auto* o = make<DisplayObject>("o");
    // Covers x from 10 to 40 and y from 20 to 60, with both ends counted. The points below are the
    // two opposite corners, then half a unit beyond the right and the left edge.
    o->screenRect = {10, 20, 30, 40};
    EXPECT_TRUE(o->hitTestRect(10, 20));
    EXPECT_TRUE(o->hitTestRect(40, 60));
    EXPECT_FALSE(o->hitTestRect(40.5f, 60));
    EXPECT_FALSE(o->hitTestRect(9.5f, 30));
}

TEST_F(DisplayObjectTest, PixelTestOfABitmap) {
    auto* layer = make<DisplayObjectContainer>("layer");
    auto* bitmap = make<PixelProbe>("bitmap");
    layer->addChild(bitmap);
    // Scale and offset sit on the parent, so the right answer needs the parent's matrix undone as
    // well as the bitmap's own position.
    layer->localMatrix = Matrix(2, 0, 0, 2, 100, 0);
    bitmap->setPosition(10, 20);

    setPointerPosition(130, 50);  // (15, 25) in the layer, (5, 5) in the bitmap
    EXPECT_TRUE(DisplayObject::hitTestPixels(bitmap));
    ASSERT_EQ(bitmap->asked.size(), 1u);
    EXPECT_FLOAT_EQ(bitmap->asked[0].x, 5);
    EXPECT_FLOAT_EQ(bitmap->asked[0].y, 5);

    bitmap->opaque = false;
    EXPECT_FALSE(DisplayObject::hitTestPixels(bitmap));

    bitmap->opaque = true;
    bitmap->asked.clear();
    // Gives (110 - 100) / 2 - 10 = -5 in the bitmap. A negative offset is refused before the
    // bitmap is asked, as the empty list shows.
    setPointerPosition(110, 50);  // left of the bitmap
    EXPECT_FALSE(DisplayObject::hitTestPixels(bitmap));
    EXPECT_TRUE(bitmap->asked.empty());
}

TEST_F(DisplayObjectTest, PixelTestRefusals) {
    struct Refusal {
        const char* what;
        // A plain function pointer is enough, as the lambdas capture nothing. Each one spoils a
        // single condition on a bitmap that is otherwise ready to be hit.
        void (*prepare)(PixelProbe*);
    } refusals[] = {
        {"invisible", [](PixelProbe* b) { b->visible = 0; }},
        {"not mouse-enabled", [](PixelProbe* b) { b->mouseEnabled = 0; }},
        // Scale 0 cannot be inverted; its infinities must not reach the bitmap.
        {"scale 0", [](PixelProbe* b) { b->localMatrix.setScale(0); }},
        {"scale 0 in x only", [](PixelProbe* b) { b->localMatrix.setScaleX(0); }},
    };
    // An untouched probe sits at the origin and would be asked about (5, 5), so a refusal comes
    // from the change made in its case.
    setPointerPosition(5, 5);
    for (const Refusal& r : refusals) {
        auto* bitmap = make<PixelProbe>("bitmap");
        r.prepare(bitmap);
        EXPECT_FALSE(DisplayObject::hitTestPixels(bitmap)) << r.what;
        EXPECT_TRUE(bitmap->asked.empty()) << r.what;
    }
    // An object that is neither a bitmap nor a container has no pixels to test, and null is
    // accepted as an argument and never hit.
    EXPECT_FALSE(DisplayObject::hitTestPixels(make<DisplayObject>("plain")));
    EXPECT_FALSE(DisplayObject::hitTestPixels(nullptr));
}

TEST_F(DisplayObjectTest, PixelTestOfAContainerAsksItsBitmaps) {
    auto* root = make<DisplayObjectContainer>("root");
    auto* miss = make<PixelProbe>("miss");
    auto* layer = make<DisplayObjectContainer>("layer");
    auto* deep = make<PixelProbe>("deep");
    // Comes first in the list and answers no, so the search has to go on to the layer instead of
    // stopping at the first bitmap.
    miss->opaque = false;
    root->addChild(miss);
    root->addChild(layer);
    layer->addChild(deep);
    setPointerPosition(5, 5);

    EXPECT_TRUE(DisplayObject::hitTestPixels(root));
    EXPECT_EQ(deep->asked.size(), 1u);

    deep->opaque = false;
    EXPECT_FALSE(DisplayObject::hitTestPixels(root));

    // A hidden bitmap child is still asked directly by its container...
    deep->opaque = true;
    // Adding it to the root takes it out of the layer, so it is now a direct child of the
    // container under test.
    root->addChild(deep);
    deep->visible = 0;
    // For its direct bitmaps a container goes straight to the pixels without checking their
    // visible flag. That flag is checked on the object passed in and on containers reached on the
    // way down.
    EXPECT_TRUE(DisplayObject::hitTestPixels(root));
    // ...but not through a hidden container.
    layer->addChild(deep);
    layer->visible = 0;
    EXPECT_FALSE(DisplayObject::hitTestPixels(root));
}

TEST_F(DisplayObjectTest, TopmostOf) {
    // stage
    // +-- low (container)      index 0
    // |   +-- lowA             index 0
    // |   +-- lowB (container) index 1
    // |       +-- lowB1
    // +-- high (container)     index 1
    //     +-- highA
    auto* stage = make<DisplayObjectContainer>("stage");
    auto* low = make<DisplayObjectContainer>("low");
    auto* lowA = make<DisplayObject>("lowA");
    auto* lowB = make<DisplayObjectContainer>("lowB");
    auto* lowB1 = make<DisplayObject>("lowB1");
    auto* high = make<DisplayObjectContainer>("high");
    auto* highA = make<DisplayObject>("highA");
    // Two objects without a parent, used for pairs that have no ancestor in common.
    auto* loose = make<DisplayObject>("loose");
    auto* loose2 = make<DisplayObject>("loose2");
    stage->addChild(low);
    low->addChild(lowA);
    low->addChild(lowB);
    lowB->addChild(lowB1);
    stage->addChild(high);
    high->addChild(highA);

    // An object beats null, and a descendant beats its ancestor, as it is drawn over it. Otherwise
    // both lines are followed up to the common ancestor and the indices of the two branches there
    // decide: lowB1 and highA meet at the stage through low (0) and high (1), so highA wins.
    // Objects with no common ancestor cannot be ordered, and the first argument is returned. Most
    // pairs appear in both orders to show that elsewhere the order of arguments does not matter.
    struct Case {
        DisplayObject* a;
        DisplayObject* b;
        DisplayObject* expected;
    } cases[] = {
        {nullptr, lowA, lowA}, {lowA, nullptr, lowA}, {lowA, lowA, lowA},    {low, lowB1, lowB1},
        {lowB1, low, lowB1},   {stage, highA, highA}, {lowA, lowB, lowB},    {lowB, lowA, lowB},
        {lowB1, lowA, lowB1},  {lowA, lowB1, lowB1},  {highA, lowB1, highA}, {lowB1, highA, highA},
        {low, highA, highA},   {loose, lowA, loose},  {lowA, loose, lowA},   {loose, loose2, loose},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DisplayObject::topmostOf(c.a, c.b), c.expected)
            << (c.a ? c.a->name.c_str() : "null") << " vs " << (c.b ? c.b->name.c_str() : "null");
}
