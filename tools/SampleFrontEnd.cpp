/*
 * Paints the front end's screens in code and writes them as scene files, one for each of the local
 * screen functions. Such a function starts its own SceneArt, paints Canvas pictures, registers
 * them under path-like names, hangs them as named children on sprites below the content clip, and
 * hands the resulting bytes to the folder as its last step. Fixed words are painted straight into
 * the pixels, while texts that are filled in later get a marker clip that reserves their box. The
 * screens share no state except the rasterized faces, which writeFrontEnd builds once and passes
 * down.
 */
#include "tools/SampleFrontEnd.h"

#include <cmath>
#include <numbers>
#include <vector>

#include "tools/Canvas.h"
#include "tools/GlyphRasterizer.h"
#include "tools/PaintedPieces.h"
#include "tools/SampleFolder.h"
#include "tools/SampleMenuScreens.h"
#include "tools/SamplePlaces.h"
#include "tools/SceneArt.h"

namespace QV::sample {

namespace {

// The three faces at their pixel sizes. The constructor adds the slash itself, so the folder comes
// without one.
struct Faces {
    explicit Faces(const std::string& folder)
        : title(folder + "/DejaVuSerif-Bold.ttf", 76),
          subtitle(folder + "/DejaVuSerif.ttf", 34),
          label(folder + "/DejaVuSans-Bold.ttf", 20) {}
    GlyphRasterizer title;
    GlyphRasterizer subtitle;
    GlyphRasterizer label;
};

// The night over the village, shared by the loading screen and the menu.
Canvas nightBackdrop(uint32_t seed) {
    // The stars come from a small generator whose unsigned arithmetic wraps on overflow, so the
    // same seed gives the same sky on each run.
    Canvas c(1024, 768);
    c.fill(vertical(0, rgb(10, 12, 40), 768, rgb(60, 36, 70)));
    uint32_t state = seed;
    for (int i = 0; i < 120; ++i) {
        state = state * 1664525u + 1013904223u;
        // The shift binds before the mask: x takes ten bits (0 to 1023, the canvas width) and y
        // nine bits (0 to 511). The roofs peak between 490 and 560 and are painted afterwards, so
        // they cover any star that falls behind them.
        const float x = static_cast<float>(state >> 8 & 1023), y = static_cast<float>(state >> 20 & 511);
        c.glow(x, y, 2.0f + static_cast<float>(state % 3), rgb(255, 250, 230, 0.7f));
    }
    std::vector<Pt> roofs{{0, 768}, {0, 600}};
    // Each step adds an eave at y 620 and a peak 32 further right; at x 0 both sines are 0, so the
    // first peak is at 560. The last step, at x 1024, puts its peak at 1056, beyond the right
    // edge, before the outline returns to the bottom corner.
    for (float x = 0; x <= 1024; x += 64) {
        const float peak = 560 - 40 * std::fabs(std::sin(x / 90.0f)) - 30 * std::fabs(std::sin(x / 37.0f));
        roofs.push_back({x, 620});
        roofs.push_back({x + 32, peak});
    }
    roofs.push_back({1024, 620});
    roofs.push_back({1024, 768});
    c.polygon(roofs, vertical(500, rgb(24, 18, 36), 768, rgb(8, 6, 14)));
    // Seven lit windows, from x 60 to 960. The glow goes first so that the pane, centred on the
    // same point, stays crisp on top of it.
    for (float x = 60; x < 1024; x += 150) {
        c.glow(x, 640, 50, rgb(255, 180, 80, 0.55f));
        c.rect(x - 8, 630, 16, 20, solid(rgb(255, 214, 130)));
    }
    c.grain(0.05f, seed);
    return c;
}

// Strength scales only the alpha of the halo, so 0.4 gives 0.36; the lantern's body, cap and foot
// stay the same. The halo's centre is the picture's centre, 150, 150, which the callers' offsets
// rely on.
Canvas lanternGlow(float strength) {
    Canvas c(300, 300);
    c.glow(150, 150, 150, rgb(255, 190, 90, 0.9f * strength));
    c.polygon({{120, 100}, {180, 100}, {170, 200}, {130, 200}}, vertical(100, rgb(255, 240, 170), 200, rgb(240, 150, 50)));
    c.polygon({{110, 100}, {150, 60}, {190, 100}}, solid(rgb(40, 30, 30)));
    c.rect(124, 200, 52, 12, solid(rgb(40, 30, 30)));
    return c;
}

// The baseline lies the font's ascender plus 4 below the top edge. The text is not measured, so
// the caller must choose a size that holds it.
Canvas words(const GlyphRasterizer& font, const std::string& text, int width, int height, Rgba colour) {
    Canvas c(width, height);
    c.text(font, text, static_cast<float>(width) / 2, static_cast<float>(font.ascender()) + 4, colour, Align::Centre);
    return c;
}

void publisherLogo(SampleFolder& folder, const Faces& faces) {
    SceneArt art;
    art.picture("black", Canvas(1024, 768, rgb(0, 0, 0)));
    Canvas emblem(600, 300);
    emblem.glow(300, 110, 110, rgb(120, 180, 255, 0.35f));
    emblem.ellipse(300, 100, 70, 70, radial(280, 80, 90, rgb(170, 210, 255), rgb(40, 70, 140)));
    emblem.polygon({{250, 110}, {300, 70}, {352, 96}, {330, 130}, {280, 136}}, solid(rgb(240, 246, 255)));
    emblem.text(faces.title, "Wrenfield", 300, 260, rgb(230, 236, 250), Align::Centre);
    art.addBitmap("logo/emblem", emblem);
    test::QvfSprite& anim = art.writer().sprite("Anim_logo", 75);
    // Fades in over 20 frames, holds for 35 and fades out over 20, which fills the 75 frames
    // exactly. The offset is half the 600 x 300 emblem, so its centre sits on the clip's origin
    // and thus on the screen's centre.
    anim.child("logo/emblem", "emblem")
        .over(0, 75)
        .tween(0, 20, at(-300, -150), at(-300, -150), 0.0f, 1.0f)
        .tween(20, 35, at(-300, -150), at(-300, -150), 1.0f, 1.0f)
        .tween(55, 20, at(-300, -150), at(-300, -150), 1.0f, 0.0f);
    anim.stop(74);
    art.content().child("Anim_logo", "Anim_logo").place(512, 384);
    folder.write("data/swf/GUI_wrf_logo.qvf", art.bytes());
}

void loadingScreen(SampleFolder& folder, const Faces& faces) {
    SceneArt art;
    Canvas backdrop = nightBackdrop(3);
    backdrop.text(faces.title, "Hollow Lanterns", 512, 200, rgb(255, 226, 160), Align::Centre);
    backdrop.text(faces.subtitle, "Gallantry", 512, 260, rgb(230, 210, 190), Align::Centre);
    art.picture("backdrop", backdrop);

    // Frame 0 waits; "activate" lights the lantern, "finish" holds it.
    art.addBitmap("loading/lantern", lanternGlow(1.0f));
    // Short, as the fades around it take three seconds already.
    test::QvfSprite& anim = art.writer().sprite("Anim_LoadingScreen", 10);
    anim.label(0, "idle").stop(0).label(1, "activate").label(3, "lighting").label(6, "laugh").label(9, "finish").stop(9);
    // The offset follows the scale (150 * 0.4 = 60), so the lantern grows about its own centre.
    // Frame 0 uses alpha 76 of 255, about 0.3, which is where the tween begins, so nothing jumps
    // when the clip leaves its idle frame.
    anim.child("loading/lantern", "lantern")
        .over(0, 10)
        .frameKey(0, 1, at(-60, -60, 0.4f), 76)
        .tween(1, 9, at(-60, -60, 0.4f), at(-150, -150, 1.0f), 0.3f, 1.0f);
    art.content().child("Anim_LoadingScreen", "Anim_LoadingScreen").place(512, 440);

    art.addBitmap("loading/click", words(faces.label, "Click to begin", 300, 40, rgb(255, 240, 210)));
    test::QvfSprite& prompt = art.writer().sprite("click_text", 31);
    // Frame 0 holds until the clip is started; after that frame 30 leads back to frame 1, so the
    // prompt pulses in a 30-frame loop without passing through the stop again.
    prompt.stop(0).playFrom(30, 1);
    prompt.child("loading/click", "text")
        .over(0, 31)
        .frameKey(0, 1, at(-150, -20))
        .tween(1, 15, at(-150, -20), at(-150, -20), 1.0f, 0.35f)
        .tween(16, 15, at(-150, -20), at(-150, -20), 0.35f, 1.0f);
    art.content().child("click_text", "click_text").place(512, 700);
    folder.write("data/swf/GUI_LoadingScreen.qvf", art.bytes());
}

void mainMenu(SampleFolder& folder, const Faces& faces) {
    SceneArt art;
    Canvas backdrop = nightBackdrop(5);
    backdrop.text(faces.title, "Hollow Lanterns", 512, 130, rgb(255, 226, 160), Align::Centre);
    backdrop.roundedRect(352, 170, 320, 366, 30, vertical(170, rgb(40, 26, 30, 0.75f), 536, rgb(20, 12, 16, 0.75f)));
    art.picture("backdrop", backdrop);
    test::QvfSprite& content = art.content();
    const struct {
        const char* name;
        const char* label;
        Place place;
    } buttons[] = {{"play", "Play", kMenuPlay},
                   {"options", "Options", kMenuOptions},
                   {"credits", "Credits", kMenuCredits},
                   {"sneakpeek", "Sneak Peek", kMenuSneakPeek},
                   {"exit", "Quit", kMenuQuit},
                   {"moregames", "More Games", kMenuMoreGames}};
    // Each place gives both the position and the picture size, so changing a place constant
    // resizes the painted button too.
    for (const auto& b : buttons) {
        const int width = static_cast<int>(b.place.width), height = static_cast<int>(b.place.height);
        art.button(content, b.name, buttonPicture(&faces.label, b.label, width, height, false),
                   buttonPicture(&faces.label, b.label, width, height, true), b.place.x, b.place.y);
    }
    const Place& changePlace = kMenuChangeProfile;
    // The face is painted blank because its text goes into the marker below, centred at half of
    // 220 x 44. The size is fixed here; only the position comes from the place constant.
    test::QvfSprite& change =
        art.button(content, "change_profile", buttonPicture(nullptr, "", 220, 44, false),
                   buttonPicture(nullptr, "", 220, 44, true), changePlace.x, changePlace.y);
    art.marker(change, "change_profile_marker", 110, 22, 200, 26);
    art.marker(art.emptyClip(content, "profile", 780, 650), "profile_marker", 110, 20, 220, 30);

    // The lantern in the corner opens the bonus content; it glows while hovered.
    Canvas glow(200, 200);
    glow.glow(100, 100, 100, rgb(255, 220, 140, 0.8f));
    art.addBitmap("plants/zebra", glow);
    art.addBitmap("plants/lantern", lanternGlow(0.4f));
    test::QvfSprite& plants = art.emptyClip(content, "plants", 40, 500);
    plants.child("plants/lantern", "lantern").place(0, 0, 255);
    // The 200 x 200 glow sits at 50, 50, so its centre falls on 150, 150, the centre of the 300 x
    // 300 lantern beneath it.
    art.emptyClip(plants, "zion", 50, 50).child("plants/zebra", "zebra");
    Canvas area(220, 220);
    // Practically invisible but not empty: an alpha of 0.01 is between 2 and 3 of 255.
    area.rect(0, 0, 220, 220, solid(rgb(0, 0, 0, 0.01f)));
    art.addBitmap("bonus_area/area", area);
    art.emptyClip(content, "bonus_area", kMenuBonusArea.x, kMenuBonusArea.y).child("bonus_area/area", "area");
    folder.write("data/swf/GUI_MainMenu.qvf", art.bytes());
}

void credits(SampleFolder& folder, const Faces& faces) {
    SceneArt art;
    test::QvfSprite& content = art.content();
    // Dark, as the credits are written in white.
    art.picture("panel", darkPanelPicture(864, 668, 23));
    art.marker(art.emptyClip(content, "header", 0, 0), "header_marker", 432, 52, 600, 40);
    test::QvfSprite& window = art.emptyClip(content, "credits_text", 0, 0);
    art.marker(art.emptyClip(window, "names", 0, 0), "names_marker", 432, 300, 760, 560);
    art.button(content, "close", buttonPicture(&faces.label, "X", 48, 48, false), buttonPicture(&faces.label, "X", 48, 48, true),
               kCreditsClose.x, kCreditsClose.y);
    folder.write("data/swf/GUI_credits.qvf", art.bytes());
}

// The header's numbers work out as follows: its box starts at 238 - 200 = 38, becomes 400 * 1.25 =
// 500 wide and moves 15 left, so it spans 23 to 523, whose middle, 273, is half the panel's width
// of 546.
void messagePopup(SampleFolder& folder) {
    SceneArt art;
    test::QvfSprite& content = art.content();
    // Dark, as the box writes its texts in white.
    art.picture("panel", darkPanelPicture(546, 300, 29));
    // The header is written 1.25 times as large from its box's left edge and
    // 15 to the left: this box centres it on the panel.
    art.marker(art.emptyClip(content, "header", 238, 35), "header_marker", 0, 0, 400, 44);
    art.marker(art.emptyClip(content, "message", 273, 130), "message_marker", 0, 0, 500, 120);
    // Building a std::pair turns each name into a const char*, so names of different lengths still
    // share one type and can stand in one list.
    for (const auto& [name, place] : {std::pair{"left", kMessageBoxLeft}, std::pair{"right", kMessageBoxRight},
                                      std::pair{"center", kMessageBoxCentre}}) {
        test::QvfSprite& button = art.button(content, name, buttonPicture(nullptr, "", 160, 44, false),
                                             buttonPicture(nullptr, "", 160, 44, true), place.x, place.y);
        art.marker(button, std::string(name) + "_marker", 80, 22, 150, 30);
    }
    folder.write("data/swf/GUI_MessagePopup.qvf", art.bytes());
}

}  // namespace

// The faces live until the end of this function, since the menu screens written last borrow two of
// them. The message popup needs none, as its buttons are painted without labels.
void writeFrontEnd(SampleFolder& folder, const std::string& fontFolder) {
    const Faces faces(fontFolder);
    publisherLogo(folder, faces);
    loadingScreen(folder, faces);
    mainMenu(folder, faces);
    credits(folder, faces);
    messagePopup(folder);
    writeMenuScreens(folder, faces.label, faces.subtitle);
}

}  // namespace QV::sample
