/*
 * Builds the dice table for the sample game: its art, item icons, sounds, scripts and texts.
 * writeDiceTable makes the files, first the art with the icons and then the sounds, while the
 * functions that return strings give script fragments to be pasted into larger scripts. The
 * drawing helpers return canvases that diceTableArt places by name in one scene. Squares,
 * highlights and black chips take their positions from diceSquare, so they stay aligned. The
 * scripts and the text table share their keys, which must match.
 */
#include "tools/SampleDiceTable.h"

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

// The dice rolls: the dice tumble over the cloth and lie still on the frame
// where the puzzle stops them.
constexpr int32_t kRollFrames = 30;
// Frames 28 and 29 of the 30, counted from 0, show the dice at rest.
constexpr int32_t kRestFrame = 28;

// Where the black chips stand, (row, column), on the story's board and on
// the replay boards 1 to 4: the art draws them where the puzzle counts them.
constexpr int kBlackSquares[5][4][2] = {{{8, 1}, {1, 4}, {2, 2}, {6, 8}},
                                        {{7, 1}, {5, 2}, {3, 3}, {1, 4}},
                                        {{8, 2}, {5, 3}, {3, 4}, {1, 5}},
                                        {{6, 2}, {2, 4}, {7, 5}, {3, 7}},
                                        {{4, 1}, {8, 2}, {3, 4}, {2, 6}}};

Pt centreOf(const Place& place) { return {place.x + place.width / 2, place.y + place.height / 2}; }

// Draws a shaded disc, eight dots at steps of 45 degrees and a smaller disc in the middle. At size
// 48 the radius is 24 and the disc reaches 22; the dots sit 17 from the centre with radius 3, so
// they end at 20, inside the edge.
Canvas chipPicture(Rgba light, Rgba dark, float size) {
    Canvas c(static_cast<int>(size), static_cast<int>(size));
    const float r = size / 2;
    c.ellipse(r, r, r - 2, r - 2, radial(r - 6, r - 8, r, light, dark));
    for (int i = 0; i < 8; ++i) {
        const float a = static_cast<float>(i) * std::numbers::pi_v<float> / 4;
        c.ellipse(r + (r - 7) * std::cos(a), r + (r - 7) * std::sin(a), 3, 3, solid(mix(light, dark, 0.5f)));
    }
    c.ellipse(r, r, r * 0.45f, r * 0.45f, solid(mix(light, dark, 0.25f)));
    return c;
}

// Paints a picture onto another at (x, y).
void stamp(Canvas& onto, const Canvas& picture, int x, int y) {
    const std::vector<uint32_t> pixels = picture.argb();
    for (int row = 0; row < picture.height(); ++row)
        for (int column = 0; column < picture.width(); ++column) {
            const uint32_t p = pixels[static_cast<size_t>(row * picture.width() + column)];
            // The top byte is the alpha and goes in as the blend strength, apart from the colour,
            // so that it counts once: 0x80ff0000 is red at 128 / 255, about half.
            onto.blend(x + column, y + row,
                       rgb(static_cast<int>((p >> 16) & 255), static_cast<int>((p >> 8) & 255), static_cast<int>(p & 255)),
                       static_cast<float>(p >> 24) / 255.0f);
        }
}

// The chip is 64 units wide with a margin of 8 on each side, which fills the 80 units of the icon;
// at scale 0.5 that is 32 pixels and 4 on a canvas of 40.
Canvas goldChipIcon(float scale) {
    Canvas c(static_cast<int>(80 * scale), static_cast<int>(80 * scale));
    stamp(c, chipPicture(rgb(255, 230, 130), rgb(170, 120, 30), 64 * scale), static_cast<int>(8 * scale),
          static_cast<int>(8 * scale));
    return c;
}

// Only 5 has a pattern of its own; any other value of pips draws three on the diagonal. The pips
// lie on quarters of the size: at 40 the three are at (10, 10), (20, 20) and (30, 30).
Canvas diePicture(float size, int pips) {
    Canvas c(static_cast<int>(size), static_cast<int>(size));
    c.roundedRect(1, 1, size - 2, size - 2, size * 0.18f, vertical(0, rgb(250, 246, 236), size, rgb(200, 190, 170)));
    const float q = size / 4;
    const std::vector<Pt> spots = pips == 5 ? std::vector<Pt>{{q, q}, {3 * q, q}, {2 * q, 2 * q}, {q, 3 * q}, {3 * q, 3 * q}}
                                            : std::vector<Pt>{{q, q}, {3 * q, 3 * q}, {2 * q, 2 * q}};
    for (const Pt& p : spots) c.ellipse(p.x, p.y, size * 0.08f, size * 0.08f, solid(rgb(150, 20, 30)));
    return c;
}

Canvas loadedDiceIcon(float scale) {
    Canvas c(static_cast<int>(80 * scale), static_cast<int>(80 * scale));
    c.glow(40 * scale, 40 * scale, 40 * scale, rgb(255, 220, 160, 0.3f));
    // The first die shows 3 at (8, 14), the second 5 at (38, 34). Each is 36 wide, so the second
    // overlaps the corner of the first and still ends at (74, 70), inside the 80 units.
    for (int i = 0; i < 2; ++i)
        stamp(c, diePicture(36 * scale, i ? 5 : 3), static_cast<int>((8 + 30 * i) * scale), static_cast<int>((14 + 20 * i) * scale));
    return c;
}

// The table, full screen: green cloth in a wooden rim, the board of squares,
// the tray of white chips on the right.
Canvas clothPicture() {
    Canvas c(1024, 768);
    c.fill(vertical(0, rgb(50, 30, 24), 768, rgb(20, 12, 10)));
    c.roundedRect(30, 40, 964, 540, 40, vertical(40, rgb(130, 84, 50), 580, rgb(70, 42, 26)));
    c.roundedRect(50, 60, 924, 500, 30, radial(512, 300, 520, rgb(40, 120, 70), rgb(14, 56, 34)));
    for (int row = 1; row <= 8; ++row)
        for (int column = 1; column <= 8; ++column) {
            // An odd sum of row and column gives a dark square, an even one a light square, so (1,
            // 1) is light and (1, 2) dark. The place must come from diceSquare, or the chips and
            // highlights would no longer fit the painted board.
            const Place p = diceSquare(row, column);
            c.rect(p.x, p.y, p.width, p.height, solid((row + column) % 2 ? rgb(20, 70, 44) : rgb(200, 190, 150)));
        }
    c.roundedRect(820, 100, 108, 380, 20, solid(rgb(10, 40, 24, 0.7f)));
    c.grain(0.04f, 160);
    return c;
}

Canvas squareHighlight() {
    Canvas c(static_cast<int>(kDiceSquareSize), static_cast<int>(kDiceSquareSize));
    c.rect(0, 0, kDiceSquareSize, kDiceSquareSize, solid(rgb(255, 230, 120, 0.45f)));
    return c;
}

Canvas keyPicture() {
    Canvas c(80, 40);
    c.ellipse(16, 20, 13, 13, vertical(7, rgb(240, 204, 110), 33, rgb(150, 100, 36)));
    c.ellipse(16, 20, 6, 6, solid(rgb(0, 0, 0, 0)));
    c.rect(28, 16, 44, 8, vertical(16, rgb(240, 204, 110), 24, rgb(150, 100, 36)));
    c.rect(60, 24, 6, 10, solid(rgb(150, 100, 36)));
    return c;
}

// A clip whose picture is centred on the clip's own point, as the puzzle
// places chips and reads squares by their centres.
void centredSymbol(SceneArt& art, const std::string& symbol, const Canvas& picture) {
    // A 48 pixel chip is shifted by -24 both ways, so a clip placed at a square's centre shows the
    // chip centred there.
    art.addBitmap(symbol + "/face", picture);
    art.writer().sprite(symbol).child(symbol + "/face", "face").place(-static_cast<float>(picture.width()) / 2,
                                                                      -static_cast<float>(picture.height()) / 2);
}

// Adds one roll as a clip of its own. Each die moves from fromX to its resting place while
// dropping 120 pixels; the second lies 60 lower and comes to rest 30 further right. For
// Anim_DiceRoll_1, die_a goes from (120, 130) to (560, 250) and die_b from (120, 190) to (590,
// 310).
void diceRoll(SceneArt& art, const std::string& name, float fromX, float toX) {
    art.addBitmap(name + "/die_a", diePicture(40, 3));
    art.addBitmap(name + "/die_b", diePicture(40, 5));
    test::QvfSprite& roll = art.writer().sprite(name, kRollFrames);
    for (int i = 0; i < 2; ++i) {
        const float y = 250 + 60 * static_cast<float>(i);
        roll.child(name + (i ? "/die_b" : "/die_a"), i ? "die_b" : "die_a")
            .over(0, kRollFrames)
            .tween(0, kRestFrame, at(fromX, y - 120), at(toX + 30 * static_cast<float>(i), y))
            .frameKey(kRestFrame, kRollFrames - kRestFrame, at(toX + 30 * static_cast<float>(i), y));
    }
    roll.stop(kRollFrames - 1);
    art.content().child(name, name);
}

void diceTableArt(SampleFolder& folder) {
    SceneArt art;
    test::QvfSprite& content = art.content();
    art.picture("background", clothPicture());
    art.picture("key", keyPicture(), 110, 470);
    centredSymbol(art, "squares/box", squareHighlight());
    test::QvfSprite& squares = art.emptyClip(content, "squares", 0, 0);
    for (int row = 1; row <= 8; ++row)
        for (int column = 1; column <= 8; ++column) {
            // The clip names carry row and column, both counted from 1: box_3_5 is row 3, column
            // 5.
            const Pt centre = centreOf(diceSquare(row, column));
            squares.child("squares/box", "box_" + std::to_string(row) + "_" + std::to_string(column)).place(centre.x, centre.y);
        }
    Canvas stack(120, 80);
    // The five chips lie at y 60, 52, 44, 36 and 28, drawn from the bottom up so that each covers
    // part of the one below. The highest reaches y 14; a seventh chip would reach above the
    // canvas.
    for (int i = 0; i < kGoldChips; ++i) stack.ellipse(60, 60 - 8 * static_cast<float>(i), 40, 14, vertical(40, rgb(255, 230, 130), 76, rgb(170, 120, 30)));
    art.picture("chips", stack, 90, 250);
    centredSymbol(art, "chip/white", chipPicture(rgb(255, 255, 250), rgb(170, 170, 180), 48));
    centredSymbol(art, "chip/black", chipPicture(rgb(90, 90, 100), rgb(14, 14, 20), 48));
    const auto placeBlack = [](test::QvfSprite& parent, int board) {
        for (int n = 1; n <= 4; ++n) {
            // Names count from 1 and the table from 0, so black_1 on board 0 takes the first
            // entry, row 8, column 1.
            const Pt centre = centreOf(diceSquare(kBlackSquares[board][n - 1][0], kBlackSquares[board][n - 1][1]));
            parent.child("chip/black", "black_" + std::to_string(n)).place(centre.x, centre.y);
        }
    };
    // Board 0 goes straight onto the scene, while boards 1 to 4 each get a clip under
    // chip_versions, with the chip names black_1 to black_4 used again in each.
    placeBlack(content, 0);
    test::QvfSprite& versions = art.emptyClip(content, "chip_versions", 0, 0);
    for (int v = 1; v <= 4; ++v) {
        test::QvfSprite& version = art.writer().sprite("chip_versions/version_" + std::to_string(v));
        placeBlack(version, v);
        versions.child("chip_versions/version_" + std::to_string(v), "version_" + std::to_string(v));
    }
    for (int n = 1; n <= 4; ++n) {
        const Pt centre = centreOf(diceWhiteChip(n));
        content.child("chip/white", "white_" + std::to_string(n)).place(centre.x, centre.y);
    }
    diceRoll(art, "Anim_DiceRoll_1", 120, 560);
    diceRoll(art, "Anim_DiceRoll_2", 160, 620);
    folder.write(kDiceTableArt, art.bytes());
    writeItemPictures(folder, kGoldChip, goldChipIcon);
    writeItemPictures(folder, kLoadedDice, loadedDiceIcon);
}

void diceTableSounds(SampleFolder& folder) {
    const auto write = [&folder](const std::string& name, const test::PcmSpec& spec) {
        folder.write("data/audio/SFX/CH1/" + name + ".ogg", test::encodeOggVorbis(spec));
    };
    // Coins poured, a chip lifted and set down, dice rattling.
    write("sfx_coinsdropped", soundEffect(0.6, [](double t) {
              // The positive halves of a 20 Hz sine cut the 2400 Hz tone into 12 bursts of 25 ms
              // in 0.6 seconds, while exp(-5t) fades them from 0.3 to about 0.015.
              return static_cast<float>(0.3 * std::exp(-5 * t) * std::sin(kTau * 2400 * t) *
                                        std::max(0.0, std::sin(kTau * 20 * t)));
          }));
    write("sfx_chippickup", soundEffect(0.12, [](double t) {
              return static_cast<float>(0.3 * std::exp(-40 * t) * std::sin(kTau * 1800 * t));
          }));
    write("sfx_chipplace", soundEffect(0.15, [](double t) {
              return static_cast<float>(0.4 * std::exp(-35 * t) * std::sin(kTau * 1300 * t));
          }));
    write("sfx_dice", soundEffect(0.5, [](double t) {
              // Noise in place of a tone, cut by a 16 Hz sine into 8 rattles in half a second; the
              // sine is back at zero there, so the sound does not end in a click.
              return static_cast<float>(0.35 * std::exp(-6 * t) * effectNoise(t) *
                                        std::max(0.0, std::sin(kTau * 16 * t)));
          }));
}

// An empty onClose leaves out the close element. The arguments go in as they are, without
// escaping, so callers must pass text keys and finished markup.
std::string message(const std::string& id, const std::string& text, const std::string& onClose = "") {
    return "    <message id=\"" + id + "\" text=\"" + text + "\">" + (onClose.empty() ? "" : "<close>" + onClose + "</close>") +
           "</message>\n";
}

}  // namespace

Canvas diceTablePicture() {
    const float w = kDiceTablePlace.width, h = kDiceTablePlace.height;
    Canvas c(static_cast<int>(w), static_cast<int>(h));
    c.ellipse(w / 2, h - 6, w / 2 - 4, 6, solid(rgb(0, 0, 0, 0.35f)));
    // The legs start at y 40, and the top, drawn after them, covers y 20 to 50, which hides where
    // they meet.
    for (float x : {20.0f, w - 28}) c.rect(x, 40, 8, h - 46, vertical(40, rgb(110, 70, 40), h, rgb(50, 30, 20)));
    c.roundedRect(4, 20, w - 8, 30, 8, vertical(20, rgb(130, 84, 50), 50, rgb(70, 42, 26)));
    c.roundedRect(12, 22, w - 24, 20, 6, solid(rgb(30, 100, 60)));
    for (int i = 0; i < 3; ++i) c.ellipse(50 + 30 * static_cast<float>(i), 30, 9, 5, solid(i == 1 ? rgb(30, 30, 36) : rgb(240, 240, 236)));
    c.rect(120, 14, 16, 16, solid(rgb(250, 246, 236)));
    return c;
}

std::string goldChipsGift() {
    std::string out;
    for (int i = 0; i < kGoldChips; ++i) out += "<item id=\"" + std::string(kGoldChip) + "\" silent=\"true\"/>";
    return out;
}

// prize is finished markup; it is placed in the game's prize element after the session flag and
// the won state.
std::string diceTableScript(const std::string& prize) {
    // Used twice: in the prize, and in the section dice_table_shown, which is tied to the session
    // flag that the prize sets.
    const std::string won = "<setState object=\"" + std::string(kDiceTable) + "\" id=\"won\"/>";
    // The puzzle runs these sections as its story goes on: after the board,
    // after the first roll and after the second; the first and the last end
    // as their messages close.
    return "    <object name=\"" + std::string(kDiceTable) + "\">\n" +
           clickState("open", "table", "spyglass", "TIP_DICE_TABLE", "<startGame id=\"dice_game\"/>") +
           clickState("won", "table", "", "TIP_DICE_TABLE_WON", "") + "    </object>\n" +
           "    <minigame id=\"dice_game\" src=\"CRAPS_TABLE\"><prize><session id=\"" + kDiceTableWon + "\"/>" + won +
           prize + "</prize></minigame>\n" + "    <section id=\"176\"><showMessage id=\"dice_talk_1\"/></section>\n" +
           message("dice_talk_1", "MSG_DICE_TALK_1", "<session id=\"DIALOG_1_AFTER_PUZZLE_FINISHED\"/>") +
           "    <section id=\"362\"><item id=\"" + kLoadedDice + "\" silent=\"true\"/><showMessage id=\"dice_talk_2\"/></section>\n" +
           message("dice_talk_2", "MSG_DICE_TALK_2") + "    <section id=\"393\"><showMessage id=\"dice_talk_3\"/></section>\n" +
           message("dice_talk_3", "MSG_DICE_TALK_3", "<session id=\"DIALOG_3_AFTER_PUZZLE_FINISHED\"/>") +
           sectionOnceSet("dice_table_shown", kDiceTableWon, won);
}

// Names the section that diceTableScript defines last, so the arrival needs that script beside it.
std::string diceTableArrival() { return "<setSection id=\"dice_table_shown\"/>"; }

// Takes the same list of block ids as diceTableReplayStoryBlocks, so that the replays and their
// story entries pair up.
std::string diceTableReplayBlocks() { return replayBlocks(kDiceTableReplayBlocks, "dice_replay", "CRAPS_TABLE", true); }

std::string diceTableReplayStoryBlocks() { return replayStoryBlocks(kDiceTableReplayBlocks, "The dice table, board "); }

void writeDiceTable(SampleFolder& folder) {
    diceTableArt(folder);
    diceTableSounds(folder);
}

const std::vector<std::pair<const char*, const char*>>& diceTableStrings() {
    // Built on the first call and kept for the rest of the run, so the returned reference stays
    // valid. Each tip and message key used in diceTableScript needs its line here.
    static const std::vector<std::pair<const char*, const char*>> entries = {
        {"TIP_DICE_TABLE", "The watchman's dice table"},
        {"TIP_DICE_TABLE_WON", "The watchman has had his game"},
        {"ITEM_GoldChip", "Gold chip"},
        {"GoldChip", "Gold chip"},
        {"ITEM_LoadedDice", "Loaded dice"},
        {"LoadedDice", "Loaded dice"},
        {"PUZ_CRAPS_DEFAULT", "Pay five gold chips for a game."},
        {"PUZ_CRAPS_HINT", "No two chips may share a line."},
        {"PUZ_CRAPS_NEED_CHIPS", "A game costs five gold chips."},
        {"PUZ_CRAPS_NEED_DICE", "The watchman waits for his dice."},
        {"PUZ_CRAPS_CANNOT_TAKE_KEY", "That key is the watchman's."},
        {"MSG_DICE_TALK_1", "The watchman laughs: well played! Now he rolls the dice for the prize."},
        {"MSG_DICE_TALK_2", "He rolls too well. Put his loaded dice back on the cloth."},
        {"MSG_DICE_TALK_3", "Caught out, the watchman hands over the prize: three skull gems."},
    };
    return entries;
}

}  // namespace QV::sample
