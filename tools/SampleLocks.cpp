#include "tools/SampleLocks.h"

#include <cmath>
#include <numbers>
#include <string>

#include "tests/support/OggVorbisWriter.h"
#include "tools/Canvas.h"
#include "tools/GlyphRasterizer.h"
#include "tools/SampleFolder.h"
#include "tools/SampleCellarDoor.h"
#include "tools/SampleInterface.h"
#include "tools/SampleMedia.h"
#include "tools/SamplePlaces.h"
#include "tools/SampleSuitDoor.h"
#include "tools/SampleTexts.h"
#include "tools/SampleWindows.h"
#include "tools/SceneArt.h"

namespace QV::sample {

namespace {

constexpr double kTau = 2 * std::numbers::pi;

// The lamp lock's rod: the bolt draws back while the bells ring one by one,
// on the frames where the puzzle sounds them, and the last frame is "end".
constexpr int32_t kRodFrames = 100;
constexpr int32_t kBellFrames[] = {1, 24, 49, 78};

// ---- painting ------------------------------------------------------------

Paint brass(float top, float bottom) { return vertical(top, rgb(240, 204, 110), bottom, rgb(150, 100, 36)); }

// At the scale asked for: 1 paints it on 80 x 80 pixels.
Canvas keyIcon(float scale) {
    const auto k = [scale](float v) { return v * scale; };
    Canvas c(static_cast<int>(k(80)), static_cast<int>(k(80)));
    c.glow(k(40), k(40), k(40), rgb(255, 220, 160, 0.3f));
    c.ellipse(k(24), k(40), k(16), k(16), brass(k(24), k(56)));
    c.ellipse(k(24), k(40), k(7), k(7), solid(rgb(60, 40, 20)));
    c.rect(k(38), k(35), k(34), k(10), brass(k(35), k(45)));
    c.rect(k(58), k(45), k(6), k(12), brass(k(45), k(57)));
    c.rect(k(67), k(45), k(5), k(9), brass(k(45), k(54)));
    return c;
}

// A dark lamp on its iron plate, with the lamp's number engraved below.
Canvas lampTilePicture(const GlyphRasterizer& font, int number) {
    const int size = static_cast<int>(kLampSize);
    Canvas c(size, size);
    c.roundedRect(2, 2, kLampSize - 4, kLampSize - 4, 10, vertical(0, rgb(70, 66, 74), kLampSize, rgb(30, 28, 34)));
    c.roundedRect(8, 8, kLampSize - 16, kLampSize - 16, 7, vertical(0, rgb(52, 48, 56), kLampSize, rgb(24, 22, 28)));
    c.ellipse(45, 38, 22, 22, brass(16, 60));
    c.ellipse(45, 38, 17, 17, radial(40, 32, 22, rgb(90, 96, 116), rgb(30, 32, 44)));
    c.ellipse(39, 31, 5, 4, solid(rgb(200, 210, 230, 0.35f)));
    c.text(font, std::to_string(number), 45, 80, rgb(200, 170, 110), Align::Centre);
    return c;
}

// The same lamp burning: the glass bright and a glow round it.
Canvas lampLightPicture() {
    const int size = static_cast<int>(kLampSize);
    Canvas c(size, size);
    c.glow(45, 38, 44, rgb(255, 200, 100, 0.6f));
    c.ellipse(45, 38, 17, 17, radial(45, 36, 18, rgb(255, 255, 230), rgb(255, 170, 50)));
    c.ellipse(39, 31, 5, 4, solid(rgb(255, 255, 255, 0.6f)));
    return c;
}

Canvas bellPicture() {
    Canvas c(60, 64);
    c.rect(27, 0, 6, 10, solid(rgb(60, 50, 40)));
    c.polygon({{10, 52}, {16, 18}, {30, 8}, {44, 18}, {50, 52}}, brass(8, 52));
    c.rect(6, 50, 48, 6, solid(rgb(150, 100, 36)));
    c.ellipse(30, 58, 5, 5, solid(rgb(110, 76, 30)));
    return c;
}

Canvas ringPicture() {
    Canvas c(120, 120);
    c.glow(60, 60, 60, rgb(255, 230, 150, 0.8f));
    return c;
}

Canvas boltPicture() {
    Canvas c(460, 30);
    c.roundedRect(0, 4, 440, 22, 10, vertical(4, rgb(170, 170, 180), 26, rgb(70, 70, 84)));
    c.roundedRect(420, 0, 40, 30, 6, brass(0, 30));
    return c;
}

// The door's lock plate, full screen: iron on dark wood, rivets round it, a
// keyhole with the brass key in it, and the keeper the bolt runs through.
Canvas lockPlatePicture() {
    Canvas c(1024, 768);
    c.fill(vertical(0, rgb(70, 44, 30), 768, rgb(30, 18, 14)));
    for (float x = 40; x < 1024; x += 120) c.line({x, 0}, {x, 768}, 4, solid(rgb(40, 24, 18, 0.7f)));
    c.roundedRect(270, 20, 484, 570, 24, vertical(20, rgb(86, 88, 100), 590, rgb(40, 40, 50)));
    c.roundedRect(284, 34, 456, 542, 18, vertical(34, rgb(64, 66, 78), 576, rgb(30, 30, 40)));
    for (float x : {296.0f, 728.0f})
        for (float y = 50; y < 580; y += 64)
            c.ellipse(x, y, 5, 5, radial(x - 1, y - 1, 6, rgb(180, 180, 190), rgb(60, 60, 70)));
    c.rect(300, 572, 424, 14, solid(rgb(20, 20, 26)));
    c.roundedRect(760, 560, 60, 40, 6, vertical(560, rgb(90, 90, 100), 600, rgb(40, 40, 50)));
    // The key, turned in its hole at the plate's right.
    c.ellipse(800, 380, 20, 30, solid(rgb(16, 14, 18)));
    c.rect(796, 340, 8, 40, brass(340, 380));
    c.ellipse(800, 330, 16, 16, brass(314, 346));
    c.ellipse(800, 330, 6, 6, solid(rgb(40, 30, 20)));
    c.grain(0.05f, 61);
    return c;
}

void lampLock(SampleFolder& folder, const GlyphRasterizer& font) {
    SceneArt art;
    art.picture("background", lockPlatePicture());
    Canvas shadow(500, 500);
    shadow.glow(250, 250, 250, rgb(0, 0, 0, 0.45f));
    art.picture("shadow", shadow, kLampLockLeft - 50, kLampLockTop - 50);

    std::vector<int> numbers;
    for (int n = 1; n <= 17; ++n)
        if (n != 13) numbers.push_back(n);
    for (int n : numbers) {
        const Place place = lampTile(n);
        art.clip("n" + std::to_string(n), place.x, place.y, {{"dark", lampTilePicture(font, n)}});
    }
    // The art has a thirteenth lamp that the puzzle hides; it sits off the plate.
    art.clip("number13", 40, 40, {{"dark", lampTilePicture(font, 13)}});
    const Canvas lit = lampLightPicture();
    for (int n : numbers) {
        const Place place = lampTile(n);
        art.clip("on" + std::to_string(n), place.x, place.y, {{"lit", lit}});
    }

    // The rod: four bells above the plate flash as they ring, and the bolt at
    // the bottom slides out of its keeper.
    art.addBitmap("rrod/bell", bellPicture());
    art.addBitmap("rrod/ring", ringPicture());
    art.addBitmap("rrod/bolt", boltPicture());
    test::QvfSprite& rod = art.writer().sprite("rrod", kRodFrames);
    for (int i = 0; i < 4; ++i) {
        const float x = 512 - 165 + 110 * static_cast<float>(i), y = 60;
        rod.child("rrod/bell", "bell" + std::to_string(i + 1)).over(0, kRodFrames).place(x - 30, y);
        rod.child("rrod/ring", "ring" + std::to_string(i + 1))
            .over(kBellFrames[i], 24)
            .tween(kBellFrames[i], 24, at(x - 60, y - 28), at(x - 60, y - 28), 1.0f, 0.0f);
    }
    rod.child("rrod/bolt", "bolt")
        .over(0, kRodFrames)
        .frameKey(0, 1, at(310, 564))
        .tween(1, 80, at(310, 564), at(110, 564), 1.0f, 1.0f)
        .frameKey(81, kRodFrames - 81, at(110, 564));
    rod.label(0, "rest").label(1, "ring").label(kRodFrames - 1, "end").stop(kRodFrames - 1);
    art.content().child("rrod", "rrod");

    Canvas light(1024, 768);
    light.glow(512, 0, 520, rgb(255, 210, 140, 0.18f));
    art.picture("light", light);
    folder.write(kLampLockArt, art.bytes());
}

float bell(double t, double frequency) {
    return static_cast<float>(0.4 * std::exp(-3 * t) * std::sin(kTau * frequency * t) +
                              0.15 * std::exp(-5 * t) * std::sin(kTau * frequency * 2.76 * t));
}

float noise(long i) {
    uint32_t v = static_cast<uint32_t>(i) * 2654435761u;
    v ^= v >> 15;
    v *= 2246822519u;
    return static_cast<float>(v & 0xffff) / 32768.0f - 1.0f;
}

void lockSounds(SampleFolder& folder) {
    const auto write = [&folder](const std::string& path, const test::PcmSpec& spec) {
        folder.write(path, test::encodeOggVorbis(spec));
    };
    const auto click = [](double pitch) {
        return soundEffect(0.12, [pitch](double t) {
            return static_cast<float>(0.4 * std::exp(-60 * t) * noise(static_cast<long>(t * 22050)) +
                                      0.3 * std::exp(-40 * t) * std::sin(kTau * pitch * t));
        });
    };
    write("data/audio/SFX/LX/sfx_button_click2.ogg", click(1400));
    write("data/audio/SFX/CH4/sfx_button_click.ogg", click(900));
    write("data/audio/SFX/CH1/sfx_safe_open.ogg", soundEffect(0.9, [](double t) {
              const double f = 90 + 40 * t;
              return static_cast<float>(0.35 * std::exp(-2 * t) * std::sin(kTau * f * t) +
                                        0.2 * std::exp(-30 * t) * noise(static_cast<long>(t * 22050)));
          }));
    // The four bells, a falling chord; the names end as the puzzle spells them.
    const double pitches[] = {1318.5, 1046.5, 880.0, 659.3};
    for (int i = 0; i < 4; ++i) {
        const double pitch = pitches[i];
        write("data/audio/SFX/CH4/sfx_bell_" + std::to_string(i + 1) + ".ogg.ogg",
              soundEffect(1.2, [pitch](double t) { return bell(t, pitch); }));
    }
}

}  // namespace

std::string clickState(const std::string& id, const std::string& frame, const std::string& cursor,
                       const std::string& tooltip, const std::string& actions) {
    std::string out = "      <state id=\"" + id + "\">\n        <property name=\"frame\" value=\"" + frame +
                      "\" check_value=\"1\"/>\n";
    if (!cursor.empty()) out += "        <property name=\"cursor\" value=\"" + cursor + "\"/>\n";
    out += "        <property name=\"tooltip\" value=\"" + tooltip + "\"/>\n";
    if (!actions.empty()) out += "        <event type=\"click\">" + actions + "</event>\n";
    return out + "      </state>\n";
}

std::string sectionOnceSet(const std::string& id, const std::string& flag, const std::string& actions) {
    return "    <section id=\"" + id + "\">\n      <requirement type=\"session\" id=\"" + flag +
           "\" value=\"true\"/>\n      " + actions + "\n    </section>\n";
}

Canvas openStrongboxPicture() {
    Canvas c(150, 120);
    c.ellipse(75, 112, 70, 8, solid(rgb(0, 0, 0, 0.35f)));
    c.roundedRect(6, 6, 138, 106, 8, vertical(6, rgb(104, 110, 124), 112, rgb(46, 50, 60)));
    c.roundedRect(16, 16, 118, 86, 4, vertical(16, rgb(18, 16, 14), 102, rgb(40, 32, 26)));
    c.ellipse(70, 90, 34, 8, radial(66, 88, 36, rgb(240, 200, 110), rgb(150, 100, 30)));
    // The door swung out to the left, seen edge on.
    c.polygon({{0, 10}, {16, 16}, {16, 102}, {0, 112}}, vertical(10, rgb(120, 126, 140), 112, rgb(60, 64, 76)));
    return c;
}

Canvas openDoorPicture() {
    Canvas c(80, 130);
    std::vector<Pt> arch{{4, 130}, {4, 40}};
    for (int i = 0; i <= 16; ++i) {
        const float a = std::numbers::pi_v<float> * (1 - static_cast<float>(i) / 16.0f);
        arch.push_back({40 + 36 * std::cos(a), 40 - 36 * std::sin(a)});
    }
    arch.push_back({76, 130});
    c.polygon(arch, vertical(4, rgb(40, 26, 22), 130, rgb(14, 10, 10)));
    c.glow(40, 100, 40, rgb(255, 190, 110, 0.3f));
    // The door itself, swung in against the left jamb.
    c.polygon({{4, 40}, {18, 48}, {18, 128}, {4, 130}}, vertical(40, rgb(118, 70, 42), 130, rgb(62, 34, 24)));
    return c;
}

std::string strongboxScript() {
    const std::string opened = "<setState object=\"strongbox\" id=\"open\"/>";
    // The close-up's dial is fitted already, so its keypad takes the code at once.
    return std::string("    <object name=\"strongbox\">\n") +
           clickState("shut", "shut", "spyglass", "TIP_STRONGBOX", "<openWindow id=\"strongbox\"/>") +
           clickState("open", "open", "", "TIP_STRONGBOX_OPEN", "") + "    </object>\n" +
           "    <window id=\"strongbox\" src=\"" + kStrongboxWindow +
           "\"><session id=\"CH2_SAFE_DIAL_INSERTED\"/></window>\n" +
           // The safe's solved section: every block of the shop has one and
           // each is run, so the pins are given once and each shows its strongbox open.
           "    <section id=\"70\">\n      <requirement type=\"session\" id=\"" + kSuitPinsTaken +
           "\" value=\"false\"/>\n      <failed>" + opened + "</failed>\n      <startAudio id=\"pickup\"/>" + opened +
           suitPinsGift() + "\n    </section>\n" +
           sectionOnceSet("strongbox_shown", kSuitPinsTaken, opened);
}

std::string strongboxArrival() { return "<setSection id=\"strongbox_shown\"/>"; }

namespace {

std::string storeRoomDoorOpen() {
    return clickState("open", "open", "north", "TIP_STOREROOM_DOOR",
                      "<startAudio id=\"door\"/><portal target=\"" + std::string(kStoreRoom) + "\"/>");
}

}  // namespace

std::string storeRoomDoorScript() {
    const std::string toLamps = "<startGame id=\"lamp_lock\"/>";
    return std::string("    <object name=\"storeroom_door\">\n") +
           clickState("locked", "closed", "hand", "TIP_STOREROOM_LOCKED", "<setSection id=\"unlock_storeroom\"/>") +
           clickState("keyed", "closed", "hand", "TIP_STOREROOM_LAMPS", toLamps) + storeRoomDoorOpen() +
           "    </object>\n" +
           // The key stays in the door: leaving the lamps unlit, the door takes the player back to them.
           // It turns only once the cellar trap door is open: the door ends chapter two.
           "    <section id=\"unlock_storeroom\">\n      <requirement type=\"holding_item\" id=\"" + kBrassKey +
           "\" value=\"true\"/>\n      <requirement type=\"session\" id=\"" + kCellarOpened +
           "\" value=\"true\"/>\n      <failed><startAudio id=\"refused\"/></failed>\n      <item id=\"" + kBrassKey +
           "\" remove=\"true\"/><session id=\"" + kStoreRoomKeyUsed +
           "\"/><setState object=\"storeroom_door\" id=\"keyed\"/>" + toLamps + "\n    </section>\n" +
           "    <minigame id=\"lamp_lock\" src=\"FLOOR_SELECTION\"><prize><session id=\"" + kStoreRoomUnlocked +
           "\"/><startAudio id=\"door\"/><setState object=\"storeroom_door\" id=\"open\"/></prize></minigame>\n";
}

std::string openStoreRoomDoorScript() {
    return std::string("    <object name=\"storeroom_door\">\n") + storeRoomDoorOpen() + "    </object>\n";
}

void writeLocks(SampleFolder& folder, const GlyphRasterizer& font) {
    writeItemPictures(folder, kBrassKey, keyIcon);
    lampLock(folder, font);
    lockSounds(folder);
}

const std::vector<std::pair<const char*, const char*>>& lockStrings() {
    static const std::vector<std::pair<const char*, const char*>> entries = {
        {"TIP_STRONGBOX_OPEN", "The strongbox stands open"},
        {"ITEM_brass_key", "Brass key"},
        {"brass_key", "Brass key"},
        {"TIP_STOREROOM_LOCKED", "The store room door is locked"},
        {"TIP_STOREROOM_LAMPS", "The door's lamp lock"},
        {"PUZ_FLOOR_SELECTION_DEFAULT", "Light the lamps."},
        {"PUZ_FLOOR_SELECTION_HINT", "Light all sixteen lamps."},
        // The HUD's label over its skip button, shown while a puzzle runs.
        {"GUI_SKIP", "Stuck?"},
    };
    return entries;
}

}  // namespace QV::sample
