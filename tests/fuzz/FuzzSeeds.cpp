/*
 * Builds small starting inputs for the readers, mostly through the writers the tests share, so
 * that mutation begins from files with a sound structure. Each function returns whole files as
 * byte strings and keeps no state, so the same seeds come out on every call. Within a set the
 * seeds differ in the features they use, from a rich file down to a nearly empty one in several
 * cases, so that different branches of a reader are within reach of a small change.
 */
#include "tests/fuzz/FuzzSeeds.h"

#include <cstdint>

#include "tests/support/CursorFileWriter.h"
#include "tests/support/FontFileWriter.h"
#include "tests/support/JpegWriter.h"
#include "tests/support/ProfileBuilder.h"
#include "tests/support/PyroWriter.h"
#include "tests/support/QvpWriter.h"
#include "tests/support/RecordingBuilder.h"
#include "tests/support/TheoraWriter.h"

namespace QV::fuzz {

namespace {

// A std::string serves as a byte container here: the length is taken from the vector, so zero
// bytes are kept.
std::string asText(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// Gives repeatable bytes that differ from their neighbours. Values wrap at 256: with a step of 5,
// index 50 gives 253 and index 51 gives 258, stored as 2.
std::vector<uint8_t> ramp(size_t count, int step) {
    std::vector<uint8_t> values(count);
    for (size_t i = 0; i < count; ++i) values[i] = static_cast<uint8_t>(static_cast<int>(i) * step + 3);
    return values;
}

}  // namespace

// The first buffer needs width times height times channels bytes and the second one byte for each
// pixel: 12 by 8 in three channels takes 288 and 96. JPEG works in blocks of 8 by 8, so 12 by 8
// spills into a second block, while 5 by 3 and 1 by 1 leave their only block partly filled.
std::vector<std::string> qvpSeeds() {
    return {
        test::encodeQvp(test::encodeJpeg(12, 8, 3, ramp(12 * 8 * 3, 5)), ramp(12 * 8, 2)),
        test::encodeQvp(test::encodeJpeg(5, 3, 1, ramp(15, 17)), ramp(15, 11)),
        test::encodeQvp(test::encodeJpeg(1, 1, 3, {200, 10, 10}, 50), {128}),
    };
}

std::vector<std::string> fontSeeds() {
    test::FontContents padded;
    padded.padding = 2;
    padded.lineHeight = 20;
    // The glyph for 'a' is listed twice with different places and sizes, so the reader meets a
    // duplicate. 0xE9 and 0x20AC are the accented letter and the euro sign in the font harness's
    // second text, and some offsets are negative or fractional.
    padded.glyphs = {BitmapGlyph{'a', 100, 200, 8, 12, 7.9f, 1, -3.6f}, BitmapGlyph{' ', 0, 0, 4, 4, 5.0f, 0, 0.0f},
                     BitmapGlyph{0xE9, 20, 20, 8, 14, 9.0f, -1, 2.0f}, BitmapGlyph{0x20AC, 40, 20, 10, 12, 11.0f, 0, 0.0f},
                     BitmapGlyph{'a', 0, 40, 9, 12, 10.0f, 0, 0.0f}};
    return {test::fontFileBytes(test::testFont()), test::fontFileBytes(padded)};
}

std::vector<std::string> cursorSeeds() {
    const test::CursorPicture arrow = test::solidCursorPicture(8, 6, 0xff3060c0u, 1, 2);
    const test::CursorPicture wide = test::solidCursorPicture(16, 16, 0x80ff0000u, 15, 0);
    test::AniSpec timed;
    // The two frames differ in size as well as in encoding, so nothing about the first picture can
    // be assumed for the second.
    timed.frames = {test::writeCurFile(arrow), test::writeCurFile(wide, test::CursorEncoding::kPalette8)};
    timed.rates = {5, 10, 20};
    // Entries are frame indexes from 0, so the three steps show the wide picture, the arrow and
    // the wide picture again. There is one rate for each step, not for each frame.
    timed.sequence = {1, 0, 1};
    // Sets neither rates nor a sequence, so the reader has to time and order the two frames
    // without them.
    test::AniSpec plain;
    plain.frames = {test::writeCurFile(arrow, test::CursorEncoding::kPng), test::writeCurFile(arrow)};
    return {
        asText(test::writeCurFile(arrow)),
        asText(test::writeCurFile(wide, test::CursorEncoding::kPalette8)),
        asText(test::writeCurFile(arrow, test::CursorEncoding::kPng)),
        asText(test::writeAniFile(timed)),
        asText(test::writeAniFile(plain)),
    };
}

// The first profile puts at least one entry in every list it sets, with names that agree: the last
// and previous locations are both among the main ones, and the completed block is also a started
// one. The second sets little beyond its name, so the reader meets absent or empty parts.
std::vector<std::string> profileSeeds() {
    // Named as the harness's file, "fuzz.txt": a profile is read only from its own file.
    test::ProfileContent full;
    full.name = "fuzz";
    full.goals = {{"findKey", "door", "hall", ""}, {"openBox", "box", "cellar", "closeup"}};
    full.removedGoals = {"old"};
    full.mainLocations = {{"hall", {{"lamp", "on"}, {"door", "open"}}}, {"cellar", {}}};
    full.bonusLocations = {{"attic", {{"chest", "shut"}}}};
    full.hoLevels = {{"desk", 2, true, {{"pen", true, "normal", 1}, {"coin", false, "group", 3}}}};
    full.startedBlocks = {"intro", "hall"};
    full.completedBlocks = {"intro"};
    full.variables = {{"MET", "true"}, {"BONUS_PLAY", "false"}};
    full.soundVolume = 0.25f;
    full.lastMain = "hall";
    full.previousMain = "cellar";
    full.heldMain = {"key"};
    full.usedItems = {"coin"};
    full.journalPages = {"p1", "p2"};
    full.collectibles = {"c3"};
    // A negative number is included so that the sign has to survive the harness's load, save and
    // load again.
    full.namedInts = {{"tries", 3}, {"score", -20}};
    test::ProfileContent empty;
    empty.name = "fuzz";
    empty.lastMain = "hall";
    return {test::profileFile(full), test::profileFile(empty)};
}

// The second script is about text: a declaration, a comment, Windows line endings, a UTF-8 block
// id and escaped characters. The third is a chain: entering block a starts s, which leads to block
// b, whose enter action sets section t, which removes a goal and carries a CDATA text.
std::vector<std::string> sceneScriptSeeds() {
    // The first script goes wide, with many kinds of element in one block. Its greet section
    // requires MET to be false and then sets MET, and loop sets itself, though no other action
    // here names it. Two delays follow on from each other: after 300 the hall starts its ways into
    // the cellar, and after a further 600 the cellar's portal fires.
    return {
        R"(<screen><location>
  <block id="hall">
    <object name="lamp" id="l1"/><object name="door" id="d1"/>
    <section id="greet">
      <requirement type="session" id="MET" value="false"/>
      <goal value="greeted"/><session id="MET"/>
      <passed><goal value="passed"/></passed><failed><goal value="failed"/></failed>
    </section>
    <section id="loop"><goal value="spin"/><setSection id="loop"/></section>
    <startBlock id="go" blockId="cellar"><goal value="startActions"/></startBlock>
    <exitBlock id="peek" blockId="cellar"><goal value="exitActions"/></exitBlock>
    <completeBlock id="done" blockId="hall"><goal value="completeActions"/></completeBlock>
    <enterScreen id="first" repeat="false"><goal value="firstVisit"/><setSection id="greet"/></enterScreen>
    <enterScreen id="every"><item id="key"/><item id="old" remove="true"/><setState object="lamp" id="off"/>
      <delay time="300"><startStartBlock id="go"/><startExitBlock id="peek"/></delay>
      <startSpeech id="talk"/><startDialog id="chat"/><startAudio id="music"/><startFade id="dim"/>
      <startCutscene id="film"/><startTutorial id="help"/><startInteraction id="lever"/><startHOLevel id="desk"/>
      <showMessage id="hello"/><startGame id="puzzle"/><openWindow id="closeup"/><lockHeldItem/><dropHeldItem/>
      <cinematic/><dialogText/><dialogOption/><sublevel><goal value="inner"/></sublevel>
      <startCloseWindow id="shut"/><startCompleteBlock id="done"/><goal value="visit"/></enterScreen>
    <message id="hello"/><fade id="dim"/><cutscene id="film"/><dialog id="chat"/><audio id="music"/>
    <tutorial id="help"/><interaction id="lever" type="drag"/><HOLevel id="desk"/><speech id="talk"/>
    <minigame id="puzzle"/>
    <window id="closeup" src="closeup"><content><interaction id="knob"/><object name="box"/>
      <enterScreen id="inside"><goal value="inWindow"/></enterScreen></content></window>
    <closeWindow id="shut"><source><w id="closeup"/></source></closeWindow>
  </block>
  <block id="cellar"><enterScreen id="down"><goal value="cellarVisit"/>
    <delay time="600"><portal target="fuzz"/></delay></enterScreen></block>
</location></screen>)",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<!-- a visit -->\r\n<screen>\r\n<location>\r\n"
        "<block id=\"caf\xC3\xA9\"><enterScreen id=\"e\"><goal value=\"&lt;t&gt; &amp; &#x20AC;\"/>"
        "<delay time=\"100\"><goal value=\"later\" target=\"door\" screen=\"fuzz\"/></delay>"
        "<portal target=\"fuzz\"/></enterScreen></block>\r\n</location>\r\n</screen>\r\n",
        R"(<screen><location><block id="a"><enterScreen id="x" repeat="false"><startStartBlock id="s"/>
  </enterScreen><startBlock id="s" blockId="b"/></block><block id="b"><enterScreen id="y"><setSection id="t"/>
  </enterScreen><section id="t"><goal value="g" remove="true"/><![CDATA[ text ]]></section></block>
</location></screen>)",
    };
}

// The first recording is well formed with rising times, and 1023, 767 is the far corner of a 1024
// by 768 area. The second has a negative and a far too large coordinate and a record made by
// number instead of by a named call. The third is cut short. The first two end with a press that
// is never released.
std::vector<std::string> recordingSeeds() {
    return {
        test::RecordingBuilder()
            .move(0, 10, 20)
            .press(100)
            .release(150)
            .key(200, 0x41)
            .move(300, 1023, 767)
            .goalAdded(400, "findKey", "hall", "door")
            .press(500)
            .bytes(),
        test::RecordingBuilder().move(0, -5, 9000).record(50, 7).press(60).bytes(),
        test::RecordingBuilder().press(0).release(10).move(20, 1, 1).cut(3).bytes(),
    };
}

// The fountain's burst of 20 and its 200 a second for half a second add up to 120 particles,
// exactly its limit, so one more would exceed it.
std::vector<std::string> pyroSeeds() {
    using test::PyroWriter;
    using host::particles::EMITTER_ADDITIVE;
    using host::particles::EMITTER_ENDLESS;
    // A fountain of additive light that stops, and an endless untextured puff.
    const PyroWriter::Emitter fountain{.texture = 1, .seed = 11, .flags = EMITTER_ADDITIVE, .burst = 20,
                                       .rate = 200.0f, .duration = 0.5f, .lifeMin = 0.2f, .lifeMax = 0.7f,
                                       .speedMin = 10.0f, .speedMax = 80.0f, .direction = -90.0f, .spread = 45.0f,
                                       .gravityX = 0.0f, .gravityY = 150.0f, .sizeStart = 6.0f, .sizeEnd = 1.0f,
                                       .colourStart = 0xffffc040u, .colourEnd = 0x00ff0000u, .maxParticles = 120};
    // At 30 a second, living 0.2 to 0.7 seconds, between 6 and 21 particles would be alive at
    // once, so the limit of 10 can be reached and new particles have to be held back.
    const PyroWriter::Emitter smoke{.texture = -1, .seed = 5, .flags = EMITTER_ENDLESS, .burst = 0, .rate = 30.0f,
                                    .duration = 0.0f, .lifeMin = 0.2f, .lifeMax = 0.7f, .speedMin = 10.0f,
                                    .speedMax = 80.0f, .direction = 0.0f, .spread = 360.0f, .gravityX = -20.0f,
                                    .gravityY = 0.0f, .sizeStart = 6.0f, .sizeEnd = 1.0f, .colourStart = 0x80808080u,
                                    .colourEnd = 0x00000000u, .maxParticles = 10};
    // Each texture lists width times height pixels, four and three here. The second file has an
    // emitter but no texture section filled, and the last has neither, which leaves little more
    // than the file's frame.
    return {
        PyroWriter()
            .texture(2, 2, {0xffffffffu, 0x80ffffffu, 0x40ffffffu, 0x00ffffffu})
            .texture(1, 3, {0xff102030u, 0xff405060u, 0xff708090u})
            .emitter(fountain)
            .emitter(smoke)
            .bytes(),
        PyroWriter().emitter(PyroWriter::burst(30, 0.5f, 0xff00ff00u, 3.0f)).bytes(),
        PyroWriter().bytes(),
    };
}

// Theora codes pictures in blocks of 16 by 16. The small clip fills one block exactly, while the
// one with sound, 24 by 18, needs a coded area of 32 by 32 and has to be cropped.
std::vector<std::string> theoraSeeds() {
    test::TheoraClipSpec small;
    small.width = 16;
    small.height = 16;
    small.frames = 4;
    small.quality = 20;
    test::TheoraClipSpec withSound = small;
    withSound.width = 24;
    withSound.height = 18;
    withSound.fpsNumerator = 25;
    // The rate is a fraction: 25 over 2 is 12.5 frames a second, so the three frames last 0.24
    // seconds.
    withSound.fpsDenominator = 2;
    withSound.frames = 3;
    withSound.sound = test::ToneSpec{1, 8000, 0.25, 440.0, 0.5f};
    // Copied from the small clip, not from the one before, so it carries no sound.
    test::TheoraClipSpec padded = small;
    padded.width = 20;
    padded.height = 12;
    // A picture 20 wide would fit a coded width of 32; 48 adds a further column of blocks that is
    // decoded but never shown.
    padded.frameWidth = 48;
    padded.frames = 3;
    return {
        test::makeOggTheora(small, test::solidFrames(small)),
        test::makeOggTheora(withSound, test::solidFrames(withSound)),
        test::makeOggTheora(padded, test::solidFrames(padded)),
    };
}

}  // namespace QV::fuzz
