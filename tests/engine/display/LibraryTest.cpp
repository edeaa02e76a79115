/*
 * Exercises how art loaded into a library becomes live sprites and bitmaps, and when the library
 * itself goes away. Tests that load art build a small file with QvfWriter, and most then reach the
 * library through libraryOf() and call createInstance() on it. Sprites raise the library's
 * useCount and bitmaps do not; a library whose count is zero is deleted by the purge at the end of
 * a frame that deleted something. Handles are used wherever a test must ask whether a library has
 * gone, since a plain pointer cannot tell.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/TextureRecord.h"
#include "engine/display/Bitmap.h"
#include "engine/display/DeletionQueue.h"
#include "engine/display/Graphics.h"
#include "engine/display/Library.h"
#include "engine/display/Sprite.h"
#include "engine/display/Timeline.h"
#include "tests/support/LibraryFixture.h"
#include "tests/support/LogCapture.h"

using namespace QV;
using namespace QV::test;

namespace {

// Compares addresses and never follows the pointer, so it can be asked about a library that has
// already been deleted.
bool listed(const Library* library) {
    for (Library* l : Library::libraries())
        if (l == library) return true;
    return false;
}

// A frame that deletes something, so the purges run.
void endFrameDeleting(DisplayObject* object) {
    // The object has to be queued before the flush: a flush that finds nothing to delete skips the
    // purge as well.
    deleteLater(object);
    flushDeletions();
}

// "content" (10 frames) holds "ball" (a 4-frame sprite with a tween) and a
// bitmap "pic" at frame 0.
QvfWriter roomArt() {
    QvfWriter art;
    // The image is 8 by 4 pixels and the rectangle takes half its width and all its height, so
    // instances of "pic" measure 4 by 4.
    art.bitmap("pic", art.image(solidQvp(8, 4, 200, 10, 10)), {0.0f, 0.0f, 0.5f, 1.0f});
    QvfSprite& content = art.sprite("content", 10);
    // The tween covers 100 units in 10 frames, so the ball moves 10 units a frame and stands at x
    // 10 on frame 1.
    content.child("ball", "ball").over(0, 10).tween(0, 10, Matrix(), Matrix(1, 0, 0, 1, 100, 0));
    content.child("pic", "picture").over(0, 10);
    art.sprite("ball", 4).shape(0).rect(0, 0, 5, 5, {255, 255, 255, 255});
    return art;
}

using LibraryTest = LibraryFixture;

}  // namespace

// Both symbols called "twin" are stored, which is why the count is 3, but a lookup stops at the
// earlier one, here the bitmap.
TEST_F(LibraryTest, FirstSymbolOfANameWinsAndUnknownNamesGiveNothing) {
    QvfWriter art;
    art.bitmap("twin", art.image(solidQvp(2, 2, 0, 0, 0)));
    art.sprite("content");
    art.sprite("twin");
    Library* library = libraryOf(loadSprite(art));
    ASSERT_TRUE(library);
    ASSERT_EQ(library->items.count(), 3);
    EXPECT_EQ(library->items[0]->kind, LibraryItem::KIND_BITMAP);
    EXPECT_TRUE(dynamic_cast<Bitmap*>(adopt(library->createInstance("twin"))));
    EXPECT_EQ(library->createInstance("nothing"), nullptr);
    EXPECT_EQ(library->createInstance("Content"), nullptr) << "names match byte for byte";
}

TEST_F(LibraryTest, InstancesArePosedAtFrameZeroAndPlayIndependently) {
    Sprite* first = loadSprite(roomArt());
    ASSERT_TRUE(first);
    Library* library = libraryOf(first);
    ASSERT_TRUE(library);
    auto* second = dynamic_cast<Sprite*>(adopt(library->createInstance("content")));
    ASSERT_TRUE(second);
    EXPECT_EQ(library->useCount, 4) << "two content sprites, each with a ball";
    EXPECT_EQ(childNames(second), "ball,picture");
    EXPECT_EQ(second->timeline->name, String("content"));

    // Each ball draws its own copy of the shape.
    auto* firstShape = dynamic_cast<Sprite*>(dynamic_cast<Sprite*>(first->getChildByName("ball", true))->getChildAt(0));
    auto* secondShape =
        dynamic_cast<Sprite*>(dynamic_cast<Sprite*>(second->getChildByName("ball", true))->getChildAt(0));
    ASSERT_TRUE(firstShape && secondShape);
    // The rectangle starts at x 0, so reading 0 from the first shape after writing 99 to the
    // second proves that they share no points.
    secondShape->graphics->paths[0]->points[0].x = 99.0f;
    EXPECT_EQ(firstShape->graphics->paths[0]->points[0].x, 0.0f);

    // Only the first sprite gets time, one frame of it: its timeline goes from 0 to 1 and its ball
    // a tenth of the way along the tween, while the second stays at its starting pose.
    first->update(static_cast<float>(FRAME_MS));
    EXPECT_EQ(first->timeline->currentFrame, 1u);
    EXPECT_EQ(second->timeline->currentFrame, 0u);
    DisplayObject* firstBall = first->getChildByName("ball", true);
    DisplayObject* secondBall = second->getChildByName("ball", true);
    ASSERT_TRUE(firstBall && secondBall);
    EXPECT_NE(firstBall, secondBall);
    EXPECT_FLOAT_EQ(firstBall->localMatrix.tx, 10.0f);
    EXPECT_FLOAT_EQ(secondBall->localMatrix.tx, 0.0f);

    // The master is never played.
    const auto* item = static_cast<LibrarySpriteItem*>(library->findItem("content"));
    // No active elements and position 0 show that neither making two instances nor playing one of
    // them touched the timeline stored in the item.
    EXPECT_EQ(item->timeline->activeElements.count(), 0);
    EXPECT_EQ(item->timeline->position, 0.0f);
}

// The count goes 2, 1, 0. The first deletion also ends in a purge, but the remaining sprite keeps
// the library through it.
TEST_F(LibraryTest, PurgedAtTheEndOfTheFrameThatDeletesTheLastInstance) {
    QvfWriter art;
    art.sprite("content", 2);
    Sprite* first = loadSprite(art);
    Library* library = libraryOf(first);
    ASSERT_TRUE(library);
    Handle<Library> alive(library);
    Sprite* second = static_cast<Sprite*>(library->createInstance("content"));
    EXPECT_EQ(library->useCount, 2);

    endFrameDeleting(first);
    EXPECT_TRUE(alive);
    EXPECT_EQ(library->useCount, 1);
    endFrameDeleting(second);
    EXPECT_FALSE(alive);
    EXPECT_FALSE(listed(library));
}

// The only sprite uses go with the content, so the library is purged while the bitmap is still
// alive. The bitmap therefore needs its own hold on the texture, whose record still gives the full
// image width of 8, not the 4 shown.
TEST_F(LibraryTest, BitmapInstancesDoNotKeepTheirLibrary) {
    Sprite* content = loadSprite(roomArt());
    Library* library = libraryOf(content);
    ASSERT_TRUE(library);
    Handle<Library> alive(library);
    auto* bitmap = dynamic_cast<Bitmap*>(adopt(library->createInstance("pic")));
    ASSERT_TRUE(bitmap);
    EXPECT_FLOAT_EQ(bitmap->getWidth(), 4.0f);
    EXPECT_FLOAT_EQ(bitmap->getHeight(), 4.0f);
    EXPECT_EQ(bitmap->uvRect[2], 0.5f);

    endFrameDeleting(content);
    EXPECT_FALSE(alive);
    TextureRecord* record = recordOf(bitmap);
    ASSERT_TRUE(record) << "the bitmap keeps its texture";
    EXPECT_EQ(record->width, 8u);
}

TEST_F(LibraryTest, OnePurgeDeletesEveryUnusedLibrary) {
    auto* used = new Library("used.qvf");
    used->useCount = 1;
    // Three unused libraries made one after the other would expose a purge that skips the
    // neighbour of an entry it has just removed.
    Handle<Library> a(new Library("a.qvf")), b(new Library("b.qvf")), c(new Library("c.qvf"));
    Library::purgeUnused();
    EXPECT_FALSE(a);
    EXPECT_FALSE(b);
    EXPECT_FALSE(c);
    ASSERT_EQ(Library::libraries().count(), 1);
    EXPECT_EQ(Library::libraries()[0], used);

    // Unlike the purge, deleteAll() pays no heed to useCount and takes the used library too.
    Library::deleteAll();
    EXPECT_EQ(Library::libraries().count(), 0);
}

TEST_F(LibraryTest, ArtThatFailsToLoadLeavesItsLibraryToThePurge) {
    QvfWriter art;
    art.sprite("content");
    LogCapture log;
    // The load returns null, yet its library stays registered with no uses.
    EXPECT_EQ(adopt(loadBitmap(folder.write("bad.qvf", art.patched("signature", 'X')).c_str())), nullptr);
    EXPECT_EQ(log.count("Failed to check signature"), 1);
    ASSERT_EQ(Library::libraries().count(), 1);
    Handle<Library> empty(Library::libraries()[0]);
    EXPECT_EQ(empty->useCount, 0);

    flushDeletions();
    EXPECT_TRUE(empty) << "a frame that deleted nothing frees nothing";
    // The deleted object need not have anything to do with the library; that something was deleted
    // is enough to start the purge.
    endFrameDeleting(new DisplayObject());
    EXPECT_FALSE(empty);
}

// Each load leaves a library without uses: the first has no symbol called "content", the second
// yields a bitmap, which does not count. Both go in one purge and the bitmap keeps its texture.
TEST_F(LibraryTest, ArtWithoutContentOrWithBitmapContentIsNotKept) {
    QvfWriter noContent;
    noContent.sprite("other");
    EXPECT_EQ(loadArt(noContent, "none.qvf"), nullptr);

    QvfWriter bitmapContent;
    bitmapContent.bitmap("content", bitmapContent.image(solidQvp(2, 2, 1, 2, 3)));
    auto* bitmap = dynamic_cast<Bitmap*>(loadArt(bitmapContent, "bitmap.qvf"));
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(bitmap->name, String((folder / "bitmap.qvf").c_str()));
    EXPECT_EQ(Library::libraries().count(), 2);
    endFrameDeleting(new DisplayObject());
    EXPECT_EQ(Library::libraries().count(), 0);
    EXPECT_TRUE(recordOf(bitmap));
}

TEST_F(LibraryTest, ABitmapSymbolMustBeAnImage) {
    // Before 0.2 the texture name is stored; an art file there would load as
    // a library (this one, over and over) rather than a bitmap.
    QvfWriter art(0.1f);
    art.bitmap("loop", art.image("again.qvf", "QVF"));
    art.bitmap("text", art.image("notes.txt", "hello"));
    // The content places neither bad symbol, so the art loads normally and the refusals come only
    // when an instance is asked for.
    art.sprite("content");
    Library* library = libraryOf(loadSprite(art));
    ASSERT_TRUE(library);
    LogCapture log;
    EXPECT_EQ(library->createInstance("loop"), nullptr);
    EXPECT_TRUE(log.contains("Not an image: again.qvf"));
    // A second library here would mean that the named file had been opened as art before it was
    // refused.
    EXPECT_EQ(Library::libraries().count(), 1);
    EXPECT_EQ(library->createInstance("text"), nullptr);
    EXPECT_TRUE(log.contains("Unable to detect file type based on extension"));
}

TEST_F(LibraryTest, InstancesStopWhenTheyWouldHoldTooMuch) {
    // "wide" has 60000 tracks (none ever on stage); the library's instances
    // may hold 2^18 tracks and sprites together, so the fifth "wide" is
    // refused, once logged, and the rest goes on.
    QvfWriter art;
    QvfSprite& wide = art.sprite("wide", 1);
    // Each track starts at frame 5 of a one-frame sprite, so it costs room without ever making a
    // child.
    for (int i = 0; i < 60000; ++i) wide.child("x").over(5, 1);
    QvfSprite& content = art.sprite("content", 1);
    for (int i = 0; i < 5; ++i) content.child("wide", "w" + std::to_string(i));
    content.child("small", "small");
    art.sprite("small", 1);
    LogCapture log;
    Sprite* sprite = loadSprite(art);
    ASSERT_TRUE(sprite);
    // Four wide sprites take about 240000 of the 262144 places and a fifth would need about
    // 300000. The small one comes after the refusal and still fits.
    EXPECT_EQ(childNames(sprite), "w0,w1,w2,w3,small");
    EXPECT_EQ(log.count("Too many symbol instances from " + folder / "art.qvf"), 1);

    Library* library = libraryOf(sprite);
    // Deleting w0 gives its 60000 tracks back, so the total returns to about 240000 with the new
    // one.
    endFrameDeleting(sprite->getChildAt(0));
    EXPECT_TRUE(dynamic_cast<Sprite*>(adopt(library->createInstance("wide")))) << "room again once one is gone";
}
