/*
 * Paints the bonus hub, its case files sheet and the More Games panel in code and writes each as
 * one sprite file into the sample folder. The painters keep no state and scatter their details
 * from fixed seeds, so a run gives the same pictures as the last. Each screen fills its own
 * SceneArt with bitmaps, clips and buttons and ends by handing art.bytes() to the folder, so
 * additions must come before that write. The shared places give a button both its position and the
 * size of its two pictures.
 */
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

// Each public writer builds one HubFaces and lends it to the painters by reference; the folder
// must hold both font files named here.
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
    // Bricks of 64 by 30 on a pitch of 68 by 34 leave 4-pixel joints. fmod(y, 68) / 2 shifts
    // alternate rows: y = 200 gives 64 / 2 = 32 and y = 234 gives 30 / 2 = 15. The last row ends
    // at 604, and the lawn painted afterwards covers its overhang.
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
    // The outline starts at the left foot, follows a half ellipse in 24 steps and ends at the
    // right foot. The minus before cos puts angle 0 at the left; y goes from 110 at the sides to
    // 20 at the crown.
    std::vector<Pt> arch{{20, archBottom}};
    for (int i = 0; i <= 24; ++i) {
        const float a = 3.14159265f * static_cast<float>(i) / 24;
        arch.push_back({w / 2 - (w / 2 - 20) * std::cos(a), archTop + 90 - 90 * std::sin(a)});
    }
    arch.push_back({w - 20, archBottom});
    c.polygon(arch, vertical(archTop, rgb(150, 140, 130), archBottom, rgb(90, 80, 76)));
    // The same form, but with its sides 46 in instead of 20 and its crown at 20 + 110 - 84 = 46
    // instead of 20, so the stone is 26 thick at the sides and at the crown.
    std::vector<Pt> opening{{46, archBottom}};
    for (int i = 0; i <= 24; ++i) {
        const float a = 3.14159265f * static_cast<float>(i) / 24;
        opening.push_back({w / 2 - (w / 2 - 46) * std::cos(a), archTop + 110 - 84 * std::sin(a)});
    }
    opening.push_back({w - 46, archBottom});
    c.polygon(opening, over ? vertical(archTop, rgb(255, 220, 150), archBottom, rgb(200, 140, 70))
                            : vertical(archTop, rgb(40, 50, 70), archBottom, rgb(20, 26, 36)));
    for (float x = 62; x < w - 50; x += 26)
        c.rect(x, archTop + 40, 6, archBottom - archTop - 40, solid(rgb(26, 22, 24)));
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
    // The generator restarts from the same seed in each call, so the still and the swayed picture
    // have the same tendrils at the same places and lengths and differ by `sway` alone. It relies
    // on unsigned arithmetic wrapping on overflow.
    uint32_t state = 97;
    for (int i = 0; i < 22; ++i) {
        state = state * 1664525u + 1013904223u;
        const float x = 20 + static_cast<float>(state >> 8 & 0xff) / 255.0f * (place.width - 40);
        const float length = 80 + static_cast<float>(state >> 16 & 0xff) / 255.0f * (place.height - 100);
        Pt from{x, 0};
        for (float y = 0; y < length; y += 16) {
            // Each point leans from the tendril's own x rather than from the point before, so the
            // bend stays within 10 pixels times `sway`. Adding i to the phase keeps neighbours
            // from bending alike; a `sway` of 0 leaves them straight.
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
        // Dividing by 65536 rather than 65535 keeps the points below the given width and height.
        points.push_back({static_cast<float>(seed >> 8 & 0xffff) / 65536.0f * width,
                          static_cast<float>(seed >> 16 & 0xffff) / 65536.0f * height});
    }
    return points;
}

// Rain over the garden: one picture of streaks sliding down and round.
Canvas rainPicture() {
    // The height of 384 is also the distance each copy falls in writeBonusHub, so changing one
    // means changing the other.
    Canvas c(1024, 384);
    for (const Pt& p : scattered(160, 5, 1024, 384))
        c.line(p, {p.x - 4, p.y + 22}, 1.5f, solid(rgb(190, 210, 240, 0.35f)));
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
    } buttons[] = {{"puzzles", "Challenges", kHubPuzzles},
                   {"casefiles", "Case Files", kHubCaseFiles},
                   {"extras", "Extras", kHubExtras},
                   {"music", "Music", kHubMusic},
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
    // Frame 0 is the still picture and frames 1 to 12 are the shake, hence 13 frames. stop(0)
    // holds the clip at rest until the shake is played.
    test::QvfSprite& vines = art.writer().sprite("Anim_Vines", kShakeFrames + 1);
    vines.label(0, "still").stop(0).label(1, "shake").stopAt(kShakeFrames, 0);
    vines.child("Anim_Vines/still", "still").over(0, 1).place(0, 0);
    test::QvfInstance& swaying = vines.child("Anim_Vines/swayed", "swayed").over(1, kShakeFrames);
    // The sideways shift is 6 * sin(1.6 f), with one key per frame: frame 1 gives about 6.0, frame
    // 2 about -0.4 and frame 3 about -6.0, so one full swing takes roughly four frames.
    for (int f = 1; f <= kShakeFrames; ++f)
        swaying.frameKey(f, 1, at(6.0f * std::sin(static_cast<float>(f) * 1.6f), 0));
    content.child("Anim_Vines", "Anim_Vines").place(kHubPlay.x, kHubPlay.y);

    art.addBitmap("rain/streaks", rainPicture());
    constexpr int kRainFrames = 16;
    test::QvfSprite& rain = art.writer().sprite("rain", kRainFrames);
    // The three copies cover -384 to 768 at the start and 0 to 1152 at the end, so the 768-pixel
    // screen stays covered. Each copy ends where the one below it began, which hides the jump when
    // the clip repeats.
    for (float top : {-384.0f, 0.0f, 384.0f})
        rain.child("rain/streaks").over(0, kRainFrames).tween(0, kRainFrames, at(0, top), at(0, top + 384), 1.0f, 1.0f);
    content.child("rain", "rain").place(0, 0);
    art.addBitmap("foregroud/ivy", foregroundPicture());
    // At y = 640 the 128-pixel strip ends at 768, the bottom of the screen.
    art.emptyClip(content, "foregroud", 0, 640).child("foregroud/ivy", "ivy");
    folder.write("data/swf/Bonus_Content.qvf", art.bytes());
}

namespace {

// A text box the game fills: the clip `name` at (cx, cy) holding its placeholder.
void textBox(SceneArt& art, test::QvfSprite& parent, const std::string& name, float cx, float cy, int width,
             int height) {
    // The clip carries the position and the marker inside it the size. The marker's name is built
    // from the clip's, as moreGames does for its captions.
    art.marker(art.emptyClip(parent, name, cx, cy), name + "_marker", 0, 0, width, height);
}

// A close button with its painted cross.
void closeButton(SceneArt& art, test::QvfSprite& parent, const GlyphRasterizer& font, const Place& place) {
    const int width = static_cast<int>(place.width), height = static_cast<int>(place.height);
    art.button(parent, "close", buttonPicture(&font, "X", width, height, false),
               buttonPicture(&font, "X", width, height, true), place.x, place.y);
}

// The case files: a pinned sheet of paper, where the game writes six lines in black.
void caseFiles(SampleFolder& folder, const HubFaces& faces) {
    SceneArt art;
    test::QvfSprite& content = art.content();
    art.addBitmap("dim", Canvas(1024, 768, rgb(0, 0, 0, 0.55f)));
    content.child("dim", "dim");
    Canvas sheet(780, 600);
    sheet.roundedRect(0, 0, 780, 600, 10, solid(rgb(0, 0, 0, 0.35f)));
    sheet.rect(6, 4, 766, 590, vertical(4, rgb(244, 236, 214), 594, rgb(220, 206, 176)));
    // The rules go every 64 pixels from 170, which is 254 on the screen. The text boxes below use
    // the same step and start at 244, so each has a rule 10 pixels under its point; change both
    // together.
    for (float y = 170; y < 580; y += 64) sheet.rect(40, y, 700, 1.5f, solid(rgb(120, 140, 170, 0.4f)));
    sheet.rect(90, 4, 2, 590, solid(rgb(200, 90, 90, 0.4f)));
    sheet.ellipse(390, 24, 12, 12, radial(386, 20, 14, rgb(250, 120, 100), rgb(150, 30, 30)));
    sheet.text(faces.title, "Case Files", 390, 110, rgb(70, 44, 30), Align::Centre);
    sheet.grain(0.04f, 83);
    art.picture("sheet", sheet, 122, 84);
    for (int n = 1; n <= 6; ++n)
        textBox(art, content, "text" + std::to_string(n), 512, 244 + 64 * static_cast<float>(n - 1), 680, 30);
    closeButton(art, content, faces.label, kCaseFileClose);
    folder.write("data/swf/GUI_casefile.qvf", art.bytes());
}

// The cover of another game on the shelf: a coloured box with a picture on it.
Canvas storeCover(int index, bool over) {
    const Place place = storeButton(index);
    Canvas c(static_cast<int>(place.width), static_cast<int>(place.height));
    const Rgba tones[] = {rgb(60, 70, 140), rgb(120, 50, 60), rgb(50, 110, 80), rgb(130, 100, 40)};
    const Rgba tone = tones[index % 4];
    // The highlight is a full-size box under a cover inset by 6, so it shows as a rim and the
    // cover itself does not move.
    if (over) c.roundedRect(0, 0, place.width, place.height, 18, solid(rgb(255, 214, 130)));
    c.roundedRect(6, 6, place.width - 12, place.height - 12, 14,
                  vertical(6, mix(tone, rgb(255, 255, 255), 0.25f), place.height, mix(tone, rgb(0, 0, 0), 0.5f)));
    c.glow(place.width / 2, 90, 70, rgb(255, 236, 190, 0.45f));
    c.ellipse(place.width / 2, 90, 28 + 6 * static_cast<float>(index), 28, solid(mix(tone, rgb(255, 240, 200), 0.6f)));
    // The caption's strip runs from 176 to 222; its middle, 199, is where moreGames puts the
    // caption's marker.
    c.rect(20, 176, place.width - 40, 46, solid(rgb(0, 0, 0, 0.45f)));
    return c;
}

// More Games: the distributor's other games, four boxes under a header.
void moreGames(SampleFolder& folder, const HubFaces& faces) {
    SceneArt art;
    test::QvfSprite& content = art.content();
    art.picture("panel", darkPanelPicture(824, 680, 85));
    textBox(art, content, "header", 412, 56, 500, 40);
    for (int i = 0; i < 4; ++i) {
        // storeButton counts from 0 but the clip names from 1, like the keys
        // GUI_MORE_GAMES_store_1 to GUI_MORE_GAMES_store_4 in bonusStrings.
        const std::string name = "store_" + std::to_string(i + 1);
        const Place place = storeButton(i);
        test::QvfSprite& button =
            art.button(content, name, storeCover(i, false), storeCover(i, true), place.x, place.y);
        art.marker(button, name + "_marker", place.width / 2, 199, static_cast<int>(place.width) - 50, 34);
    }
    closeButton(art, content, faces.label, kMoreGamesClose);
    folder.write("data/swf/GUI_moregames.qvf", art.bytes());
}

}  // namespace

void writeBonusScreens(SampleFolder& folder, const std::string& fontFolder) {
    const HubFaces faces(fontFolder);
    caseFiles(folder, faces);
    moreGames(folder, faces);
}

// The list is built on the first call and kept until the program ends, so the returned reference
// stays valid. The endings play, puzzles, casefiles and music repeat the hub's button names;
// wallpaper and gallery belong to no button of this hub.
const std::vector<std::pair<const char*, const char*>>& bonusStrings() {
    // The message box writes each on one line: they stay short.
    static const std::vector<std::pair<const char*, const char*>> entries = {
        {"GUI_CONTENTS_LOCKED", "Not open yet"},
        {"GUI_BONUS_LOCKED_play", "Finish the story first."},
        {"GUI_BONUS_LOCKED_puzzles", "Finish the bonus chapter first."},
        {"GUI_BONUS_LOCKED_casefiles", "Finish the story first."},
        {"GUI_BONUS_LOCKED_music", "Finish the bonus chapter first."},
        {"GUI_BONUS_LOCKED_wallpaper", "Find 10 illusions first."},
        {"GUI_BONUS_LOCKED_gallery", "Find all 15 illusions first."},
        {"LX_CASEFILE_1", "The square's lantern went out on the first frost."},
        {"LX_CASEFILE_2", "Oil: sold at the lantern shop, by the strongbox."},
        {"LX_CASEFILE_3", "She has tended the village lamps for forty years."},
        {"LX_CASEFILE_4", "Her flint was lost by the pond; her light found it."},
        {"LX_CASEFILE_5", "Her things lay in the store room behind the shop."},
        {"LX_CASEFILE_6", "Open question: who walks by the old gate at night?"},
        {"GUI_MORE_GAMES_LABEL", "More Games"},
        {"GUI_MORE_GAMES_store_1", "The Bell Tower"},
        {"GUI_MORE_GAMES_store_2", "Night Ferry"},
        {"GUI_MORE_GAMES_store_3", "The Glasshouse"},
        {"GUI_MORE_GAMES_store_4", "Marrow Fen"},
    };
    return entries;
}

}  // namespace QV::sample
