/*
 * Loads art that a test has just saved and finds the library behind an instance. Loading goes
 * through adopt, so instances belong to the inherited clean-up, which runs before the libraries
 * are deleted.
 */
#include "tests/support/LibraryFixture.h"

#include "engine/display/Library.h"
#include "engine/display/Sprite.h"
#include "engine/display/Timeline.h"

namespace QV::test {

void LibraryFixture::TearDown() {
    ImageLoaderFixture::TearDown();
    Library::deleteAll();
}

DisplayObject* LibraryFixture::loadArt(const QvfWriter& art, const std::string& name) {
    return adopt(loadBitmap(art.save(folder, name).c_str()));
}

Sprite* LibraryFixture::loadSprite(const QvfWriter& art, const std::string& name) {
    DisplayObject* loaded = loadArt(art, name);
    auto* sprite = dynamic_cast<Sprite*>(loaded);
    // This does not stop the test, so the caller still receives null.
    EXPECT_TRUE(sprite) << name << " has no sprite symbol \"content\"";
    return sprite;
}

Library* LibraryFixture::libraryOf(DisplayObject* instance) {
    auto* sprite = dynamic_cast<Sprite*>(instance);
    if (!sprite || !sprite->timeline) return nullptr;
    return dynamic_cast<Library*>(sprite->timeline->library.get());
}

}  // namespace QV::test
