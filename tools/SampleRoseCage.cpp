/*
 * Produces what the rose cage puzzle needs: its art and sounds, its script, its replay blocks and
 * its strings. writeRoseCage paints the pictures into one art file, adds the item pictures and
 * encodes the sounds, all into the given folder. The script functions return XML text instead, and
 * the two scene pictures come back as canvases, so the caller has to place those itself. The parts
 * are tied together by shared values: the cage grid's corner positions the board, clues, straps
 * and chains, the frame constants time the padlock clip, and the order of kRoseLooks decides which
 * rose goes where.
 */
#include "tools/SampleRoseCage.h"

#include <cmath>
#include <numbers>

#include "tests/support/OggVorbisWriter.h"
#include "tools/Canvas.h"
#include "tools/GlyphRasterizer.h"
#include "tools/SampleDiceTable.h"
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

// The padlocks' clip: each board's solve fades one padlock between the
// game's labels, then the chains fall; the last frame is "finish".
constexpr int32_t kLockFrames[] = {1, 20, 40};
// The third padlock fades on frames 40 to 58, so it is gone before the chains start to fall at 60.
constexpr int32_t kChainsFrame = 60;
// Frames count from 0, so a clip ending here is 91 frames long.
constexpr int32_t kFinishFrame = 90;

// Where the game puts the clue displays, relative to a cell's place: the
// offset inside the two symbols that lands them beside the board.
constexpr float kClueSize = 30;
// A clue is 30 wide, so starting 35 left of the grid leaves a gap of 5 pixels before the first
// cell.
constexpr float kClueOffsetX = kCageGridLeft - 35;
constexpr float kClueOffsetY = kCageGridTop + 12;

// The roses by item: the part of the art that shows one placed, and its glass.
struct RoseLook {
    const char* item;
    const char* shown;
    Rgba light;
    Rgba dark;
};
// The index is also the place: red takes the upper left socket, green the upper right, blue the
// lower left and yellow the lower right. The basket shows them in this order from left to right,
// and roseCagePicture repeats the order in colours of its own.
const RoseLook kRoseLooks[] = {{"RedRose", "redRose", rgb(250, 110, 120), rgb(150, 20, 40)},
                               {"GreenRose", "greenRose", rgb(140, 230, 140), rgb(30, 110, 50)},
                               {"BlueRose", "blueRose", rgb(140, 170, 250), rgb(30, 50, 150)},
                               {"YellowRose", "yellowRose", rgb(255, 236, 120), rgb(170, 120, 20)}};

// Both arguments are heights on the canvas, not within the shape, so callers pass roughly the top
// and bottom of what they paint to get the full run from light to dark.
Paint iron(float top, float bottom) { return vertical(top, rgb(120, 124, 136), bottom, rgb(46, 48, 58)); }

// A glass rose at a scale, 1 painting it on 80 x 80 pixels.
Canvas rosePicture(const RoseLook& look, float scale) {
    // Every coordinate and radius goes through k, so the rose keeps its proportions at another
    // scale: 0.8 gives a 64 x 64 picture.
    const auto k = [scale](float v) { return v * scale; };
    Canvas c(static_cast<int>(k(80)), static_cast<int>(k(80)));
    c.glow(k(40), k(30), k(34), rgb(255, 255, 240, 0.25f));
    c.line({k(40), k(40)}, {k(38), k(76)}, k(4), solid(rgb(50, 110, 50)));
    c.ellipse(k(28), k(58), k(9), k(5), solid(rgb(60, 130, 60)));
    for (int i = 0; i < 5; ++i) {
        // Sine for x and minus cosine for y start the ring at the top: petal 0 is centred on (40,
        // 18), and the others follow at fifths of a turn. They share one gradient centre, so the
        // shading runs across the whole bloom, not petal by petal.
        const float a = static_cast<float>(i) * 2 * std::numbers::pi_v<float> / 5;
        c.ellipse(k(40 + 12 * std::sin(a)), k(30 - 12 * std::cos(a)), k(12), k(12), radial(k(40), k(26), k(26), look.light, look.dark));
    }
    c.ellipse(k(40), k(30), k(9), k(9), radial(k(38), k(28), k(12), look.light, look.dark));
    c.ellipse(k(36), k(25), k(3), k(2), solid(rgb(255, 255, 255, 0.7f)));
    return c;
}

// Kinds 0 and 1 are the empty and filled cell and any other value is the highlight; roseCageArt
// stores 0, 1 and 2 as the up, down and over pictures.
Canvas cellPicture(int kind) {
    const int size = static_cast<int>(kCageCellSize);
    const float s = kCageCellSize;
    Canvas c(size, size);
    if (kind == 0) {
        // The empty cell: dark iron with a rim.
        c.roundedRect(1, 1, s - 2, s - 2, 6, iron(0, s));
        c.roundedRect(5, 5, s - 10, s - 10, 4, vertical(5, rgb(40, 36, 44), s - 5, rgb(22, 20, 26)));
    } else if (kind == 1) {
        // Filled: a rose-red enamel.
        c.roundedRect(5, 5, s - 10, s - 10, 4, radial(s / 2 - 4, s / 2 - 6, s / 2, rgb(250, 120, 120), rgb(150, 30, 40)));
        c.ellipse(s / 2 - 8, s / 2 - 9, 6, 4, solid(rgb(255, 255, 255, 0.5f)));
    } else {
        // The highlight under the pointer.
        c.roundedRect(1, 1, s - 2, s - 2, 6, solid(rgb(255, 220, 140, 0.35f)));
    }
    return c;
}

Canvas cluePicture(const GlyphRasterizer& font, int value) {
    const int size = static_cast<int>(kClueSize);
    Canvas c(size, size);
    c.roundedRect(0, 0, kClueSize, kClueSize, 6, solid(rgb(24, 18, 16, 0.85f)));
    // The drop below the middle is a share of the font's ascender, so it follows the font size
    // where a fixed number of pixels would not.
    c.text(font, std::to_string(value), kClueSize / 2, kClueSize / 2 + static_cast<float>(font.ascender()) * 0.36f,
           rgb(255, 236, 200), Align::Centre);
    return c;
}

// The wall behind: a garden at night, a dark plate for the board and its clues.
Canvas backgroundPicture() {
    Canvas c(1024, 768);
    c.fill(vertical(0, rgb(24, 30, 48), 768, rgb(10, 12, 20)));
    c.glow(512, 340, 520, rgb(255, 200, 140, 0.12f));
    // The outer plate is 530 x 504 and the inner one 506 x 480, set in by 12 on each side, which
    // leaves the iron showing as a 12-pixel rim.
    c.roundedRect(kCageGridLeft - 130, kCageGridTop - 130, 6 * 60 + 170, 6 * 59 + 150, 18, iron(kCageGridTop - 130, kCageGridTop + 370));
    c.roundedRect(kCageGridLeft - 118, kCageGridTop - 118, 6 * 60 + 146, 6 * 59 + 126, 12, solid(rgb(18, 16, 22)));
    c.grain(0.05f, 150);
    return c;
}

// The cage's bars round the plate, in front of everything; the middle is clear.
Canvas foregroundPicture() {
    Canvas c(1024, 768);
    // Two bars a side, mirrored about the middle of the picture: 150 + 874 and 190 + 834 both make
    // its width, 1024.
    for (float x : {150.0f, 190.0f, 834.0f, 874.0f}) c.rect(x - 5, 40, 10, 560, iron(40, 600));
    c.rect(130, 40, 764, 14, iron(40, 54));
    c.rect(130, 586, 764, 14, iron(586, 600));
    return c;
}

// The straps over the board until the roses are in, with the roses' sockets.
Canvas panelPicture() {
    Canvas c(560, 500);
    // Seven straps, 80 apart with gaps of 24. The last starts at 490, so the canvas edge cuts it
    // off after 10 pixels.
    for (float y = 10; y < 500; y += 80) c.roundedRect(0, y, 560, 56, 10, vertical(y, rgb(130, 84, 50), y + 56, rgb(70, 40, 24)));
    c.roundedRect(190, 150, 180, 180, 20, iron(150, 330));
    // The remainder gives the column and the whole-number division the row, so socket 2 is at
    // (230, 290). roseCageArt repeats these sums to seat the roses, and the two must change
    // together.
    for (int i = 0; i < 4; ++i) c.ellipse(230 + 100 * static_cast<float>(i % 2), 190 + 100 * static_cast<float>(i / 2), 26, 26, solid(rgb(16, 14, 18)));
    c.grain(0.05f, 151);
    return c;
}

Canvas padlockPicture() {
    Canvas c(60, 72);
    c.ellipse(30, 24, 18, 20, iron(4, 44));
    c.ellipse(30, 24, 11, 13, solid(rgb(0, 0, 0, 0)));
    c.rect(18, 24, 24, 12, solid(rgb(0, 0, 0, 0)));
    // Painted after the shackle, whose ring reaches down to 44, so that the body, starting at 30,
    // covers its lower part.
    c.roundedRect(6, 30, 48, 40, 6, vertical(30, rgb(240, 204, 110), 70, rgb(150, 100, 36)));
    c.ellipse(30, 48, 5, 5, solid(rgb(40, 30, 20)));
    c.rect(28, 50, 4, 10, solid(rgb(40, 30, 20)));
    return c;
}

Canvas chainsPicture() {
    Canvas c(560, 40);
    // Links are 28 wide and 28 apart, so they just touch, and 20 of them fill the 560 pixels
    // exactly.
    for (float x = 0; x < 560; x += 28) {
        c.ellipse(x + 14, 20, 14, 9, iron(10, 30));
        c.ellipse(x + 14, 20, 8, 4, solid(rgb(0, 0, 0, 0)));
    }
    return c;
}

// Parts are added from back to front: wall, cell and clue symbols, padlocks and chains, straps,
// roses, then the bars. The file's bytes are taken after the last of them.
void roseCageArt(SampleFolder& folder, const std::string& fontFolder) {
    const GlyphRasterizer clueFont(fontFolder + "/DejaVuSans-Bold.ttf", 20);
    SceneArt art;
    test::QvfWriter& writer = art.writer();
    test::QvfSprite& content = art.content();
    art.picture("background", backgroundPicture());

    // The game makes the cells and the clues from these two symbols; the
    // pictures inside sit where the first cell and its clue belong.
    art.addBitmap("content/button/up", cellPicture(0));
    art.addBitmap("content/button/down", cellPicture(1));
    art.addBitmap("content/button/over", cellPicture(2));
    test::QvfSprite& button = writer.sprite("content/button");
    // Four named states share three bitmaps: "hold" has none of its own and borrows the one for
    // "down".
    for (const char* state : {"up", "down", "hold", "over"})
        button.child(std::string("content/button/") + (std::string(state) == "hold" ? "down" : state), state)
            .place(kCageGridLeft, kCageGridTop);
    test::QvfSprite& numbers = writer.sprite("content/numbers");
    const char* const words[] = {"one", "two", "three", "four", "five", "six"};
    // The children are named by word, the pictures show the digit: v = 3 stores a "3" under
    // "three".
    for (int v = 1; v <= 6; ++v) {
        art.addBitmap(std::string("content/numbers/") + words[v - 1], cluePicture(clueFont, v));
        numbers.child(std::string("content/numbers/") + words[v - 1], words[v - 1]).place(kClueOffsetX, kClueOffsetY);
    }
    content.child("content/button", "button");
    content.child("content/numbers", "numbers");

    // The padlocks, one a board, and the chains across the board.
    art.addBitmap("Anim_Skulls/padlock", padlockPicture());
    art.addBitmap("Anim_Skulls/chains", chainsPicture());
    test::QvfSprite& skulls = writer.sprite("Anim_Skulls", kFinishFrame + 1);
    // A padlock stands still up to its label's frame, then rises 40 pixels while fading out over
    // 19 frames. The second rests on frames 0 to 19, fades on 20 to 38 and is gone by 39, one
    // frame before the next label. Moving the labels closer together than 20 frames would make the
    // fades overlap.
    for (int i = 0; i < 3; ++i) {
        const float x = 760, y = kCageGridTop + 20 + 120 * static_cast<float>(i);
        skulls.child("Anim_Skulls/padlock", "padlock" + std::to_string(i + 1))
            .over(0, kLockFrames[i] + 19)
            .frameKey(0, kLockFrames[i], at(x, y))
            .tween(kLockFrames[i], 19, at(x, y), at(x, y - 40), 1.0f, 0.0f);
    }
    // The chains start at the straps' left edge and are as wide as the straps, 560 pixels. They
    // drop 300 pixels over frames 60 to 89.
    for (int i = 0; i < 2; ++i) {
        const float y = kCageGridTop + 110 + 160 * static_cast<float>(i);
        // Still there, faded out, on the last frame: an empty clip would send
        // the puzzle no enter-frame event at "finish".
        skulls.child("Anim_Skulls/chains", "chains" + std::to_string(i + 1))
            .over(0, kFinishFrame + 1)
            .frameKey(0, kChainsFrame, at(kCageGridLeft - 100, y))
            .tween(kChainsFrame, kFinishFrame - kChainsFrame, at(kCageGridLeft - 100, y), at(kCageGridLeft - 100, y + 300), 1.0f, 0.0f)
            .frameKey(kFinishFrame, 1, at(kCageGridLeft - 100, y + 300), 0);
    }
    // The labels use the same constants as the keys above, so changing a frame number moves a
    // label and its animation together.
    skulls.label(0, "rest").label(kLockFrames[0], "gameOne").label(kLockFrames[1], "gameTwo");
    skulls.label(kLockFrames[2], "gameThree").label(kChainsFrame, "activate").label(kFinishFrame, "finish");
    skulls.stop(kFinishFrame);
    content.child("Anim_Skulls", "Anim_Skulls");

    // The straps, lowered away once the four roses are in; the roses sit in
    // the sockets, the game moves them with the straps.
    const float panelX = kCageGridLeft - 100, panelY = kCageGridTop - 110;
    art.addBitmap("Anim_Panel/straps", panelPicture());
    writer.sprite("Anim_Panel").child("Anim_Panel/straps", "straps");
    content.child("Anim_Panel", "Anim_Panel").place(panelX, panelY);
    for (int i = 0; i < 4; ++i) {
        const RoseLook& look = kRoseLooks[i];
        // At scale 0.8 a rose is 64 pixels across, so taking off 32 centres it on its socket.
        // Yellow, index 3, has its socket at (330, 290) and its corner at (298, 258) from the
        // panel's corner.
        art.picture(look.shown, rosePicture(look, 0.8f), panelX + 230 + 100 * static_cast<float>(i % 2) - 32,
                    panelY + 190 + 100 * static_cast<float>(i / 2) - 32);
    }
    art.picture("foreground", foregroundPicture());
    folder.write(kRoseCageArt, art.bytes());

    // The painter itself is handed over, so a rose is drawn afresh at a requested scale instead of
    // being resized.
    for (const RoseLook& look : kRoseLooks)
        writeItemPictures(folder, look.item, [&look](float scale) { return rosePicture(look, scale); });
}

// The sounds are formulas of the time t: a tone or noise times a falling exponential. The decay is
// matched to the length; for the cell press, exp(-50 * 0.1) is about 0.007, so it has nearly died
// away when the clip ends.
void roseCageSounds(SampleFolder& folder) {
    const auto write = [&folder](const std::string& name, const test::PcmSpec& spec) {
        folder.write("data/audio/SFX/LX/" + name + ".ogg", test::encodeOggVorbis(spec));
    };
    // A strap cut, a cell pressed, a board done, a padlock springing, chains falling.
    write("sfx_strap_cut", soundEffect(0.3, [](double t) {
              return static_cast<float>(0.4 * std::exp(-14 * t) * effectNoise(t));
          }));
    write("sfx_button_click", soundEffect(0.1, [](double t) {
              return static_cast<float>(0.4 * std::exp(-50 * t) * std::sin(kTau * 1100 * t));
          }));
    write("sfx_small_win", soundEffect(0.6, [](double t) {
              // The change of pitch comes where both tones have finished whole waves, 660 * 0.2 =
              // 132 and 880 * 0.2 = 176, so the curve passes through zero there and does not jump.
              const double f = t < 0.2 ? 660 : 880;
              return static_cast<float>(0.25 * std::exp(-4 * t) * std::sin(kTau * f * t));
          }));
    // The noise dies four times as fast as the tone, giving a short snap and then a ring.
    write("53_PUZ_skullunlock", soundEffect(0.5, [](double t) {
              return static_cast<float>(0.35 * std::exp(-10 * t) * std::sin(kTau * 420 * t) +
                                        0.2 * std::exp(-40 * t) * effectNoise(t));
          }));
    // Cutting off the negative half of an 18-per-second sine chops the noise into separate bursts
    // with silence between them, like links rattling.
    write("53_PUZ_chains", soundEffect(1.0, [](double t) {
              return static_cast<float>(0.3 * std::exp(-3 * t) * effectNoise(t) *
                                        std::max(0.0, std::sin(kTau * 18 * t)));
          }));
}

}  // namespace

// Measured from kRoseCagePlace, so the picture matches the size of its place in the scene. The
// flag picks between the strapped, locked cage and the glowing one with the roses inside.
Canvas roseCagePicture(bool open) {
    const float w = kRoseCagePlace.width, h = kRoseCagePlace.height;
    Canvas c(static_cast<int>(w), static_cast<int>(h));
    c.ellipse(w / 2, h - 6, w / 2 - 4, 6, solid(rgb(0, 0, 0, 0.35f)));
    c.ellipse(w / 2, 20, w / 2 - 10, 16, iron(4, 36));
    c.rect(10, h - 24, w - 20, 14, iron(h - 24, h - 10));
    if (open) c.glow(w / 2, h / 2, w / 2, rgb(255, 200, 210, 0.35f));
    for (int i = 0; i < 6; ++i) {
        // Six bars spread evenly from 16 to w - 16; when open, the outer two, 0 and 5, are still
        // drawn.
        const float x = 16 + (w - 32) * static_cast<float>(i) / 5;
        // An open cage's front bars stand raised.
        if (open && i > 0 && i < 5) continue;
        c.line({x, 24}, {x, h - 20}, 5, iron(24, h - 20));
    }
    if (!open) {
        c.rect(10, h / 2 - 8, w - 20, 16, vertical(h / 2 - 8, rgb(130, 84, 50), h / 2 + 8, rgb(70, 40, 24)));
        c.ellipse(w / 2, h / 2 + 22, 12, 12, vertical(h / 2 + 10, rgb(240, 204, 110), h / 2 + 34, rgb(150, 100, 36)));
    } else {
        for (int i = 0; i < 4; ++i)
            c.ellipse(w / 2 - 24 + 16 * static_cast<float>(i), h - 40, 8, 8,
                      solid(i == 0 ? rgb(200, 40, 50) : i == 1 ? rgb(60, 150, 70) : i == 2 ? rgb(60, 90, 190) : rgb(220, 190, 50)));
    }
    return c;
}

Canvas roseBasketPicture() {
    const float w = kRoseBasketPlace.width, h = kRoseBasketPlace.height;
    Canvas c(static_cast<int>(w), static_cast<int>(h));
    c.ellipse(w / 2, h - 4, w / 2 - 4, 5, solid(rgb(0, 0, 0, 0.35f)));
    for (int i = 0; i < 4; ++i) {
        const RoseLook& look = kRoseLooks[i];
        // The roses come before the basket: they reach down to 28 and its rim starts at 24, so it
        // hides their lowest 4 pixels.
        c.ellipse(20 + 16 * static_cast<float>(i), 18, 10, 10, radial(18 + 16 * static_cast<float>(i), 14, 12, look.light, look.dark));
    }
    c.polygon({{6, 24}, {w - 6, 24}, {w - 16, h - 6}, {16, h - 6}}, vertical(24, rgb(170, 120, 70), h - 6, rgb(100, 64, 36)));
    for (float y = 30; y < h - 8; y += 7) c.line({10, y}, {w - 10, y}, 1.5f, solid(rgb(80, 50, 28, 0.7f)));
    return c;
}

// The action that opens the cage is used twice: in the prize, right after the win, and in the
// section rose_cage_shown, which is tied to the same session mark the prize sets.
std::string roseCageScript() {
    const std::string opened = "<setState object=\"" + std::string(kRoseCage) + "\" id=\"open\"/>";
    std::string out = "    <object name=\"" + std::string(kRoseCage) + "\">\n" +
                      clickState("shut", "shut", "spyglass", "TIP_ROSE_CAGE", "<startGame id=\"rose_cage_puzzle\"/>") +
                      clickState("open", "open", "", "TIP_ROSE_CAGE_OPEN", "") + "    </object>\n" +
                      "    <minigame id=\"rose_cage_puzzle\" src=\"ALTER_CAGE\"><prize><session id=\"" + kRoseCageOpened +
                      "\"/>" + opened + "<startAudio id=\"pickup\"/>" + goldChipsGift() + "</prize></minigame>\n" +
                      sectionOnceSet("rose_cage_shown", kRoseCageOpened, opened);
    // The cage runs a section of the lane for each rose put in, and one once all are.
    for (int section : {320, 285, 311, 339, 329})
        out += "    <section id=\"" + std::to_string(section) + "\"><startAudio id=\"pickup\"/></section>\n";
    return out;
}

// Names a section that roseCageScript defines, so this text needs that script beside it.
std::string roseCageArrival() { return "<setSection id=\"rose_cage_shown\"/>"; }

std::string roseBasketScript() {
    // One click plays the sound, hides the basket through its "taken" state, marks the roses as
    // taken and hands them over. The items are marked silent, as the pickup sound is already asked
    // for once at the start.
    std::string gift = "<startAudio id=\"pickup\"/><setState object=\"" + std::string(kRoseBasket) +
                       "\" id=\"taken\"/><session id=\"" + kRosesTaken + "\"/>";
    for (const char* rose : kRoses) gift += "<item id=\"" + std::string(rose) + "\" silent=\"true\"/>";
    return "    <object name=\"" + std::string(kRoseBasket) + "\">\n" +
           clickState("lying", "basket", "hand", "TIP_ROSE_BASKET", gift) +
           "      <state id=\"taken\">\n        <property name=\"visible\" value=\"false\"/>\n      </state>\n"
           "    </object>\n";
}

// The replays use the numbered sources ALTER_CAGE_1 to ALTER_CAGE_4, while the cage in the scene
// starts plain ALTER_CAGE.
std::string roseCageReplayBlocks() { return replayBlocks(kRoseCageReplayBlocks, "rose_replay", "ALTER_CAGE", true); }

// The label's trailing space matters, since the number is joined straight on: "The rose cage,
// boards 1".
std::string roseCageReplayStoryBlocks() { return replayStoryBlocks(kRoseCageReplayBlocks, "The rose cage, boards "); }

// The font folder must hold DejaVuSans-Bold.ttf, which draws the clue digits.
void writeRoseCage(SampleFolder& folder, const std::string& fontFolder) {
    roseCageArt(folder, fontFolder);
    roseCageSounds(folder);
}

// The table is built on the first call and lives until the program ends, so callers may keep the
// reference. Each rose appears twice, with and without the ITEM_ prefix, and both texts should be
// changed together.
const std::vector<std::pair<const char*, const char*>>& roseCageStrings() {
    static const std::vector<std::pair<const char*, const char*>> entries = {
        {"TIP_ROSE_CAGE", "The lamplighter's rose cage"},
        {"TIP_ROSE_CAGE_OPEN", "The rose cage stands open"},
        {"TIP_ROSE_BASKET", "A basket of glass roses"},
        {"ITEM_RedRose", "Red glass rose"},
        {"RedRose", "Red glass rose"},
        {"ITEM_GreenRose", "Green glass rose"},
        {"GreenRose", "Green glass rose"},
        {"ITEM_BlueRose", "Blue glass rose"},
        {"BlueRose", "Blue glass rose"},
        {"ITEM_YellowRose", "Yellow glass rose"},
        {"YellowRose", "Yellow glass rose"},
        {"ROSES_NEEDED", "Four glass roses belong in the straps."},
        {"PUZZLE_ALTER_CAGE_INSTRUCTIONS", "Fill the cells as the numbers say."},
    };
    return entries;
}

}  // namespace QV::sample
