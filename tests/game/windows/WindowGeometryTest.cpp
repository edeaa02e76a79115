/*
 * Checks two geometry helpers: the distance between two points, and moving a container onto its
 * first child while its children go to the container's origin. The second is run through a table
 * of container positions and axis locks, then with a locked child, an empty container and null.
 */
#include <gtest/gtest.h>

#include "engine/display/DeletionQueue.h"
#include "engine/display/DisplayObjectContainer.h"
#include "game/windows/WindowGeometry.h"

namespace {

TEST(PointDistanceTest, IsTheStraightLineBetweenThePoints) {
    EXPECT_FLOAT_EQ(pointDistance({0, 0}, {3, 4}), 5.0f);
    EXPECT_FLOAT_EQ(pointDistance({3, 4}, {0, 0}), 5.0f);
    EXPECT_FLOAT_EQ(pointDistance({-1, -1}, {-1, -1}), 0.0f);
    // The differences are 24 and -7, and 576 + 49 = 625, the square of 25.
    EXPECT_FLOAT_EQ(pointDistance({10, 2}, {-14, 9}), 25.0f);
}

// The locks here belong to the container, and what names the row in a failure message.
struct CentreCase {
    const char* what;
    float containerX, containerY;
    bool lockX, lockY;
    float expectX, expectY;
    // The first child's position afterwards.
    float childX, childY;
};

class CentreOnFirstChildTest : public testing::TestWithParam<CentreCase> {};

TEST_P(CentreOnFirstChildTest, MovesTheContainerOntoItsFirstChild) {
    const CentreCase& c = GetParam();
    auto* container = new QV::DisplayObjectContainer();
    container->setPosition(c.containerX, c.containerY);
    container->lockX = c.lockX;
    container->lockY = c.lockY;
    auto* first = new QV::DisplayObject();
    first->setPosition(40, -10);
    auto* second = new QV::DisplayObject();
    second->setPosition(7, 8);
    container->addChild(first);
    container->addChild(second);
    centreOnFirstChild(container);
    EXPECT_FLOAT_EQ(container->localMatrix.tx, c.expectX) << c.what;
    EXPECT_FLOAT_EQ(container->localMatrix.ty, c.expectY) << c.what;
    EXPECT_FLOAT_EQ(first->localMatrix.tx, c.childX) << c.what;
    EXPECT_FLOAT_EQ(first->localMatrix.ty, c.childY) << c.what;
    // The second child goes to the origin as well. Had it merely been shifted by the first child's
    // offset, it would stand at (-33, 18).
    EXPECT_FLOAT_EQ(second->localMatrix.tx, 0.0f) << c.what;
    EXPECT_FLOAT_EQ(second->localMatrix.ty, 0.0f) << c.what;
    // The container is only queued for deletion here; the flush carries that out before the test
    // ends.
    container->removeAndDeleteLater();
    QV::flushDeletions();
}

// With the first child at (40, -10), a container at (100, 50) moves to (140, 40). Locking an axis
// keeps its 100 or 50, while the child still goes to 0 on both.
INSTANTIATE_TEST_SUITE_P(
    Cases, CentreOnFirstChildTest,
    testing::Values(CentreCase{"at the origin", 0, 0, false, false, 40, -10, 0, 0},
                    // The child's offset is added to where the container stands.
                    CentreCase{"away from the origin", 100, 50, false, false, 140, 40, 0, 0},
                    // A locked axis of the container stays; its children are still centred.
                    CentreCase{"x locked", 100, 50, true, false, 100, 40, 0, 0},
                    CentreCase{"y locked", 100, 50, false, true, 140, 50, 0, 0}));

TEST(CentreOnFirstChildLockTest, AChildsLockedAxisStaysAndAnEmptyContainerIsLeftAlone) {
    auto* container = new QV::DisplayObjectContainer();
    auto* first = new QV::DisplayObject();
    first->setPosition(40, -10);
    // Locked after the position is set, so the starting -10 does not depend on how a lock treats
    // setPosition.
    first->lockY = 1;
    container->addChild(first);
    centreOnFirstChild(container);
    EXPECT_FLOAT_EQ(first->localMatrix.tx, 0.0f);
    EXPECT_FLOAT_EQ(first->localMatrix.ty, -10.0f);

    auto* empty = new QV::DisplayObjectContainer();
    empty->setPosition(5, 6);
    // Without a first child there is nothing to centre on, so the container keeps its position; a
    // null container is accepted too.
    centreOnFirstChild(empty);
    centreOnFirstChild(nullptr);
    EXPECT_FLOAT_EQ(empty->localMatrix.tx, 5.0f);
    EXPECT_FLOAT_EQ(empty->localMatrix.ty, 6.0f);
    container->removeAndDeleteLater();
    empty->removeAndDeleteLater();
    QV::flushDeletions();
}

}  // namespace
