#include "tools/SampleBonusHub.h"

#include <cmath>
#include <string>
#include <vector>

#include "tools/Canvas.h"
#include "tools/GlyphRasterizer.h"
#include "tools/PaintedPieces.h"
#include "tools/SampleFolder.h"
#include "tools/SamplePlaces.h"
#include "tools/SceneArt.h"

namespace QV::sample {

namespace {

struct HubFaces {
    explicit HubFaces(const std::string& folder)
        : title(folder + "/DejaVuSerif-Bold.ttf", 56), label(folder + "/DejaVuSans-Bold.ttf", 20) {}
    GlyphRasterizer title;
    GlyphRasterizer label;
};

// A walled garden under the night sky; the gate stands where "play" goes.
Canvas gardenBackdrop(const HubFaces& faces) {
    Canvas c(1024, 768);
    c.fill(vertical(0, rgb(14, 18, 44), 768, rgb(40, 48, 60)));
    c.glow(860, 90, 70, rgb(230, 236, 255, 0.45f));
    c.ellipse(860, 90, 26, 26, solid(rgb(236, 240, 250)));
    // The wall, its coping and a lawn in front of it.
    c.rect(0, 180, 1024, 420, vertical(180, rgb(70, 66, 72), 600, rgb(38, 34, 40)));
    for (float y = 200; y < 600; y += 34)
        for (float x = std::fmod(y, 68.0f) / 2; x < 1024; x += 68)
            c.rect(x, y, 64, 30, solid(rgb(255, 255, 255, 0.035f)));
    c.rect(0, 170, 1024, 18, solid(rgb(96, 92, 98)));
    c.rect(0, 600, 1024, 168, vertical(600, rgb(30, 52, 34), 768, rgb(12, 24, 16)));
    c.text(faces.title, "Bonus Content", 512, 120, rgb(255, 226, 160), Align::Centre);
    c.grain(0.05f, 81);
    return c;
}

// The garden gate: an arch of stone over iron bars, lit from behind when `over`.
Canvas gatePicture(const GlyphRasterizer& font, const Place& place, bool over) {
    const auto w = place.width, h = place.height;
    Canvas c(static_cast<int>(w), static_cast<int>(h));
    if (over) c.glow(w / 2, h / 2, w / 2, rgb(255, 210, 120, 0.55f));
    const float archTop = 20, archBottom = h - 56;
    std::vector<Pt> arch{{20, archBottom}};
    for (int i = 0; i <= 24; ++i) {
        const float a = 3.14159265f * static_cast<float>(i) / 24;
        arch.push_back({w / 2 - (w / 2 - 20) * std::cos(a), archTop + 90 - 90 * std::sin(a)});
    }
    arch.push_back({w - 20, archBottom});
    c.polygon(arch, vertical(archTop, rgb(150, 140, 130), archBottom, rgb(90, 80, 76)));
    std::vector<Pt> opening{{46, archBottom}};
    for (int i = 0; i <= 24; ++i) {
        const float a = 3.14159265f * static_cast<float>(i) / 24;
        opening.push_back({w / 2 - (w / 2 - 46) * std::cos(a), archTop + 110 - 84 * std::sin(a)});
    }
    opening.push_back({w - 46, archBottom});
    c.polygon(opening, over ? vertical(archTop, rgb(255, 220, 150), archBottom, rgb(200, 140, 70))
                            : vertical(archTop, rgb(40, 50, 70), archBottom, rgb(20, 26, 36)));
    for (float x = 62; x < w - 50; x += 26) c.rect(x, archTop + 40, 6, archBottom - archTop - 40, solid(rgb(26, 22, 24)));
    c.rect(46, archBottom - 70, w - 92, 8, solid(rgb(26, 22, 24)));
    c.roundedRect(10, h - 50, w - 20, 44, 14,
                  over ? vertical(h - 50, rgb(250, 214, 140), h - 6, rgb(190, 130, 60))
                       : vertical(h - 50, rgb(132, 92, 60), h - 6, rgb(70, 44, 30)));
    c.text(font, "Bonus Chapter", w / 2, h - 28 + static_cast<float>(font.ascender()) * 0.35f,
           over ? rgb(60, 30, 10) : rgb(250, 230, 200), Align::Centre);
    return c;
}

// Ivy hanging over the gate; `sway` bends the tendrils.
Canvas vinesPicture(const Place& place, float sway) {
    Canvas c(static_cast<int>(place.width), static_cast<int>(place.height));
    uint32_t state = 97;
    for (int i = 0; i < 22; ++i) {
        state = state * 1664525u + 1013904223u;
        const float x = 20 + static_cast<float>(state >> 8 & 0xff) / 255.0f * (place.width - 40);
        const float length = 80 + static_cast<float>(state >> 16 & 0xff) / 255.0f * (place.height - 100);
        Pt from{x, 0};
        for (float y = 0; y < length; y += 16) {
            const Pt to{x + sway * std::sin(y / 40.0f + static_cast<float>(i)) * 10, y + 16};
            c.line(from, to, 5, solid(rgb(34, 70, 30)));
            c.ellipse(to.x + 6, to.y, 9, 6, solid(rgb(60 + i % 3 * 12, 110, 46)));
            c.ellipse(to.x - 6, to.y + 6, 8, 5, solid(rgb(48, 96 + i % 4 * 8, 40)));
            from = to;
        }
    }
    return c;
}

// Points spread over a width and height by a fixed seed, the same every run.
std::vector<Pt> scattered(int count, uint32_t seed, float width, float height) {
    std::vector<Pt> points;
    for (int i = 0; i < count; ++i) {
        seed = seed * 1664525u + 1013904223u;
        points.push_back({static_cast<float>(seed >> 8 & 0xffff) / 65536.0f * width,
                          static_cast<float>(seed >> 16 & 0xffff) / 65536.0f * height});
    }
    return points;
}

// Rain over the garden: one picture of streaks sliding down and round.
Canvas rainPicture() {
    Canvas c(1024, 384);
    for (const Pt& p : scattered(160, 5, 1024, 384)) c.line(p, {p.x - 4, p.y + 22}, 1.5f, solid(rgb(190, 210, 240, 0.35f)));
    return c;
}

// Ivy leaves along the foot of the screen, clear of the buttons.
Canvas foregroundPicture() {
    Canvas c(1024, 128);
    int i = 0;
    for (const Pt& p : scattered(140, 11, 1024, 90)) {
        c.ellipse(p.x, 40 + p.y, 16, 9, solid(rgb(20 + i % 5 * 6, 46 + i % 7 * 6, 22)));
        ++i;
    }
    return c;
}

}  // namespace

void writeBonusHub(SampleFolder& folder, const std::string& fontFolder) {
    const HubFaces faces(fontFolder);
    SceneArt art;
    test::QvfSprite& content = art.content();
    art.picture("backdrop", gardenBackdrop(faces));

    art.button(content, "play", gatePicture(faces.label, kHubPlay, false), gatePicture(faces.label, kHubPlay, true),
               kHubPlay.x, kHubPlay.y);
    const struct {
        const char* name;
        const char* label;
        Place place;
    } buttons[] = {{"puzzles", "Challenges", kHubPuzzles}, {"casefiles", "Case Files", kHubCaseFiles},
                   {"extras", "Extras", kHubExtras},       {"music", "Music", kHubMusic},
                   {"exit", "Back to the Menu", kHubExit}};
    for (const auto& b : buttons) {
        const int width = static_cast<int>(b.place.width), height = static_cast<int>(b.place.height);
        art.button(content, b.name, buttonPicture(&faces.label, b.label, width, height, false),
                   buttonPicture(&faces.label, b.label, width, height, true), b.place.x, b.place.y);
    }

    // The vines stand still on frame 0; a click plays the shake, which ends
    // back on the still frame.
    constexpr int kShakeFrames = 12;
    art.addBitmap("Anim_Vines/still", vinesPicture(kHubPlay, 0.0f));
    art.addBitmap("Anim_Vines/swayed", vinesPicture(kHubPlay, 1.0f));
    test::QvfSprite& vines = art.writer().sprite("Anim_Vines", kShakeFrames + 1);
    vines.label(0, "still").stop(0).label(1, "shake").stopAt(kShakeFrames, 0);
    vines.child("Anim_Vines/still", "still").over(0, 1).place(0, 0);
    test::QvfInstance& swaying = vines.child("Anim_Vines/swayed", "swayed").over(1, kShakeFrames);
    for (int f = 1; f <= kShakeFrames; ++f)
        swaying.frameKey(f, 1, at(6.0f * std::sin(static_cast<float>(f) * 1.6f), 0));
    content.child("Anim_Vines", "Anim_Vines").place(kHubPlay.x, kHubPlay.y);

    art.addBitmap("rain/streaks", rainPicture());
    constexpr int kRainFrames = 16;
    test::QvfSprite& rain = art.writer().sprite("rain", kRainFrames);
    for (float top : {-384.0f, 0.0f, 384.0f})
        rain.child("rain/streaks").over(0, kRainFrames).tween(0, kRainFrames, at(0, top), at(0, top + 384), 1.0f, 1.0f);
    content.child("rain", "rain").place(0, 0);
    art.addBitmap("foregroud/ivy", foregroundPicture());
    art.emptyClip(content, "foregroud", 0, 640).child("foregroud/ivy", "ivy");
    folder.write("data/swf/Bonus_Content.qvf", art.bytes());
}

}  // namespace QV::sample
