#pragma once

// Whether every text the player sees fits and reads, judged on the frames the
// program draws. After each frame every text field on the display list is
// looked at once it has settled (its text, place, colour and alpha unchanged
// for a while, and the pixels under it still); nothing names the screens, so
// whatever a run reaches is checked. A settled text is faulted when:
// - its glyphs' ink (the atlas pixels that are not transparent) leaves its
//   box (the placeholder the art marks for it, else the field's rectangle),
//   or the art it stands on (the pictures of its nearest enclosing clip that
//   reach under it), or the screen, or comes within kScreenMargin pixels of the
//   screen's edge (a text wholly off the screen is not shown);
// - a centred text fills its box from edge to edge (no kButtonMargin
//   pixels free on either side);
// - some of its ink is not on the frame as drawn: cut off by a mask or
//   covered by something drawn above it (a text wholly covered, as by a
//   panel opened over its screen, is not seen and waits until it shows; so
//   does any text beneath a panel the HUD opens over the game, the guide,
//   the pause menu, its help or the journal, which may cover it in part or
//   set its own letters where the text's lie);
// - it does not stand out from what lies behind it: the WCAG contrast ratio
//   of the glyph colour's relative luminance against the median relative
//   luminance of the pixels its glyph boxes cover beside the ink is below
//   kLeastContrast;
// - a wrapped line starts with a space.
// Only texts drawn at full opacity are judged: a faded text (a found name
// crossed off the search list) is meant to recede.
// Each fault is told once for a text.

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/display/DisplayObject.h"

namespace QV {
class DisplayObjectContainer;
class TextField;
}  // namespace QV

namespace QV::test {

class TextLegibility {
public:
    static constexpr double kLeastContrast = 3.0;
    static constexpr float kScreenMargin = 8.0f;
    static constexpr float kButtonMargin = 4.0f;
    // Frames a text stays the same before it is judged.
    static constexpr int kSettleFrames = 20;
    // Frames the pixels under a settled text stay the same before it is
    // judged; a text on a film never gets them and is judged after kLongestWait.
    static constexpr int kStillFrames = 3;
    static constexpr int kLongestWait = 90;

    // Looks at the stage's texts after a frame has been drawn and presented;
    // answers the faults seen for the first time, a line each.
    std::vector<std::string> afterFrame(DisplayObjectContainer* stage);

    // Texts judged so far.
    int judged = 0;

private:
    struct Seen {
        Handle<DisplayObject> field;
        std::string signature;
        uint64_t pixels = 0;
        int sameFrames = 0;
        int stillFrames = 0;
        bool judged = false;
    };

    void collect(DisplayObject* object, float alpha, const float* color, std::vector<std::pair<TextField*, std::string>>& out);
    // The faults of a settled text; none when it is wholly under something else.
    // Beneath an open panel a partial cover waits as a whole one does.
    std::optional<std::vector<std::string>> judge(TextField& field, const float* color, bool underPanel);

    std::map<const DisplayObject*, Seen> seen;
    std::set<std::string> told;
};

}  // namespace QV::test
