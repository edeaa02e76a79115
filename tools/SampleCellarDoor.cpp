/*
 * Builds the cellar trap door puzzle: the sprite file of its rings, gems, lamps and knobs, the
 * gems' item pictures, four synthesised sounds, and the script and texts around them.
 * writeCellarDoor writes the files, while the other public functions return a picture, script text
 * or strings for the caller to place. The art is laid out round kCellarCentreX and kCellarCentreY,
 * and the lamp and socket positions are worked out in both doorPicture and cellarDoorArt, so they
 * must change together. cellarDoorScript defines the section that cellarDoorArrival sets, so a
 * scene needs both.
 */
#include "tools/SampleCellarDoor.h"

#include <cmath>
#include <numbers>

#include "tests/support/OggVorbisWriter.h"
#include "tools/Canvas.h"
#include "tools/SampleFolder.h"
#include "tools/SampleInterface.h"
#include "tools/SampleLocks.h"
#include "tools/SampleMedia.h"
#include "tools/SamplePlaces.h"
#include "tools/SampleReplays.h"
#include "tools/SceneArt.h"

namespace QV::sample {

namespace {

constexpr double kTau = 2 * std::numbers::pi;
constexpr int32_t kWinFrames = 30;

// The rings' gems by slot, clockwise from the top: the kinds 10, 11 and 12
// are green, orange and violet, as the puzzle counts them.
constexpr int kRingGems[4][8] = {{10, 11, 10, 12, 11, 10, 11, 12},
                                 {12, 10, 11, 12, 10, 11, 12, 11},
                                 {11, 12, 10, 12, 11, 10, 12, 10},
                                 {10, 12, 11, 12, 10, 11, 10, 12}};

// Ring 0 is the outermost; the radii are 190, 148, 106 and 64. The step of 42 keeps the gems clear
// of the next ring: ring 1's disc reaches 148 + 18 = 166, while ring 0's gem settings begin at 190
// - 15 = 175.
float ringRadius(int ring) { return 190 - 42 * static_cast<float>(ring); }

// A kind other than 10 or 11 comes out violet, so a new kind needs its own case here.
Rgba kindColour(int kind) {
    return kind == 10 ? rgb(70, 210, 100) : kind == 11 ? rgb(245, 150, 40) : rgb(170, 90, 230);
}

Paint iron(float top, float bottom) { return vertical(top, rgb(120, 124, 136), bottom, rgb(46, 48, 58)); }
Paint brass(float top, float bottom) { return vertical(top, rgb(240, 204, 110), bottom, rgb(150, 100, 36)); }

// A skull-shaped gem, its size across.
Canvas skullGemPicture(Rgba colour, float size) {
    // The measures are fractions of the size, so one drawing serves both the 30-pixel gems in the
    // door and the item pictures of 80 * scale.
    Canvas c(static_cast<int>(size), static_cast<int>(size));
    const float s = size;
    c.ellipse(s / 2, s * 0.42f, s * 0.4f, s * 0.36f, radial(s * 0.4f, s * 0.3f, s * 0.5f, mix(colour, rgb(255, 255, 255), 0.5f), colour));
    c.roundedRect(s * 0.3f, s * 0.6f, s * 0.4f, s * 0.3f, s * 0.08f, solid(colour));
    for (float x : {0.35f, 0.65f}) c.ellipse(s * x, s * 0.42f, s * 0.09f, s * 0.1f, solid(rgb(20, 14, 20)));
    c.ellipse(s * 0.42f, s * 0.25f, s * 0.07f, s * 0.04f, solid(rgb(255, 255, 255, 0.6f)));
    return c;
}

// A ring of eight gems, centred on its clip's point.
Canvas ringPicture(int ring) {
    // The margin of 20 holds the disc's rim of 18: ring 0 gives 2 * 190 + 40 = 420 with its middle
    // at 210, which centredClip makes the turning point.
    const float r = ringRadius(ring), size = 2 * r + 40, mid = size / 2;
    Canvas c(static_cast<int>(size), static_cast<int>(size));
    c.ellipse(mid, mid, r + 18, r + 18, iron(0, size));
    // A whole disc: the inner rings lie over its middle.
    for (int i = 0; i < 8; ++i) {
        // With sin for x and minus cos for y, slot 0 is at the top and, as y grows downwards, the
        // slots run clockwise: slot 2 is at 90 degrees, straight to the right of the middle.
        const float a = static_cast<float>(i) * std::numbers::pi_v<float> / 4;
        const float x = mid + r * std::sin(a), y = mid - r * std::cos(a);
        c.ellipse(x, y, 15, 15, solid(rgb(20, 18, 22)));
        c.ellipse(x, y, 12, 12, radial(x - 4, y - 4, 14, mix(kindColour(kRingGems[ring][i]), rgb(255, 255, 255), 0.5f),
                                       kindColour(kRingGems[ring][i])));
    }
    return c;
}

Canvas doorPicture() {
    Canvas c(1024, 768);
    c.fill(vertical(0, rgb(60, 40, 30), 768, rgb(24, 14, 12)));
    for (float x = 60; x < 1024; x += 110) c.line({x, 0}, {x, 768}, 5, solid(rgb(34, 20, 14, 0.8f)));
    c.ellipse(kCellarCentreX, kCellarCentreY, 250, 250, iron(50, 550));
    c.ellipse(kCellarCentreX, kCellarCentreY, 236, 236, solid(rgb(30, 28, 34)));
    // The four lamps round the door, dark until their gems meet.
    for (int i = 0; i < 4; ++i) {
        // The lamps stand at 45, 135, 225 and 315 degrees clockwise from the top, in line with
        // slots 1, 3, 5 and 7 of a ring as drawn.
        const float a = std::numbers::pi_v<float> * (0.25f + 0.5f * static_cast<float>(i));
        c.ellipse(kCellarCentreX + 235 * std::sin(a), kCellarCentreY - 235 * std::cos(a), 20, 20, brass(0, 768));
        c.ellipse(kCellarCentreX + 235 * std::sin(a), kCellarCentreY - 235 * std::cos(a), 13, 13, solid(rgb(40, 40, 52)));
    }
    // The three sockets in the middle.
    for (const Pt& p : {Pt{kCellarCentreX - 20, kCellarCentreY - 8}, Pt{kCellarCentreX + 20, kCellarCentreY - 8},
                        Pt{kCellarCentreX, kCellarCentreY + 22}})
        c.ellipse(p.x, p.y, 16, 16, solid(rgb(14, 12, 16)));
    c.roundedRect(800, 90, 130, 460, 20, vertical(90, rgb(90, 60, 40), 550, rgb(50, 32, 22)));
    c.grain(0.05f, 170);
    return c;
}

Canvas knobPicture(int ring, bool pressed) {
    const Place p = cellarKnob(ring);
    Canvas c(static_cast<int>(p.width), static_cast<int>(p.height));
    const float r = p.width / 2;
    c.ellipse(r, r, r - 4, r - 4, pressed ? vertical(0, rgb(150, 100, 36), p.height, rgb(90, 60, 20)) : brass(0, p.height));
    c.ellipse(r, r, r - 16, r - 16, solid(rgb(40, 28, 20)));
    // As many studs as the ring is deep, outermost one.
    for (int i = 0; i <= ring; ++i) c.ellipse(r - 12 * static_cast<float>(ring) / 2 + 12 * static_cast<float>(i), r, 4, 4, brass(r - 4, r + 4));
    return c;
}

Canvas lampLitPicture() {
    Canvas c(80, 80);
    c.glow(40, 40, 40, rgb(255, 220, 120, 0.8f));
    c.ellipse(40, 40, 13, 13, radial(38, 38, 14, rgb(255, 255, 230), rgb(255, 180, 60)));
    return c;
}

Canvas winGlowPicture() {
    Canvas c(600, 600);
    c.glow(300, 300, 300, rgb(255, 220, 150, 0.8f));
    return c;
}

// A clip whose picture is centred on the clip's own point, which it turns round.
void centredClip(SceneArt& art, const std::string& name, const Canvas& picture, float x, float y) {
    art.addBitmap(name + "/face", picture);
    // Moving the face back by half its size puts its middle on the clip's origin; without this a
    // ring would turn round its corner.
    art.writer().sprite(name).child(name + "/face", "face").place(-static_cast<float>(picture.width()) / 2,
                                                                  -static_cast<float>(picture.height()) / 2);
    art.content().child(name, name).place(x, y);
}

void cellarDoorArt(SampleFolder& folder) {
    SceneArt art;
    art.picture("background", doorPicture());
    for (int ring = 0; ring < 4; ++ring) centredClip(art, "gems_" + std::to_string(ring), ringPicture(ring), kCellarCentreX, kCellarCentreY);
    const Rgba colours[] = {kindColour(10), kindColour(11), kindColour(12)};
    // These lists and kSkullGems further down are read with the same index, so they must keep one
    // order: green, orange, violet. The rings are added first, so the gems lie over the innermost
    // disc.
    const char* const shown[] = {"green_skullgem_1", "orange_skullgem", "purple_skullgem_1"};
    const Pt sockets[] = {{kCellarCentreX - 20, kCellarCentreY - 8}, {kCellarCentreX + 20, kCellarCentreY - 8},
                          {kCellarCentreX, kCellarCentreY + 22}};
    for (int i = 0; i < 3; ++i) art.picture(shown[i], skullGemPicture(colours[i], 30), sockets[i].x - 15, sockets[i].y - 15);
    // The order follows the lamp angles: purple at the upper right, then green at the lower right,
    // green at the lower left and orange at the upper left.
    const char* const glows[] = {"purple_skullgem_glow_1", "green_skullgem_glow_1", "green_skullgem_glow_2",
                                 "orange_skullgem_glow"};
    for (int i = 0; i < 4; ++i) {
        const float a = std::numbers::pi_v<float> * (0.25f + 0.5f * static_cast<float>(i));
        art.picture(glows[i], lampLitPicture(), kCellarCentreX + 235 * std::sin(a) - 40, kCellarCentreY - 235 * std::cos(a) - 40);
    }
    for (int ring = 0; ring < 4; ++ring) {
        const Place p = cellarKnob(ring);
        art.picture("skull_button_" + std::to_string(ring), knobPicture(ring, false), p.x, p.y);
        art.picture("pressed_skull_button_" + std::to_string(ring), knobPicture(ring, true), p.x, p.y);
    }
    art.addBitmap("Anim_Win/glow", winGlowPicture());
    // The glow keeps its place and fades in over the 30 frames; the stop on frame 29, the last,
    // holds it there instead of letting the clip start again.
    art.writer()
        .sprite("Anim_Win", kWinFrames)
        .stop(kWinFrames - 1)
        .child("Anim_Win/glow", "glow")
        .over(0, kWinFrames)
        .tween(0, kWinFrames, at(kCellarCentreX - 300, kCellarCentreY - 300), at(kCellarCentreX - 300, kCellarCentreY - 300), 0.0f, 1.0f);
    art.content().child("Anim_Win", "Anim_Win");
    folder.write(kCellarDoorArt, art.bytes());
    for (int i = 0; i < 3; ++i) {
        const Rgba colour = colours[i];
        writeItemPictures(folder, kSkullGems[i], [colour](float scale) { return skullGemPicture(colour, 80 * scale); });
    }
}

void cellarDoorSounds(SampleFolder& folder) {
    const auto write = [&folder](const std::string& path, const test::PcmSpec& spec) {
        folder.write(path, test::encodeOggVorbis(spec));
    };
    // A gem set in iron, a knob pressed, a ring turning, a lamp lighting.
    write("data/audio/SFX/CH1/sfx_knob.ogg", soundEffect(0.2, [](double t) {
              // By 0.2 s the decay has brought the level down to exp(-6), about 0.0025 of its
              // start, so the sound does not end in a click. The switch below reaches the same
              // level with twice the decay in half the time.
              return static_cast<float>(0.4 * std::exp(-30 * t) * std::sin(kTau * 500 * t));
          }));
    write("data/audio/SFX/CH1/sfx_switch.ogg", soundEffect(0.1, [](double t) {
              return static_cast<float>(0.35 * std::exp(-60 * t) * std::sin(kTau * 1500 * t));
          }));
    write("data/audio/SFX/LX/sfx_dial.ogg", soundEffect(0.5, [](double t) {
              // The 24 Hz factor, cut off below zero, chops the tone into pulses: 0.5 s holds 12
              // of them, and the sound ends in the gap after the last.
              return static_cast<float>(0.25 * std::exp(-4 * t) * std::sin(kTau * 220 * t) * std::max(0.0, std::sin(kTau * 24 * t)));
          }));
    write("data/audio/SFX/CH1/sfx_roulette_mask_in_2.ogg", soundEffect(0.6, [](double t) {
              // Because the rising term is multiplied by t again, the pitch heard is 700 + 800 t,
              // not 700 + 400 t: it climbs from 700 Hz to 1180 Hz at 0.6 s.
              return static_cast<float>(0.25 * std::exp(-5 * t) * std::sin(kTau * (700 + 400 * t) * t));
          }));
}

}  // namespace

Canvas cellarDoorPicture(bool open) {
    const float w = kCellarDoorPlace.width, h = kCellarDoorPlace.height;
    Canvas c(static_cast<int>(w), static_cast<int>(h));
    c.ellipse(w / 2, h / 2, w / 2 - 4, h / 2 - 4, solid(rgb(20, 12, 10, 0.6f)));
    if (open) {
        c.ellipse(w / 2, h / 2, w / 2 - 12, h / 2 - 10, solid(rgb(6, 4, 4)));
        c.glow(w / 2, h / 2, w / 3, rgb(255, 200, 120, 0.25f));
    } else {
        c.ellipse(w / 2, h / 2, w / 2 - 10, h / 2 - 8, iron(8, h - 8));
        c.ellipse(w / 2, h / 2, w / 2 - 30, h / 2 - 22, solid(rgb(40, 38, 46)));
        for (int i = 0; i < 3; ++i) c.ellipse(w / 2 - 20 + 20 * static_cast<float>(i), h / 2, 6, 6, solid(rgb(14, 12, 16)));
    }
    return c;
}

std::string skullGemsGift() {
    std::string out;
    for (const char* gem : kSkullGems) out += "<item id=\"" + std::string(gem) + "\" silent=\"true\"/>";
    return out;
}

// Solving the puzzle records kCellarOpened and opens the door at once. The same setState also
// goes, with that flag, to the section "cellar_shown", which cellarDoorArrival sets when the scene
// is entered. The id "cellar_lock" must stay the same in startGame and minigame.
std::string cellarDoorScript() {
    const std::string opened = "<setState object=\"" + std::string(kCellarDoor) + "\" id=\"open\"/>";
    return "    <object name=\"" + std::string(kCellarDoor) + "\">\n" +
           clickState("shut", "shut", "spyglass", "TIP_CELLAR_DOOR", "<startGame id=\"cellar_lock\"/>") +
           clickState("open", "open", "", "TIP_CELLAR_DOOR_OPEN", "") + "    </object>\n" +
           "    <minigame id=\"cellar_lock\" src=\"CELLAR_DOOR\"><prize><session id=\"" + kCellarOpened + "\"/>" + opened +
           "<startAudio id=\"door\"/></prize></minigame>\n" +
           sectionOnceSet("cellar_shown", kCellarOpened, opened);
}

std::string cellarDoorArrival() { return "<setSection id=\"cellar_shown\"/>"; }

std::string cellarDoorReplayBlocks() {
    // The replay plays the rings: the gems count as set.
    std::string gemsSet;
    for (const char* variable : {"PUZZLE_CELLAR_DOOR_GREEN_PLACED", "PUZZLE_CELLAR_DOOR_ORANGE_PLACED",
                                 "PUZZLE_CELLAR_DOOR_PURPLE_PLACED", "PUZZLE_CELLAR_DOOR_STARTED"})
        gemsSet += "<session id=\"" + std::string(variable) + "\"/>";
    return replayBlocks(kCellarDoorReplayBlocks, "cellar_replay", "CELLAR_DOOR", false, gemsSet);
}

// Reads the same list as cellarDoorReplayBlocks, so the blocks and their story entries stay in
// step.
std::string cellarDoorReplayStoryBlocks() {
    return replayStoryBlocks(kCellarDoorReplayBlocks, "The cellar trap door, button ");
}

// The door's picture in the scene is not written here; cellarDoorPicture returns it to the caller.
void writeCellarDoor(SampleFolder& folder) {
    cellarDoorArt(folder);
    cellarDoorSounds(folder);
}

const std::vector<std::pair<const char*, const char*>>& cellarDoorStrings() {
    // Each gem has two keys with the same text, one with "ITEM_" and one without, so renaming a
    // gem means changing both.
    static const std::vector<std::pair<const char*, const char*>> entries = {
        {"TIP_CELLAR_DOOR", "A trap door to the cellar"},
        {"TIP_CELLAR_DOOR_OPEN", "The cellar trap door stands open"},
        {"ITEM_GreenSkull", "Green skull gem"},
        {"GreenSkull", "Green skull gem"},
        {"ITEM_OrangeSkull", "Orange skull gem"},
        {"OrangeSkull", "Orange skull gem"},
        {"ITEM_VioletSkull", "Violet skull gem"},
        {"VioletSkull", "Violet skull gem"},
        {"TRAP_DOOR_HINT", "Set the gems, then light the lamps."},
    };
    return entries;
}

}  // namespace QV::sample
