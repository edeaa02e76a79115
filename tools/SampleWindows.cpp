/*
 * Paints two window art files and writes each through its own SceneArt: a wooden border with a
 * close button, and a strongbox with its door, coins, dial and eight numbered buttons. Each
 * painter draws on Canvas objects, hands them over as named symbols placed in the content, and
 * writes the bytes last, once everything is placed. Shared constants position the close button,
 * dial and numbered buttons; the other positions are plain pixels here.
 */
#include "tools/SampleWindows.h"

#include <string>

#include "tools/Canvas.h"
#include "tools/GlyphRasterizer.h"
#include "tools/PaintedPieces.h"
#include "tools/SampleFolder.h"
#include "tools/SamplePlaces.h"
#include "tools/SceneArt.h"

namespace QV::sample {

namespace {

// Where a rectangular window's root stands on the screen, where its frame art
// stands from the root, and the content's size.
constexpr float kRootX = kStrongboxContentX, kRootY = kStrongboxContentY;
constexpr float kFrameX = -45, kFrameY = -98;
constexpr float kContentWidth = 640, kContentHeight = 480;

void rectangularFrame(SampleFolder& folder, const GlyphRasterizer& font) {
    // A carved border round the content, open in the middle.
    constexpr float left = -kFrameX, top = -kFrameY, width = kContentWidth + 2 * left, height = kContentHeight + top + 40;
    // The width is 640 + 2 * 45 = 730 and the height 480 + 98 + 40 = 618. No rectangle below
    // touches the 640 by 480 middle, which keeps it open.
    Canvas border(static_cast<int>(width), static_cast<int>(height));
    const Paint wood = vertical(0, rgb(120, 80, 48), height, rgb(60, 38, 24));
    border.rect(0, 0, width, top, wood);
    border.rect(0, height - 40, width, 40, wood);
    border.rect(0, top, left, kContentHeight, wood);
    border.rect(left + kContentWidth, top, left, kContentHeight, wood);
    // The trim overlaps the wood's inner edge, so it has to be drawn after it: the top strip
    // covers y 94 to 98.
    border.rect(left - 4, top - 4, kContentWidth + 8, 4, solid(rgb(220, 180, 110)));
    border.rect(left - 4, top + kContentHeight, kContentWidth + 8, 4, solid(rgb(220, 180, 110)));
    border.grain(0.05f, 23);
    SceneArt art;
    art.picture("border", border);
    // From screen to border coordinates: take off the root, then the frame's negative offset. A
    // button at the root itself would land at (45, 98).
    const float closeX = kWindowClose.x - kRootX - kFrameX, closeY = kWindowClose.y - kRootY - kFrameY;
    const int size = static_cast<int>(kWindowClose.width);
    art.button(art.content(), "close", buttonPicture(&font, "X", size, size, false), buttonPicture(&font, "X", size, size, true),
               closeX, closeY);
    folder.write("data/swf/GUI_MiniscreenRect.qvf", art.bytes());
}

// The gradient's centre lies up and left of the middle, which makes the disc look raised. For size
// 120 the radius is 59 and the light centre (42, 42).
Canvas disc(int size, Rgba light, Rgba dark) {
    Canvas c(size, size);
    const float r = static_cast<float>(size) / 2;
    c.ellipse(r, r, r - 1, r - 1, radial(r * 0.7f, r * 0.7f, r * 1.4f, light, dark));
    return c;
}

void strongbox(SampleFolder& folder, const GlyphRasterizer& font) {
    SceneArt art;
    Canvas inside(static_cast<int>(kContentWidth), static_cast<int>(kContentHeight));
    inside.fill(vertical(0, rgb(46, 44, 52), kContentHeight, rgb(20, 18, 24)));
    // The recess has the door's position and size, 360 by 400 at (140, 40), so the shut door
    // covers it exactly.
    inside.rect(140, 40, 360, 400, vertical(40, rgb(30, 26, 22), 440, rgb(12, 10, 8)));
    inside.ellipse(320, 300, 90, 40, radial(300, 290, 100, rgb(255, 214, 120), rgb(170, 110, 30)));
    art.picture("inside", inside);

    // Closed, the door hides the inside; "open" shows the coins once it has swung away.
    Canvas door(360, 400);
    door.roundedRect(0, 0, 360, 400, 18, vertical(0, rgb(110, 116, 130), 400, rgb(50, 54, 66)));
    door.roundedRect(14, 14, 332, 372, 12, vertical(0, rgb(90, 96, 110), 400, rgb(40, 44, 54)));
    door.ellipse(180, 200, 74, 74, solid(rgb(24, 24, 30)));
    art.clip("safedoor", 140, 40, {{"shut", door}});
    Canvas open(360, 400);
    open.rect(0, 0, 360, 400, solid(rgb(0, 0, 0, 0.01f)));
    // In content coordinates the centre is (140 + 180, 40 + 260) = (320, 300), the same as that of
    // the coins painted inside.
    open.ellipse(180, 260, 110, 50, radial(160, 250, 120, rgb(255, 230, 150), rgb(190, 130, 40)));
    art.clip("open", 140, 40, {{"coins", open}});

    // The dial turns round its centre, towards the last button pressed.
    constexpr float kDialX = kSafeDialX, kDialY = kSafeDialY;
    Canvas dial = disc(120, rgb(230, 230, 240), rgb(110, 110, 130));
    dial.line({60, 60}, {60, 6}, 6, solid(rgb(180, 40, 30)));
    art.addBitmap("safe_dial/dial", dial);
    test::QvfSprite& dialClip = art.emptyClip(art.content(), "safe_dial", kDialX, kDialY);
    // Half the picture's 120 pixels puts its centre on the clip's origin, the point a rotation
    // turns about. Unrotated, the red pointer aims straight up.
    dialClip.child("safe_dial/dial", "dial").place(-60, -60);

    // The buttons 2 to 9 round the dial; each lights its "glow" when pressed.
    for (int digit = 2; digit <= 9; ++digit) {
        const std::string label = std::to_string(digit);
        Canvas face = disc(44, rgb(200, 190, 160), rgb(90, 80, 60));
        face.text(font, label, 22, 28, rgb(50, 36, 24), Align::Centre);
        Canvas glow = disc(44, rgb(255, 240, 170), rgb(240, 170, 60));
        glow.text(font, label, 22, 28, rgb(90, 40, 10), Align::Centre);
        art.addBitmap("button/face" + label, face);
        art.addBitmap("button/glow" + label, glow);
        const std::string name = "button" + std::to_string(digit);
        const Place place = safeButton(digit);
        // The place gives a corner, so half the button size is added to put the clip's origin at
        // its centre; the 44-pixel discs are then shifted back by 22.
        test::QvfSprite& button = art.emptyClip(art.content(), name, place.x + kSafeButtonSize / 2,
                                                place.y + kSafeButtonSize / 2);
        button.child("button/face" + label, "face").place(-22, -22);
        button.child("button/glow" + label, "glow").place(-22, -22);
    }
    folder.write(std::string("data/swf/windows/") + kStrongboxWindow + ".qvf", art.bytes());
}

}  // namespace

void writeWindows(SampleFolder& folder, const GlyphRasterizer& font) {
    rectangularFrame(folder, font);
    strongbox(folder, font);
}

}  // namespace QV::sample
