/*
 * Paints and writes the sample's bonus book: its art, the screen for its puzzle replays, the
 * wallpaper and gallery JPEGs, two music tracks, the guide's art and the texts for all of these.
 * Art is gathered in a SceneArt as a tree of named clips, and the order in which children are
 * placed is the order of the layers, back to front. Its bytes are written to the folder once the
 * tree is complete. The wallpapers and sketches are laid out in fractions of the canvas, so one
 * painter serves both the small preview and the full file.
 */
#include "tools/SampleBonusBook.h"

#include <cmath>
#include <cstdint>
#include <numbers>
#include <tuple>

#include "tests/support/JpegWriter.h"
#include "tools/Canvas.h"
#include "tools/GlyphRasterizer.h"
#include "tools/PaintedPieces.h"
#include "tools/SampleFolder.h"
#include "tools/SampleCellarDoor.h"
#include "tools/SampleDiceTable.h"
#include "tools/SampleMedia.h"
#include "tools/SampleRoseCage.h"
#include "tools/SampleSuitDoor.h"
#include "tools/SampleTracks.h"
#include "tools/SamplePlaces.h"
#include "tools/SceneArt.h"

namespace QV::sample {

namespace {

// The fixed coordinates in bookPicture are laid out for this size: the pages span 22 to 434 and
// 446 to 858, which leaves 22 pixels of cover on either side.
constexpr int kBookWidth = 880;
constexpr int kBookHeight = 708;
const Rgba kInk = rgb(250, 232, 200);

// ---- pieces of art -------------------------------------------------------

// Clips and pictures of the book are looked up by their names in their
// parent, so many share a name; their symbols are named by path instead.
test::QvfSprite& clipIn(SceneArt& art, test::QvfSprite& parent, const std::string& symbol,
                        const std::string& name, float x, float y) {
    // Callers fill the returned sprite while they go on adding others, so they rely on the writer
    // keeping its sprites in place once made.
    test::QvfSprite& sprite = art.writer().sprite(symbol);
    parent.child(symbol, name).place(x, y);
    return sprite;
}

// Stores the canvas as a bitmap under the symbol and places it in the parent straight away, so the
// picture lies in front of what the parent already holds.
void pictureIn(SceneArt& art, test::QvfSprite& parent, const std::string& symbol, const std::string& name,
               const Canvas& canvas, float x, float y) {
    art.addBitmap(symbol, canvas);
    parent.child(symbol, name).place(x, y);
}

// A button with its highlight "over" on top; its label goes in "<name>_marker".
test::QvfSprite& buttonIn(SceneArt& art, test::QvfSprite& parent, const std::string& symbol, const std::string& name,
                          const Place& place, const GlyphRasterizer* font = nullptr, const std::string& label = "") {
    const int w = static_cast<int>(place.width), h = static_cast<int>(place.height);
    test::QvfSprite& button = clipIn(art, parent, symbol, name, place.x, place.y);
    // With no label, or no font, buttonPicture paints a bare face. The label is painted into both
    // states, since "over" covers "default" when it shows.
    pictureIn(art, button, symbol + "/default", "default", buttonPicture(font, label, w, h, false), 0, 0);
    pictureIn(art, button, symbol + "/over", "over", buttonPicture(font, label, w, h, true), 0, 0);
    // The placeholder is centred on the button and keeps text 6 pixels from the sides and 7 from
    // the top and bottom: a button of 160 x 44 gets one of 148 x 30.
    if (label.empty()) art.marker(button, name + "_marker", place.width / 2, place.height / 2, w - 12, h - 14);
    return button;
}

Canvas arrowPicture(bool forward, bool over) {
    Canvas c(48, 48);
    // The glow reaches the canvas edge at radius 24 while the disc stops at 21, so a thin ring of
    // light is left round it.
    if (over) c.glow(24, 24, 24, rgb(255, 210, 120, 0.6f));
    c.ellipse(24, 24, 21, 21, over ? vertical(3, rgb(250, 214, 140), 45, rgb(190, 130, 60))
                                   : vertical(3, rgb(132, 92, 60), 45, rgb(70, 44, 30)));
    // The backward arrow mirrors the forward one about the middle of the canvas, x = 24: 48 - 34 =
    // 14 for the tip and 48 - 17 = 31 for the back.
    const float tip = forward ? 34.0f : 14.0f, back = forward ? 17.0f : 31.0f;
    c.polygon({{back, 12}, {tip, 24}, {back, 36}}, solid(over ? rgb(60, 30, 10) : kInk));
    return c;
}

// Uses the same canvas size and disc as arrowPicture, so the book's round buttons match. The two
// strokes run between 15 and 33 both ways and cross at the centre, (24, 24).
Canvas closePicture(bool over) {
    Canvas c(48, 48);
    if (over) c.glow(24, 24, 24, rgb(255, 210, 120, 0.6f));
    c.ellipse(24, 24, 21, 21, over ? solid(rgb(250, 214, 140)) : vertical(3, rgb(132, 92, 60), 45, rgb(70, 44, 30)));
    const Rgba cross = over ? rgb(60, 30, 10) : kInk;
    c.line({15, 15}, {33, 33}, 5, solid(cross));
    c.line({33, 15}, {15, 33}, 5, solid(cross));
    return c;
}

// The open book: a leather cover, two dark pages with gilt edges and a ribbon
// for the title; each page kind has its own tint.
Canvas bookPicture(Rgba tint, uint32_t seed) {
    Canvas c(kBookWidth, kBookHeight);
    c.roundedRect(0, 10, kBookWidth, kBookHeight - 10, 30, vertical(10, rgb(110, 40, 34), kBookHeight, rgb(50, 16, 16)));
    for (int side = 0; side < 2; ++side) {
        const float x = side ? 446.0f : 22.0f;
        c.roundedRect(x, 26, 412, kBookHeight - 52, 14, vertical(26, rgb(214, 176, 96), kBookHeight - 26, rgb(140, 100, 50)));
        // The dark page is inset by 5 pixels on each side of the gilt one (402 against 412 wide),
        // and that difference is the gilt edge. A third of the page kind's tint goes into its
        // upper colour.
        c.roundedRect(x + 5, 31, 402, kBookHeight - 62, 12,
                      vertical(31, mix(rgb(48, 40, 52), tint, 0.35f), kBookHeight - 31, rgb(20, 16, 24)));
    }
    // The fold lies from 436 to 444, between the left page's end at 434 and the right page's start
    // at 446.
    c.rect(436, 20, 8, kBookHeight - 40, vertical(20, rgb(40, 14, 12), kBookHeight - 20, rgb(20, 6, 6)));
    // The title ribbon across the fold.
    c.polygon({{160, 36}, {720, 36}, {700, 60}, {720, 84}, {160, 84}, {180, 60}}, vertical(36, tint, 84, mix(tint, rgb(0, 0, 0), 0.5f)));
    c.grain(0.04f, seed);
    return c;
}

// A dark card that an entry's parts lie on, its name painted at the top.
Canvas cardPicture(const GlyphRasterizer& font, const std::string& title, int width, int height, uint32_t seed) {
    // The title's baseline is 36 pixels down whatever the card's height, so the parts an entry
    // adds must start below that.
    Canvas c = darkPanelPicture(width, height, seed);
    c.text(font, title, static_cast<float>(width) / 2, 36, kInk, Align::Centre);
    return c;
}

Canvas lockPicture() {
    Canvas c(44, 54);
    c.ellipse(22, 18, 13, 14, solid(rgb(170, 160, 150)));
    c.ellipse(22, 18, 8, 9, solid(rgb(0, 0, 0, 0)));
    c.rect(14, 18, 16, 10, solid(rgb(0, 0, 0, 0)));
    // The body is painted after the shackle and covers its foot: it begins at y = 22, while the
    // shackle's outer ellipse reaches down to 32.
    c.roundedRect(4, 22, 36, 30, 5, vertical(22, rgb(220, 180, 80), 52, rgb(140, 100, 40)));
    c.ellipse(22, 36, 4, 4, solid(rgb(40, 30, 20)));
    return c;
}

// A variant button: "up" (not solved) lies over the solved look, "over" on top.
test::QvfSprite& variantButton(SceneArt& art, test::QvfSprite& parent, const std::string& symbol,
                               const std::string& name, const GlyphRasterizer& font, int variant) {
    // Variants are counted from 1 in names and labels but from 0 in the layout, so variant 1 takes
    // bookVariant(0).
    const Place place = bookVariant(variant - 1);
    const int w = static_cast<int>(place.width), h = static_cast<int>(place.height);
    const std::string label = std::to_string(variant);
    test::QvfSprite& button = clipIn(art, parent, symbol, name, place.x, place.y);
    // Gilt, within the button's outline, so that "up" covers it whole.
    Canvas solved = buttonPicture(&font, label, w, h, true);
    // The green dot is what tells "solved" from "over", which are otherwise the same picture.
    solved.ellipse(static_cast<float>(w) - 14, 14, 6, 6, solid(rgb(60, 160, 70)));
    pictureIn(art, button, symbol + "/solved", "solved", solved, 0, 0);
    pictureIn(art, button, symbol + "/up", "up", buttonPicture(&font, label, w, h, false), 0, 0);
    pictureIn(art, button, symbol + "/over", "over", buttonPicture(&font, label, w, h, true), 0, 0);
    return button;
}

// ---- pictures the pages show and save ------------------------------------

uint32_t nextRandom(uint32_t& state) {
    // The state wraps at 32 bits, as unsigned arithmetic does. The lowest bits of such a sequence
    // repeat after short cycles, so eight are dropped and a result has 24 bits.
    state = state * 1664525u + 1013904223u;
    return state >> 8;
}
// Picks one of 10000 even steps, starting at `from` and stopping just short of `to`: a remainder
// of 5000 between 10 and 130 gives 70. The state moves on by one draw a call, so adding or
// removing a call changes what follows from the same seed.
float randomIn(uint32_t& state, float from, float to) {
    return from + (to - from) * static_cast<float>(nextRandom(state) % 10000) / 10000.0f;
}

// A village at dusk under lanterns, painted at any size: the wallpapers.
Canvas wallpaperPicture(int wallpaper, int width, int height) {
    Canvas c(width, height);
    const auto w = static_cast<float>(width), h = static_cast<float>(height);
    // Wallpaper 1 is the dusk, blue above an orange horizon; any other number gets the green
    // night.
    const Rgba high = wallpaper == 1 ? rgb(18, 20, 58) : rgb(12, 30, 40);
    const Rgba low = wallpaper == 1 ? rgb(232, 140, 92) : rgb(120, 170, 160);
    // The sky reaches its lower colour at 0.65 of the height, within the band where the hill's
    // crest runs, and holds it from there down.
    c.fill(vertical(0, high, h * 0.65f, low));
    // The seed depends on the wallpaper and not on the size. The stars take three draws each, 240
    // in all, at any size, so the preview shows them in the same places as the saved file.
    uint32_t seed = 17u + static_cast<uint32_t>(wallpaper);
    for (int i = 0; i < 80; ++i)
        c.glow(randomIn(seed, 0, w), randomIn(seed, 0, h * 0.4f), w / 300, rgb(255, 250, 230, randomIn(seed, 0.4f, 0.9f)));
    std::vector<Pt> hill{{0, h}, {0, h * 0.7f}};
    // The crest swings between 0.61 and 0.71 of the height. The outline starts in the lower left
    // corner and is closed through the lower right one; the widths used here, 200, 800 and 1024,
    // divide by 64 exactly, so the last point falls on the right edge.
    for (float x = 0; x <= w; x += w / 64) hill.push_back({x, h * (0.66f + 0.05f * std::sin(x / w * 9 + wallpaper))});
    hill.push_back({w, h});
    c.polygon(hill, vertical(h * 0.6f, rgb(40, 34, 70), h, rgb(14, 10, 24)));
    for (int i = 0; i < 5; ++i) {
        // Five posts at 0.12, 0.31, 0.50, 0.69 and 0.88 of the width; the sine moves their tops up
        // and down by at most 0.04 of the height, so they don't stand in a straight row.
        const float x = w * (0.12f + 0.19f * static_cast<float>(i)), top = h * (0.45f + 0.04f * std::sin(i * 1.7f));
        // Post, light and lamp are painted in that order, so the glow washes over the post's top
        // and the lamp stays crisp in front of both.
        c.rect(x - w / 300, top, w / 150, h - top, solid(rgb(30, 26, 36)));
        c.glow(x, top, w / 14, rgb(255, 200, 100, 0.7f));
        c.roundedRect(x - w / 90, top - h / 40, w / 45, h / 22, w / 200, vertical(top - h / 40, rgb(255, 240, 170), top + h / 40, rgb(240, 150, 60)));
    }
    c.grain(0.04f, seed);
    return c;
}

// Concept art: sketches of the sample's places and things, one subject a
// picture; the day's on sepia paper, the night's on blue.
Canvas conceptPicture(int number, int width, int height) {
    Canvas c(width, height);
    const auto w = static_cast<float>(width), h = static_cast<float>(height);
    // Pictures are counted from 1 and subjects from 0, so case n draws what conceptCaption names
    // for picture n + 1, and the default is picture 25. The cases, the captions and the numbers in
    // conceptByNight must be kept in step.
    const int subject = (number - 1) % kGalleryPictures;
    const bool night = conceptByNight(number);
    if (!night)
        c.fill(radial(w / 2, h / 2, w * 0.7f, rgb(236, 220, 186), rgb(190, 160, 120)));
    else
        c.fill(radial(w * 0.6f, h * 0.4f, w * 0.7f, rgb(200, 204, 214), rgb(96, 104, 132)));
    // The ink is slightly see-through, so paper and earlier strokes show in it a little.
    const Rgba ink = !night ? rgb(90, 60, 40, 0.85f) : rgb(30, 34, 60, 0.85f);
    // Strokes scale with the picture but never go below 1.5 pixels, or they would vanish in the
    // thumbnails: a width of 440 gives 2.75, while 138 would give 0.86 and is raised to 1.5.
    const float t = std::max(1.5f, w / 160);
    // X and Y turn fractions of the canvas into pixels, which keeps a sketch's composition the
    // same at 138 x 103 and at 440 x 330.
    const auto X = [&](float f) { return w * f; };
    const auto Y = [&](float f) { return h * f; };
    // Each picture has a seed of its own, which the subjects with scattered parts draw from before
    // the grain takes what is left of it.
    uint32_t seed = 90u + static_cast<uint32_t>(number);
    switch (subject) {
        case 0:  // the lantern post
            c.line({X(0.5f), Y(0.35f)}, {X(0.5f), Y(0.92f)}, t * 2, solid(ink));
            // The lantern narrows from 0.16 of the width at the top to 0.10 at its foot, which
            // rests on the post's upper end at 0.35.
            c.polygon({{X(0.42f), Y(0.15f)}, {X(0.58f), Y(0.15f)}, {X(0.55f), Y(0.35f)}, {X(0.45f), Y(0.35f)}},
                      solid(rgb(200, 140, 60, 0.6f)));
            c.glow(X(0.5f), Y(0.25f), w / 5, rgb(255, 220, 120, 0.5f));
            break;
        case 1:  // cottages
            for (int i = 0; i < 3; ++i) {
                const float x = X(0.1f + 0.3f * static_cast<float>(i)), g = Y(0.8f);
                c.rect(x, g - h * 0.3f, w * 0.22f, h * 0.3f, solid(rgb(150, 110, 80, 0.5f)));
                // The roof overhangs the wall by 0.02 of the width on both sides, and its peak at
                // 0.11 is over the middle of a wall 0.22 wide.
                c.polygon({{x - w * 0.02f, g - h * 0.3f}, {x + w * 0.11f, g - h * 0.5f}, {x + w * 0.24f, g - h * 0.3f}}, solid(ink));
            }
            break;
        case 2:  // the willow
            c.line({X(0.45f), Y(0.9f)}, {X(0.5f), Y(0.3f)}, t * 3, solid(ink));
            for (int i = 0; i < 40; ++i) {
                const float x = X(randomIn(seed, 0.2f, 0.8f)), top = Y(randomIn(seed, 0.2f, 0.35f));
                // A branch hangs down by 0.2 to 0.5 of the height. Its sideways lean is given in
                // pixels, up to 8 either way, and does not scale.
                c.line({x, top}, {x + randomIn(seed, -8, 8), top + randomIn(seed, h * 0.2f, h * 0.5f)}, t, solid(rgb(80, 110, 60, 0.6f)));
            }
            break;
        case 3:  // the oil can
            c.roundedRect(X(0.3f), Y(0.35f), w * 0.4f, h * 0.45f, w * 0.04f, solid(rgb(170, 60, 40, 0.6f)));
            c.line({X(0.62f), Y(0.4f)}, {X(0.85f), Y(0.18f)}, t * 2, solid(ink));
            break;
        case 4:  // the lamplighter
            // Both radii are fractions of the width, which keeps the head a circle on a canvas
            // that is wider than it is high. The other round shapes below do the same.
            c.ellipse(X(0.5f), Y(0.25f), w * 0.07f, w * 0.07f, solid(ink));
            c.polygon({{X(0.38f), Y(0.9f)}, {X(0.5f), Y(0.32f)}, {X(0.62f), Y(0.9f)}}, solid(rgb(60, 70, 110, 0.6f)));
            c.line({X(0.58f), Y(0.5f)}, {X(0.75f), Y(0.15f)}, t, solid(ink));
            break;
        case 5:  // the store room's shelves
            for (float y : {0.3f, 0.55f, 0.8f}) c.rect(X(0.08f), Y(y), w * 0.84f, h * 0.03f, solid(ink));
            // Thing i stands on shelf i % 3, its foot at the board's upper edge: i = 4 goes on the
            // second shelf, at 0.3 + 0.25 = 0.55, and its top is 0.1 of the height above.
            for (int i = 0; i < 12; ++i)
                c.rect(X(randomIn(seed, 0.1f, 0.85f)), Y(0.3f + 0.25f * static_cast<float>(i % 3)) - h * 0.1f,
                       w * 0.06f, h * 0.1f, solid(rgb(120, 90, 60, 0.5f)));
            break;
        case 6:  // the strongbox
            c.roundedRect(X(0.25f), Y(0.3f), w * 0.5f, h * 0.45f, w * 0.03f, solid(rgb(100, 110, 124, 0.6f)));
            c.ellipse(X(0.5f), Y(0.52f), w * 0.08f, w * 0.08f, solid(ink));
            break;
        case 7:  // the lamp lock: four rows of four lamps
            for (int i = 0; i < 16; ++i) {
                const float x = X(0.3f + 0.13f * static_cast<float>(i % 4)), y = Y(0.2f + 0.19f * static_cast<float>(i / 4));
                // Six of the sixteen lamps glow, numbers 0, 3, 6, 9, 12 and 15: one whole diagonal
                // of the grid and the two remaining corners.
                if (i % 3 == 0) c.glow(x, y, w * 0.07f, rgb(255, 210, 110, 0.6f));
                c.ellipse(x, y, w * 0.035f, w * 0.035f, solid(ink));
            }
            break;
        case 8:  // the moon over the hills
            c.glow(X(0.7f), Y(0.28f), w * 0.2f, rgb(255, 250, 220, 0.6f));
            c.ellipse(X(0.7f), Y(0.28f), w * 0.08f, w * 0.08f, solid(rgb(250, 244, 220, 0.9f)));
            for (int i = 0; i < 3; ++i) {
                std::vector<Pt> hill{{0, h}};
                for (float x = 0; x <= w; x += w / 32)
                    hill.push_back({x, Y(0.6f + 0.1f * static_cast<float>(i)) - h * 0.06f * std::sin(x / w * 6 + i * 2.0f)});
                hill.push_back({w, h});
                // Each ridge lies 0.1 of the height lower than the one before and is painted over
                // it. Its colour is 0, 0.3 and then 0.6 of the way from ink to black, so the
                // nearest ridge is the darkest.
                c.polygon(hill, solid(mix(ink, rgb(0, 0, 0, 0.85f), 0.3f * static_cast<float>(i))));
            }
            break;
        case 9:  // the four bells of the lock
            for (int i = 0; i < 4; ++i) {
                // The bells hang in turn at 0.30 and 0.38 of the height, and x and y mark the
                // middle of a bell's top, where its cord ends.
                const float x = X(0.2f + 0.2f * static_cast<float>(i)), y = Y(0.3f + 0.08f * static_cast<float>(i % 2));
                c.polygon({{x - w * 0.07f, y + h * 0.25f}, {x - w * 0.04f, y}, {x + w * 0.04f, y}, {x + w * 0.07f, y + h * 0.25f}},
                          solid(rgb(200, 150, 60, 0.6f)));
                c.line({x, y - h * 0.12f}, {x, y}, t, solid(ink));
            }
            break;
        case 10:  // the brass key
            c.ellipse(X(0.3f), Y(0.5f), w * 0.1f, w * 0.1f, solid(rgb(200, 160, 70, 0.6f)));
            // The hole in the key's bow is painted in the colour that the day's paper has at its
            // centre, so it looks cut through. That holds as long as picture 11 is not one of the
            // night pictures.
            c.ellipse(X(0.3f), Y(0.5f), w * 0.04f, w * 0.04f, solid(rgb(236, 220, 186)));
            c.line({X(0.4f), Y(0.5f)}, {X(0.8f), Y(0.5f)}, t * 3, solid(ink));
            c.line({X(0.72f), Y(0.5f)}, {X(0.72f), Y(0.62f)}, t * 3, solid(ink));
            break;
        case 11:  // the pond and the flint by it
            c.ellipse(X(0.55f), Y(0.65f), w * 0.35f, h * 0.14f, solid(rgb(90, 110, 150, 0.5f)));
            c.glow(X(0.6f), Y(0.62f), w * 0.12f, rgb(255, 255, 240, 0.4f));
            c.polygon({{X(0.18f), Y(0.86f)}, {X(0.24f), Y(0.8f)}, {X(0.3f), Y(0.84f)}, {X(0.26f), Y(0.9f)}}, solid(ink));
            break;
        case 12:  // the card suits of an old door
            c.roundedRect(X(0.28f), Y(0.1f), w * 0.44f, h * 0.82f, w * 0.02f, solid(rgb(120, 80, 50, 0.5f)));
            c.ellipse(X(0.42f), Y(0.3f), w * 0.04f, w * 0.04f, solid(ink));
            c.ellipse(X(0.5f), Y(0.3f), w * 0.04f, w * 0.04f, solid(ink));
            c.polygon({{X(0.38f), Y(0.32f)}, {X(0.54f), Y(0.32f)}, {X(0.46f), Y(0.45f)}}, solid(rgb(170, 40, 40, 0.7f)));
            c.polygon({{X(0.58f), Y(0.55f)}, {X(0.64f), Y(0.65f)}, {X(0.58f), Y(0.75f)}, {X(0.52f), Y(0.65f)}},
                      solid(rgb(170, 40, 40, 0.7f)));
            c.ellipse(X(0.4f), Y(0.62f), w * 0.04f, w * 0.04f, solid(ink));
            c.line({X(0.4f), Y(0.62f)}, {X(0.4f), Y(0.76f)}, t * 2, solid(ink));
            break;
        case 13:  // the lantern shop's shelves of lanterns
            for (float y : {0.38f, 0.72f}) {
                c.rect(X(0.06f), Y(y), w * 0.88f, h * 0.03f, solid(ink));
                for (int i = 0; i < 6; ++i) {
                    const float x = X(0.12f + 0.14f * static_cast<float>(i));
                    // Lanterns 0, 2 and 4 on each shelf are lit. The light is painted before the
                    // lantern, so the glass lies over it.
                    if (i % 2 == 0) c.glow(x, Y(y) - h * 0.1f, w * 0.06f, rgb(255, 210, 110, 0.6f));
                    c.polygon({{x - w * 0.035f, Y(y) - h * 0.2f}, {x + w * 0.035f, Y(y) - h * 0.2f}, {x + w * 0.025f, Y(y)}, {x - w * 0.025f, Y(y)}},
                              solid(rgb(200, 150, 70, 0.55f)));
                }
            }
            break;
        case 14:  // the card cupboard, its four pin sockets
            c.roundedRect(X(0.32f), Y(0.1f), w * 0.36f, h * 0.8f, w * 0.02f, solid(rgb(120, 76, 46, 0.6f)));
            // The sockets are at 0.22, 0.40, 0.58 and 0.76 of the height, all within the door,
            // which runs from 0.1 to 0.9.
            for (int i = 0; i < 4; ++i) c.ellipse(X(0.5f), Y(0.22f + 0.18f * static_cast<float>(i)), w * 0.03f, w * 0.03f, solid(ink));
            break;
        case 15:  // the suit door's board of tiles
            for (int i = 0; i < 25; ++i) {
                // Tile i is in column i % 5 and row i / 5. The columns are 0.095 apart and a tile
                // is 0.08 wide, so the board runs from 0.27 to 0.73 and is centred across the
                // picture.
                const float x = X(0.27f + 0.095f * static_cast<float>(i % 5)), y = Y(0.12f + 0.15f * static_cast<float>(i / 5));
                c.roundedRect(x, y, w * 0.08f, h * 0.13f, w * 0.01f, solid(rgb(250, 244, 226, 0.7f)));
                // The dot sits at the middle of its tile. Since 7 leaves 1 when divided by 3, the
                // test picks each third tile, 0, 3, 6 and on to 24, which makes nine red ones.
                c.ellipse(x + w * 0.04f, y + h * 0.065f, w * 0.018f, w * 0.018f,
                          solid((i * 7) % 3 == 0 ? rgb(170, 40, 40, 0.8f) : ink));
            }
            break;
        case 16:  // the flint striking sparks
            c.polygon({{X(0.3f), Y(0.7f)}, {X(0.4f), Y(0.5f)}, {X(0.55f), Y(0.48f)}, {X(0.6f), Y(0.68f)}}, solid(ink));
            for (int i = 0; i < 14; ++i)
                c.glow(X(randomIn(seed, 0.55f, 0.85f)), Y(randomIn(seed, 0.2f, 0.5f)), w * 0.015f, rgb(255, 200, 90, 0.9f));
            break;
        case 17:  // the teapot and the candle of the store room
            c.ellipse(X(0.38f), Y(0.62f), w * 0.14f, h * 0.16f, solid(rgb(60, 100, 130, 0.6f)));
            c.line({X(0.5f), Y(0.6f)}, {X(0.58f), Y(0.48f)}, t * 2, solid(ink));
            c.rect(X(0.68f), Y(0.4f), w * 0.05f, h * 0.38f, solid(rgb(250, 244, 226, 0.8f)));
            // The flame is over the candle's middle, 0.68 plus half of its width of 0.05, and 0.04
            // of the height above its top.
            c.glow(X(0.705f), Y(0.36f), w * 0.06f, rgb(255, 210, 120, 0.7f));
            break;
        case 18:  // the spectacles and the bell
            for (float x : {0.3f, 0.46f}) c.ellipse(X(x), Y(0.4f), w * 0.07f, w * 0.06f, solid(ink));
            // The lenses end at 0.37 and 0.39 on their inner sides; the bridge runs from 0.36 to
            // 0.40 and so overlaps both, leaving no gap.
            c.line({X(0.36f), Y(0.4f)}, {X(0.4f), Y(0.4f)}, t * 2, solid(ink));
            c.polygon({{X(0.62f), Y(0.8f)}, {X(0.66f), Y(0.5f)}, {X(0.74f), Y(0.5f)}, {X(0.78f), Y(0.8f)}}, solid(rgb(200, 150, 60, 0.6f)));
            break;
        case 19:  // the rose cage in its straps
            // The six bars stand at 0.30 to 0.70 of the width, and the two rails painted after
            // them reach 0.04 further on each side.
            for (int i = 0; i < 6; ++i) c.line({X(0.3f + 0.08f * static_cast<float>(i)), Y(0.15f)}, {X(0.3f + 0.08f * static_cast<float>(i)), Y(0.85f)}, t * 2, solid(ink));
            c.line({X(0.26f), Y(0.15f)}, {X(0.74f), Y(0.15f)}, t * 3, solid(ink));
            c.line({X(0.26f), Y(0.85f)}, {X(0.74f), Y(0.85f)}, t * 3, solid(ink));
            for (int i = 0; i < 4; ++i)
                c.ellipse(X(0.36f + 0.09f * static_cast<float>(i)), Y(0.55f), w * 0.03f, w * 0.03f,
                          solid(i == 0 ? rgb(190, 40, 50, 0.8f) : i == 1 ? rgb(60, 150, 70, 0.8f) : i == 2 ? rgb(60, 90, 190, 0.8f) : rgb(220, 190, 50, 0.8f)));
            break;
        case 20:  // the old gate in the rain
            c.polygon({{X(0.3f), Y(0.9f)}, {X(0.3f), Y(0.35f)}, {X(0.5f), Y(0.15f)}, {X(0.7f), Y(0.35f)}, {X(0.7f), Y(0.9f)}}, solid(rgb(60, 64, 80, 0.4f)));
            for (int i = 0; i < 5; ++i) c.line({X(0.35f + 0.075f * static_cast<float>(i)), Y(0.3f)}, {X(0.35f + 0.075f * static_cast<float>(i)), Y(0.9f)}, t * 1.5f, solid(ink));
            // Each drop slants a little to the left as it falls. Starts end at 0.9 of the height
            // and a drop is 0.06 long, so none runs off the lower edge.
            for (int i = 0; i < 30; ++i) {
                const float x = X(randomIn(seed, 0, 1)), y = Y(randomIn(seed, 0, 0.9f));
                c.line({x, y}, {x - w * 0.01f, y + h * 0.06f}, t * 0.6f, solid(rgb(220, 230, 250, 0.6f)));
            }
            break;
        case 21:  // the pale moths about the wall
            for (int i = 0; i < 9; ++i) {
                const float x = X(randomIn(seed, 0.15f, 0.85f)), y = Y(randomIn(seed, 0.15f, 0.85f));
                // The two wings are 0.025 of the width to either side of x with that same radius,
                // so they just touch; the body, drawn last, covers the seam.
                c.ellipse(x - w * 0.025f, y, w * 0.025f, h * 0.04f, solid(rgb(250, 248, 236, 0.85f)));
                c.ellipse(x + w * 0.025f, y, w * 0.025f, h * 0.04f, solid(rgb(250, 248, 236, 0.85f)));
                c.line({x, y - h * 0.03f}, {x, y + h * 0.03f}, t, solid(ink));
            }
            break;
        case 22:  // the signpost to Willow Lane
            c.line({X(0.5f), Y(0.3f)}, {X(0.5f), Y(0.92f)}, t * 3, solid(ink));
            // The upper board has its point on the right, at 0.78, and the lower one on the left,
            // at 0.22. Both are painted over the post.
            c.polygon({{X(0.2f), Y(0.3f)}, {X(0.7f), Y(0.3f)}, {X(0.78f), Y(0.38f)}, {X(0.7f), Y(0.46f)}, {X(0.2f), Y(0.46f)}}, solid(rgb(170, 120, 70, 0.6f)));
            c.polygon({{X(0.3f), Y(0.52f)}, {X(0.8f), Y(0.52f)}, {X(0.8f), Y(0.66f)}, {X(0.3f), Y(0.66f)}, {X(0.22f), Y(0.59f)}}, solid(rgb(150, 100, 60, 0.6f)));
            break;
        case 23:  // fireflies over the pond at night
            c.ellipse(X(0.5f), Y(0.72f), w * 0.4f, h * 0.14f, solid(rgb(60, 80, 130, 0.5f)));
            for (int i = 0; i < 20; ++i)
                c.glow(X(randomIn(seed, 0.1f, 0.9f)), Y(randomIn(seed, 0.2f, 0.6f)), w * 0.02f, rgb(230, 255, 140, 0.9f));
            break;
        default:  // the village square with its lantern lit again
            for (int i = 0; i < 3; ++i) {
                // These are the cottages of the second sketch, a little smaller and set apart so
                // that the lantern post at 0.62 stands in the gap between the second roof, which
                // ends at 0.61, and the third, which starts at 0.71.
                const float x = X(0.05f + 0.34f * static_cast<float>(i)), g = Y(0.75f);
                c.rect(x, g - h * 0.25f, w * 0.2f, h * 0.25f, solid(rgb(150, 110, 80, 0.45f)));
                c.polygon({{x - w * 0.02f, g - h * 0.25f}, {x + w * 0.1f, g - h * 0.42f}, {x + w * 0.22f, g - h * 0.25f}}, solid(ink));
            }
            c.line({X(0.62f), Y(0.35f)}, {X(0.62f), Y(0.92f)}, t * 2, solid(ink));
            c.glow(X(0.62f), Y(0.3f), w * 0.12f, rgb(255, 210, 110, 0.8f));
    }
    c.grain(0.05f, seed);
    return c;
}

// The gallery's large picture: the sketch with its caption on a dark band.
Canvas captionedConceptPicture(const GlyphRasterizer& font, int number, int width, int height) {
    // The sketch comes back finished, grain included, so the band and the caption laid over it
    // stay smooth and easy to read.
    Canvas c = conceptPicture(number, width, height);
    const auto w = static_cast<float>(width), h = static_cast<float>(height);
    constexpr float kBand = 34;
    c.rect(0, h - kBand, w, kBand, solid(rgb(28, 20, 16, 0.86f)));
    // The baseline is 0.4 of the ascender below the middle of the band: at a height of 330 the
    // middle is 313, and an ascender of 15 puts the baseline at 319.
    c.text(font, conceptCaption(number), w / 2, h - kBand / 2 + static_cast<float>(font.ascender()) * 0.4f, kInk, Align::Centre);
    return c;
}

// Encodes a canvas with three samples a pixel. Alpha is dropped, so this is meant for pictures
// that cover their whole canvas, as the wallpapers and sketches do by filling it first.
std::string jpeg(const Canvas& canvas) {
    // Written through a pointer: this file is built unoptimised, where an
    // insert a pixel is a dozen calls.
    const std::vector<uint32_t> pixels = canvas.argb();
    std::vector<uint8_t> samples(pixels.size() * 3);
    uint8_t* out = samples.data();
    // Takes red, green and blue from the top down, the cast keeping the lowest byte of each shift:
    // 0xFF204060 gives 0x20, 0x40, 0x60. The buffer above holds three bytes a pixel, which is just
    // what this loop writes.
    for (uint32_t p : pixels) {
        *out++ = static_cast<uint8_t>(p >> 16);
        *out++ = static_cast<uint8_t>(p >> 8);
        *out++ = static_cast<uint8_t>(p);
    }
    return test::encodeJpeg(canvas.width(), canvas.height(), 3, samples, 88);
}

// ---- the pages ------------------------------------------------------------

struct Fonts {
    // Both rasterizers are borrowed from the caller of writeBonusBook and must live until it
    // returns. `title` is for headings on cards, `label` for numbers and smaller text.
    const GlyphRasterizer& title;
    const GlyphRasterizer& label;
};

// A page clip at the book's corner with its title's placeholder on the ribbon.
test::QvfSprite& pageClip(SceneArt& art, const std::string& name) {
    // A page lies at (0, 0) of the content, so its parts are placed in the book's own coordinates.
    test::QvfSprite& page = clipIn(art, art.content(), "page/" + name, name, 0, 0);
    // (440, 60) is the middle of the ribbon that bookPicture paints from 160 to 720 and from 36 to
    // 84. This is the page's first child, which musicPage counts on.
    art.marker(page, name + "_marker", 440, 60, 480, 36);
    return page;
}

// The buttons get no font or label here, so buttonIn leaves a placeholder on each, "puzzle_marker"
// and "ho_marker", for the game's text.
void challengesPage(SceneArt& art) {
    test::QvfSprite& page = pageClip(art, "challenges");
    buttonIn(art, page, "challenges/puzzle", "puzzle", kBookPuzzles);
    buttonIn(art, page, "challenges/ho", "ho", kBookHiddenObjects);
}

void extrasPage(SceneArt& art) {
    test::QvfSprite& page = pageClip(art, "extras");
    buttonIn(art, page, "extras/wallpaper", "wallpaper", kBookWallpapers);
    buttonIn(art, page, "extras/gallery", "gallery", kBookGallery);
    buttonIn(art, page, "extras/strategyguide", "strategyguide", kBookGuide);
}

// The lock picture's name: "lock" and the last three letters of the entry's.
std::string lockName(const std::string& entry) { return "lock" + entry.substr(entry.size() - 3); }

// An entry's parts that every replay entry has: its card, the placeholder of
// the locked text and the lock.
test::QvfSprite& replayEntry(SceneArt& art, test::QvfSprite& page, const std::string& name, int index,
                             const GlyphRasterizer& font, const std::string& title) {
    const Place place = bookEntry(index);
    test::QvfSprite& entry = clipIn(art, page, "entry/" + name, name, place.x, place.y);
    pictureIn(art, entry, "entry/" + name + "/card", "card",
              cardPicture(font, title, static_cast<int>(place.width), static_cast<int>(place.height), 60u + index), 0, 0);
    // The locked text goes under the title, whose baseline is at 36.
    art.marker(entry, name + "_marker", place.width / 2, 62, 300, 28);
    // The lock is 44 wide, so it ends 12 pixels from the card's right edge. Its name uses the last
    // three characters of the entry's, "lockz_1" for "puz_1", so an entry's name must have at
    // least three.
    pictureIn(art, entry, "entry/" + name + "/lock", lockName(name), lockPicture(), place.width - 56, 8);
    return entry;
}

// Makes four entries with four variant buttons each. The buttons are called "play_1" to "play_4"
// in every entry, so their symbols carry the entry's path to stay apart, as in
// "entry/puz_2/play_1".
void puzzlePage(SceneArt& art, const Fonts& fonts) {
    test::QvfSprite& page = pageClip(art, "puzzle");
    for (int n = 1; n <= 4; ++n) {
        const std::string name = "puz_" + std::to_string(n);
        // Each a puzzle of the story.
        const char* const titles[] = {"The card cupboard", "The dice table", "The cellar door", "The rose cage"};
        // Names count from 1, while the entry's place and its title count from 0. The titles have
        // to follow the order of the puz_ numbers.
        test::QvfSprite& entry = replayEntry(art, page, name, n - 1, fonts.title, titles[n - 1]);
        for (int v = 1; v <= 4; ++v)
            variantButton(art, entry, "entry/" + name + "/play_" + std::to_string(v), "play_" + std::to_string(v),
                          fonts.label, v);
    }
}

// The store room, small, for its replay's entry.
Canvas storeRoomThumbnail() {
    Canvas c(150, 100);
    c.fill(vertical(0, rgb(60, 44, 40), 100, rgb(26, 18, 18)));
    for (float y : {30.0f, 55.0f, 80.0f}) c.rect(8, y, 134, 4, solid(rgb(130, 88, 52)));
    uint32_t seed = 3;
    // The things are shared out over the three shelves by i % 3 and are 12 pixels tall: number 5
    // belongs to the shelf at 80, so its top is at 68. The fixed seed gives the same picture on
    // each run.
    for (int i = 0; i < 14; ++i)
        c.rect(randomIn(seed, 10, 130), 30.0f + 25.0f * static_cast<float>(i % 3) - 12, 8, 12,
               solid(mix(rgb(120, 90, 70), rgb(70, 80, 96), randomIn(seed, 0, 1))));
    c.glow(100, 14, 40, rgb(255, 180, 100, 0.3f));
    return c;
}

void hiddenObjectPage(SceneArt& art, const Fonts& fonts) {
    test::QvfSprite& page = pageClip(art, "ho");
    // The card and the lock get symbols under the entry's own name, while the thumbnail and the
    // button below use "entry/ho". One entry is all this page has, so that short path is not
    // shared.
    test::QvfSprite& entry = replayEntry(art, page, kStoreRoomReplayEntry, 0, fonts.title, "The store room");
    pictureIn(art, entry, "entry/ho/thumbnail", "thumbnail", storeRoomThumbnail(), 40, 44);
    buttonIn(art, entry, "entry/ho/play", "play", kBookEntryPlay);
}

void wallpaperPage(SceneArt& art, const Fonts& fonts) {
    test::QvfSprite& page = pageClip(art, "wallpaper");
    // Wallpapers and sizes count from 1 in their names, as they do in wallpaperFile, and from 0 in
    // the layout functions, hence the n - 1 and k - 1 below.
    for (int n = 1; n <= kWallpapers; ++n) {
        const std::string name = "wallpaper_" + std::to_string(n);
        const Place place = bookWallpaper(n - 1);
        test::QvfSprite& entry = clipIn(art, page, "entry/" + name, name, place.x, place.y);
        pictureIn(art, entry, "entry/" + name + "/card", "card",
                  cardPicture(fonts.title, "Wallpaper " + std::to_string(n), static_cast<int>(place.width),
                              static_cast<int>(place.height), 70u + n),
                  0, 0);
        // The preview has the entry's own name.
        pictureIn(art, entry, "entry/" + name + "/preview", name, wallpaperPicture(n, 200, 150), 90, 56);
        // The size buttons are left without a painted label; each gets a placeholder such as
        // "size_1_marker" instead.
        for (int k = 1; k <= kWallpaperSizes; ++k)
            buttonIn(art, entry, "entry/" + name + "/size_" + std::to_string(k), "size_" + std::to_string(k),
                     bookWallpaperSize(k - 1));
    }
}

// A slot's frame: "up" lies over its picture, "over" lights it.
Canvas slotFrame(bool over) {
    // The first slot's size stands for all of them, as the five slots share these two frame
    // pictures.
    const Place slot = bookGallerySlot(0);
    Canvas c(static_cast<int>(slot.width), static_cast<int>(slot.height));
    const Rgba edge = over ? rgb(255, 220, 140) : rgb(200, 150, 80);
    // The four edges run 3 pixels inside a frame of 150 x 113. A stroke of 4 covers pixels 1 to 5
    // and the lit one of 6 covers 0 to 6, so the lit frame hides the plain one. The middle stays
    // clear for the picture.
    for (const auto& [from, to] : {std::pair<Pt, Pt>{{0, 3}, {150, 3}}, {{0, 110}, {150, 110}}, {{3, 0}, {3, 113}}, {{147, 0}, {147, 113}}})
        c.line(from, to, over ? 6.0f : 4.0f, solid(edge));
    return c;
}

void galleryPage(SceneArt& art, const Fonts& fonts) {
    test::QvfSprite& page = pageClip(art, "gallery");
    Canvas caption(300, 30);
    caption.text(fonts.label, "Concept art of the village", 150, 22, kInk, Align::Centre);
    pictureIn(art, page, "gallery/caption", "gallerytext_lang_", caption, 290, 440);
    // A slot puts its picture's centre at its target and (69, 51.5): the
    // pictures are 138 x 103, 6 and 5 pixels inside the frame.
    for (int k = 1; k <= 5; ++k) {
        const Place slot = bookGallerySlot(k - 1);
        test::QvfSprite& clip = clipIn(art, page, "gallery/slot_" + std::to_string(k), "thumbnail_" + std::to_string(k),
                                       slot.x, slot.y);
        // The target comes out at (-63, -46.5), so that adding (69, 51.5) gives (6, 5).
        pictureIn(art, clip, "gallery/target", "target", Canvas(4, 4, rgb(255, 255, 255, 0.5f)), 6 - 69, 5 - 51.5f);
        pictureIn(art, clip, "gallery/up", "up", slotFrame(false), 0, 0);
        pictureIn(art, clip, "gallery/over", "over", slotFrame(true), 0, 0);
    }
    // The small pictures are kept in a clip of their own and all start at its corner. The slots
    // stay at five however many pictures there are.
    test::QvfSprite& pictures = clipIn(art, page, "gallery/thumbnails", "thumbnails", 0, 0);
    for (int n = 1; n <= kGalleryPictures; ++n)
        pictureIn(art, pictures, "gallery/fullscreen_" + std::to_string(n), "fullscreen_" + std::to_string(n),
                  conceptPicture(n, 138, 103), 0, 0);
    // The large picture goes 5 left of and 7 above its target.
    pictureIn(art, page, "gallery/large_target", "large_target", Canvas(4, 4), kBookPictureX + 5, kBookPictureY + 7);
    // The placeholder is at the clip's own origin, so the clip's position is the centre of the
    // page number: 440 is the middle of the book's width.
    art.marker(clipIn(art, page, "gallery/page", "page", 440, 610), "page_marker", 0, 0, 160, 30);
}

void musicPage(SceneArt& art, const Fonts& fonts) {
    // The title's placeholder comes first: a track's title key is numbered by
    // its place among the page's children, so the tracks are 1 and on.
    test::QvfSprite& page = pageClip(art, "music");
    // The tracks are placed straight after the title's placeholder, one child each and in order.
    // Anything else put on the page must come after this loop, or the title keys would shift.
    for (int n = 1; n <= kMusicTracks; ++n) {
        const std::string name = "track_" + std::to_string(n);
        const Place place = bookTrack(n - 1);
        const int w = static_cast<int>(place.width), h = static_cast<int>(place.height);
        test::QvfSprite& entry = clipIn(art, page, "entry/" + name, name, place.x, place.y);
        pictureIn(art, entry, "entry/" + name + "/background", "background", darkPanelPicture(w, h, 80u + n), 0, 0);
        Canvas notes(60, 60);
        notes.ellipse(20, 44, 10, 8, solid(kInk));
        notes.ellipse(44, 38, 10, 8, solid(kInk));
        // Each stem stands one pixel inside the right edge of its note's head, 29 against 20 + 10
        // and 53 against 44 + 10, and the beam joins the stems' tops.
        notes.line({29, 44}, {29, 10}, 3, solid(kInk));
        notes.line({53, 38}, {53, 6}, 3, solid(kInk));
        notes.line({29, 10}, {53, 6}, 5, solid(kInk));
        pictureIn(art, entry, "entry/" + name + "/foreground", "foreground", notes, 20, 15);
        art.marker(entry, name + "_marker", 300, 45, 400, 30);
        for (const char* button : {"play", "pause", "download"}) {
            const std::string symbol = "entry/" + name + "/" + button;
            const bool download = std::string(button) == "download";
            // Play and pause share one place and lie exactly over each other, pause in front;
            // download has its own. Inside this loop `place` is the button's and hides the
            // track's.
            const Place& place = download ? kBookTrackDownload : kBookTrackPlay;
            test::QvfSprite& clip = clipIn(art, entry, symbol, button, place.x, place.y);
            for (bool over : {false, true}) {
                // The marks below are in fixed pixels round the point (28, 25), the middle of a
                // button of 56 x 50, and do not follow the button if its size changes.
                Canvas c = buttonPicture(nullptr, "", static_cast<int>(place.width), static_cast<int>(place.height), over);
                const Rgba mark = over ? rgb(60, 30, 10) : kInk;
                if (download) {
                    // An arrow down onto a tray.
                    c.rect(25, 10, 6, 16, solid(mark));
                    c.polygon({{17, 24}, {39, 24}, {28, 34}}, solid(mark));
                    c.rect(16, 36, 24, 4, solid(mark));
                } else if (std::string(button) == "play") {
                    c.polygon({{21, 14}, {38, 25}, {21, 36}}, solid(mark));
                } else {
                    c.rect(19, 14, 6, 22, solid(mark));
                    c.rect(31, 14, 6, 22, solid(mark));
                }
                pictureIn(art, clip, symbol + (over ? "/over" : "/default"), over ? "over" : "default", c, 0, 0);
            }
        }
    }
    (void)fonts;
}

void selectionBook(SampleFolder& folder, const Fonts& fonts) {
    SceneArt art;
    struct Background {
        const char* name;
        Rgba tint;
    };
    // The wallpaper page's background is spelt as its art names it.
    const Background backgrounds[] = {{"bg_puzzle", rgb(110, 70, 150)}, {"bg_ho", rgb(60, 110, 90)},
                                      {"bg_concept", rgb(150, 100, 60)}, {"bg_wallapaper", rgb(60, 90, 150)},
                                      {"bg_extras", rgb(150, 60, 60)},  {"bg_music", rgb(60, 120, 140)},
                                      {"bg_challenges", rgb(130, 90, 40)}};
    uint32_t seed = 100;
    // The seven backgrounds lie on the same spot and are added before the pages, so that the pages
    // come in front. Seeds 100 to 106 give each its own grain.
    for (const Background& background : backgrounds) art.picture(background.name, bookPicture(background.tint, seed++), 0, 0);
    challengesPage(art);
    extrasPage(art);
    hiddenObjectPage(art, fonts);
    wallpaperPage(art, fonts);
    musicPage(art, fonts);
    puzzlePage(art, fonts);
    galleryPage(art, fonts);
    // The arrows, and the close button after them, belong to the content and not to a page, so one
    // set serves the whole book. Being added last, they lie in front of the pages.
    for (const auto& [name, place, forward] : {std::tuple{"nav_back", kBookBack, false}, std::tuple{"nav_forward", kBookForward, true}}) {
        test::QvfSprite& arrow = clipIn(art, art.content(), std::string("book/") + name, name, place.x, place.y);
        pictureIn(art, arrow, std::string("book/") + name + "/default", "default", arrowPicture(forward, false), 0, 0);
        pictureIn(art, arrow, std::string("book/") + name + "/over", "over", arrowPicture(forward, true), 0, 0);
    }
    test::QvfSprite& close = clipIn(art, art.content(), "book/close", "close", kBookClose.x, kBookClose.y);
    pictureIn(art, close, "book/close/default", "default", closePicture(false), 0, 0);
    pictureIn(art, close, "book/close/over", "over", closePicture(true), 0, 0);
    // The bytes are taken once all the pages and buttons are in the tree.
    folder.write("data/swf/GUI_LX_selection.qvf", art.bytes());
}

// Where the book's puzzle replays run: each replay block starts its puzzle
// here, and the notice goes as it does.
void puzzleReplayScreen(SampleFolder& folder, const Fonts& fonts) {
    Canvas bg(1024, 768);
    bg.fill(vertical(0, rgb(30, 24, 50), 768, rgb(12, 10, 20)));
    bg.glow(512, 300, 420, rgb(255, 200, 120, 0.12f));
    bg.grain(0.04f, 140);
    Canvas notice(1024, 140);
    notice.text(fonts.title, "The puzzles, again", 512, 40, kInk, Align::Centre);
    notice.text(fonts.label, "The puzzle is being set out.", 512, 90, kInk, Align::Centre);
    SceneArt art;
    art.picture("background", bg);
    // The strip is placed 260 down, which puts the baseline of its heading at 300, level with the
    // centre of the background's glow.
    art.clip("notice", 0, 260, {{"text", notice}});
    folder.write("data/swf/screens/LX_screen.qvf", art.bytes());
    // The replay blocks of the four puzzles are joined inside one location element, so the blocks
    // of a further puzzle would go before its closing tag.
    folder.write("data/xml/screens/LX_screen.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<screen>\n<location>\n" +
                                                       suitDoorReplayBlocks() + diceTableReplayBlocks() +
                                                       cellarDoorReplayBlocks() + roseCageReplayBlocks() +
                                                       "</location>\n</screen>\n");
}

}  // namespace

// Wallpaper 2 at size 1 gives the file name "wallpaper_2_size_1.jpg". The stem without its ending
// is also the key of the wallpaper's text in bonusBookStrings, so the two must change together.
std::string wallpaperFile(int wallpaper, int size) {
    return "data/images/wallpapers/wallpaper_" + std::to_string(wallpaper) + "_size_" + std::to_string(size) + ".jpg";
}

// The number is the one in the name of the picture's thumbnail in galleryPage, "fullscreen_7" for
// picture 7.
std::string galleryFile(int picture) { return "data/images/gallery/fullscreen_" + std::to_string(picture) + ".jpg"; }

// Gives the number and the caption, so picture 11 is "11. The brass key". The list is sized by
// kGalleryPictures, and a larger count needs more captions: an entry left out would be a null
// pointer, which cannot be joined to a string.
std::string conceptCaption(int picture) {
    static constexpr const char* kCaptions[kGalleryPictures] = {
        "The lantern post",         "Cottages of the square",   "The willow by the lane",
        "A can of lamp oil",        "The lamplighter",          "Shelves of the store room",
        "The shop's strongbox",     "The lamp lock",            "Moonrise over the hills",
        "The four bells of the lock", "The brass key",          "The pond and the flint",
        "Suits of an old door",     "Lanterns for sale",        "The card cupboard",
        "The board of suit tiles",  "Sparks from the flint",    "Teapot and candle",
        "Spectacles and a bell",    "The rose cage",            "The old gate in the rain",
        "Pale moths on the wall",   "The sign to Willow Lane",  "Fireflies over the pond",
        "The square, lit again"};
    // A number outside the gallery gets an empty caption, and the index below stays within the
    // list.
    if (picture < 1 || picture > kGalleryPictures) return "";
    return std::to_string(picture) + ". " + kCaptions[picture - 1];
}

// Takes picture numbers counted from 1, not the subjects of conceptPicture, which are one lower: 9
// is the moonrise, case 8. The answer decides both the paper and the ink.
bool conceptByNight(int picture) {
    for (int n : {8, 9, 21, 22, 24, 25})
        if (picture == n) return true;
    return false;
}

// Size 1 is 800 x 600 and any other value gives 1024 x 768, so a third size would need a case
// here. The texts for GUI_LX_WALLPAPER_SIZE_1 and _2 state the same figures.
std::pair<int, int> wallpaperSize(int size) { return size == 1 ? std::pair{800, 600} : std::pair{1024, 768}; }

// The two parts write different files and build a SceneArt each, so neither depends on the other.
// The fonts are borrowed for the length of this call.
void writeBonusBook(SampleFolder& folder, const GlyphRasterizer& titleFont, const GlyphRasterizer& labelFont) {
    const Fonts fonts{titleFont, labelFont};
    selectionBook(folder, fonts);
    puzzleReplayScreen(folder, fonts);
}

// Each size is painted anew and not scaled from another, which keeps edges sharp. The star
// positions still agree, as wallpaperPicture seeds itself by the wallpaper's number.
void writeWallpapers(SampleFolder& folder) {
    for (int n = 1; n <= kWallpapers; ++n)
        for (int k = 1; k <= kWallpaperSizes; ++k) {
            const auto [width, height] = wallpaperSize(k);
            folder.write(wallpaperFile(n, k), jpeg(wallpaperPicture(n, width, height)));
        }
}

// Both ends are included, and a `first` above `last` writes nothing. A picture depends on its own
// number and not on those before it, so the gallery can be written in separate ranges, such as 1
// to 12 and 13 to 25, with the same result.
void writeGallery(SampleFolder& folder, const GlyphRasterizer& labelFont, int first, int last) {
    for (int n = first; n <= last; ++n)
        folder.write(galleryFile(n), jpeg(captionedConceptPicture(labelFont, n, 440, 330)));
}

void writeBonusTracks(SampleFolder& folder) {
    // The player's tracks beyond the menu's own (track_3 plays the menu music).
    writeTrack(folder, kTrackFiles[0],
               musicPiece({{-9, -5, 0}, {-7, -3, 2}, {-12, -8, -5}, {-5, -1, 2}}, {12, 14, 16, 19, 16, 14, 12, 7}, 2.5));
    writeTrack(folder, kTrackFiles[1], musicPiece({{-13, -10, -6}, {-15, -11, -8}}, {3, 6, 10, 6, 1, 6, 10, 13}, 3.0));
}

void writeGuideArt(SampleFolder& folder, const GlyphRasterizer& labelFont) {
    SceneArt art;
    test::QvfSprite& content = art.content();
    // The paper behind the texts, then the pages' placeholders, then the
    // frame ("base_default"), in front of which nothing but the buttons lies.
    Canvas paper(1024, 768);
    // The paper runs from (60, 40) to (964, 720), exactly the opening of the frame painted below,
    // so the two meet without a gap.
    paper.rect(60, 40, 904, 680, vertical(40, rgb(40, 30, 40), 720, rgb(16, 12, 20)));
    paper.grain(0.04f, 123);
    pictureIn(art, content, "guide/paper", "paper", paper, 0, 0);
    // The pages' clip is placed between the paper and the frame, and the contents, "page0", is the
    // one page made here.
    test::QvfSprite& pages = clipIn(art, content, "guide/pages", "pages", 0, 0);
    test::QvfSprite& contents = clipIn(art, pages, "guide/page0", "page0", 0, 0);
    // The contents: a heading and an entry a chapter, each entry's
    // placeholder numbered as the contents list it.
    Canvas heading(500, 40);
    // The heading is 500 wide with its text centred at 250; placed at 262, it is centred on the
    // middle of the guide, 512.
    heading.text(labelFont, "Contents", 250, 28, kInk, Align::Centre);
    pictureIn(art, contents, "guide/heading", "heading", heading, 262, 130);
    // One highlight is painted and used for all the entries, so it is made once, ahead of the
    // loop.
    Canvas highlight(500, 36);
    // Light: the guide writes an entry in black while the pointer is on it.
    highlight.roundedRect(0, 0, 500, 36, 10, solid(rgb(250, 224, 160, 0.95f)));
    for (int i = 0; i < kGuideChapters; ++i) {
        const std::string name = "li" + std::to_string(i);
        const Place place = guideContentsEntry(i);
        test::QvfSprite& entry = clipIn(art, contents, "guide/" + name, name, place.x, place.y);
        pictureIn(art, entry, "guide/" + name + "/over", "over", highlight, 0, 0);
        // Added after the highlight, so the entry's text lies in front of it. Entries are numbered
        // from 0, "li0" being the first.
        art.marker(entry, name + "_marker", place.width / 2, place.height / 2, 480, 30);
    }
    Canvas frame(1024, 768);
    // Even-odd: the outline and the opening in one path leave the middle clear.
    frame.polygon({{30, 14}, {994, 14}, {994, 754}, {30, 754}, {30, 14}, {60, 40}, {60, 720}, {964, 720}, {964, 40}, {60, 40}},
                  vertical(14, rgb(110, 40, 34), 754, rgb(50, 16, 16)));
    pictureIn(art, content, "guide/frame", "base_default", frame, 0, 0);
    art.marker(clipIn(art, content, "guide/page_number", "page_number", 512, 690), "page_number_marker", 0, 0, 120, 28);
    // Like buttonIn, but with ready pictures and a third state: "down" looks the same as "over",
    // so a press does not change the button. The clip is returned so that a placeholder can be
    // added to it.
    const auto guideButton = [&](const std::string& name, const Place& place, const Canvas& up,
                                 const Canvas& over) -> test::QvfSprite& {
        test::QvfSprite& button = clipIn(art, content, "guide/" + name, name, place.x, place.y);
        pictureIn(art, button, "guide/" + name + "/default", "default", up, 0, 0);
        pictureIn(art, button, "guide/" + name + "/over", "over", over, 0, 0);
        pictureIn(art, button, "guide/" + name + "/down", "down", over, 0, 0);
        return button;
    };
    guideButton("nav_back", kGuideBack, arrowPicture(false, false), arrowPicture(false, true));
    guideButton("nav_forward", kGuideForward, arrowPicture(true, false), arrowPicture(true, true));
    // Home is the one button of the guide that carries a written text, so it asks for the light
    // roll-over face. Its placeholder is centred at (80, 22), the middle of the 160 x 44 picture.
    test::QvfSprite& home = guideButton("nav_home", kGuideHome, buttonPicture(nullptr, "", 160, 44, false),
                                        buttonPicture(nullptr, "", 160, 44, true, true));
    art.marker(home, "nav_home_marker", 80, 22, 150, 30);
    guideButton("close", kGuideClose, closePicture(false), closePicture(true));
    folder.write("data/swf/GUI_Guide.qvf", art.bytes());
}

// Pairs of a key and its text. The list is built at the first call and lives until the program
// ends, so the reference stays valid. The numbers in the track and size keys count from 1, like
// the names on the music and wallpaper pages.
const std::vector<std::pair<const char*, const char*>>& bonusBookStrings() {
    static const std::vector<std::pair<const char*, const char*>> entries = {
        {"GUI_LX_CHALLENGES", "Challenges"},
        {"GUI_PUZZLES", "Puzzles"},
        {"GUI_HOS", "Search scenes"},
        {"GUI_LX_EXTRAS", "Extras"},
        {"GUI_WALLPAPER", "Wallpapers"},
        {"GUI_GALLERY", "Concept art"},
        {"GUI_STATEGY_GUIDE", "Strategy guide"},
        {"GUI_LX_PUZZLES", "Play the puzzles again"},
        {"GUI_LX_HOS", "Search the scenes again"},
        {"GUI_LX_PLAY_BTN", "Play"},
        {"GUI_LX_LOCKED", "Finish the story to open"},
        {"GUI_LX_WALLPAPER", "Wallpapers"},
        {"GUI_LX_WALLPAPER_SIZE_1", "800 x 600"},
        {"GUI_LX_WALLPAPER_SIZE_2", "1024 x 768"},
        {"GUI_LX_WALLPAPER_SAVED", "The wallpaper is saved in your Documents folder."},
        {"GUI_LX_FILE_EXISTS", "Your Documents folder already holds this file."},
        {"GUI_LX_SAVE_FAILED", "The file could not be saved."},
        {"wallpaper_1_size_1", "Hollow Lanterns - Dusk 800 x 600"},
        {"wallpaper_1_size_2", "Hollow Lanterns - Dusk 1024 x 768"},
        {"wallpaper_2_size_1", "Hollow Lanterns - Night 800 x 600"},
        {"wallpaper_2_size_2", "Hollow Lanterns - Night 1024 x 768"},
        {"GUI_LX_GALLERY", "Concept art"},
        {"GUI_LX_MUSIC", "Music"},
        {"GUI_LX_TRACK_1", "Main theme"},
        {"GUI_LX_TRACK_2", "Mysterious"},
        {"GUI_LX_TRACK_3", "Searching"},
        {"GUI_LX_MUSIC_SAVED", "The track is saved in your Music folder."},
        {"HL_G_Track1_Theme", "Hollow Lanterns - Main theme"},
        {"HL_G_Track2_Mysterious", "Hollow Lanterns - Mysterious"},
        {"HL_G_Track3_Searching", "Hollow Lanterns - Searching"},
    };
    return entries;
}

}  // namespace QV::sample
