#include "tools/SampleInterface.h"

#include <cmath>
#include <string>
#include <vector>

#include "tests/support/QvfWriter.h"
#include "tools/Canvas.h"
#include "tools/GlyphRasterizer.h"
#include "tools/PaintedPieces.h"
#include "tools/SampleFolder.h"
#include "tools/SamplePlaces.h"
#include "tools/SceneArt.h"

namespace QV::sample {

namespace {

// A light band across a transparent square: the engine slides it over
// highlighted pictures.
Canvas glidePicture() {
    Canvas c(128, 128);
    for (int y = 0; y < 128; ++y) {
        const float d = std::abs(static_cast<float>(y) - 64.0f) / 20.0f;
        if (d >= 1) continue;
        for (int x = 0; x < 128; ++x) c.blend(x, y, rgb(255, 250, 230), 0.8f * (1 - d * d));
    }
    return c;
}

// A HUD button whose meter runs over its timeline of `frames` frames, in the
// hint button's place: its lit face "<name>/ready", its dark face
// "<name>/dark" and the gold band that fills the dark face from the left,
// "<name>/band", which `fillBand` lays over frames of it.
test::QvfSprite& meterButton(SceneArt& hud, const GlyphRasterizer& font, const std::string& name,
                             const std::string& label, int32_t frames) {
    const auto width = static_cast<int>(kHudHintButton.width), height = static_cast<int>(kHudHintButton.height);
    hud.addBitmap(name + "/ready", buttonPicture(&font, label, width, height, true));
    hud.addBitmap(name + "/dark", buttonPicture(&font, label, width, height, false));
    Canvas band(width - 12, height - 12);
    band.roundedRect(0, 0, band.width(), band.height(), band.height() / 3.0f, solid(rgb(250, 200, 110, 0.45f)));
    hud.addBitmap(name + "/band", band);
    return hud.writer().sprite(name, frames).stop(0);
}

// The band grows from nothing to the whole face over `frames` frames from `first`.
void fillBand(test::QvfSprite& button, const std::string& name, int32_t first, int32_t frames) {
    button.child(name + "/band", "band")
        .over(first, frames)
        .tween(first, frames, Matrix(0.02f, 0, 0, 1, 6, 6), Matrix(1, 0, 0, 1, 6, 6));
}

// The hint button: "?" on its face, which the label above names once hints
// are earned. After a hint the HUD runs its timeline from frame 1 to the end
// over the recharge: the face darkens and the band fills it; frame 0 is the
// ready face.
void hintButton(SceneArt& hud, test::QvfSprite& content, const GlyphRasterizer& font) {
    test::QvfSprite& button = meterButton(hud, font, "hint_btn", "?", kHintButtonFrames);
    const int32_t charging = kHintButtonFrames - 1;
    button.child("hint_btn/ready", "ready");
    button.child("hint_btn/dark", "charging").over(1, charging);
    fillBand(button, "hint_btn", 1, charging);
    content.child("hint_btn", "hint_btn").place(kHudHintButton.x, kHudHintButton.y);
}

// The skip button, in the hint button's place while a puzzle runs: "Skip"
// on its face. The puzzle's host shows frame 1 and runs the timeline to its
// last frame as the skip meter fills: the face stays dark while the band
// fills it; the last frame, the lit face, is shown once a press skips.
void skipButton(SceneArt& hud, test::QvfSprite& content, const GlyphRasterizer& font) {
    test::QvfSprite& button = meterButton(hud, font, "skip_btn", "Skip", kSkipButtonFrames);
    const int32_t full = kSkipButtonFrames - 1;
    button.child("skip_btn/dark", "filling").over(0, full);
    fillBand(button, "skip_btn", 1, full - 1);
    button.child("skip_btn/ready", "ready").over(full, 1);
    content.child("skip_btn", "skip_btn").place(kHudHintButton.x, kHudHintButton.y);
}

// The HUD along the bottom of the screen: its frame, the three bars (one
// shown at a time) and the buttons, under the names the HUD code looks for.
void writeHud(SampleFolder& folder, const GlyphRasterizer& font) {
    SceneArt hud;
    test::QvfSprite& content = hud.content();

    Canvas frame(1024, 140);
    frame.roundedRect(0, 20, 1024, 140, 30, vertical(20, rgb(92, 62, 44, 0.96f), 140, rgb(36, 22, 18, 0.98f)));
    frame.line({20, 26}, {1004, 26}, 3, solid(rgb(220, 170, 100, 0.8f)));
    frame.grain(0.05f, 41);
    hud.addBitmap("hud/frame", frame);
    hud.emptyClip(content, "forground", 0, 628).child("hud/frame", "frame");

    Canvas well(620, 96);
    well.roundedRect(0, 0, 620, 96, 16, vertical(0, rgb(30, 20, 18, 0.9f), 96, rgb(60, 40, 30, 0.9f)));
    hud.addBitmap("hud/well", well);
    // The HUD slides each bar to y 0 when it shows it, so a bar's clip sits at
    // the origin and its contents where the bar appears.
    constexpr float kBarX = 202, kBarY = 660;
    auto bar = [&](const std::string& name) -> test::QvfSprite& {
        test::QvfSprite& clip = hud.emptyClip(content, name, 0, 0);
        clip.child("hud/well", "background").place(kBarX, kBarY);
        return clip;
    };
    test::QvfSprite& inventory = bar("inventory_bar");
    hud.button(inventory, "left_btn", buttonPicture(&font, "<", 40, 44, false), buttonPicture(&font, "<", 40, 44, true),
               kBarX, kBarY + 26);
    hud.button(inventory, "right_btn", buttonPicture(&font, ">", 40, 44, false), buttonPicture(&font, ">", 40, 44, true),
               kBarX + 580, kBarY + 26);
    hud.marker(inventory, "inventory_bar_marker", kBarX + 310, kBarY + 14, 300, 30);
    // The search list's names run from x 175 in four columns almost 194
    // pixels apart: its well spans them, between the Journal and Hint buttons.
    Canvas listWell(676, 96);
    listWell.roundedRect(0, 0, 676, 96, 16, vertical(0, rgb(30, 20, 18, 0.9f), 96, rgb(60, 40, 30, 0.9f)));
    hud.addBitmap("hud/list_well", listWell);
    test::QvfSprite& list = hud.emptyClip(content, "ho_bar", 0, 0);
    list.child("hud/list_well", "background").place(172, kBarY);
    hud.marker(list, "ho_bar_marker", kBarX + 310, kBarY + 48, 580, 80);
    hud.marker(hud.emptyClip(bar("puzzle_bar"), "instructions", 0, 0), "instructions_marker", kBarX + 310, kBarY + 48,
               580, 80);

    const auto labelled = [&](const std::string& name, const std::string& label, float x, float y) {
        hud.button(content, name, buttonPicture(&font, label, 150, 44, false), buttonPicture(&font, label, 150, 44, true), x, y);
    };
    hintButton(hud, content, font);
    skipButton(hud, content, font);
    labelled("menu_btn", "Menu", kHudMenu.x, kHudMenu.y);
    labelled("book", "Journal", 24, 668);
    // The label that names the button below it, on the frame between its gold
    // line and the button, clear of the guide's tab; its white letters (the
    // string table's colour) light up on a dark glow while the pointer is on
    // the hint button.
    test::QvfSprite& skipLabel =
        hud.emptyClip(content, "skip_label", kHudHintLabel.x - 5, kHudHintLabel.y - 2);
    Canvas skipGlow(150, 28);
    skipGlow.roundedRect(0, 0, 150, 28, 12, solid(rgb(36, 24, 20, 0.92f)));
    skipGlow.roundedRect(1, 1, 148, 26, 11, solid(rgb(220, 170, 100, 0.35f)));
    skipGlow.roundedRect(3, 3, 144, 22, 9, solid(rgb(36, 24, 20, 0.95f)));
    hud.addBitmap("hud/skip_glow", skipGlow);
    skipLabel.child("hud/skip_glow", "over");
    hud.marker(skipLabel, "skip_label_marker", 75, 14, 140, 24);
    hud.emptyClip(content, "masks", 0, 0);
    hud.emptyClip(content, "Anim_MirrorAchievement", 512, 384);
    hud.emptyClip(content, "Anim_SmokeOutlet", 512, 600);
    folder.write("data/swf/GUI_HUD.qvf", hud.bytes());
}

// The HUD's strategy-guide tab, above the hint button. The HUD moves the art
// to x 841 and writes the tab's label into its marker.
void writeGuideButton(SampleFolder& folder) {
    SceneArt art;
    const float left = kHudGuide.x - kGuideButtonLeft;
    const int width = static_cast<int>(kHudGuide.width), height = static_cast<int>(kHudGuide.height);
    test::QvfSprite& tab = art.button(art.content(), "nav_guide", buttonPicture(nullptr, "", width, height, false),
                                      buttonPicture(nullptr, "", width, height, true), left, kHudGuide.y);
    art.marker(tab, "nav_guide_marker", kHudGuide.width / 2, kHudGuide.height / 2, width - 10, height - 4);
    folder.write("data/swf/guide_button.qvf", art.bytes());
}

// The found-item popup: a panel with its texts' places, the place of the
// item's name and an OK button, all of which the game fills.
void writeFoundItemPopup(SampleFolder& folder, const GlyphRasterizer& font) {
    SceneArt art;
    constexpr float width = 390, height = 506;
    Canvas panel(static_cast<int>(width), static_cast<int>(height));
    panel.roundedRect(0, 0, width, height, 24, vertical(0, rgb(70, 48, 36, 0.97f), height, rgb(30, 20, 16, 0.97f)));
    panel.roundedRect(8, 8, width - 16, height - 16, 18, solid(rgb(220, 170, 100, 0.25f)));
    const Place frame = kPopupItemFrame;
    panel.roundedRect(frame.x, frame.y, frame.width, frame.height, 16, solid(rgb(20, 14, 10, 0.6f)));
    art.picture("panel", panel);
    const auto text = [&](const std::string& name, float cy, int boxHeight) {
        art.marker(art.emptyClip(art.content(), name, 0, 0), name + "_marker", width / 2, cy, 340, boxHeight);
    };
    text("congrats", 60, 36);
    text("youFound", 110, 30);
    text("itemName", 390, 30);
    const Place ok = kPopupOk.within(-kPopupX, -kPopupY);
    const int okWidth = static_cast<int>(ok.width), okHeight = static_cast<int>(ok.height);
    test::QvfSprite& button = art.button(art.content(), "button1", buttonPicture(&font, "", okWidth, okHeight, false),
                                         buttonPicture(&font, "", okWidth, okHeight, true), ok.x, ok.y);
    art.marker(button, "button1_marker", ok.width / 2, ok.height / 2, okWidth - 10, okHeight - 8);
    folder.write("data/swf/GUI_InventoryPopUp.qvf", art.bytes());
}

// A twinkle that grows, fades and starts again.
void writeSparkle(SampleFolder& folder) {
    test::QvfWriter art;
    Canvas star(48, 48);
    star.glow(24, 24, 24, rgb(255, 240, 200, 0.9f));
    star.polygon({{24, 0}, {28, 20}, {48, 24}, {28, 28}, {24, 48}, {20, 28}, {0, 24}, {20, 20}}, solid(rgb(255, 255, 240)));
    art.bitmap("star", art.image(star.qvp()));
    test::QvfSprite& twinkle = art.sprite("twinkle", 30);
    twinkle.child("star", "star")
        .over(0, 30)
        .tween(0, 15, Matrix(0.3f, 0, 0, 0.3f, -7, -7), Matrix(1, 0, 0, 1, -24, -24), 0.0f, 1.0f)
        .tween(15, 15, Matrix(1, 0, 0, 1, -24, -24), Matrix(0.3f, 0, 0, 0.3f, -7, -7), 1.0f, 0.0f);
    twinkle.playFrom(29, 0);
    art.sprite("content").child("twinkle", "twinkle");
    folder.write("data/swf/sparkle_item.qvf", art.bytes());
}

// The hint's ring, which pulses on the place a hint points at. A search
// scene centres the whole clip on the thing by the clip's size, and the HUD
// puts its "hint" clip at the corner of the thing's picture: the ring pulses
// about the middle of a square that starts at the clip's origin.
void writeHintRing(SampleFolder& folder) {
    constexpr int size = 160;
    constexpr float half = size / 2.0f;
    test::QvfWriter art;
    Canvas ring(size, size);
    ring.glow(half, half, half, rgb(140, 200, 255, 0.8f));
    art.bitmap("ring", art.image(ring.qvp()));
    art.bitmap("square", art.image(Canvas(size, size).qvp()));
    test::QvfSprite& pulse = art.sprite("hint", 20);
    pulse.child("square", "square").over(0, 20);
    const auto scaled = [](float k) { return Matrix(k, 0, 0, k, half * (1 - k), half * (1 - k)); };
    pulse.child("ring", "ring").over(0, 20).tween(0, 20, scaled(0.4f), scaled(1.0f), 1.0f, 0.0f);
    pulse.stop(19);
    art.sprite("content").child("hint", "hint");
    folder.write("data/swf/GUI_HOHint.qvf", art.bytes());
}

// The hidden-object scenes' effects: the burst on a find, which the level
// places on the found thing, and the flash on too many quick clicks, which
// it adds to the scene at its origin, so the flash pulses on the scene's
// centre; and the hint's ring.
void writeSearchEffects(SampleFolder& folder) {
    const struct {
        const char* file;
        int size;
        Rgba colour;
        float x, y;
    } effects[] = {{"data/swf/GUI_HOFindSparkle.qvf", 120, rgb(255, 240, 190, 0.9f), 0, 0},
                   {"data/swf/GUI_OverClick.qvf", 200, rgb(255, 90, 60, 0.7f), 512, 384}};
    writeHintRing(folder);
    for (const auto& effect : effects) {
        test::QvfWriter art;
        const float half = static_cast<float>(effect.size) / 2;
        Canvas ring(effect.size, effect.size);
        ring.glow(half, half, half, effect.colour);
        art.bitmap("ring", art.image(ring.qvp()));
        test::QvfSprite& pulse = art.sprite("pulse", 20);
        pulse.child("ring", "ring")
            .over(0, 20)
            .tween(0, 20, Matrix(0.4f, 0, 0, 0.4f, -half * 0.4f, -half * 0.4f), Matrix(1, 0, 0, 1, -half, -half), 1.0f,
                   0.0f);
        pulse.stop(19);
        art.sprite("content").child("pulse", "pulse").place(effect.x, effect.y);
        folder.write(effect.file, art.bytes());
    }
}

// An item at the scale asked for: 1 paints it on 80 x 80 pixels.
Canvas itemIcon(const std::string& id, float scale) {
    const auto k = [scale](float v) { return v * scale; };
    const auto at = [&k](std::vector<Pt> points) {
        for (Pt& p : points) p = {k(p.x), k(p.y)};
        return points;
    };
    Canvas c(static_cast<int>(k(80)), static_cast<int>(k(80)));
    c.glow(k(40), k(40), k(40), rgb(255, 220, 160, 0.3f));
    if (id == "oil_can") {
        c.roundedRect(k(16), k(28), k(44), k(44), k(8), vertical(k(28), rgb(200, 60, 44), k(72), rgb(110, 24, 22)));
        c.polygon(at({{50, 32}, {72, 10}, {75, 13}, {56, 36}}), solid(rgb(160, 150, 130)));
        c.rect(k(24), k(44), k(28), k(14), solid(rgb(236, 210, 140)));
    } else if (id == "flint") {
        c.polygon(at({{10, 52}, {22, 24}, {48, 16}, {70, 30}, {72, 54}, {46, 64}, {20, 62}}),
                  radial(k(36), k(26), k(56), rgb(180, 186, 200), rgb(60, 62, 78)));
    } else {
        c.ellipse(k(40), k(40), k(26), k(26), solid(rgb(120, 120, 130)));
        c.rect(k(36), k(22), k(8), k(24), solid(rgb(250, 250, 250)));
        c.rect(k(36), k(52), k(8), k(8), solid(rgb(250, 250, 250)));
    }
    return c;
}

}  // namespace

void writeInterface(SampleFolder& folder, const GlyphRasterizer& labelFont) {
    folder.write("data/images/glide.png", glidePicture().png());
    writeHud(folder, labelFont);
    writeGuideButton(folder);
    writeFoundItemPopup(folder, labelFont);
    writeSparkle(folder);
    writeSearchEffects(folder);
    for (const char* id : {"oil_can", "flint"})
        writeItemPictures(folder, id, [id](float scale) { return itemIcon(id, scale); });
    // In place of a missing picture, mostly in the bar.
    folder.write("data/images/items/NO_ITEM.png", itemIcon("", kSmallItemSize / 80.0f).png());
}

void writeItemPictures(SampleFolder& folder, const std::string& id, const std::function<Canvas(float scale)>& paint) {
    folder.write("data/images/items/INV_" + id + "_Small.png", paint(kSmallItemSize / 80.0f).png());
    // The popup shows it in its frame, then it flies to the bar.
    folder.write("data/images/items/INV_" + id + "_Large.png", paint(kLargeItemSize / 80.0f).png());
}

}  // namespace QV::sample
