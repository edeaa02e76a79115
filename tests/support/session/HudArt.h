#pragma once

// The HUD's art files as the game looks for them, written by QvfWriter:
//
//   writeArt("data/swf/GUI_HUD.qvf", gameHudArt());
//
// Every part is a sprite holding a picture of its size (so per-pixel hit
// testing finds it) and then its own named parts. Positions are design pixels
// in the parent's space.

#include <string>
#include <utility>
#include <vector>

#include "tests/support/QvfWriter.h"

namespace QV::test {

struct ArtPart {
    ArtPart(std::string name, float x, float y, float width, float height, std::vector<ArtPart> parts = {})
        : name(std::move(name)), x(x), y(y), width(width), height(height), parts(std::move(parts)) {}

    std::string name;
    float x = 0.0f;
    float y = 0.0f;
    float width = 10.0f;
    float height = 10.0f;
    std::vector<ArtPart> parts;
    // Where the part's own picture lies in its space.
    float pictureY = 0.0f;
    int32_t frames = 1;
    std::vector<std::pair<int32_t, std::string>> labels;
};

// A text placeholder "<clip>_marker" at (x, y) with the box that sizes its text.
ArtPart markerOf(const std::string& clip, float x = 0.0f, float y = 0.0f, float width = 80.0f, float height = 20.0f);

// A file whose "content" holds the parts.
QvfWriter partsArt(const std::vector<ArtPart>& parts);

// "data/swf/GUI_HUD.qvf": hint_btn, inventory_bar {background, left_btn and
// right_btn {over, down}, marker}, ho_bar {marker}, puzzle_bar {instructions,
// marker}, skip_btn (41 frames), skip_label {over, marker}, menu_btn {over,
// marker}, book (96 frames, "hightlight" on 90, child closed {labels over on
// 0, out on 1}), masks (7 frames), Anim_MirrorAchievement (376 frames),
// Anim_SmokeOutlet, forground; the mirror can be left out.
QvfWriter gameHudArt(bool withMirror = true);
// "data/swf/GUI_InventoryPopUp.qvf": congrats, youFound, button1 {over}, itemName, each with its marker.
QvfWriter foundPopupArt();
// "data/swf/guide_button.qvf": nav_guide {over, marker}.
QvfWriter guideButtonArt();
// "data/swf/GUI_HelpInfo.qvf": underlay, help_close {over} and the text clips.
QvfWriter helpScreenArt();
// "data/swf/GUI_illusion_tab.qvf": label {marker}, numbers {c_1 ... c_5}.
QvfWriter illusionTabArt();

}  // namespace QV::test
