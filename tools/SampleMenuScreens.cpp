/*
 * Draws the seven screens and writes each as its own file. A screen starts from a fresh SceneArt,
 * adds bitmaps under path-like names, hangs clips showing them on the content sprite, and is
 * turned into bytes once complete. Text is either painted into a bitmap with a font or left as a
 * marker box for the game to fill. The clip and marker names are what the game finds the parts by,
 * so they matter as much as the positions.
 */
#include "tools/SampleMenuScreens.h"

#include <string>

#include "tools/Canvas.h"
#include "tools/GlyphRasterizer.h"
#include "tools/PaintedPieces.h"
#include "tools/SampleFolder.h"
#include "tools/SamplePlaces.h"
#include "tools/SceneArt.h"

namespace QV::sample {

namespace {

const Rgba kLetters = rgb(250, 232, 200);
// The dials' grooves on the options panel.
constexpr float kOptionsMusicY = 125;
constexpr float kOptionsSoundY = 196;

// A button whose label the game writes into its "<name>_marker" box.
test::QvfSprite& labelledButton(SceneArt& art, test::QvfSprite& parent, const std::string& name, const Place& place) {
    // The pictures get no font and an empty label, which leaves the face bare for the game's text.
    const int width = static_cast<int>(place.width), height = static_cast<int>(place.height);
    test::QvfSprite& button = art.button(parent, name, buttonPicture(nullptr, "", width, height, false),
                                         buttonPicture(nullptr, "", width, height, true), place.x, place.y);
    // A marker is given by its centre, here in the button's own coordinates. A button of 104 x 44
    // gets a box of 92 x 30 around (52, 22), clear of the rim.
    art.marker(button, name + "_marker", place.width / 2, place.height / 2, width - 12, height - 14);
    return button;
}

// A button with its label painted on.
void paintedButton(SceneArt& art, test::QvfSprite& parent, const GlyphRasterizer& font, const std::string& name,
                   const std::string& label, const Place& place) {
    // The label becomes part of both the normal and the highlighted picture, so this suits only
    // words the game never changes.
    const int width = static_cast<int>(place.width), height = static_cast<int>(place.height);
    art.button(parent, name, buttonPicture(&font, label, width, height, false),
               buttonPicture(&font, label, width, height, true), place.x, place.y);
}

// A text line the game fills: a clip at the box's centre holding its placeholder.
void textLine(SceneArt& art, test::QvfSprite& parent, const std::string& name, float cx, float cy, int width,
              int height) {
    // The marker sits on the clip's origin, so cx and cy are the middle of the text. A header at x
    // 180 and 300 wide covers 30 to 330 of its panel.
    art.marker(art.emptyClip(parent, name, cx, cy), name + "_marker", 0, 0, width, height);
}

Canvas arrow(bool up, bool over) {
    Canvas c(40, 48);
    c.roundedRect(2, 2, 36, 44, 10, over ? solid(rgb(250, 214, 140)) : vertical(2, rgb(132, 92, 60), 46, rgb(70, 44, 30)));
    // Both directions give a triangle 22 pixels tall; only the order of tip and base flips.
    const float tip = up ? 12.0f : 36.0f, base = up ? 34.0f : 14.0f;
    c.polygon({{10, base}, {20, tip}, {30, base}}, solid(over ? rgb(60, 30, 10) : kLetters));
    return c;
}

// The list of players, placed by the game at (332, 132): five rows, the
// scroll arrows, new / delete / select and a way back.
void profileSelect(SampleFolder& folder, const GlyphRasterizer& label) {
    SceneArt art;
    test::QvfSprite& content = art.content();
    art.picture("panel", darkPanelPicture(360, 504, 51));
    textLine(art, content, "header", 180, 44, 300, 34);
    Canvas background(268, 48);
    // Warm but dark enough for the white names the game writes on it.
    background.roundedRect(0, 0, 268, 48, 12, vertical(0, rgb(150, 100, 56), 48, rgb(96, 60, 32)));
    // Added once and shared: the five rows show this same bitmap, each under its own instance
    // name.
    art.addBitmap("row/background", background);
    // Names count from 1 but profileRow counts from 0, so "profile3" takes row 2, at y 84 + 2 * 58
    // = 200.
    for (int n = 1; n <= 5; ++n) {
        const std::string name = "profile" + std::to_string(n);
        const Place row = profileRow(n - 1);
        test::QvfSprite& clip = art.emptyClip(content, name, row.x, row.y);
        clip.child("row/background", name + "_background");
        art.marker(clip, name + "_marker", 134, 24, 250, 30);
    }
    // The rows end at x 292, which leaves a gap of 10. The arrows are as tall as a row and stand
    // level with the first and the fifth.
    art.button(content, "scroll_up", arrow(true, false), arrow(true, true), 302, kProfileRowTop);
    art.button(content, "scroll_down", arrow(false, false), arrow(false, true), 302,
               kProfileRowTop + kProfileRowStep * 4);
    labelledButton(art, content, "new", kProfileNew);
    labelledButton(art, content, "delete", kProfileDelete);
    labelledButton(art, content, "select", kProfileSelect);
    paintedButton(art, content, label, "close", "Back", kProfileBack);
    // The bytes are taken last, when every clip is in place.
    folder.write("data/swf/GUI_ProfileSelect.qvf", art.bytes());
}

// The name panel, placed by the game at (kProfileNewX, kProfileNewY).
void profileNew(SampleFolder& folder, const GlyphRasterizer& label) {
    SceneArt art;
    test::QvfSprite& content = art.content();
    Canvas panel = darkPanelPicture(450, 220, 53);
    // Painted before the panel is handed over as a picture, so the title is part of it.
    panel.text(label, "Type your name", 225, 50, kLetters, Align::Centre);
    art.picture("panel", panel);
    Canvas well(320, 40);
    well.roundedRect(0, 0, 320, 40, 10, vertical(0, rgb(10, 8, 8), 40, rgb(40, 30, 26)));
    art.addBitmap("profile/well", well);
    test::QvfSprite& name = art.emptyClip(content, "profile", 225, 95);
    // Half the well's size back from the clip's origin, which centres it behind the name's marker.
    name.child("profile/well", "well").place(-160, -20);
    art.marker(name, "profile_marker", 0, 0, 300, 30);
    // Level with Cancel: this button ends at x 210 and Cancel starts at 240.
    labelledButton(art, content, "select", {60, 150, 150, 44});
    paintedButton(art, content, label, "close", "Cancel", kProfileNewCancel);
    folder.write("data/swf/GUI_ProfileNew.qvf", art.bytes());
}

Canvas clickArea(const Place& place) {
    Canvas c(static_cast<int>(place.width), static_cast<int>(place.height));
    // Almost transparent, so it gives the clip a shape of the full size without hiding the box
    // drawn beneath it.
    c.rect(0, 0, place.width, place.height, solid(rgb(0, 0, 0, 0.01f)));
    return c;
}

// A check box on the options panel: its frame, the mark the game shows or
// hides, the highlight and the label's box, in a clip named `name`; the click
// area, "<name>_area", is the panel's own child.
void checkBox(SceneArt& art, test::QvfSprite& content, const std::string& name, const Place& area) {
    // The origin is the middle of the check frame, not the area's corner. For an area at (60, 232)
    // and 36 high it lies at (90, 250), and the parts below are placed relative to it.
    test::QvfSprite& box = art.emptyClip(content, name, area.x + 30, area.y + area.height / 2);
    Canvas over(static_cast<int>(area.width), static_cast<int>(area.height));
    over.roundedRect(0, 0, area.width, area.height, 12, solid(rgb(255, 210, 120, 0.25f)));
    art.addBitmap(name + "/over", over);
    // Goes back by the offset of the origin, so the highlight covers exactly the click area.
    box.child(name + "/over", "over").place(-30, -area.height / 2);
    Canvas frame(28, 28);
    frame.roundedRect(0, 0, 28, 28, 6, solid(rgb(240, 220, 180)));
    frame.roundedRect(3, 3, 22, 22, 4, solid(rgb(40, 26, 20)));
    art.addBitmap(name + "/frame", frame);
    box.child(name + "/frame", "frame").place(-14, -14);
    // The same size and offset as the frame, so the coordinates of the strokes are those of the
    // frame and the tick stays inside it.
    Canvas mark(28, 28);
    mark.line({6, 14}, {12, 21}, 4, solid(rgb(255, 214, 120)));
    mark.line({12, 21}, {23, 6}, 4, solid(rgb(255, 214, 120)));
    art.addBitmap(name + "/checkmark", mark);
    // This child carries the box's name as a prefix, unlike "over" and "frame".
    box.child(name + "/checkmark", name + "_checkmark").place(-14, -14);
    // Reaches from 30 to 290 right of the origin: past the frame, and still inside an area 340
    // wide.
    art.marker(box, name + "_marker", 160, 0, 260, 28);
    art.addBitmap(name + "_area/area", clickArea(area));
    // Added after the box, so it lies on top, and placed by its corner in the panel's coordinates.
    art.emptyClip(content, name + "_area", area.x, area.y).child(name + "_area/area", "area");
}

// A volume dial: a knob the game slides along the painted groove, its centre
// at the clip's origin.
void dial(SceneArt& art, test::QvfSprite& content, const std::string& name, float y) {
    Canvas knob(30, 30);
    knob.ellipse(15, 15, 14, 14, radial(11, 10, 16, rgb(255, 236, 180), rgb(170, 110, 40)));
    art.addBitmap(name + "/knob", knob);
    // Starts at x 80, the left end of its travel; half the knob's size back puts its middle on the
    // origin.
    art.emptyClip(content, name, 80, y).child(name + "/knob", "knob").place(-15, -15);
}

// The options panel; the dials run from x 80 to 404 of it.
void options(SampleFolder& folder) {
    SceneArt art;
    test::QvfSprite& content = art.content();
    Canvas panel = darkPanelPicture(496, 380, 55);
    // The groove is painted around the same y that the dial gets below, which keeps the knob on
    // it. It runs from 72 to 412, 8 pixels past the travel at either end.
    for (float y : {kOptionsMusicY, kOptionsSoundY}) {
        panel.roundedRect(72, y - 5, 340, 10, 5, solid(rgb(10, 6, 6)));
        panel.roundedRect(74, y - 3, 336, 3, 2, solid(rgb(120, 90, 60)));
    }
    art.picture("panel", panel);
    textLine(art, content, "header", 248, 40, 400, 34);
    textLine(art, content, "music", 248, kOptionsMusicY - 28, 300, 26);
    dial(art, content, "dial_music", kOptionsMusicY);
    textLine(art, content, "sfx", 248, kOptionsSoundY - 28, 300, 26);
    dial(art, content, "dial_sfx", kOptionsSoundY);
    checkBox(art, content, "cursor", kOptionsCursorArea);
    checkBox(art, content, "window", kOptionsWindowArea);
    labelledButton(art, content, "done", kOptionsDone);
    folder.write("data/swf/GUI_Options.qvf", art.bytes());
}

// The pause menu: each button's highlight is "<name>_over".
void pause(SampleFolder& folder) {
    SceneArt art;
    test::QvfSprite& content = art.content();
    art.picture("panel", darkPanelPicture(296, 400, 57));
    textLine(art, content, "header", 148, 44, 250, 34);
    const struct {
        const char* name;
        Place place;
    } buttons[] = {{"Resume", kPauseResume}, {"Options", kPauseOptions}, {"Help", kPauseHelp}, {"Quit", kPauseQuit}};
    // Built by hand instead of with labelledButton, because the highlight is a separate child of
    // the content and not a state of the button.
    for (const auto& b : buttons) {
        const std::string name = b.name;
        const int width = static_cast<int>(b.place.width), height = static_cast<int>(b.place.height);
        // The highlight is a halo round the button, drawn under it.
        Canvas halo(width + 24, height + 24);
        // For a button of 220 x 56 the canvas is 244 x 80 and the radius 122, so the glow is cut
        // off above and below and spreads mostly sideways.
        halo.glow(b.place.width / 2 + 12, b.place.height / 2 + 12, b.place.width / 2 + 12, rgb(255, 210, 120, 0.9f));
        art.addBitmap(name + "/halo", halo);
        // Must come before the button's own child, which then covers the middle of the halo. The
        // shift by 12 matches the margin added to the canvas.
        content.child(name + "/halo", name + "_over").place(b.place.x - 12, b.place.y - 12);
        art.addBitmap(name + "/default", buttonPicture(nullptr, "", width, height, false));
        test::QvfSprite& button = art.writer().sprite(name);
        button.child(name + "/default", "default");
        art.marker(button, name + "_marker", b.place.width / 2, b.place.height / 2, width - 12, height - 16);
        content.child(name, name).place(b.place.x, b.place.y);
    }
    folder.write("data/swf/GUI_Pause.qvf", art.bytes());
}

// What the next chapter holds, painted whole, with its close button.
void sneakPeek(SampleFolder& folder, const GlyphRasterizer& label, const GlyphRasterizer& heading) {
    SceneArt art;
    Canvas panel = darkPanelPicture(874, 688, 59);
    panel.text(heading, "Coming next: The Bell Tower", 437, 80, rgb(255, 226, 160), Align::Centre);
    Canvas view(700, 420);
    // Painted from back to front: the sky and its light, the tower with its lit window, then the
    // hills, which hide the tower's foot. The grain goes over everything.
    view.fill(vertical(0, rgb(18, 20, 58), 420, rgb(120, 70, 90)));
    view.glow(560, 90, 60, rgb(255, 240, 200, 0.5f));
    view.polygon({{300, 420}, {300, 150}, {350, 60}, {400, 150}, {400, 420}}, vertical(60, rgb(70, 60, 80), 420, rgb(20, 16, 26)));
    view.rect(330, 170, 40, 50, solid(rgb(255, 200, 110)));
    view.glow(350, 195, 60, rgb(255, 190, 90, 0.5f));
    view.polygon({{0, 420}, {0, 330}, {180, 300}, {320, 340}, {520, 310}, {700, 350}, {700, 420}}, solid(rgb(16, 12, 20)));
    view.grain(0.05f, 61);
    art.picture("panel", panel);
    // Centred: (874 - 700) / 2 = 87. It ends at y 530, just above the strip of words at 550.
    art.picture("view", view, 87, 110);
    Canvas words(874, 100);
    words.text(label, "A light burns in the old bell tower, where no one has climbed for years.", 437, 30, kLetters, Align::Centre);
    words.text(label, "Who lit it, and why does the bell ring at midnight?", 437, 66, kLetters, Align::Centre);
    art.picture("comments", words, 0, 550);
    paintedButton(art, art.content(), label, "close", "X", kSneakPeekClose);
    folder.write("data/swf/GUI_sneakpeek.qvf", art.bytes());
}

// The HUD's help screen: the cursors and buttons explained, over a dimmed game.
void helpScreen(SampleFolder& folder, const GlyphRasterizer& label) {
    SceneArt art;
    test::QvfSprite& content = art.content();
    // As large as the screen, so everything on this screen is placed in screen coordinates, with
    // no panel offset to add.
    art.addBitmap("underlay/dim", Canvas(1024, 768, rgb(0, 0, 0, 0.6f)));
    art.emptyClip(content, "underlay", 0, 0).child("underlay/dim", "dim");
    // Centred on the screen: (1024 - 720) / 2 = 152 and (768 - 540) / 2 = 114.
    art.picture("panel", darkPanelPicture(720, 540, 63), 152, 114);
    textLine(art, content, "header", 512, 160, 500, 34);
    // These are clip names, not the words shown; the game writes the words into their markers.
    const char* const rows[] = {"movecursor", "handcursor", "lookcursor", "talkcursor", "hidden", "journal", "hint"};
    float y = 214;
    for (const char* row : rows) {
        textLine(art, content, row, 512, y, 600, 32);
        y += 44;
    }
    // Follows the last row. Seven rows put it at y 542, and each further one moves it down by 44;
    // two more would still fit above the panel's end at 654.
    textLine(art, content, "text", 512, y + 20, 640, 40);
    paintedButton(art, content, label, "help_close", "X", kHelpClose);
    folder.write("data/swf/GUI_HelpInfo.qvf", art.bytes());
}

// What the hint button shows in a full-screen puzzle, over the dimmed
// puzzle: how the puzzles play. A click on the X or around the panel closes it.
void puzzleInfoScreen(SampleFolder& folder, const GlyphRasterizer& label) {
    SceneArt art;
    test::QvfSprite& content = art.content();
    art.addBitmap("underlay/dim", Canvas(1024, 768, rgb(0, 0, 0, 0.6f)));
    art.emptyClip(content, "underlay", 0, 0).child("underlay/dim", "dim");
    // These lines are painted, so the game has no text box to fill here. The canvas is the panel's
    // width less 30 on each side.
    Canvas words(660, 300);
    const char* const lines[] = {"The puzzles", "What a puzzle asks is written at the bottom of the screen.",
                                 "Items it takes go in from the inventory bar.",
                                 "In time the Skip button fills: a click on it then passes the puzzle.",
                                 "The strip along the bottom leaves the puzzle as it is."};
    // Five lines have their baselines at 50 to 274. A sixth would fall at 330, below the canvas,
    // so it would need a taller one.
    float baseline = 50;
    for (const char* line : lines) {
        words.text(label, line, 330, baseline, kLetters, Align::Centre);
        baseline += 56;
    }
    art.picture("panel", darkPanelPicture(720, 380, 67), 152, 194);
    // Placed after the panel so that it lies on top, 30 pixels in from its left and top edges.
    art.picture("words", words, 182, 224);
    paintedButton(art, content, label, "close", "X", kPuzzleInfoClose);
    folder.write("data/swf/GUI_PuzzleInfo.qvf", art.bytes());
}

}  // namespace

// Each call builds and writes its own file and shares nothing but the fonts, so their order is
// free. The options and the pause menu take no font, since the game fills in all their text.
void writeMenuScreens(SampleFolder& folder, const GlyphRasterizer& label, const GlyphRasterizer& heading) {
    profileSelect(folder, label);
    profileNew(folder, label);
    options(folder);
    pause(folder);
    sneakPeek(folder, label, heading);
    helpScreen(folder, label);
    puzzleInfoScreen(folder, label);
}

}  // namespace QV::sample
