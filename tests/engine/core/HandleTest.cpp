/*
 * Checks that a counted handle notices when its object dies, through a block shared by the object
 * and its handles. The block outlives the object while a handle still counts on it, and outlives
 * the handles while the object lives. The tests follow both ends through the live counters and the
 * block's reference count. The closing tests move on to the Array container, where removal by
 * handle follows the same comparison rules.
 */
#include "engine/core/Handle.h"

#include <gtest/gtest.h>

#include "engine/core/Array.h"
#include "tests/support/LogCapture.h"

using namespace QV;

namespace {

struct HandleProbe : HandleSupported {
    int value = 0;
};

// The initialisers read the globals on construction, so declaring a Counters takes a snapshot. It
// must come before the first probe of a test, and later checks compare against it rather than
// against zero.
struct Counters {
    int32_t objects = HandleSupported::liveObjects;
    int32_t blocks = HandleBlock::liveBlocks;
};

}  // namespace

TEST(HandleTest, HandleToDestroyedObjectReadsNullAndKeepsBlockUntilReleased) {
    Counters before;
    auto* probe = new HandleProbe;
    Handle<HandleProbe> h(probe);
    HandleBlock* block = h.getBlock();
    EXPECT_EQ(h.get(), probe);
    EXPECT_EQ(block->references, 1u);

    delete probe;
    EXPECT_EQ(h.get(), nullptr);
    EXPECT_EQ(block->alive, 0);
    EXPECT_EQ(HandleSupported::liveObjects, before.objects);
    EXPECT_EQ(HandleBlock::liveBlocks, before.blocks + 1);  // still held by h

    h.release();
    EXPECT_FALSE(h.isSet());
    EXPECT_EQ(HandleBlock::liveBlocks, before.blocks);
}

TEST(HandleTest, DestroyingUnreferencedObjectFreesBlockAtOnce) {
    Counters before;
    {
        HandleProbe p;
        EXPECT_EQ(HandleBlock::liveBlocks, before.blocks + 1);
        Handle<HandleProbe> h(&p);
        h.release();  // released to 0 while alive: the block stays with its object
        EXPECT_EQ(HandleBlock::liveBlocks, before.blocks + 1);
    }
    EXPECT_EQ(HandleBlock::liveBlocks, before.blocks);
    EXPECT_EQ(HandleSupported::liveObjects, before.objects);
}

TEST(HandleTest, ReassigningSameObjectKeepsCount) {
    HandleProbe p;
    Handle<HandleProbe> h(&p);
    Handle<HandleProbe> other(h);
    EXPECT_EQ(p.handleBlock()->references, 2u);
    // Assigning the object already held must come out even: one count taken, one given back.
    h.assign(&p);
    EXPECT_EQ(p.handleBlock()->references, 2u);
    Handle<HandleProbe>& same = h;
    h = same;  // self-assignment
    EXPECT_EQ(p.handleBlock()->references, 2u);
    other = h;
    EXPECT_EQ(p.handleBlock()->references, 2u);
    EXPECT_EQ(h.get(), &p);
    h = nullptr;
    EXPECT_EQ(p.handleBlock()->references, 1u);
}

TEST(HandleTest, ReleaseAtZeroLogsOnceAndDoesNotUnderflow) {
    test::LogCapture log;
    HandleProbe p;
    Handle<HandleProbe> h(&p);
    p.handleBlock()->references = 0;  // simulate a count gone wrong
    h.release();
    EXPECT_EQ(log.count("incorrect number of references"), 1);
    EXPECT_EQ(p.handleBlock()->references, 0u);
    EXPECT_FALSE(h.isSet());
}

TEST(HandleTest, CountDoesNotWrapAtSixteenBits) {
    Counters before;
    auto* probe = new HandleProbe;
    {
        // The temporary that fills the vector is gone after this statement, so the count is
        // exactly 70000. A 16-bit count would read 70000 - 65536 = 4464.
        std::vector<Handle<HandleProbe>> many(70000, Handle<HandleProbe>(probe));
        EXPECT_EQ(probe->handleBlock()->references, 70000u);
        // The object dies first here, so the block must last until the vector has released every
        // handle.
        delete probe;
        EXPECT_EQ(many.back().get(), nullptr);
    }
    EXPECT_EQ(HandleBlock::liveBlocks, before.blocks);
}

TEST(HandleTest, DeleteTargetDeletesOwnedPart) {
    Counters before;
    Handle<HandleProbe> owned(new HandleProbe);
    owned.deleteTarget();
    EXPECT_FALSE(owned.isSet());
    EXPECT_EQ(HandleSupported::liveObjects, before.objects);
    EXPECT_EQ(HandleBlock::liveBlocks, before.blocks);
    owned.deleteTarget();  // nothing left: harmless
}

TEST(HandleTest, ComparisonRules) {
    auto* a = new HandleProbe;
    auto* b = new HandleProbe;
    HandleProbe live;
    Handle<HandleProbe> ha(a), hb(b), hLive(&live), unset1, unset2;
    EXPECT_TRUE(unset1 == unset2);
    EXPECT_FALSE(unset1 == hLive);
    EXPECT_FALSE(ha == hb);
    delete a;
    delete b;
    EXPECT_TRUE(ha == hb);  // both dead
    // A dead handle and an unset one both read null, yet they differ, so comparing get() alone
    // would not be enough.
    EXPECT_FALSE(ha == unset1);
    EXPECT_FALSE(ha == hLive);
}

TEST(HandleTest, ArrayRemoveByHandle) {
    auto* dead1 = new HandleProbe;
    auto* dead2 = new HandleProbe;
    HandleProbe live;
    Array<Handle<HandleProbe>> list;
    list.push(Handle<HandleProbe>(dead1));
    list.push(Handle<HandleProbe>());
    list.push(Handle<HandleProbe>(&live));
    list.push(Handle<HandleProbe>(dead2));
    list.push(Handle<HandleProbe>(&live));
    delete dead1;
    delete dead2;

    // Copied before any removal, so both removals start from the same five elements: dead, unset,
    // live, dead, live.
    Array<Handle<HandleProbe>> copy = list;
    // A dead handle removes every dead element but no unset one.
    Handle<HandleProbe> deadArg = list[0];
    list.remove(deadArg);
    ASSERT_EQ(list.count(), 3);
    EXPECT_FALSE(list[0].isSet());
    EXPECT_TRUE(list.contains(Handle<HandleProbe>(&live)));

    // An unset handle removes only the unset elements.
    copy.remove(Handle<HandleProbe>());
    EXPECT_EQ(copy.count(), 4);
    for (auto& h : copy) EXPECT_TRUE(h.isSet());

    list.remove(Handle<HandleProbe>(&live));
    EXPECT_EQ(list.count(), 1);
    // Removing the live handles from list gives back two counts and leaves the two in copy.
    EXPECT_EQ(live.handleBlock()->references, 0u + 2u);  // copy still holds two
    list.clear();
    EXPECT_EQ(list.count(), 0);
}

TEST(HandleTest, ArrayInsertAt) {
    Array<int32_t> list;
    list.insertAt(0, 2);
    list.insertAt(0, 1);
    list.insertAt(2, 4);
    list.insertAt(2, 3);
    // An index past the end appends. The list grows as 2, then 1 2, then 1 2 4, then 1 2 3 4, and
    // 5 lands last.
    list.insertAt(99, 5);
    ASSERT_EQ(list.count(), 5);
    for (int32_t i = 0; i < 5; ++i) EXPECT_EQ(list[i], i + 1);
}
