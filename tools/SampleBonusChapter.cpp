/*
 * Paints and writes the bonus chapter's one location, its script, the sparkle of a find and the
 * tab that counts the finds, and supplies the chapter's texts. Each writer fills a SceneArt of its
 * own with Canvas pictures and hands its bytes to the SampleFolder, so the writers don't depend on
 * one another's order. What ties them together is the table kBonusIllusions, which sets the
 * number, places and size of the moths, and the names that clips, script and texts must share.
 */
#include "tools/SampleBonusChapter.h"

#include <cmath>
#include <iterator>
#include <numbers>
#include <string>

#include "tools/Canvas.h"
#include "tools/GlyphRasterizer.h"
#include "tools/SampleFolder.h"
#include "tools/SampleLocations.h"
#include "tools/SamplePlaces.h"
#include "tools/SceneArt.h"

namespace QV::sample {

namespace {

// Taken from the table, so moths, click areas and the tab's numbers grow together when a place is
// added.
constexpr int kIllusions = static_cast<int>(std::size(kBonusIllusions));

// Painted from back to front, since later shapes cover earlier ones: sky and moon, wall, pillars,
// ground, bushes, then grain over everything.
Canvas gateBackdrop() {
    Canvas c(1024, 768);
    c.fill(vertical(0, rgb(8, 10, 30), 768, rgb(30, 40, 50)));
    c.glow(880, 80, 90, rgb(220, 230, 255, 0.4f));
    c.ellipse(880, 80, 30, 30, solid(rgb(232, 236, 248)));
    c.rect(0, 200, 1024, 400, vertical(200, rgb(64, 62, 70), 600, rgb(30, 28, 34)));
    c.rect(0, 190, 1024, 16, solid(rgb(90, 88, 96)));
    // The wall's stones, and the gate's pillars either side of it.
    for (float y = 214; y < 600; y += 32)
        for (float x = std::fmod(y, 64.0f) / 2; x < 1024; x += 64)
            c.rect(x, y, 60, 28, solid(rgb(255, 255, 255, 0.03f)));
    // The pillars end at 408 and begin again at 616, which leaves 208 pixels between them for the
    // gate.
    for (float x : {372.0f, 616.0f}) {
        c.rect(x, 210, 36, 360, vertical(210, rgb(110, 104, 110), 570, rgb(50, 46, 52)));
        c.ellipse(x + 18, 204, 22, 14, solid(rgb(120, 114, 120)));
    }
    // Starts 20 pixels above the wall's lower edge at 600, so no gap shows between them.
    c.rect(0, 580, 1024, 188, vertical(580, rgb(24, 44, 30), 768, rgb(8, 18, 12)));
    // A fixed seed and wrapping unsigned arithmetic give the same bushes on every run. The low
    // bits of such a generator repeat quickly, so the position comes from higher ones: x lies in 0
    // to 1023, y in 560 to 623.
    uint32_t state = 29;
    for (int i = 0; i < 26; ++i) {
        state = state * 1664525u + 1013904223u;
        const float x = static_cast<float>(state >> 8 & 1023), y = 560 + static_cast<float>(state >> 20 & 63);
        c.ellipse(x, y, 60, 34, radial(x - 10, y - 10, 60, rgb(40, 74, 44, 0.95f), rgb(14, 30, 18, 0.95f)));
    }
    c.grain(0.05f, 33);
    return c;
}

// An iron gate between the pillars, shut.
Canvas gatePicture() {
    Canvas c(static_cast<int>(kBonusGate.width), static_cast<int>(kBonusGate.height));
    const float w = kBonusGate.width, h = kBonusGate.height;
    c.rect(0, 0, w, h, solid(rgb(10, 14, 22, 0.6f)));
    // Each point is centred on its bar: the first bar covers x 12 to 18 and its tip is at 15. The
    // point's base at 34 overlaps the bar's top at 30, so the two join.
    for (float x = 12; x < w; x += 24) {
        c.rect(x, 30, 6, h - 40, solid(rgb(40, 36, 40)));
        c.polygon({{x - 4, 34}, {x + 3, 14}, {x + 10, 34}}, solid(rgb(60, 54, 56)));
    }
    for (float y : {80.0f, h - 60}) c.rect(0, y, w, 10, solid(rgb(46, 40, 44)));
    c.ellipse(w / 2, h / 2, 26, 26, solid(rgb(0, 0, 0, 0)));
    c.ellipse(w / 2, h / 2 + 40, 10, 10, radial(w / 2 - 2, h / 2 + 38, 12, rgb(230, 200, 120), rgb(120, 90, 40)));
    return c;
}

// A hidden illusion: a pale moth with a faint glow, each tinted its own way.
Canvas illusionPicture(int index) {
    // Every moth takes the first place's size, so the places in the table are expected to be
    // equally large.
    const Place& place = kBonusIllusions[0];
    Canvas c(static_cast<int>(place.width), static_cast<int>(place.height));
    const float cx = place.width / 2, cy = place.height / 2;
    // Faint, so that they take some finding against the night.
    const Rgba tint = mix(rgb(170, 190, 220, 0.5f), rgb(220, 190, 140, 0.5f), static_cast<float>(index % 5) / 4);
    c.glow(cx, cy, cx * 0.8f, rgb(255, 240, 200, 0.15f));
    // Lowers one wing and raises the other by the same amount, at most 1.8 pixels. For index 1 the
    // tilt is about 0.25, which moves each wing by some 1.5 pixels.
    const float tilt = 0.3f * std::sin(static_cast<float>(index));
    for (float side : {-1.0f, 1.0f}) {
        c.ellipse(cx + side * 11, cy - 5 + side * tilt * 6, 11, 8, solid(mix(tint, rgb(255, 255, 255, 0.6f), 0.3f)));
        c.ellipse(cx + side * 8, cy + 7, 7, 5, solid(tint));
    }
    c.ellipse(cx, cy, 3, 11, solid(rgb(90, 70, 60, 0.6f)));
    return c;
}

// An alpha of 0.01 is about 2.5 out of 255: all but invisible, yet not wholly transparent.
Canvas clickArea(float width, float height) {
    Canvas c(static_cast<int>(width), static_cast<int>(height));
    c.rect(0, 0, width, height, solid(rgb(0, 0, 0, 0.01f)));
    return c;
}

// Writes the picture and the script under the same location name. The script finds the gate by the
// clip name "old_gate" and its state "shut", so a change to either must be made in both.
void gateLocation(SampleFolder& folder) {
    SceneArt art;
    test::QvfSprite& content = art.content();
    art.picture("background", gateBackdrop());
    art.clip("old_gate", kBonusGate.x, kBonusGate.y, {{"shut", gatePicture()}});
    for (int n = 1; n <= kIllusions; ++n) {
        const Place& place = kBonusIllusions[n - 1];
        const std::string suffix = std::to_string(n);
        art.clip("HICO_OBJ_" + suffix, place.x, place.y, {{"moth", illusionPicture(n)}});
    }
    // The click areas lie over their objects.
    art.addBitmap("HICO/area", clickArea(kBonusIllusions[0].width, kBonusIllusions[0].height));
    // HICO_1 covers HICO_OBJ_1 and so on: names count from 1, the table from 0. All the areas
    // share one bitmap.
    for (int n = 1; n <= kIllusions; ++n) {
        const Place& place = kBonusIllusions[n - 1];
        art.emptyClip(content, "HICO_" + std::to_string(n), place.x, place.y).child("HICO/area", "area");
    }
    folder.write(std::string("data/swf/screens/") + kBonusLocation + ".qvf", art.bytes());

    // The gate's click opens the message, and closing that message ends the chapter. The constants
    // go into the XML unescaped, so they must hold no quotes, ampersands or angle brackets.
    // TIP_OLD_GATE and MSG_BONUS_END are keys in bonusChapterStrings.
    const std::string script =
        std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<screen>\n<location>\n") + "  <block id=\"" +
        kBonusBlock + "\">\n    <enterScreen><startAudio id=\"music\"/></enterScreen>\n" +
        "    <object name=\"old_gate\">\n      <state id=\"shut\">\n" +
        "        <property name=\"cursor\" value=\"hand\"/>\n" +
        "        <property name=\"tooltip\" value=\"TIP_OLD_GATE\"/>\n" +
        "        <event type=\"click\"><startAudio id=\"door\"/><showMessage id=\"bonus_end\"/></event>\n" +
        "      </state>\n    </object>\n" +
        // The chapter's end saves and returns to the menu.
        "    <message id=\"bonus_end\" text=\"MSG_BONUS_END\"><close><session id=\"" + kEndOfBonusChapter +
        "\"/></close></message>\n" + "    <audio id=\"door\" type=\"sound\" src=\"" + kDoorSound +
        "\" channel=\"sfx\" loop=\"false\" volume=\"1\"/>\n" + "    <audio id=\"music\" type=\"music\" src=\"" +
        kVillageMusic + "\" channel=\"Ambient\" loop=\"true\" volume=\"1\"/>\n" +
        "  </block>\n</location>\n</screen>\n";
    folder.write(std::string("data/xml/screens/") + kBonusLocation + ".xml", script);
}

// A find's sparkle, which the game puts at the object's corner: a ring of
// light that spreads from the object's centre and fades.
void findSparkle(SampleFolder& folder) {
    SceneArt art;
    Canvas ring(120, 120);
    // Twelve glows, 30 degrees apart, on a circle of radius 48 about the picture's middle at 60,
    // 60.
    for (int i = 0; i < 12; ++i) {
        const float a = 2 * std::numbers::pi_v<float> * static_cast<float>(i) / 12;
        ring.glow(60 + 48 * std::cos(a), 60 + 48 * std::sin(a), 10, rgb(255, 244, 200, 0.9f));
    }
    ring.glow(60, 60, 40, rgb(255, 230, 170, 0.4f));
    art.addBitmap("sparkle/ring", ring);
    constexpr int kFrames = 16;
    test::QvfSprite& sparkle = art.writer().sprite("sparkle", kFrames);
    // Serves as both x and y, so it is the middle only of a place as high as it is wide.
    const float centre = kBonusIllusions[0].width / 2;
    // The offsets hold the ring's middle still while it grows: 60 scaled by 0.3 is 18, and by 1.2
    // is 72, so those are taken from the centre.
    sparkle.child("sparkle/ring", "ring")
        .over(0, kFrames)
        .tween(0, kFrames, Matrix(0.3f, 0, 0, 0.3f, centre - 18, centre - 18),
               Matrix(1.2f, 0, 0, 1.2f, centre - 72, centre - 72), 1.0f, 0.0f);
    // Frames count from 0, so this is the last of the 16; the ring rests there instead of starting
    // again.
    sparkle.stop(kFrames - 1);
    art.content().child("sparkle", "sparkle").place(0, 0);
    folder.write("data/swf/HICO_Animation.qvf", art.bytes());
}

// The HUD's tab that slides in at the top left with the count of finds.
void illusionTab(SampleFolder& folder, const GlyphRasterizer& font) {
    SceneArt art;
    test::QvfSprite& content = art.content();
    Canvas tab(520, 96);
    tab.roundedRect(0, 0, 520, 96, 30, vertical(0, rgb(200, 150, 80), 96, rgb(120, 80, 40)));
    // Inset by 4 pixels on each side, with the corner radius reduced by the same 4, so the rim
    // keeps an even width.
    tab.roundedRect(4, 4, 512, 88, 26, vertical(4, rgb(58, 36, 30, 0.97f), 92, rgb(26, 16, 16, 0.97f)));
    tab.glow(462, 48, 40, rgb(255, 230, 170, 0.3f));
    art.picture("tab", tab);
    art.marker(art.emptyClip(content, "label", 260, 48), "label_marker", 0, 0, 300, 32);
    test::QvfSprite& numbers = art.emptyClip(content, "numbers", 462, 48);
    // Runs from 0 to kIllusions inclusive, one picture more than there are moths, so that the
    // count before the first find has its own. All lie on the same spot, centred on the clip's
    // origin by half their 70 by 50 size, and would overprint if shown together.
    for (int i = 0; i <= kIllusions; ++i) {
        const std::string digits = std::to_string(i);
        Canvas number(70, 50);
        number.text(font, digits, 35, 36, rgb(255, 230, 170), Align::Centre);
        art.addBitmap("numbers/c_" + digits, number);
        numbers.child("numbers/c_" + digits, "c_" + digits).place(-35, -25);
    }
    folder.write("data/swf/GUI_illusion_tab.qvf", art.bytes());
}

}  // namespace

// The font folder is given without a trailing slash. The font serves only the tab's numbers.
void writeBonusChapter(SampleFolder& folder, const std::string& fontFolder) {
    const GlyphRasterizer count(fontFolder + "/DejaVuSerif-Bold.ttf", 34);
    gateLocation(folder);
    findSparkle(folder);
    illusionTab(folder, count);
}

// The list is built on the first call and lives until the program ends, so callers may keep the
// reference.
const std::vector<std::pair<const char*, const char*>>& bonusChapterStrings() {
    static const std::vector<std::pair<const char*, const char*>> entries = {
        {"TIP_OLD_GATE", "The old gate"},
        {"FOUND_HICO_1", "Illusion found!"},
        {"MSG_BONUS_END",
         "Behind the old gate the night walker waits: the lamplighter's brother, home at last. "
         "The bonus chapter is complete - thank you for playing!"},
    };
    return entries;
}

}  // namespace QV::sample
