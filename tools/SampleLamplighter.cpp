/*
 * Draws one character in code and builds the text the game runs her by: pictures at several
 * scales, a conversation panel, a short film, a synthesised voice and XML script fragments. A
 * single painting routine serves the lane clip, the spoken scene and the portrait. Finished files
 * go into the folder, while the lane clip and the script fragments are handed to whoever assembles
 * the lane. The parts are tied together by names alone, so ids of objects, states, files and texts
 * have to be spelled alike in the art, the scripts and the string table.
 */
#include "tools/SampleLamplighter.h"

#include <cmath>
#include <numbers>
#include <vector>

#include "tests/support/OggVorbisWriter.h"
#include "tools/Canvas.h"
#include "tools/PaintedPieces.h"
#include "tools/SampleFolder.h"
#include "tools/SampleMedia.h"
#include "tools/SamplePlaces.h"
#include "tools/SceneArt.h"

namespace QV::sample {

namespace {

constexpr float kTau = 2 * std::numbers::pi_v<float>;

// ---- painting ------------------------------------------------------------

// The lamplighter standing, 110 x 260 figure units, painted with the unit
// (0, 0) at (x, y) and `scale` pixels a unit: long coat, hat, scarf, the
// lighting pole in one hand and a small lit lantern in the other.
void paintLamplighter(Canvas& c, float x, float y, float scale) {
    // p maps a figure point to pixels, px and py map one axis each, and s only scales, for radii
    // and widths that must not be shifted. With x = -35 and scale = 2.3, px(58) is 98.4 and s(15)
    // is 34.5.
    const auto p = [&](float u, float v) { return Pt{x + u * scale, y + v * scale}; };
    const auto px = [&](float u) { return x + u * scale; };
    const auto py = [&](float v) { return y + v * scale; };
    const auto s = [&](float units) { return units * scale; };
    // Shapes go down back to front, from shadow and pole to head and hat, so moving a call changes
    // what hides what.
    c.ellipse(px(58), py(252), s(40), s(7), solid(rgb(0, 0, 0, 0.35f)));
    // The pole, behind her right hand, with its hook and a small flame.
    c.line(p(98, 252), p(102, 8), s(3), vertical(py(8), rgb(120, 90, 60), py(252), rgb(60, 40, 26)));
    c.line(p(102, 8), p(92, 4), s(2.5f), solid(rgb(70, 60, 60)));
    c.glow(px(92), py(6), s(14), rgb(255, 200, 110, 0.7f));
    c.ellipse(px(92), py(4), s(2.5f), s(5), radial(px(92), py(5), s(5), rgb(255, 255, 220), rgb(255, 160, 40, 0.8f)));
    // Boots and coat.
    c.rect(px(40), py(236), s(12), s(16), solid(rgb(30, 22, 20)));
    c.rect(px(62), py(236), s(12), s(16), solid(rgb(30, 22, 20)));
    c.polygon({p(38, 72), p(78, 72), p(96, 242), p(20, 242)}, vertical(py(72), rgb(52, 66, 120), py(242), rgb(24, 30, 60)));
    c.line(p(58, 84), p(58, 240), s(1.5f), solid(rgb(16, 20, 40, 0.8f)));
    for (float v : {100.0f, 130.0f, 160.0f}) c.ellipse(px(62), py(v), s(2), s(2), solid(rgb(220, 190, 110)));
    // Arms: the right one holds the pole, the left one the lantern.
    c.line(p(76, 78), p(96, 146), s(9), solid(rgb(44, 56, 104)));
    // At v = 148 the pole stands at about u = 99.7, and this circle, from 92 to 102, closes over
    // it. If the pole moves, the hand has to follow.
    c.ellipse(px(97), py(148), s(5), s(5), solid(rgb(232, 190, 160)));
    c.line(p(40, 78), p(26, 146), s(9), solid(rgb(44, 56, 104)));
    c.ellipse(px(25), py(148), s(5), s(5), solid(rgb(232, 190, 160)));
    c.line(p(25, 152), p(25, 160), s(1.5f), solid(rgb(50, 44, 40)));
    c.glow(px(25), py(172), s(26), rgb(255, 190, 90, 0.6f));
    c.polygon({p(18, 160), p(32, 160), p(30, 182), p(20, 182)}, vertical(py(160), rgb(255, 236, 160), py(182), rgb(240, 150, 60)));
    c.polygon({p(16, 160), p(25, 152), p(34, 160)}, solid(rgb(50, 44, 40)));
    // Scarf, head, hair and hat.
    c.roundedRect(px(40), py(64), s(36), s(12), s(5), solid(rgb(170, 40, 44)));
    c.line(p(66, 72), p(72, 100), s(6), solid(rgb(150, 34, 40)));
    c.ellipse(px(47), py(52), s(11), s(13), solid(rgb(110, 60, 40)));
    c.ellipse(px(58), py(48), s(15), s(18), radial(px(54), py(44), s(20), rgb(244, 206, 176), rgb(206, 150, 120)));
    c.ellipse(px(52), py(47), s(1.8f), s(2), solid(rgb(50, 30, 30)));
    c.ellipse(px(64), py(47), s(1.8f), s(2), solid(rgb(50, 30, 30)));
    c.line(p(54, 57), p(62, 57), s(1.5f), solid(rgb(150, 70, 70)));
    // The brim spans v = 26 to 38 and the face begins at 30, so it has to come after the face to
    // cover the brow.
    c.ellipse(px(58), py(32), s(28), s(6), solid(rgb(36, 30, 40)));
    c.roundedRect(px(44), py(8), s(28), s(25), s(4), vertical(py(8), rgb(60, 50, 64), py(33), rgb(30, 24, 34)));
    c.rect(px(44), py(26), s(28), s(4), solid(rgb(170, 40, 44)));
}

// The pond by night, close up: the far bank, the water, the near bank with
// the stones where the flint lies; the backdrop of her spoken scene and of
// the film.
Canvas pondPicture(float light) {
    // light scales both the radius and the strength of the warm glow: 0.5 gives a radius of 210
    // and an alpha of 0.175, and 0 leaves it out. The film asks for 0 because it moves a light of
    // its own over the picture.
    Canvas c(1024, 768);
    c.fill(vertical(0, rgb(14, 16, 46), 380, rgb(60, 44, 96)));
    uint32_t seed = 57;
    for (int i = 0; i < 50; ++i) {
        // The arithmetic wraps at 32 bits, as unsigned values may. One step yields both
        // coordinates, the column from the low ten bits and the row from bit 12 up.
        seed = seed * 1664525u + 1013904223u;
        const float sx = static_cast<float>(seed % 1024), sy = static_cast<float>((seed >> 12) % 300);
        c.glow(sx, sy, 3, rgb(255, 250, 230, 0.7f));
    }
    c.ellipse(512, 420, 700, 80, vertical(340, rgb(40, 56, 60), 500, rgb(24, 36, 34)));
    c.ellipse(512, 520, 460, 130, vertical(400, rgb(70, 80, 140), 650, rgb(20, 28, 66)));
    for (int i = 0; i < 8; ++i) {
        const float wy = 430 + 22.0f * static_cast<float>(i);
        c.line({330.0f - 10 * i, wy}, {690.0f + 10 * i, wy}, 2, solid(rgb(200, 210, 255, 0.12f)));
    }
    // The near bank covers the lowest 50 pixels of the water, which reaches down to 650, so it
    // must be painted after it.
    c.rect(0, 600, 1024, 168, vertical(600, rgb(40, 60, 44), 768, rgb(16, 28, 20)));
    // The film's glint is centred at (660, 610), on the third stone, which spans 606 to 674.
    // Moving that stone means moving the glint in writePondFilm too.
    for (float sx : {300.0f, 380.0f, 640.0f, 720.0f})
        c.ellipse(sx, 612, 34, 14, radial(sx - 6, 606, 30, rgb(120, 120, 130), rgb(50, 50, 60)));
    if (light > 0) c.glow(512, 600, 420 * light, rgb(255, 190, 100, 0.35f * light));
    c.grain(0.05f, 59);
    return c;
}

// Her face and shoulders for the conversation's panel, inside an oval that
// the panel's frame goes round.
Canvas portraitPicture() {
    // At 2.3 the face's centre, unit (58, 48), lands near (98, 114), close to the middle; all
    // below unit 102 falls outside the canvas. The oval is then cut by copying just the pixels
    // inside it to a second, new canvas.
    constexpr int kWidth = 200, kHeight = 240;
    Canvas painted(kWidth, kHeight);
    painted.fill(radial(100, 110, 110, rgb(90, 70, 110), rgb(30, 24, 44)));
    paintLamplighter(painted, -35, 4, 2.3f);
    const std::vector<uint32_t> pixels = painted.argb();
    Canvas c(kWidth, kHeight);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            // Distances are counted in half-axes of 98 and 118, so a sum of squares above 1 lies
            // outside. The corner (0, 0) gives about 2.08 and is skipped.
            const float dx = (static_cast<float>(x) - 100) / 98, dy = (static_cast<float>(y) - 120) / 118;
            if (dx * dx + dy * dy > 1) continue;
            const uint32_t v = pixels[static_cast<size_t>(y) * kWidth + static_cast<size_t>(x)];
            c.blend(x, y, rgb(static_cast<int>((v >> 16) & 0xff), static_cast<int>((v >> 8) & 0xff),
                              static_cast<int>(v & 0xff)), static_cast<float>(v >> 24) / 255.0f);
        }
    }
    return c;
}

// A shining point that grows and fades: the flint catching the light.
Canvas glintPicture() {
    Canvas c(120, 120);
    c.glow(60, 60, 60, rgb(255, 240, 200, 0.8f));
    c.polygon({{60, 0}, {66, 54}, {120, 60}, {66, 66}, {60, 120}, {54, 66}, {0, 60}, {54, 54}}, solid(rgb(255, 255, 240)));
    return c;
}

// ---- art files -----------------------------------------------------------

void writeLaneFigures(SampleFolder& folder) {
    // The spoken scene: her whole figure, the lane's backdrop behind her.
    SceneArt figure;
    // The 110 x 260 figure takes 253 x 598 pixels at 2.3 and, with its offset, ends at row 618 of
    // 620. A larger scale needs a taller canvas.
    Canvas tall(400, 620);
    paintLamplighter(tall, 30, 20, 2.3f);
    figure.picture("lamplighter", tall, 40, 150);
    folder.write("data/swf/characters/LAMPLIGHTER.qvf", figure.bytes());

    SceneArt backdrop;
    backdrop.picture("pond", pondPicture(0.5f));
    folder.write("data/swf/dialogs/02_WillowLane.qvf", backdrop.bytes());

    folder.write("data/images/characters/lamplighter.png", portraitPicture().png());
}

// The panel of a conversation's lines ("data/swf/speech.qvf"): the game
// stretches "background" (711 x 225) to the text, moves "left" out by 75 and
// puts "right" in the bottom corner; the portrait goes over "left".
void writeSpeechPanel(SampleFolder& folder) {
    SceneArt panel;
    Canvas frame(220, 260);
    frame.ellipse(110, 130, 108, 128, vertical(0, rgb(200, 150, 80), 260, rgb(120, 80, 40)));
    // This leaves a ring 8 pixels wide. Its half-axes exceed those of the portrait's oval, 98 and
    // 118, by 2, so the portrait fits inside when the centres meet.
    frame.ellipse(110, 130, 100, 120, solid(rgb(30, 22, 30)));
    panel.picture("background", darkPanelPicture(711, 225, 61));
    panel.picture("left", frame, 3, -40);
    Canvas corner(150, 110);
    corner.glow(110, 60, 40, rgb(255, 200, 110, 0.5f));
    corner.polygon({{100, 40}, {120, 40}, {117, 76}, {103, 76}}, vertical(40, rgb(255, 236, 160), 76, rgb(240, 150, 60)));
    corner.polygon({{96, 40}, {110, 28}, {124, 40}}, solid(rgb(60, 50, 44)));
    corner.line({20, 96}, {130, 96}, 3, solid(rgb(220, 170, 100, 0.8f)));
    panel.picture("right", corner, 545, 105);
    Canvas cross(40, 40);
    cross.line({8, 8}, {32, 32}, 5, solid(rgb(250, 230, 200)));
    cross.line({32, 8}, {8, 32}, 5, solid(rgb(250, 230, 200)));
    panel.picture("close", cross, 660, 10);
    folder.write("data/swf/speech.qvf", panel.bytes());

    // The choices show on a dark band above the HUD.
    SceneArt choices;
    test::QvfSprite& clip = choices.emptyClip(choices.content(), "dialog_options", 0, kDialogueChoicesShift);
    Canvas band(760, 100);
    band.roundedRect(0, 0, 760, 100, 18, solid(rgb(20, 14, 20, 0.8f)));
    choices.addBitmap("band", band);
    clip.child("band", "band").place(140, 656);
    folder.write("data/swf/hud.qvf", choices.bytes());
}

// The film: her light sweeps over the near bank and the flint shines.
void writePondFilm(SampleFolder& folder) {
    SceneArt art;
    art.addBitmap("film/pond", pondPicture(0));
    Canvas light(600, 600);
    light.glow(300, 300, 300, rgb(255, 200, 110, 0.45f));
    art.addBitmap("film/light", light);
    art.addBitmap("film/glint", glintPicture());
    constexpr int32_t kFrames = 75;
    test::QvfSprite& film = art.writer().sprite("film", kFrames);
    film.child("film/pond", "pond").over(0, kFrames);
    // The position is that of the 600-pixel picture's corner: its centre travels from (0, 600) to
    // (680, 620) in 40 frames, then the key holds it for the other 35.
    film.child("film/light", "light")
        .over(0, kFrames)
        .tween(0, 40, at(-300, 300), at(380, 320), 0.3f, 1.0f)
        .frameKey(40, kFrames - 40, at(380, 320));
    // The glint begins while the light is still moving. Each offset is half the 120-pixel picture
    // times the scale, 12 at 0.2 and 60 at 1.0, which keeps the centre at (660, 610).
    film.child("film/glint", "glint")
        .over(30, kFrames - 30)
        .tween(30, 30, at(660 - 12, 610 - 12, 0.2f), at(660 - 60, 610 - 60, 1.0f), 0.0f, 1.0f)
        .frameKey(60, kFrames - 60, at(660 - 60, 610 - 60, 1.0f));
    // Frames count from 0, so this is frame 74, the last, and the film rests on it.
    film.stop(kFrames - 1);
    art.content().child("film", "film");
    folder.write(std::string("data/swf/cutscenes/") + kPondFilm, art.bytes());
}

// A warm murmur of a few syllables, voiced at about 210 Hz.
void writeVoice(SampleFolder& folder) {
    // The four harmonics add up to 1.95 at most, which the factor 0.22 brings down to about 0.43,
    // within the range of -1 to 1.
    folder.write(kLamplighterVoice, test::encodeOggVorbis(soundEffect(1.8, [](double t) {
                     const float pitch = 210.0f + 30.0f * std::sin(kTau * 1.3f * static_cast<float>(t));
                     const float phase = kTau * pitch * static_cast<float>(t);
                     const float voiced = std::sin(phase) + 0.5f * std::sin(2 * phase) + 0.3f * std::sin(3 * phase) +
                                          0.15f * std::sin(5 * phase);
                     // The rectified sine rises 4.5 times a second, about eight times in 1.8
                     // seconds, and each hump is heard as a syllable. The power widens the humps:
                     // 0.5 becomes 0.66.
                     const float syllables = std::pow(std::abs(std::sin(kTau * 2.25f * static_cast<float>(t))), 0.6f);
                     // Fades the first and last eighth of a second to zero, which avoids a click
                     // at either end. The 1.8 must equal the length passed to soundEffect.
                     const float edges = std::min(1.0f, static_cast<float>(std::min(t, 1.8 - t)) * 8);
                     return 0.22f * voiced * syllables * edges;
                 })));
}

// ---- scripts -------------------------------------------------------------

std::string lamplighterState(const std::string& id, const std::string& clickActions) {
    // clickActions is markup and goes in unescaped, as does the id, so callers must pass
    // well-formed elements.
    return "      <state id=\"" + id +
           "\">\n        <property name=\"cursor\" value=\"speech\"/>\n"
           "        <property name=\"tooltip\" value=\"TIP_LAMPLIGHTER\"/>\n"
           "        <event type=\"click\">" + clickActions + "</event>\n      </state>\n";
}

}  // namespace

void addLamplighterClip(SceneArt& lane) {
    // At scale 1 the whole figure needs a place of about 110 x 260 pixels. The clip bears the same
    // name as the object in both scripts below.
    Canvas figure(static_cast<int>(kLamplighter.width), static_cast<int>(kLamplighter.height));
    paintLamplighter(figure, 0, 0, 1.0f);
    lane.clip("lamplighter", kLamplighter.x, kLamplighter.y, {{"stand", figure}});
}

// A click while waiting starts the speech; its finish sets her to met and opens the conversation,
// so later clicks go straight there. The promise choice runs the promised section, whose
// requirement passes only while the flag is unset. Without it, promising again would set the flint
// back to lying after it was taken. The block that takes this text must also declare the flint
// with a lying state.
std::string lamplighterScript() {
    const std::string talked(kLamplighterTalked);
    return "    <object name=\"lamplighter\">\n" +
           lamplighterState("waiting", "<startSpeech id=\"greeting\"/>") +
           lamplighterState("met", "<startDialog id=\"lamplighter\"/>") +
           "    </object>\n"
           // The first meeting: she speaks, then the conversation opens.
           "    <speech id=\"greeting\">\n"
           "      <text speakSrc=\"LAMPLIGHTER\" speakPos=\"left\" text=\"SPEECH_LAMPLIGHTER_1\" audio=\"" +
           kLamplighterVoice +
           "\"/>\n"
           "      <text speakSrc=\"LAMPLIGHTER\" speakPos=\"left\" text=\"SPEECH_LAMPLIGHTER_2\"/>\n"
           "      <finish><setState object=\"lamplighter\" id=\"met\"/><startDialog id=\"lamplighter\"/></finish>\n"
           "    </speech>\n"
           "    <dialog id=\"lamplighter\">\n      <source>\n"
           "        <dialogText text=\"DLG_LAMPLIGHTER_HELLO\" src=\"lamplighter\"/>\n"
           "        <dialogOption id=\"who\" heading=\"DLG_H_WHO\" text=\"DLG_R_WHO\" src=\"lamplighter\" group=\"info\"/>\n"
           "        <dialogOption id=\"how\" heading=\"DLG_H_HOW\" text=\"DLG_R_HOW\" src=\"lamplighter\"/>\n"
           "        <dialogOption id=\"promise\" heading=\"DLG_H_PROMISE\" src=\"lamplighter\" end=\"Yes\">"
           "<setSection id=\"promised\"/></dialogOption>\n"
           "      </source>\n    </dialog>\n"
           // The promise counts once: the page, the film and the flint.
           "    <section id=\"promised\">\n      <requirement type=\"session\" id=\"" + talked +
           "\" value=\"false\"/>\n"
           "      <session id=\"" + talked + "\"/><session id=\"PAGE_" + kLamplighterPage +
           "\"/><setState object=\"flint\" id=\"lying\"/><startCutscene id=\"pond_glint\"/>\n    </section>\n"
           "    <cutscene id=\"pond_glint\" src=\"" + kPondFilm +
           "\"><cutsceneText time=\"300\" value=\"CUT_POND_GLINT\"/></cutscene>\n";
}

// The flint is declared here with one hidden state, so a block that takes this text should not
// declare it again through pickup or gone.
std::string lamplighterThanksScript() {
    return "    <object name=\"lamplighter\">\n" + lamplighterState("thanking", "<startDialog id=\"thanks\"/>") +
           "    </object>\n"
           // The flint was used on the lantern.
           "    <object name=\"flint\"><state id=\"used\"><property name=\"visible\" value=\"false\"/></state></object>\n"
           "    <dialog id=\"thanks\"><source><dialogText text=\"DLG_LAMPLIGHTER_THANKS\" src=\"lamplighter\"/></source>"
           "</dialog>\n";
}

// Each call writes files of its own, so their order is free. The lane's clip and scripts go out
// through willowLane instead.
void writeLamplighter(SampleFolder& folder) {
    writeLaneFigures(folder);
    writeSpeechPanel(folder);
    writePondFilm(folder);
    writeVoice(folder);
}

// Built on the first call and kept until the program ends, so the reference stays valid. The pairs
// hold bare pointers, which suits literals but not temporary strings. The journal entry's key ends
// in the value of kLamplighterPage, and its line breaks are set by hand.
const std::vector<std::pair<const char*, const char*>>& lamplighterStrings() {
    static const std::vector<std::pair<const char*, const char*>> entries = {
        {"TIP_LAMPLIGHTER", "Maud, the lamplighter"},
        {"LAMPLIGHTER", "Maud, the lamplighter"},
        // The game fits the prompt 5 pixels from the screen's right edge: the
        // space keeps its letters clear of the edge.
        {"GUI_CLICK_TO_CONTINUE", "Click to continue "},
        {"TXT_CONTINUE", "Click to continue"},
        {"SPEECH_LAMPLIGHTER_1", "Oh! A visitor, on the darkest evening of the year."},
        {"SPEECH_LAMPLIGHTER_2",
         "I light the lamps of this village. Tonight the square's lantern went out, and my hands are too cold "
         "to strike a spark."},
        {"DLG_LAMPLIGHTER_HELLO", "Will you help an old lamplighter, dear?"},
        {"DLG_H_WHO", "Who are you?"},
        {"DLG_R_WHO", "Maud. Forty years I have lit the lamps here, and never lost one until tonight."},
        {"DLG_H_HOW", "How do I light the lantern?"},
        {"DLG_R_HOW", "Oil from the lantern shop first, then a spark. My flint fell somewhere by the pond."},
        {"DLG_H_PROMISE", "I will relight the lantern."},
        {"CUT_POND_GLINT", "Her lantern's light finds something by the water: the flint."},
        {"DLG_LAMPLIGHTER_THANKS",
         "The square is bright again, thank you! My things are still in the shop's store room."},
        {"TASK_TALK_LAMPLIGHTER", "Talk to the lamplighter by the pond"},
        {"GUI_JOURNAL_TEXT_lamplighter",
         "Maud, the lamplighter,\nasked me to relight\nthe lantern in the square.\n\nFirst oil from the\nlantern shop, "
         "then a spark\nfrom her flint, which\nlies by the pond."},
    };
    return entries;
}

}  // namespace QV::sample
