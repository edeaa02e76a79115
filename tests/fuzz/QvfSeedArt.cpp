/*
 * Builds one art file for each of four format versions, so that mutation starts from inputs on
 * every side of the reader's version checks.
 */
#include "tests/fuzz/QvfSeedArt.h"

#include "tests/support/ImageLoaderFixture.h"
#include "tests/support/JpegWriter.h"
#include "tests/support/QvfWriter.h"

namespace QV::fuzz {

std::vector<std::string> qvfSeeds() {
    std::vector<std::string> seeds;
    for (float version : {0.1f, 0.12f, 0.15f, 0.2f}) {
        test::QvfWriter art = test::everyKindOfRecord(version);
        if (version < test::QvfWriter::CURRENT_VERSION) {
            // Before 0.2 every image type may be stored.
            art.bitmap("png", art.image("pic.png", test::solidPng(3, 2, test::argb(255, 1, 2, 3))));
            // One channel of 2 by 2 pixels, hence four samples.
            art.bitmap("jpeg", art.image("photo.jpg", test::encodeJpeg(2, 2, 1, {0, 64, 128, 255})));
            // Placing both bitmaps in a sprite lets them be reached as children too, not only by
            // their own names.
            test::QvfSprite& pictures = art.sprite("pictures");
            pictures.child("png");
            pictures.child("jpeg");
        }
        seeds.push_back(art.bytes());
    }
    return seeds;
}

}  // namespace QV::fuzz
