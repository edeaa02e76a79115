/*
 * Paints the story's places and writes two files for each: art with a backdrop and named clips,
 * and an XML script that gives those clips states and click actions. Small string helpers build
 * the script from the inside out, from property to object to block to document. Each place has a
 * block for every part of the story it appears in, and progress passes between places through
 * items, session flags and completed blocks. Clip and frame names in the art must match object and
 * frame names in the script. Scenery is painted back to front, so the order of drawing calls
 * matters.
 */
#include "tools/SampleLocations.h"

#include <cmath>
#include <cstdint>
#include <numbers>
#include <utility>

#include "tools/Canvas.h"
#include "tools/SampleBonusBook.h"
#include "tools/SampleBonusChapter.h"
#include "tools/GlyphRasterizer.h"
#include "tools/SampleFolder.h"
#include "tools/SampleLamplighter.h"
#include "tools/SampleCellarDoor.h"
#include "tools/SampleDiceTable.h"
#include "tools/SampleLocks.h"
#include "tools/SampleRoseCage.h"
#include "tools/SamplePlaces.h"
#include "tools/SampleStoryArt.h"
#include "tools/SampleSuitDoor.h"
#include "tools/SampleTexts.h"
#include "tools/SceneArt.h"

namespace QV::sample {

namespace {

// The backdrops are created with the literals 1024 and 768, so these two have to change together
// with them. They are floats to keep the drawing arithmetic free of casts.
constexpr float kWidth = 1024;
constexpr float kHeight = 768;

// ---- scripts -------------------------------------------------------------

struct StateSpec {
    // The constructor lets a state be written as a braced list of five strings, with the last two
    // values added where they are needed. An empty string means that objectXml leaves that
    // property out.
    StateSpec(std::string id, std::string frame, std::string cursor, std::string tooltip, std::string clickActions,
              bool hidden = false, std::string sparkle = "")
        : id(std::move(id)), frame(std::move(frame)), cursor(std::move(cursor)), tooltip(std::move(tooltip)),
          clickActions(std::move(clickActions)), hidden(hidden), sparkle(std::move(sparkle)) {}
    std::string id;
    // Name of a frame in the object's clip, such as "oiled". Left empty where the script has no
    // need to choose one.
    std::string frame;
    std::string cursor;
    std::string tooltip;
    // Ready-made action markup, run in the order written; it is not escaped.
    std::string clickActions;
    bool hidden = false;
    std::string sparkle;
};

// One scripted clip. The name must equal the clip's name in the art, and the states keep the order
// in which they are listed.
struct ObjectSpec {
    std::string name;
    std::vector<StateSpec> states;
};

// The value is escaped and the name is not, so names have to be plain literals. check adds the
// attribute check_value="1", which objectXml asks for on the frame alone.
std::string property(const std::string& name, const std::string& value, bool check = false) {
    return "        <property name=\"" + name + "\" value=\"" + xmlEscaped(value) + "\"" +
           (check ? " check_value=\"1\"" : "") + "/>\n";
}

// Puts out only what a state sets: a hidden state with nothing else becomes a single property,
// visible = false. Tooltips and the like pass through property and are escaped, while the object's
// name, the state ids and the click actions go in raw.
std::string objectXml(const ObjectSpec& object) {
    std::string out = "    <object name=\"" + object.name + "\">\n";
    for (const StateSpec& state : object.states) {
        out += "      <state id=\"" + state.id + "\">\n";
        if (!state.frame.empty()) out += property("frame", state.frame, true);
        if (state.hidden) out += property("visible", "false");
        if (!state.cursor.empty()) out += property("cursor", state.cursor);
        if (!state.tooltip.empty()) out += property("tooltip", state.tooltip);
        if (!state.sparkle.empty()) out += property("sparkle", state.sparkle);
        if (!state.clickActions.empty()) out += "        <event type=\"click\">" + state.clickActions + "</event>\n";
        out += "      </state>\n";
    }
    return out + "    </object>\n";
}

std::string soundAction(const std::string& id) { return "<startAudio id=\"" + id + "\"/>"; }

std::string audioXml(const std::string& id, const std::string& type, const std::string& src,
                     const std::string& channel, bool loop = false) {
    return "    <audio id=\"" + id + "\" type=\"" + type + "\" src=\"" + src + "\" channel=\"" + channel +
           "\" loop=\"" + (loop ? "true" : "false") + "\" volume=\"1\"/>\n";
}

// The sounds every location's script can start.
std::string commonAudio() {
    // These ids are what soundAction, the failed branches and block's entry refer to. Since block
    // adds this to each block, a body must not declare pickup, door, refused or music again. The
    // music is the one that loops.
    return audioXml("pickup", "sound", kPickupSound, "sfx") + audioXml("door", "sound", kDoorSound, "sfx") +
           audioXml("refused", "sound", kRefusedSound, "sfx") +
           audioXml("music", "music", kVillageMusic, "Ambient", true);
}

// The door sound is started before the portal action, and it is the same for signs and arrows as
// for doors. No frame is named, so the art needs just one picture for it.
std::string portal(const std::string& name, const std::string& cursor, const std::string& tooltip,
                   const std::string& target) {
    return objectXml({name, {{"open", "", cursor, tooltip, soundAction("door") + "<portal target=\"" + target + "\"/>"}}});
}

// An item on the floor: taking it plays a sound, hides the clip, raises a flag
// and hands the item over. One that waits unseen shows once a script sets it "lying".
std::string pickup(const std::string& name, const std::string& tooltip, const std::string& flag,
                   bool waitsUnseen = false) {
    // One name serves as object, clip and item id. pickup("oil_can", ..., "OIL_TAKEN") thus hands
    // over the item oil_can, the very id the square's pour_oil section asks for. The click sets
    // the object to taken, which is hidden and has no click action, so the item cannot be taken
    // twice.
    ObjectSpec object{name,
                      {{"lying", "", "hand", tooltip,
                        soundAction("pickup") + "<setState object=\"" + name + "\" id=\"taken\"/><session id=\"" +
                            flag + "\"/><item id=\"" + name + "\"/>",
                        false, "item"},
                       {"taken", "", "", "", "", true}}};
    // The unseen state goes in front, which gives unseen, lying, taken for the flint. It has no
    // click action, so nothing but another part of the script can bring the object out.
    if (waitsUnseen) object.states.insert(object.states.begin(), StateSpec("unseen", "", "", "", "", true));
    return objectXml(object);
}

// A thing taken or used in an earlier block: a later block's script must name
// it, or its clip shows as the art draws it.
std::string gone(const std::string& name) {
    return objectXml({name, {{"gone", "", "", "", "", true}}});
}

// onEntry runs after the music has been started, each time the screen is entered, so what should
// happen once needs a guard of its own, as the welcome section has. The body is expected to end
// with a line break.
std::string block(const std::string& id, const std::string& body, const std::string& onEntry = "") {
    return "  <block id=\"" + id + "\">\n    <enterScreen><startAudio id=\"music\"/>" + onEntry + "</enterScreen>\n" +
           body + commonAudio() + "  </block>\n";
}

// The argument may hold more than blocks: the square appends a message after its last one, which
// makes it a child of the location.
std::string scriptDocument(const std::string& blocks) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<screen>\n<location>\n" + blocks + "</location>\n</screen>\n";
}

// ---- painting ------------------------------------------------------------

uint32_t nextRandom(uint32_t& state) {
    // A linear congruential step that wraps at 32 bits. The low bits of such a generator repeat
    // after a few steps, so they are shifted away and the upper 24 are returned. The caller owns
    // the state, and each draw moves it on.
    state = state * 1664525u + 1013904223u;
    return state >> 8;
}
// Picks one of 10000 even steps and never reaches the upper end: between 2 and 5, a remainder of
// 5000 gives 3.5 and the largest, 9999, gives 4.9997.
float randomIn(uint32_t& state, float from, float to) {
    return from + (to - from) * static_cast<float>(nextRandom(state) % 10000) / 10000.0f;
}

// The sky blends in two stretches that meet at 55 percent of the way down, y = 236.5 for a horizon
// of 430. Both give the same violet there, so no seam shows. horizon is a divisor and must be
// above zero; the moon's fixed place also needs it well below y = 148.
void duskSky(Canvas& c, float horizon) {
    c.rect(0, 0, kWidth, horizon + 2,
           [horizon](float, float y) {
               const float t = y / horizon;
               if (t < 0.55f) return mix(rgb(18, 20, 58), rgb(70, 52, 110), t / 0.55f);
               return mix(rgb(70, 52, 110), rgb(232, 140, 92), (t - 0.55f) / 0.45f);
           });
    uint32_t seed = 7;
    for (int i = 0; i < 70; ++i) {
        // Stars keep to the upper half, above the point where the sky starts to turn orange.
        const float x = randomIn(seed, 0, kWidth), y = randomIn(seed, 0, horizon * 0.5f);
        c.glow(x, y, randomIn(seed, 2, 5), rgb(255, 250, 230, randomIn(seed, 0.4f, 0.9f)));
    }
    c.glow(820, 110, 120, rgb(255, 240, 200, 0.35f));
    c.ellipse(820, 110, 38, 38, radial(810, 100, 45, rgb(255, 252, 236), rgb(226, 216, 190)));
}

// Two sine waves shape the crest. The factor in brackets runs from 0 to 1, so the crest stays
// between base - height and base: 360 to 420 for a base of 420 and a height of 60. seed only
// shifts the phase of the waves; nothing here is random.
void hills(Canvas& c, float base, float height, Rgba top, Rgba bottom, uint32_t seed) {
    std::vector<Pt> points{{0, kHeight}, {0, base}};
    // 1024 is a multiple of 16, so the last sample falls exactly on the right edge. With another
    // step the outline would slope down from the last sample to the corner.
    for (float x = 0; x <= kWidth; x += 16) {
        const float y = base - height * (0.5f + 0.3f * std::sin(x / 140.0f + static_cast<float>(seed)) +
                                         0.2f * std::sin(x / 53.0f + static_cast<float>(seed) * 2));
        points.push_back({x, y});
    }
    points.push_back({kWidth, kHeight});
    c.polygon(points, vertical(base - height, top, base + 40, bottom));
}

// ground is the foot of the wall, and the roof rises above height by 0.55 of the width. A cottage
// 210 wide and 150 high on ground 470 has its eaves at 320 and its ridge at 204.5.
void cottage(Canvas& c, float x, float ground, float width, float height, Rgba wall, bool lit) {
    c.rect(x, ground - height, width, height, vertical(ground - height, wall, ground, mix(wall, rgb(20, 16, 30), 0.6f)));
    c.polygon({{x - 14, ground - height}, {x + width / 2, ground - height - width * 0.55f}, {x + width + 14, ground - height}},
              vertical(ground - height - width * 0.55f, rgb(92, 44, 40), ground - height, rgb(40, 22, 30)));
    for (int i = 0; i < 2; ++i) {
        // Windows start at 0.1 and 0.78 of the width and are always 28 pixels wide, so a wall
        // narrower than about 128 would let the right one stick out. For a width of 170 it ends at
        // 160.6.
        const float wx = x + width * (0.1f + 0.68f * i), wy = ground - height * 0.7f;
        if (lit) c.glow(wx + 14, wy + 16, 46, rgb(255, 190, 90, 0.55f));
        c.rect(wx, wy, 28, 32, lit ? vertical(wy, rgb(255, 214, 130), wy + 32, rgb(224, 140, 60)) : solid(rgb(30, 30, 52)));
        c.line({wx + 14, wy}, {wx + 14, wy + 32}, 2, solid(rgb(40, 26, 24)));
        c.line({wx, wy + 16}, {wx + 28, wy + 16}, 2, solid(rgb(40, 26, 24)));
    }
}

void cobbles(Canvas& c, float top, uint32_t seed) {
    c.rect(0, top, kWidth, kHeight - top, vertical(top, rgb(96, 82, 92), kHeight, rgb(52, 40, 44)));
    // Row spacing and stone size both grow with the distance from the top, which makes the ground
    // seem to come nearer. With top = 468 the stones grow from a half-width of about 6.4 in the
    // first row to almost 24 at the bottom.
    for (float y = top + 6; y < kHeight; y += 10 + (y - top) * 0.05f) {
        const float size = 6 + (y - top) * 0.06f;
        // Each row starts at a random point up to 20 pixels off the left edge, so stones do not
        // line up in columns. The step of 2.3 sizes leaves 0.3 of a size between stones that are 2
        // sizes wide, and the ground shows there as mortar.
        for (float x = randomIn(seed, -20, 0); x < kWidth; x += size * 2.3f) {
            const float shade = randomIn(seed, 0.0f, 1.0f);
            c.ellipse(x, y, size, size * 0.45f, solid(mix(rgb(120, 104, 112, 0.7f), rgb(70, 58, 64, 0.7f), shade)));
        }
    }
}

Canvas lanternPicture(int stage) {
    // stage is 0 for dark, 1 for oiled and 2 for lit, in step with the frames villageSquare gives
    // the clip. The three share one outline, so a change of state alters the glass and the light
    // but not the post.
    Canvas c(140, 360);
    if (stage == 2) c.glow(70, 70, 70, rgb(255, 200, 100, 0.8f));
    c.rect(62, 120, 16, 230, vertical(120, rgb(60, 58, 70), 350, rgb(26, 24, 32)));
    c.rect(44, 340, 52, 18, solid(rgb(34, 32, 40)));
    c.polygon({{40, 48}, {100, 48}, {90, 118}, {50, 118}}, stage == 2 ? vertical(48, rgb(255, 236, 160), 118, rgb(250, 160, 60))
                                                           : stage == 1 ? vertical(48, rgb(120, 110, 90), 118, rgb(96, 80, 52))
                                                                        : solid(rgb(52, 56, 72, 0.9f)));
    c.polygon({{34, 48}, {70, 18}, {106, 48}}, vertical(18, rgb(80, 80, 96), 48, rgb(34, 34, 44)));
    c.rect(46, 118, 48, 8, solid(rgb(40, 40, 50)));
    // The bars lean with the tapering glass: the outer ones go from 40 to 49.9 and from 100 to
    // 90.1, against glass edges at 50 and 90, and the middle one stays upright.
    for (float x : {40.0f, 70.0f, 100.0f}) c.line({x, 48}, {x - (x - 70) * 0.33f, 118}, 3, solid(rgb(30, 30, 38)));
    if (stage == 2) c.ellipse(70, 92, 8, 16, radial(70, 96, 16, rgb(255, 255, 230), rgb(255, 170, 40, 0.8f)));
    c.grain(0.05f, 31 + static_cast<uint32_t>(stage));
    return c;
}

Canvas signPicture(const GlyphRasterizer& font, const std::string& text, bool pointsRight) {
    Canvas c(230, 150);
    c.rect(108, 60, 14, 90, vertical(60, rgb(96, 64, 40), 150, rgb(50, 32, 22)));
    // The board is mirrored about the middle of the 230-pixel canvas: 226 and 4, 8 and 222, 190
    // and 40 and the text centres 104 and 126 each add up to 230. The lettering itself is not
    // flipped.
    const float tip = pointsRight ? 226 : 4, back = pointsRight ? 8 : 222;
    c.polygon({{back, 14}, {pointsRight ? 190.0f : 40.0f, 14}, {tip, 40}, {pointsRight ? 190.0f : 40.0f, 66}, {back, 66}},
              vertical(14, rgb(170, 120, 70), 66, rgb(110, 70, 40)));
    c.text(font, text, pointsRight ? 104 : 126, 48, rgb(255, 240, 210), Align::Centre);
    c.grain(0.06f, 5);
    return c;
}

Canvas doorPicture() {
    Canvas c(80, 130);
    std::vector<Pt> arch{{4, 130}, {4, 40}};
    for (int i = 0; i <= 16; ++i) {
        // The angle runs from pi down to 0, so the arch goes from (4, 40) over the top at (40, 4)
        // to (76, 40) and joins the straight sides. The sine is subtracted because y grows
        // downwards.
        const float a = std::numbers::pi_v<float> * (1 - i / 16.0f);
        arch.push_back({40 + 36 * std::cos(a), 40 - 36 * std::sin(a)});
    }
    arch.push_back({76, 130});
    c.polygon(arch, vertical(4, rgb(118, 70, 42), 130, rgb(62, 34, 24)));
    for (float x : {22.0f, 40.0f, 58.0f}) c.line({x, 12}, {x, 128}, 3, solid(rgb(48, 28, 20, 0.8f)));
    c.ellipse(62, 80, 4, 4, radial(61, 79, 5, rgb(250, 220, 130), rgb(150, 110, 40)));
    c.grain(0.06f, 9);
    return c;
}

Canvas flintPicture() {
    Canvas c(80, 54);
    c.ellipse(40, 44, 34, 7, solid(rgb(0, 0, 0, 0.3f)));
    c.polygon({{8, 36}, {20, 12}, {46, 6}, {70, 18}, {74, 38}, {50, 46}, {22, 46}},
              radial(36, 16, 60, rgb(170, 176, 190), rgb(60, 62, 78)));
    c.line({24, 18}, {44, 12}, 3, solid(rgb(230, 232, 240, 0.7f)));
    return c;
}

Canvas oilCanPicture() {
    Canvas c(110, 120);
    c.ellipse(54, 110, 42, 8, solid(rgb(0, 0, 0, 0.35f)));
    c.roundedRect(18, 40, 72, 70, 10, vertical(40, rgb(190, 54, 40), 110, rgb(110, 24, 22)));
    c.polygon({{70, 46}, {104, 12}, {108, 16}, {80, 52}}, solid(rgb(150, 140, 120)));
    c.rect(40, 28, 28, 14, solid(rgb(150, 140, 120)));
    c.line({30, 30}, {78, 30}, 4, solid(rgb(90, 80, 70)));
    c.rect(28, 62, 52, 24, solid(rgb(236, 210, 140)));
    return c;
}

Canvas strongboxPicture() {
    Canvas c(150, 120);
    c.ellipse(75, 112, 70, 8, solid(rgb(0, 0, 0, 0.35f)));
    c.roundedRect(6, 6, 138, 106, 8, vertical(6, rgb(104, 110, 124), 112, rgb(46, 50, 60)));
    c.roundedRect(16, 16, 118, 86, 6, vertical(16, rgb(84, 90, 104), 102, rgb(38, 42, 52)));
    c.ellipse(75, 59, 22, 22, solid(rgb(20, 20, 26)));
    c.ellipse(75, 59, 8, 8, solid(rgb(60, 60, 70)));
    return c;
}

Canvas arrowGlow(bool down) {
    Canvas c(200, 110);
    c.glow(100, 55, 90, rgb(255, 220, 150, 0.35f));
    // t is the row of the tip and b that of the arms' ends. The notch lies 12 pixels from their
    // middle towards the tip, at 67 when pointing down and 43 when pointing up, which makes a
    // chevron instead of a triangle.
    const float t = down ? 80.0f : 30.0f, b = down ? 30.0f : 80.0f;
    c.polygon({{60, b}, {100, t}, {140, b}, {120, b}, {100, (t + b) / 2 + (down ? 12.0f : -12.0f)}, {80, b}},
              solid(rgb(255, 236, 190, 0.85f)));
    return c;
}

// ---- locations -----------------------------------------------------------

void villageSquare(SampleFolder& folder, const GlyphRasterizer& font) {
    // The square holds the first puzzle. The lantern's states, the two sections and the film form
    // one chain that ends by completing the first block, and the scripts of the later blocks then
    // take over. The backdrop is painted from the sky forwards.
    Canvas bg(1024, 768);
    duskSky(bg, 430);
    hills(bg, 420, 60, rgb(60, 50, 100), rgb(40, 34, 70), 1);
    cottage(bg, 40, 470, 210, 150, rgb(150, 120, 120), true);
    cottage(bg, 300, 455, 170, 130, rgb(130, 110, 130), false);
    cottage(bg, 660, 470, 250, 170, rgb(160, 128, 110), true);
    bg.rect(705, 300, 160, 32, vertical(300, rgb(90, 60, 40), 332, rgb(60, 40, 28)));
    bg.text(font, "LANTERN SHOP", 785, 323, rgb(255, 226, 160), Align::Centre);
    // The cobbles begin at 468, two pixels above the foot of the outer cottages at 470, so no gap
    // opens under their walls.
    cobbles(bg, 468, 3);
    bg.glow(512, 700, 500, rgb(10, 8, 30, 0.35f));
    bg.grain(0.05f, 11);
    SceneArt art;
    art.picture("background", bg);
    art.clip("shop_door", kShopDoor.x, kShopDoor.y, {{"closed", doorPicture()}});
    art.clip("lantern_post", kLanternPost.x, kLanternPost.y, {{"dark", lanternPicture(0)}, {"oiled", lanternPicture(1)}, {"lit", lanternPicture(2)}});
    art.clip("to_lane", kToLane.x, kToLane.y, {{"sign", signPicture(font, "Willow Lane", false)}});
    art.clip(kRoseBasket, kRoseBasketPlace.x, kRoseBasketPlace.y, {{"basket", roseBasketPicture()}});
    art.clip(kDiceTable, kDiceTablePlace.x, kDiceTablePlace.y, {{"table", diceTablePicture()}});
    folder.write(std::string("data/swf/screens/") + kFirstLocation + ".qvf", art.bytes());

    const std::string portals = portal("shop_door", "north", "TIP_SHOP_DOOR", "03_LanternShop") +
                                portal("to_lane", "west", "TIP_TO_LANE", "02_WillowLane");
    // Each state names the frame to show and the section a click runs. The flint can only be tried
    // from oiled, which is how oil comes before the spark.
    const std::string lantern = objectXml(
        {"lantern_post",
         {{"dark", "dark", "hand", "TIP_LANTERN_DARK", "<setSection id=\"pour_oil\"/>"},
          {"oiled", "oiled", "hand", "TIP_LANTERN_OILED", "<setSection id=\"strike_flint\"/>"},
          {"lit", "lit", "", "TIP_LANTERN_LIT", ""}}});
    // A section goes on only if its requirement holds; otherwise its failed branch plays the
    // refused sound and nothing changes, so an item is not lost by a wrong try. pour_oil removes
    // the can and sets oiled; strike_flint removes the flint, sets lit and starts the film. The
    // film's finish completes the block relit, which names the first block, and shows the closing
    // message. welcome sets its own flag before starting the tip, so later visits pass it by.
    const std::string sections =
        "    <section id=\"pour_oil\">\n      <requirement type=\"holding_item\" id=\"oil_can\" value=\"true\"/>\n"
        "      <failed><startAudio id=\"refused\"/></failed>\n"
        "      <item id=\"oil_can\" remove=\"true\"/><setState object=\"lantern_post\" id=\"oiled\"/>"
        "<session id=\"LANTERN_OILED\"/>\n    </section>\n"
        "    <section id=\"strike_flint\">\n      <requirement type=\"holding_item\" id=\"flint\" value=\"true\"/>\n"
        "      <failed><startAudio id=\"refused\"/></failed>\n"
        "      <item id=\"flint\" remove=\"true\"/><startAudio id=\"lantern\"/>"
        "<setState object=\"lantern_post\" id=\"lit\"/><session id=\"LANTERN_LIT\"/>"
        "<startCutscene id=\"lantern_film\"/>\n    </section>\n"
        // The story moves on once the film has played (or been skipped).
        "    <cutscene id=\"lantern_film\" src=\"" + std::string(kLanternFilm) + "\">"
        "<cutsceneText time=\"300\" value=\"CUT_LANTERN_LIT\"/><finish><startCompleteBlock id=\"relit\"/><showMessage id=\"chapter_end\"/></finish></cutscene>\n"
        // The first visit shows how to look around; a click puts the tip away.
        "    <tutorial id=\"look_tip\" src=\"" + std::string(kLookTip) + "\" text=\"TUTORIAL_LOOK\"/>\n"
        "    <section id=\"welcome\">\n      <requirement type=\"session\" id=\"LOOK_TIP_SHOWN\" value=\"false\"/>\n"
        "      <session id=\"LOOK_TIP_SHOWN\"/><startTutorial id=\"look_tip\"/>\n    </section>\n"
        "    <completeBlock id=\"relit\" blockId=\"" + std::string(kFirstBlock) + "\"/>\n" +
        audioXml("lantern", "sound", kLanternSound, "sfx");
    // The later blocks do not inherit the object from the first one, so they declare the lantern
    // again, lit and with no click action.
    const std::string litLantern = objectXml({"lantern_post", {{"lit", "lit", "", "TIP_LANTERN_LIT", ""}}});
    // The film ends the chapter with a message. It belongs to the location,
    // as the film's block has gone by then.
    const std::string chapterEnd = "  <message id=\"chapter_end\" text=\"MSG_CHAPTER_ONE_END\"/>\n";
    // The welcome tip is tied to the first block's entry. The rose basket and the dice table come
    // alive in the epilogue, and after the end the basket is hidden. The two portals belong to all
    // three blocks, or the player could not leave the square.
    folder.write(std::string("data/xml/screens/") + kFirstLocation + ".xml",
                 scriptDocument(block(kFirstBlock, portals + lantern + sections, "<setSection id=\"welcome\"/>") +
                                block(kEpilogueBlock, portals + litLantern + roseBasketScript() + diceTableScript(skullGemsGift()),
                                      diceTableArrival()) +
                                block(kAfterTheEndBlock, portals + litLantern + gone(kRoseBasket)) + chapterEnd));
}

// The lane holds the flint and the lamplighter, whose clip and scripts come from functions of her
// own. Her promise turns the flint from unseen to lying, and the flint then goes to the square's
// lantern.
void willowLane(SampleFolder& folder, const GlyphRasterizer& font) {
    Canvas bg(1024, 768);
    duskSky(bg, 400);
    hills(bg, 400, 90, rgb(56, 60, 104), rgb(34, 44, 70), 4);
    bg.rect(0, 400, kWidth, 368, vertical(400, rgb(58, 84, 70), 768, rgb(22, 40, 30)));
    bg.ellipse(790, 560, 190, 70, vertical(490, rgb(120, 110, 160), 630, rgb(40, 50, 90)));
    bg.glow(840, 540, 110, rgb(255, 240, 210, 0.2f));
    bg.polygon({{300, 768}, {470, 420}, {520, 420}, {560, 768}}, vertical(420, rgb(150, 124, 100), 768, rgb(96, 72, 56)));
    // The willow: a leaning trunk, a crown of overlapping leaf masses and
    // fronds that hang from the crown's rim.
    bg.polygon({{170, 610}, {196, 330}, {232, 300}, {250, 330}, {262, 610}}, vertical(300, rgb(74, 54, 42), 610, rgb(34, 24, 20)));
    // Both loops below draw from this one sequence, so changing the number of leaf masses also
    // moves all the fronds. The leaves cover the top of the trunk, and the fronds hang in front of
    // both.
    uint32_t seed = 21;
    for (int i = 0; i < 14; ++i) {
        const float x = randomIn(seed, 110, 340), y = randomIn(seed, 220, 310);
        bg.ellipse(x, y, randomIn(seed, 50, 80), randomIn(seed, 30, 46),
                   radial(x - 10, y - 14, 80, rgb(104, 146, 92, 0.95f), rgb(44, 76, 52, 0.95f)));
    }
    for (int i = 0; i < 90; ++i) {
        // Even the longest frond from the lowest start, 320 + 260, ends by 580, above the foot of
        // the trunk at 610.
        const float x = randomIn(seed, 80, 370), top = randomIn(seed, 250, 320), len = randomIn(seed, 110, 260);
        const float drift = randomIn(seed, -18, 18);
        bg.line({x, top}, {x + drift, top + len}, randomIn(seed, 2, 4),
                vertical(top, rgb(120, 162, 96, 0.85f), top + len, rgb(54, 96, 60, 0.5f)));
    }
    bg.grain(0.06f, 13);
    SceneArt art;
    art.picture("background", bg);
    art.clip("flint", kFlint.x, kFlint.y, {{"stone", flintPicture()}});
    art.clip("to_square", kToSquare.x, kToSquare.y, {{"sign", signPicture(font, "Village Square", true)}});
    art.clip(kRoseCage, kRoseCagePlace.x, kRoseCagePlace.y, {{"shut", roseCagePicture(false)}, {"open", roseCagePicture(true)}});
    addLamplighterClip(art);
    folder.write("data/swf/screens/02_WillowLane.qvf", art.bytes());

    // The flint shows once the lamplighter has told where it lies.
    const std::string back = portal("to_square", "east", "TIP_TO_SQUARE", kFirstLocation);
    // In the first block pickup declares the flint and lamplighterScript sets its state, so the
    // two must stay together. The later blocks take the thanks script, which hides the flint, and
    // so they use neither pickup nor gone for it.
    folder.write("data/xml/screens/02_WillowLane.xml",
                 scriptDocument(block(kFirstBlock, back + pickup("flint", "TIP_FLINT", "FLINT_TAKEN", true) +
                                                       lamplighterScript()) +
                                block(kEpilogueBlock, back + lamplighterThanksScript() + roseCageScript(),
                                      roseCageArrival()) +
                                block(kAfterTheEndBlock, back + lamplighterThanksScript())));
}

// The shop supplies the oil and leads on to the store room. The strongbox and the cupboard are
// present in all three blocks, while the doors at the back join in later.
void lanternShop(SampleFolder& folder, const GlyphRasterizer& font) {
    Canvas bg(1024, 768);
    bg.fill(vertical(0, rgb(70, 40, 30), 768, rgb(30, 18, 16)));
    bg.glow(512, 200, 600, rgb(255, 170, 90, 0.25f));
    for (float y : {150.0f, 290.0f}) {
        bg.rect(80, y, 864, 16, vertical(y, rgb(130, 86, 50), y + 16, rgb(70, 44, 26)));
        for (float x = 120; x < 920; x += 110) {
            // Lights every third lantern. On the upper shelf 120 + 150 = 270 divides by 3, so
            // those at x = 120, 450 and 780 burn; on the lower one it is 340 and 670. Changing the
            // spacing from 110 to a multiple of 3 would light a whole shelf or none.
            const bool lit = static_cast<int>(x + y) % 3 == 0;
            if (lit) bg.glow(x + 20, y - 36, 60, rgb(255, 200, 110, 0.6f));
            bg.polygon({{x, y - 60}, {x + 40, y - 60}, {x + 34, y - 8}, {x + 6, y - 8}},
                       lit ? vertical(y - 60, rgb(255, 230, 150), y - 8, rgb(230, 140, 60)) : solid(rgb(60, 60, 70)));
            bg.polygon({{x - 4, y - 60}, {x + 20, y - 80}, {x + 44, y - 60}}, solid(rgb(40, 36, 40)));
            bg.rect(x + 2, y - 8, 36, 8, solid(rgb(40, 36, 40)));
        }
    }
    bg.rect(0, 560, kWidth, 208, vertical(560, rgb(90, 60, 40), 768, rgb(40, 26, 20)));
    bg.rect(200, 440, 620, 130, vertical(440, rgb(120, 76, 44), 570, rgb(60, 36, 22)));
    bg.rect(190, 430, 640, 16, solid(rgb(150, 100, 60)));
    bg.text(font, "Oil  -  Wicks  -  Lanterns", 512, 520, rgb(250, 220, 160), Align::Centre);
    bg.grain(0.05f, 17);
    SceneArt art;
    art.picture("background", bg);
    art.clip("oil_can", kOilCan.x, kOilCan.y, {{"can", oilCanPicture()}});
    art.clip("shop_exit", kShopExit.x, kShopExit.y, {{"arrow", arrowGlow(true)}});
    art.clip("strongbox", kStrongbox.x, kStrongbox.y,
             {{"shut", strongboxPicture()}, {"open", openStrongboxPicture()}});
    art.clip("storeroom_door", kStoreRoomDoor.x, kStoreRoomDoor.y,
             {{"closed", doorPicture()}, {"open", openDoorPicture()}});
    art.clip(kCellarDoor, kCellarDoorPlace.x, kCellarDoorPlace.y,
             {{"shut", cellarDoorPicture(false)}, {"open", cellarDoorPicture(true)}});
    art.clip(kSuitCupboard, kSuitCupboardPlace.x, kSuitCupboardPlace.y,
             {{"shut", suitCupboardPicture(false)}, {"open", suitCupboardPicture(true)}});
    folder.write("data/swf/screens/03_LanternShop.qvf", art.bytes());

    // The way out is shared by all three blocks. The oil can is offered in the first and marked as
    // gone in the other two, so it does not return to the shelf. The store room door is worked by
    // storeRoomDoorScript in the epilogue and by openStoreRoomDoorScript after the end.
    const std::string exit = portal("shop_exit", "south", "TIP_SHOP_EXIT", kFirstLocation);
    // The strongbox opens a close-up of its lock, the cupboard its suit door;
    // the door at the back is locked.
    folder.write("data/xml/screens/03_LanternShop.xml",
                 scriptDocument(block(kFirstBlock,
                                      exit + pickup("oil_can", "TIP_OIL_CAN", "OIL_TAKEN") + strongboxScript() +
                                          suitCupboardScript(),
                                      strongboxArrival() + suitCupboardArrival()) +
                                block(kEpilogueBlock,
                                      exit + gone("oil_can") + strongboxScript() + suitCupboardScript() +
                                          storeRoomDoorScript() + cellarDoorScript(),
                                      strongboxArrival() + suitCupboardArrival() + cellarDoorArrival()) +
                                block(kAfterTheEndBlock,
                                      exit + gone("oil_can") + strongboxScript() + suitCupboardScript() +
                                          openStoreRoomDoorScript(),
                                      strongboxArrival() + suitCupboardArrival())));
}

Canvas bellPicture() {
    Canvas c(70, 70);
    c.polygon({{14, 56}, {22, 18}, {35, 8}, {48, 18}, {56, 56}}, vertical(8, rgb(250, 214, 110), 56, rgb(170, 110, 30)));
    c.rect(8, 54, 54, 6, solid(rgb(150, 96, 30)));
    c.ellipse(35, 64, 6, 6, solid(rgb(120, 80, 30)));
    return c;
}

Canvas keyPicture() {
    Canvas c(70, 40);
    c.ellipse(16, 20, 13, 13, solid(rgb(200, 170, 90)));
    c.ellipse(16, 20, 6, 6, solid(rgb(0, 0, 0, 0)));
    c.rect(28, 16, 36, 8, solid(rgb(200, 170, 90)));
    c.rect(52, 24, 6, 10, solid(rgb(200, 170, 90)));
    c.rect(60, 24, 5, 8, solid(rgb(200, 170, 90)));
    return c;
}

Canvas candlePicture() {
    Canvas c(40, 90);
    c.glow(20, 14, 16, rgb(255, 210, 120, 0.7f));
    c.ellipse(20, 14, 5, 10, radial(20, 16, 10, rgb(255, 255, 220), rgb(255, 170, 40, 0.8f)));
    c.rect(12, 26, 16, 56, vertical(26, rgb(250, 244, 226), 82, rgb(210, 196, 170)));
    c.ellipse(20, 84, 18, 5, solid(rgb(130, 110, 90)));
    return c;
}

Canvas spectaclesPicture() {
    Canvas c(90, 40);
    for (float x : {24.0f, 66.0f}) {
        // The lens on top is 4 pixels smaller all round, which leaves the dark ellipse showing as
        // the rim.
        c.ellipse(x, 20, 18, 15, solid(rgb(60, 50, 40)));
        c.ellipse(x, 20, 14, 11, solid(rgb(190, 220, 240, 0.6f)));
    }
    c.line({40, 18}, {50, 18}, 4, solid(rgb(60, 50, 40)));
    return c;
}

Canvas teapotPicture() {
    Canvas c(100, 80);
    c.ellipse(50, 48, 34, 28, vertical(20, rgb(90, 140, 170), 76, rgb(40, 70, 100)));
    c.polygon({{80, 44}, {98, 26}, {100, 30}, {84, 52}}, solid(rgb(60, 100, 130)));
    c.ellipse(14, 46, 10, 14, solid(rgb(0, 0, 0, 0)));
    c.line({16, 34}, {8, 50}, 5, solid(rgb(60, 100, 130)));
    c.ellipse(50, 20, 14, 6, solid(rgb(70, 110, 140)));
    c.ellipse(50, 14, 4, 4, solid(rgb(200, 180, 120)));
    return c;
}

// A name that matches none of these falls through to the teapot, so a thing added to
// kStoreRoomThings needs a branch here or it will look like one.
Canvas thingPicture(const std::string& name) {
    if (name == "bell") return bellPicture();
    if (name == "old_key") return keyPicture();
    if (name == "candle") return candlePicture();
    if (name == "spectacles") return spectaclesPicture();
    return teapotPicture();
}

// The store room again, for the bonus book's replay: the same art and list at
// the replay's own block; the game returns to the book once all are found.
void storeRoomReplay(SampleFolder& folder, const SceneArt& art) {
    // art is the finished scene from storeRoom, written again under another name. The level starts
    // as the block is entered, with no flag to check, and it has neither an exit nor the story's
    // closing message, so a replay leaves the story's flags alone.
    folder.write(std::string("data/swf/screens/") + kStoreRoomReplay + ".qvf", art.bytes());
    std::string level = "    <HOLevel id=\"lamplighter\" qty=\"" + std::to_string(std::size(kStoreRoomThings)) + "\">";
    for (const HiddenThing& thing : kStoreRoomThings) level += std::string("<HOrequired id=\"") + thing.name + "\"/>";
    level += "</HOLevel>\n";
    folder.write(std::string("data/xml/screens/") + kStoreRoomReplay + ".xml",
                 scriptDocument(block(kStoreRoomReplayBlock, level, "<startHOLevel id=\"lamplighter\"/>")));
}

// The lamplighter's store room, a hidden-object scene: her five things lie
// among the clutter; finding all of them ends the story.
void storeRoom(SampleFolder& folder) {
    // The list kStoreRoomThings drives the pictures, the search list and the clean-up after it, so
    // a change to the list reaches all three.
    Canvas bg(1024, 768);
    bg.fill(vertical(0, rgb(60, 44, 40), 768, rgb(26, 18, 18)));
    bg.glow(600, 120, 500, rgb(255, 180, 100, 0.2f));
    uint32_t seed = 41;
    for (float y : {250.0f, 400.0f, 540.0f}) {
        bg.rect(60, y, 904, 14, vertical(y, rgb(130, 88, 52), y + 14, rgb(70, 44, 26)));
        // Clutter on each shelf: boxes and jars that are not on the list.
        for (float x = 80; x < 940; x += randomIn(seed, 50, 110)) {
            // A box is at most 70 high and the shelves are at least 140 apart, so none reaches the
            // shelf above. Widths up to 70 against steps from 50 let neighbours overlap.
            const float w = randomIn(seed, 30, 70), h = randomIn(seed, 24, 70);
            const Rgba tone = mix(rgb(120, 90, 70), rgb(70, 80, 96), randomIn(seed, 0, 1));
            bg.roundedRect(x, y - h, w, h, 6, vertical(y - h, tone, y, mix(tone, rgb(10, 8, 8), 0.5f)));
        }
    }
    bg.rect(0, 600, 1024, 168, vertical(600, rgb(80, 56, 40), 768, rgb(34, 22, 18)));
    bg.grain(0.06f, 43);
    SceneArt art;
    art.picture("background", bg);
    for (const HiddenThing& thing : kStoreRoomThings) {
        // Each thing gets two clips: the one lying in the room and, under the name with "_full"
        // added, the one that flies. For the bell, 70 x 70, the flying picture is placed at (-35,
        // -35), so the clip's origin falls in its middle.
        const Canvas picture = thingPicture(thing.name);
        art.picture(thing.name, picture, thing.place.x, thing.place.y);
        // The find flies off as the thing's own picture, turning about its
        // centre, the clip's origin, where the find's sparkle rises too.
        const std::string flying = std::string(thing.name) + "_full";
        art.addBitmap(flying + "/picture", picture);
        art.emptyClip(art.content(), flying, thing.place.centreX(), thing.place.centreY())
            .child(flying + "/picture", "picture")
            .place(-static_cast<float>(picture.width()) / 2, -static_cast<float>(picture.height()) / 2);
    }
    art.clip("storeroom_exit", kStoreRoomExit.x, kStoreRoomExit.y, {{"arrow", arrowGlow(true)}});
    folder.write(std::string("data/swf/screens/") + kStoreRoom + ".qvf", art.bytes());

    const std::string exit = portal("storeroom_exit", "south", "TIP_SHOP", "03_LanternShop");
    // The count and the list come from the same array, so they cannot disagree. The sublevel at
    // the end shows the closing message, and closing that message sets kEndOfStory.
    std::string level = "    <HOLevel id=\"lamplighter\" qty=\"" + std::to_string(std::size(kStoreRoomThings)) + "\">";
    for (const HiddenThing& thing : kStoreRoomThings) level += std::string("<HOrequired id=\"") + thing.name + "\"/>";
    level += "<sublevel><showMessage id=\"story_end\"/></sublevel></HOLevel>\n";
    // The end of the story saves and returns to the menu.
    level += "    <message id=\"story_end\" text=\"MSG_STORY_END\"><close><session id=\"" + std::string(kEndOfStory) +
             "\"/></close></message>\n";
    // Once the story has ended the search is not begun again: the next visit
    // completes the story's block, which starts the one after the end, where
    // the room stays as the search left it.
    const std::string arrival = "<setSection id=\"search\"/><setSection id=\"after_the_end\"/>";
    // The two requirements are opposites, so of the two sections run on arrival just one gets
    // through: before the end it starts the search, and afterwards it completes the epilogue
    // block. Neither has a failed branch, so the other one passes without a sound.
    level += "    <section id=\"search\">\n      <requirement type=\"session\" id=\"" + std::string(kEndOfStory) +
             "\" value=\"false\"/>\n      <startHOLevel id=\"lamplighter\"/>\n    </section>\n" +
             "    <section id=\"after_the_end\">\n      <requirement type=\"session\" id=\"" + std::string(kEndOfStory) +
             "\" value=\"true\"/>\n      <startCompleteBlock id=\"told\"/>\n    </section>\n" +
             "    <completeBlock id=\"told\" blockId=\"" + std::string(kEpilogueBlock) + "\"/>\n";
    // Both clips of each thing have to be hidden, or the art would show the things lying there
    // again and the flying copies as well.
    std::string searched = exit;
    for (const HiddenThing& thing : kStoreRoomThings) searched += gone(thing.name) + gone(std::string(thing.name) + "_full");
    folder.write(std::string("data/xml/screens/") + kStoreRoom + ".xml",
                 scriptDocument(block(kEpilogueBlock, exit + level, arrival) + block(kAfterTheEndBlock, searched)));
    // Comes last because the replay writes the same art, which must hold all its clips by now.
    storeRoomReplay(folder, art);
}

}  // namespace

// This list and the work of writeLocations differ: it names kBonusLocation, which is not written
// below, and leaves out the replay of the store room, which is.
std::vector<std::string> sampleLocationIds() {
    return {kFirstLocation, "02_WillowLane", "03_LanternShop", kStoreRoom, kBonusLocation};
}

// Each call writes files of its own, so the order does not matter. The store room has no lettering
// and needs no font.
void writeLocations(SampleFolder& folder, const GlyphRasterizer& signFont) {
    villageSquare(folder, signFont);
    willowLane(folder, signFont);
    lanternShop(folder, signFont);
    storeRoom(folder);
}

}  // namespace QV::sample
