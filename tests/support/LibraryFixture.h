#pragma once

#include <string>

#include "tests/support/ImageLoaderFixture.h"
#include "tests/support/QvfWriter.h"

namespace QV {
class Library;
class Sprite;
}  // namespace QV

namespace QV::test {

// The image loader's fixture for art files: writes ".qvf" files into the
// temporary folder and loads them the way game code does; every library
// left at the end is deleted.
class LibraryFixture : public ImageLoaderFixture {
protected:
    void TearDown() override;

    // Saves the art under the name and loads it with loadBitmap; the
    // instance is kept for clean-up.
    DisplayObject* loadArt(const QvfWriter& art, const std::string& name = "art.qvf");
    // The same, for art whose "content" is a sprite symbol.
    Sprite* loadSprite(const QvfWriter& art, const std::string& name = "art.qvf");

    // The library an instance's timeline leads to, or null.
    static Library* libraryOf(DisplayObject* instance);
};

}  // namespace QV::test
