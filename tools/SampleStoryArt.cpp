#include "tools/SampleStoryArt.h"

#include <string>

#include "tools/Canvas.h"
#include "tools/PaintedPieces.h"
#include "tools/SampleFolder.h"
#include "tools/SceneArt.h"

namespace QV::sample {

namespace {

// The film's caption is its subtitle, which the game writes in the lower bar.
void lanternFilm(SampleFolder& folder) {
    SceneArt art;
    Canvas flare(400, 400);
    flare.glow(200, 200, 200, rgb(255, 210, 120, 0.9f));
    flare.ellipse(200, 200, 40, 60, radial(200, 210, 60, rgb(255, 255, 235), rgb(255, 170, 40, 0.8f)));
    art.addBitmap("film/flare", flare);
    Canvas night(1024, 768, rgb(10, 8, 24));
    art.addBitmap("film/night", night);

    // The film is the first child of the file's clip; it plays once and
    // stops on its last frame, which ends the cutscene.
    constexpr int32_t kFrames = 60;
    test::QvfSprite& film = art.writer().sprite("film", kFrames);
    film.child("film/night", "night").over(0, kFrames);
    film.child("film/flare", "flare")
        .over(0, kFrames)
        .tween(0, 40, at(512 - 40, 384 - 40, 0.2f), at(512 - 200, 384 - 200, 1.0f), 0.2f, 1.0f)
        .frameKey(40, kFrames - 40, at(512 - 200, 384 - 200, 1.0f));
    film.stop(kFrames - 1);
    art.content().child("film", "film");
    folder.write(std::string("data/swf/cutscenes/") + kLanternFilm, art.bytes());
}

void lookTip(SampleFolder& folder) {
    SceneArt art;
    art.addBitmap("tip/background", Canvas(1024, 768, rgb(0, 0, 0, 0.4f)));
    art.content().child("tip/background", "background");
    // The tip's text is centred on (62, 100) of the box.
    constexpr float kPanelWidth = 380, kPanelHeight = 200;
    // Dark, as the tip writes its text in white.
    art.addBitmap("tip/panel", darkPanelPicture(static_cast<int>(kPanelWidth), static_cast<int>(kPanelHeight), 41));
    test::QvfSprite& border = art.emptyClip(art.content(), "border", 512 - kPanelWidth / 2, 120);
    border.child("tip/panel", "panel");
    art.emptyClip(border, "box", kPanelWidth / 2 - 62, kPanelHeight / 2 - 100);
    folder.write(std::string("data/swf/tutorial/") + kLookTip + ".qvf", art.bytes());
}

}  // namespace

void writeStoryArt(SampleFolder& folder) {
    lanternFilm(folder);
    lookTip(folder);
}

}  // namespace QV::sample
