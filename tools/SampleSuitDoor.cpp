/*
 * Makes what the card cupboard's puzzle needs in the sample data: pictures, sounds, script text
 * and strings. writeSuitDoor is the part that writes files: the painters above it fill one art
 * file, then come the pins' inventory pictures and four synthesised sounds. The other public
 * functions write nothing and hand back a picture, a piece of script or a string table for the
 * caller to place. The letters of kSuitDoorStart and kSuitDoorPatterns tie the painting together,
 * since suitOf turns a letter into the name, glyph and ink that the painters and the child names
 * use.
 */
#include "tools/SampleSuitDoor.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "tests/support/OggVorbisWriter.h"
#include "tools/Canvas.h"
#include "tools/GlyphRasterizer.h"
#include "tools/SampleFolder.h"
#include "tools/SampleLocks.h"
#include "tools/SampleMedia.h"
#include "tools/SamplePlaces.h"
#include "tools/SampleReplays.h"
#include "tools/SceneArt.h"

namespace QV::sample {

namespace {

// One full turn in radians, so that sin(kTau * f * t) in the sounds below is a tone of f hertz
// with t in seconds.
constexpr double kTau = 2 * std::numbers::pi;

// The suits by the letters of the layout: name, glyph, ink.
struct Suit {
    char letter;
    // The plural goes into the tile names as it stands; suitDoorArt cuts its last letter for the
    // pins, so "hearts" gives the pin "heart". A name that doesn't end in a plural s would lose a
    // real letter there.
    const char* name;
    // A Unicode code point, which has to lie in the three-byte range that utf8 encodes.
    int32_t glyph;
    Rgba ink;
};
// Diamonds has to stay last: suitOf falls back on index 3.
const Suit kSuits[] = {{'C', "clubs", 0x2663, rgb(30, 30, 40)},
                       {'H', "hearts", 0x2665, rgb(190, 30, 40)},
                       {'S', "spades", 0x2660, rgb(30, 30, 40)},
                       {'D', "diamonds", 0x2666, rgb(190, 30, 40)}};
// Looks the letter up in kSuits and hands back a reference into that table, which lives as long as
// the program. A letter that isn't there, '.' included, gives diamonds rather than an error, so
// callers that treat the blank differently test for it first.
const Suit& suitOf(char letter) {
    for (const Suit& suit : kSuits)
        if (suit.letter == letter) return suit;
    return kSuits[3];
}

// Encodes a code point as three UTF-8 bytes: the top four bits go after 0xE0, then two groups of
// six after 0x80. Clubs, 0x2663, becomes E2 99 A3. This form is right only from 0x0800 to 0xFFFF;
// shorter or longer codes would need another number of bytes.
std::string utf8(int32_t code) {
    std::string out;
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
    return out;
}

// The gradient runs between two heights on the canvas, not within the shape, so callers pass the
// top and bottom of the shape they fill. With other heights the shape would show only part of the
// shading.
Paint brass(float top, float bottom) { return vertical(top, rgb(240, 204, 110), bottom, rgb(150, 100, 36)); }

// A tile: an ivory card with its suit in the middle.
Canvas tilePicture(const GlyphRasterizer& font, const Suit& suit) {
    const int size = static_cast<int>(kSuitTileSize);
    Canvas c(size, size);
    c.roundedRect(1, 1, kSuitTileSize - 2, kSuitTileSize - 2, 9, vertical(0, rgb(250, 244, 226), kSuitTileSize, rgb(214, 200, 170)));
    c.roundedRect(6, 6, kSuitTileSize - 12, kSuitTileSize - 12, 6, solid(rgb(255, 252, 240, 0.5f)));
    const float half = kSuitTileSize / 2;
    // The text is placed 0.36 of the font's ascender below the middle, which brings the glyph's
    // body to the centre of the card. As the shift comes from the font, it follows a change of
    // font size; pinPicture uses the same factor.
    c.text(font, utf8(suit.glyph), half, half + static_cast<float>(font.ascender()) * 0.36f, suit.ink, Align::Centre);
    return c;
}

// A round brass knob between four tiles; lit when `over`.
Canvas knobPicture(bool over) {
    const int size = static_cast<int>(kSuitButtonSize);
    const float r = kSuitButtonSize / 2;
    Canvas c(size, size);
    // The glow is painted before the knob, so that only its rim shows round the brass.
    if (over) c.glow(r, r, r, rgb(255, 230, 150, 0.9f));
    c.ellipse(r, r, r - 4, r - 4, over ? vertical(4, rgb(255, 236, 160), kSuitButtonSize - 4, rgb(200, 140, 50)) : brass(4, kSuitButtonSize - 4));
    // A curved arrow: the block turns clockwise.
    for (int i = 0; i < 12; ++i) {
        // Angles count from the top of the knob, clockwise, as x takes the sine and y the negative
        // cosine. The twelve pieces start at -2.2 and step by about 0.367, while each is 0.4 long,
        // so neighbours overlap slightly and the arc has no gaps.
        const float a0 = static_cast<float>(i) / 12 * 4.4f - 2.2f, a1 = a0 + 0.4f;
        c.line({r + 9 * std::sin(a0), r - 9 * std::cos(a0)}, {r + 9 * std::sin(a1), r - 9 * std::cos(a1)}, 3,
               solid(rgb(70, 40, 16)));
    }
    // The head sits at 2.2, the clockwise end of the arc, which leaves the gap at the knob's
    // bottom. It has to agree with the range of the loop above.
    const float tip = 2.2f;
    c.polygon({{r + 9 * std::sin(tip) - 5, r - 9 * std::cos(tip) - 2}, {r + 9 * std::sin(tip) + 4, r - 9 * std::cos(tip) - 5},
               {r + 9 * std::sin(tip) + 1, r - 9 * std::cos(tip) + 5}},
              solid(rgb(70, 40, 16)));
    return c;
}

// The pattern a board asks for, small, on a card: `rows` row by row, '.' blank.
Canvas cluePicture(const GlyphRasterizer& font, const char* const (&rows)[5], const std::string& title,
                   const GlyphRasterizer& titleFont) {
    Canvas c(200, 240);
    // The grid fits this card: the last column starts at 15 + 34 * 4 = 151 and ends at 183 of 200,
    // the last row starts at 50 + 36 * 4 = 194 and ends at 228 of 240.
    c.roundedRect(0, 0, 200, 240, 12, vertical(0, rgb(236, 220, 186), 240, rgb(190, 160, 120)));
    c.text(titleFont, title, 100, 30, rgb(90, 60, 40), Align::Centre);
    for (int row = 0; row < 5; ++row)
        for (int column = 0; column < 5; ++column) {
            const char letter = rows[row][column];
            const float x = 15 + 34 * static_cast<float>(column), y = 50 + 36 * static_cast<float>(row);
            c.roundedRect(x, y, 32, 34, 4, solid(rgb(255, 250, 236, letter == '.' ? 0.3f : 0.9f)));
            // The blank keeps its faint cell but gets no glyph; without this test suitOf would
            // draw a diamond in it.
            if (letter == '.') continue;
            const Suit& suit = suitOf(letter);
            c.text(font, utf8(suit.glyph), x + 16, y + 26, suit.ink, Align::Centre);
        }
    return c;
}

// A door half: dark oak with brass bands and the two sockets its pins go in.
Canvas doorHalfPicture(bool upper, const GlyphRasterizer& font) {
    const int w = static_cast<int>(kSuitDoorWidth), h = static_cast<int>(kSuitDoorHalfHeight);
    Canvas c(w, h);
    c.rect(0, 0, kSuitDoorWidth, kSuitDoorHalfHeight, vertical(0, rgb(104, 64, 40), kSuitDoorHalfHeight, rgb(60, 34, 22)));
    for (float x = 60; x < kSuitDoorWidth; x += 80) c.line({x, 0}, {x, kSuitDoorHalfHeight}, 3, solid(rgb(40, 22, 14, 0.7f)));
    // The band lies at the lower edge of the upper half and at the upper edge of the lower one, so
    // the two meet at the seam while the door is shut.
    const float band = upper ? kSuitDoorHalfHeight - 22 : 4;
    c.rect(0, band, kSuitDoorWidth, 18, brass(band, band + 18));
    // Left suit, then right. suitDoorArt puts its pins in by the same two strings, so a change
    // here has to be made there too, or a pin would sit beside another suit's engraving.
    const char* const suits = upper ? "HC" : "DS";
    for (int i = 0; i < 2; ++i) {
        // The socket's centre is the pin's: suitDoorArt places the pin's top left corner half a
        // pin size to the left of cx and at kSuitPinY. The right socket mirrors the left one.
        const float cx = i == 0 ? kSuitPinLeft : kSuitDoorWidth - kSuitPinLeft, cy = kSuitPinY + kSuitPinSize / 2;
        c.ellipse(cx, cy, kSuitPinSize / 2 + 6, kSuitPinSize / 2 + 6, brass(cy - 40, cy + 40));
        c.ellipse(cx, cy, kSuitPinSize / 2 - 2, kSuitPinSize / 2 - 2, solid(rgb(24, 16, 12)));
        // The socket's suit, engraved beside it.
        c.text(font, utf8(suitOf(suits[i]).glyph), cx + (i == 0 ? 70.0f : -70.0f), cy + 14, rgb(200, 160, 90, 0.8f),
               Align::Centre);
    }
    c.grain(0.05f, upper ? 71 : 72);
    return c;
}

// A pin: a brass peg with a suit on its head, for the door and the bar.
Canvas pinPicture(const GlyphRasterizer& font, const Suit& suit, int size) {
    const auto s = static_cast<float>(size);
    Canvas c(size, size);
    c.ellipse(s / 2, s / 2, s / 2 - 2, s / 2 - 2, brass(2, s - 2));
    c.ellipse(s / 2, s / 2, s / 2 - 8, s / 2 - 8, solid(rgb(250, 244, 226)));
    c.text(font, utf8(suit.glyph), s / 2, s / 2 + static_cast<float>(font.ascender()) * 0.36f, suit.ink, Align::Centre);
    return c;
}

// The puzzle's backdrop, also the base of openCupboardPicture. The dark panel inside the frame
// starts 18 outside the board and measures five tile steps plus 32, which are the numbers
// openCupboardPicture uses for the cupboard's inside; change both together.
Canvas wallPicture() {
    Canvas c(1024, 768);
    c.fill(vertical(0, rgb(58, 36, 28), 768, rgb(24, 14, 12)));
    c.glow(512, 340, 520, rgb(255, 190, 110, 0.14f));
    // The cupboard's frame round the board.
    const float left = kSuitBoardLeft - 30, top = kSuitBoardTop - 30, size = 5 * kSuitTileStep + 56;
    c.roundedRect(left, top, size, size, 16, brass(top, top + size));
    c.roundedRect(left + 12, top + 12, size - 24, size - 24, 10, solid(rgb(28, 20, 18)));
    c.grain(0.05f, 70);
    return c;
}

// Paints over a fresh copy of the wall, so the frame stays where it was when this picture takes
// the board's place.
Canvas openCupboardPicture(const GlyphRasterizer& font) {
    Canvas c = wallPicture();
    const float left = kSuitBoardLeft - 18, top = kSuitBoardTop - 18, size = 5 * kSuitTileStep + 32;
    c.rect(left, top, size, size, vertical(top, rgb(40, 26, 20), top + size, rgb(16, 10, 8)));
    c.glow(512, kSuitBoardTop + 220, 200, rgb(255, 210, 120, 0.5f));
    // The brass key on a hook.
    c.ellipse(470, kSuitBoardTop + 220, 30, 30, brass(kSuitBoardTop + 190, kSuitBoardTop + 250));
    // The ring's hole is filled with the colour at the top of the cupboard's inside, as it is
    // painted over the brass and not cut out of it.
    c.ellipse(470, kSuitBoardTop + 220, 12, 12, solid(rgb(40, 26, 20)));
    c.rect(498, kSuitBoardTop + 212, 90, 16, brass(kSuitBoardTop + 212, kSuitBoardTop + 228));
    c.rect(560, kSuitBoardTop + 228, 10, 22, brass(kSuitBoardTop + 228, kSuitBoardTop + 250));
    c.text(font, utf8(0x2660) + utf8(0x2665) + utf8(0x2666) + utf8(0x2663), 512, kSuitBoardTop + 380,
           rgb(250, 220, 160), Align::Centre);
    return c;
}

// Pieces go in from back to front: wall, clue cards, tiles, knobs, door halves and last the open
// cupboard, a full 1024 by 768 picture like the wall. The fonts are loaded here once and lent to
// the painters.
void suitDoorArt(SampleFolder& folder, const std::string& fontFolder) {
    const GlyphRasterizer tileFont(fontFolder + "/DejaVuSans.ttf", 56);
    const GlyphRasterizer smallFont(fontFolder + "/DejaVuSans.ttf", 22);
    const GlyphRasterizer titleFont(fontFolder + "/DejaVuSerif-Bold.ttf", 18);
    SceneArt art;
    test::QvfWriter& writer = art.writer();
    test::QvfSprite& content = art.content();
    art.picture("background", wallPicture());

    // The clues on the left: the story's, and the replay boards' in their clip.
    art.picture("clue", cluePicture(smallFont, kSuitDoorPatterns[0], "The pattern", titleFont), kSuitClueX, kSuitClueY);
    test::QvfSprite& versions = art.emptyClip(content, "clue_versions", 0, 0);
    // Pattern 0 is the story's, so the replay boards take 1 to 4. Their cards share the story
    // card's place. A new pattern needs six tiles of each suit and one blank, as kSuitDoorStart
    // has, because turning a knob moves tiles without changing them.
    for (int v = 1; v <= 4; ++v) {
        const std::string name = "version_" + std::to_string(v);
        art.addBitmap("clue/" + name, cluePicture(smallFont, kSuitDoorPatterns[v], "Pattern " + std::to_string(v), titleFont));
        versions.child("clue/" + name, name).place(kSuitClueX, kSuitClueY);
    }

    test::QvfSprite& squares = art.emptyClip(content, "squares_0", 0, 0);
    for (const Suit& suit : kSuits) art.addBitmap(std::string("tile/") + suit.name, tilePicture(tileFont, suit));
    for (int row = 0; row < 5; ++row)
        for (int column = 0; column < 5; ++column) {
            const char letter = kSuitDoorStart[row][column];
            // The blank is a diamonds tile that the puzzle makes clear.
            const Suit& suit = suitOf(letter == '.' ? 'D' : letter);
            const Place cell = suitTile(column, row);
            // Names give the column first, though the layout is indexed by row: row 1, column 1 of
            // kSuitDoorStart is 'D', so its tile is "s1_1_diamonds". The blank at row 3, column 3
            // becomes "s3_3_diamonds". The four bitmaps are shared by the 25 tiles.
            squares.child(std::string("tile/") + suit.name,
                          "s" + std::to_string(column) + "_" + std::to_string(row) + "_" + suit.name)
                .place(cell.x, cell.y);
        }

    // "up" and "over" are clips, each holding its picture.
    art.addBitmap("knob/up/face", knobPicture(false));
    art.addBitmap("knob/over/face", knobPicture(true));
    writer.sprite("knob/up").child("knob/up/face", "face");
    writer.sprite("knob/over").child("knob/over/face", "face");
    test::QvfSprite& buttons = art.emptyClip(content, "buttons_0", 0, 0);
    // Five by five tiles have four by four inner corners, hence sixteen knobs. Each has a clip of
    // its own, while the "up" and "over" clips inside are shared.
    for (int b = 0; b < 4; ++b)
        for (int a = 0; a < 4; ++a) {
            const std::string name = "b" + std::to_string(a) + "_" + std::to_string(b);
            test::QvfSprite& button = writer.sprite("knob/" + name);
            button.child("knob/up", "up");
            button.child("knob/over", "over");
            const Place place = suitDoorButton(a, b);
            buttons.child("knob/" + name, name).place(place.x, place.y);
        }

    // The door halves, each with its two pins (shown once put in).
    for (bool upper : {true, false}) {
        const std::string half = upper ? "closed_up" : "closed_down";
        art.addBitmap(half + "/door", doorHalfPicture(upper, smallFont));
        test::QvfSprite& clip = writer.sprite(half);
        clip.child(half + "/door", "door");
        const char* const pins = upper ? "HC" : "DS";
        for (int i = 0; i < 2; ++i) {
            const Suit& suit = suitOf(pins[i]);
            const std::string pin = std::string(suit.name).substr(0, std::string(suit.name).size() - 1);
            art.addBitmap(half + "/" + pin, pinPicture(smallFont, suit, static_cast<int>(kSuitPinSize)));
            const float x = i == 0 ? kSuitPinLeft : kSuitDoorWidth - kSuitPinLeft;
            clip.child(half + "/" + pin, pin).place(x - kSuitPinSize / 2, kSuitPinY);
        }
        // The lower half starts where the upper one ends, so together they make one door.
        content.child(half, half).place(kSuitDoorX, upper ? kSuitDoorY : kSuitDoorY + kSuitDoorHalfHeight);
    }
    art.picture("puzzle_end", openCupboardPicture(tileFont));
    folder.write(kSuitDoorArt, art.bytes());

    for (size_t i = 0; i < std::size(kSuitPins); ++i) {
        // The letters follow the order of kSuitPins: index 2 is "ClubPin" and 'C'. Reordering or
        // extending one without the other would give pins the wrong suit.
        const Suit& suit = suitOf("SDCH"[i]);
        folder.write(std::string("data/images/items/INV_") + kSuitPins[i] + "_Small.png", pinPicture(smallFont, suit, 64).png());
        folder.write(std::string("data/images/items/INV_") + kSuitPins[i] + "_Large.png", pinPicture(tileFont, suit, 120).png());
    }
}

void suitDoorSounds(SampleFolder& folder) {
    // Takes the bare name of a sound, encodes its samples as Ogg Vorbis and writes them to the
    // first chapter's sound folder.
    const auto write = [&folder](const std::string& name, const test::PcmSpec& spec) {
        folder.write("data/audio/SFX/CH1/" + name + ".ogg", test::encodeOggVorbis(spec));
    };
    // A peg seated in brass, the tiles rattling round, the door's halves sliding.
    write("sfx_piece", soundEffect(0.25, [](double t) {
              return static_cast<float>(0.5 * std::exp(-30 * t) * std::sin(kTau * 700 * t) +
                                        0.3 * std::exp(-60 * t) * std::sin(kTau * 1900 * t));
          }));
    write("sfx_suit_pieces", soundEffect(0.4, [](double t) {
              // Clipping the 14 hertz wave at zero silences half of each of its periods, so the
              // tone comes in separate knocks, about six in 0.4 seconds.
              return static_cast<float>(0.3 * std::exp(-8 * t) * std::sin(kTau * 900 * t) *
                                        std::max(0.0, std::sin(kTau * 14 * t)));
          }));
    write("sfx_suit_door_slide", soundEffect(0.6, [](double t) {
              // The first sine rises from zero and is back at zero at 0.6 seconds, the sound's
              // length, so it starts and ends without a click; change both numbers together. The
              // pitch climbs, as the phase grows with t squared: from 90 hertz to 90 + 240 * 0.6 =
              // 234.
              return static_cast<float>(0.3 * std::sin(std::numbers::pi * t / 0.6) * std::sin(kTau * (90 + 120 * t) * t));
          }));
    write("sfx_suit_door_win", soundEffect(1.2, [](double t) {
              float v = 0;
              const double notes[] = {523.25, 659.25, 783.99, 1046.5};
              for (int i = 0; i < 4; ++i) {
                  // Each note starts 0.12 seconds after the one before, the last at 0.36, and
                  // rings on under the others. Notes that haven't begun are left out, since a
                  // negative time would make the decay a swell. Four notes at 0.2 stay below 0.8
                  // in sum.
                  const double since = t - 0.12 * i;
                  if (since > 0) v += static_cast<float>(0.2 * std::exp(-4 * since) * std::sin(kTau * notes[i] * since));
              }
              return v;
          }));
}

}  // namespace

// The cupboard as the shop shows it, with a canvas the size of kSuitCupboardPlace. Shadow and body
// are common to both states; only the front differs, four brass sockets when shut and a lit inside
// when open.
Canvas suitCupboardPicture(bool open) {
    Canvas c(static_cast<int>(kSuitCupboardPlace.width), static_cast<int>(kSuitCupboardPlace.height));
    const float w = kSuitCupboardPlace.width, h = kSuitCupboardPlace.height;
    c.ellipse(w / 2, h - 6, w / 2 - 4, 6, solid(rgb(0, 0, 0, 0.35f)));
    c.roundedRect(4, 4, w - 8, h - 14, 6, vertical(4, rgb(120, 76, 46), h - 10, rgb(60, 36, 22)));
    if (open) {
        c.roundedRect(14, 14, w - 28, h - 34, 4, vertical(14, rgb(22, 14, 10), h - 20, rgb(40, 26, 18)));
        c.glow(w / 2, h / 2, w / 2, rgb(255, 200, 110, 0.25f));
    } else {
        c.roundedRect(14, 14, w - 28, h - 34, 4, vertical(14, rgb(140, 92, 56), h - 20, rgb(86, 52, 32)));
        // The four sockets of the pins down the middle.
        for (int i = 0; i < 4; ++i)
            c.ellipse(w / 2, 34 + 30 * static_cast<float>(i), 9, 9, brass(25 + 30 * static_cast<float>(i), 43 + 30 * static_cast<float>(i)));
    }
    c.grain(0.05f, open ? 74 : 73);
    return c;
}

std::string suitCupboardScript() {
    // Kept in one string because the cupboard opens in two ways: by the puzzle's prize, and by the
    // "cupboard_shown" section on a later arrival. Both have to set the same state.
    const std::string opened = "<setState object=\"" + std::string(kSuitCupboard) + "\" id=\"open\"/>";
    return "    <object name=\"" + std::string(kSuitCupboard) + "\">\n" +
           clickState("shut", "shut", "spyglass", "TIP_CARD_CUPBOARD", "<startGame id=\"suit_door\"/>") +
           clickState("open", "open", "", "TIP_CARD_CUPBOARD_OPEN", "") + "    </object>\n" +
           // The key is the cupboard's prize; the first puzzle solved also
           // earns the HUD's hints, as the hint mirror's puzzle would (the
           // sample has none).
           "    <minigame id=\"suit_door\" src=\"SUITDOOR\"><prize><session id=\"" + kSuitCupboardOpened +
           "\"/><session id=\"" + kBrassKeyTaken + "\"/><session id=\"" + kHintsEarned + "\"/>" + opened + "<startAudio id=\"pickup\"/><item id=\"" +
           kBrassKey + "\"/></prize></minigame>\n" +
           sectionOnceSet("cupboard_shown", kSuitCupboardOpened, opened);
}

// The id has to be that of the section suitCupboardScript defines.
std::string suitCupboardArrival() { return "<setSection id=\"cupboard_shown\"/>"; }

std::string suitPinsGift() {
    // The session mark comes before the items, so the gift is recorded together with the pins it
    // hands out.
    std::string out = "<session id=\"" + std::string(kSuitPinsTaken) + "\"/>";
    for (const char* pin : kSuitPins) out += "<item id=\"" + std::string(pin) + "\" silent=\"true\"/>";
    return out;
}

// Uses the same block ids as suitDoorReplayStoryBlocks, so that a replay's story entry and its
// block in the location find each other.
std::string suitDoorReplayBlocks() { return replayBlocks(kSuitDoorReplayBlocks, "suit_replay", "SUITDOOR", true); }

std::string suitDoorReplayStoryBlocks() {
    return replayStoryBlocks(kSuitDoorReplayBlocks, "The card cupboard, board ");
}

// The two halves write different files, so their order doesn't matter; only the art needs the
// fonts.
void writeSuitDoor(SampleFolder& folder, const std::string& fontFolder) {
    suitDoorArt(folder, fontFolder);
    suitDoorSounds(folder);
}

// Built on the first call and kept for the program's life, so writeLanguageFile may hold its
// address. A pin has two entries, one by its bare id and one with "ITEM_" before it; a new pin
// needs both.
const std::vector<std::pair<const char*, const char*>>& suitDoorStrings() {
    static const std::vector<std::pair<const char*, const char*>> entries = {
        {"TIP_CARD_CUPBOARD", "The card cupboard"},
        {"TIP_CARD_CUPBOARD_OPEN", "The card cupboard stands open"},
        {"ITEM_SpadePin", "Spade pin"},
        {"SpadePin", "Spade pin"},
        {"ITEM_DiamondPin", "Diamond pin"},
        {"DiamondPin", "Diamond pin"},
        {"ITEM_ClubPin", "Club pin"},
        {"ClubPin", "Club pin"},
        {"ITEM_HeartPin", "Heart pin"},
        {"HeartPin", "Heart pin"},
        {"MG_SUITDOOR_MISSING_PIECES", "Four suit pins belong in this door."},
        {"PUZ_SUIT_DOOR_DEFAULT", "Put the four suit pins in the door."},
        {"PUZ_SUIT_DOOR_HINT", "Turn the knobs to match the pattern."},
    };
    return entries;
}

}  // namespace QV::sample
