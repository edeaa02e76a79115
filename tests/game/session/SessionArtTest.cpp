/*
 * Writes a small art file whose content holds a door, then loads it through the global loadArt,
 * which has to work with no art loader set in the session.
 */
#include <gtest/gtest.h>

#include "engine/display/DisplayObjectContainer.h"
#include "game/app/GameSession.h"
#include "game/session/SessionArt.h"
#include "tests/support/LibraryFixture.h"
#include "tests/support/QvfWriter.h"

namespace {

class SessionArtTest : public QV::test::LibraryFixture {};

}  // namespace

TEST_F(SessionArtTest, TheProgramLoadsArtFilesThroughItsImageLoader) {
    // With a loader set here, the load below would say nothing about the default path.
    ASSERT_EQ(gameSession().artLoader, nullptr) << "no loader put in: the image loader's turn";
    QV::test::QvfWriter art;
    art.sprite("content").child("door", "door");
    art.sprite("door");
    art.save(folder, "data/swf/screens/hall.qvf");
    QV::DisplayObject* loaded = adopt(::loadArt(QV::String((folder / "data/swf/screens/hall.qvf").c_str())));
    ASSERT_TRUE(loaded);
    QV::DisplayObjectContainer* container = loaded->asContainer();
    ASSERT_TRUE(container);
    EXPECT_TRUE(container->getChildByName("door", true));
}
