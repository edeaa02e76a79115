#include "tests/fuzz/QvfSeedArt.h"

#include "engine/display/Matrix.h"
#include "tests/support/ImageLoaderFixture.h"
#include "tests/support/JpegWriter.h"
#include "tests/support/QvfWriter.h"

namespace QV::fuzz {

namespace {

using test::QvfSprite;
using test::QvfWriter;

void addSymbols(QvfWriter& art) {
    QvfSprite& content = art.sprite("content", 8);
    content.stop(7).action(2, 4).playFrom(3, 1).stopAt(5, 6);
    content.label(0, "idle").label(4, "open");
    content.otherElement(3);
    content.child("door", "door")
        .over(0, 8)
        .atDepth(3)
        .tween(0, 4, Matrix(), Matrix(2, 0, 0, 2, 10, 10), 0.0f, 1.0f)
        .frameKey(4, 4, Matrix(1, 0, 0, 1, 5, 5), 128);
    content.child("pic", "pic").over(0, 6).place(1, 2);
    content.child("fx_pyro_glow", "glow").over(1, 2);
    content.shape(0).rect(0, 0, 4, 4, {10, 20, 30, 255}).pathOfFillType(0, {{0, 0}, {1, 0}, {0, 1}});
    QvfSprite& door = art.sprite("door", 3);
    door.label(1, "shut");
    door.child("knob", "knob").over(0, 3);
    art.sprite("knob", 1).shape(0).rect(0, 0, 1, 1, {255, 255, 255, 128});
}

}  // namespace

std::vector<std::string> qvfSeeds() {
    std::vector<std::string> seeds;
    {
        QvfWriter art;
        const int32_t sheet = art.image(test::solidQvp(4, 4, 200, 100, 50, 128));
        art.bitmap("pic", sheet, {0.0f, 0.0f, 0.5f, 0.5f});
        art.bitmap("other", sheet, {0.5f, 0.5f, 0.5f, 0.5f});
        addSymbols(art);
        seeds.push_back(art.bytes());
    }
    for (float version : {0.1f, 0.12f, 0.15f}) {
        QvfWriter art(version);
        art.bitmap("pic", art.image("pic.png", test::solidPng(3, 2, test::argb(255, 1, 2, 3))));
        art.bitmap("photo", art.image("photo.jpg", test::encodeJpeg(2, 2, 1, {0, 64, 128, 255})));
        art.bitmap("packed", art.image("packed.qvp", test::solidQvp(2, 2, 9, 9, 9)));
        addSymbols(art);
        seeds.push_back(art.bytes());
    }
    return seeds;
}

}  // namespace QV::fuzz
