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
// - a centred text in the box its art marks is off the centre line of a
//   centred text stacked above or below it on the same panel (a column of
//   lines, a header over its rows);
// - some of its ink is not on the frame as drawn: cut off by a mask or
//   covered by something drawn above it (a text wholly covered, as by a
//   panel opened over its screen, is not seen and waits until it shows; so
//   does any text beneath a panel the HUD opens over the game, the guide,
//   the pause menu, its help or the journal, which may cover it in part or
//   set its own letters where the text's lie, and any text beneath found
//   items' pictures while they are announced, above everything until they
//   have flown into their slots);
// - it does not stand out from what lies behind it: the WCAG contrast ratio
//   of the glyph colour's relative luminance against the median relative
//   luminance of the pixels its glyph boxes cover beside the ink is below
//   kLeastContrast;
// - a wrapped line starts with a space.
// A faded text (drawn below full opacity, as a found name crossed off the
// search list) is meant to recede: it is judged for where it lies only, not
// for its colour or contrast. A text that keeps moving without changing
// otherwise (the rolling credits) never settles: once it has moved for
// kLongestWait frames it is judged for its contrast only, as it passes
// through its box and the art's edges on its way.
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
    // The texts judged in the last frame looked at: the text, where it lies
    // on the display list and where its letters lie on the screen.
    std::vector<std::string> judgedNow;

private:
    // A text as drawn: where it stands on the stage (its translation), and
    // all else that decides how it shows (transform, size, colour, text).
    struct Drawn {
        TextField* field;
        std::string place;
        std::string form;
    };
    struct Seen {
        Handle<DisplayObject> field;
        std::string form;
        std::string place;
        uint64_t pixels = 0;
        int sameFrames = 0;
        int stillFrames = 0;
        bool judged = false;
        // Frames it has moved on without changing otherwise.
        int movingFrames = 0;
        bool judgedMoving = false;
    };

    void collect(DisplayObject* object, float alpha, const float* color, std::vector<Drawn>& out);
    // The faults of a settled text; none when it is wholly under something
    // else. A faded text is judged for its place only, a moving one for its
    // contrast only. Beneath an open panel a partial cover waits as a whole
    // one does.
    std::optional<std::vector<std::string>> judge(TextField& field, const float* color, bool faded, bool moving,
                                                   bool underPanel);

    // Where the text judge() looked at lies, "" when it shows nothing.
    std::string lastPlace;
    std::map<const DisplayObject*, Seen> seen;
    std::set<std::string> told;
};

}  // namespace QV::test
