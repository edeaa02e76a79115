/*
 * Builds the HUD's art from nested part descriptions. Each art function lists its parts as plain
 * data, with button and markerOf supplying the recurring shapes, and hands the list to partsArt,
 * which places them under "content". There writePart turns a part and its children, depth first,
 * into sprites with a solid picture each. Symbols must be unique within a file, while child names
 * may repeat under different parents.
 */
#include "tests/support/session/HudArt.h"

namespace QV::test {

namespace {

// Writes the part's symbol (and its parts' symbols) and answers its name.
std::string writePart(QvfWriter& art, const ArtPart& part, const std::string& prefix) {
    // The prefix carries the path of the parents: "over" inside "menu_btn" becomes the symbol
    // "menu_btn__over", so it does not collide with the "over" of another button, though both keep
    // the child name "over".
    std::string symbol = prefix + part.name;
    // The green value follows the number of images written so far, so neighbouring parts differ in
    // colour: 40 for the first, 47 for the second. The remainder is taken before 40 is added,
    // which keeps the value between 40 and 239 and thus within a byte.
    int32_t image = art.image(solidQvp(static_cast<int32_t>(part.width), static_cast<int32_t>(part.height), 90,
                                       static_cast<uint8_t>(40 + art.images.size() * 7 % 200), 160));
    art.bitmap(symbol + "_picture", image);
    QvfSprite& sprite = art.sprite(symbol, part.frames);
    for (const auto& [frame, label] : part.labels) sprite.label(frame, label);
    // The picture becomes the first child, beneath the part's own parts, and spans all frames so
    // that a part with a long timeline has it on every one. Only the picture moves by pictureY;
    // the children do not.
    sprite.child(symbol + "_picture").over(0, part.frames).place(0, part.pictureY);
    // The writer keeps its sprites in a deque: the reference stays valid.
    for (const ArtPart& child : part.parts)
        sprite.child(writePart(art, child, symbol + "__"), child.name).over(0, part.frames).place(child.x, child.y);
    return symbol;
}

ArtPart button(const std::string& name, float x, float y, float width, float height,
               std::vector<ArtPart> more = {}) {
    ArtPart part{name, x, y, width, height};
    part.parts.push_back({"over", 0, 0, width, height});
    for (ArtPart& extra : more) part.parts.push_back(std::move(extra));
    return part;
}

}  // namespace

ArtPart markerOf(const std::string& clip, float x, float y, float width, float height) {
    ArtPart marker{clip + "_marker", x, y, 2, 2};
    marker.parts.push_back({"box", 0, 0, width, height});
    return marker;
}

QvfWriter partsArt(const std::vector<ArtPart>& parts) {
    QvfWriter art;
    QvfSprite& content = art.sprite("content");
    for (const ArtPart& part : parts) content.child(writePart(art, part, ""), part.name).place(part.x, part.y);
    return art;
}

QvfWriter gameHudArt(bool withMirror) {
    // The bars lie at the top of the art, their pictures along its bottom edge.
    constexpr float kBarTop = 680.0f;
    // The bar itself sits at y 0 and only its picture moves down, so its children must add kBarTop
    // themselves: 680 plus the height of 88 ends at 768.
    ArtPart inventoryBar{"inventory_bar", 0, 0, 1024, 88};
    inventoryBar.pictureY = kBarTop;
    inventoryBar.parts = {
        {"background", 0, kBarTop, 1024, 88},
        button("left_btn", 180, kBarTop + 20, 40, 40, {{"down", 0, 0, 40, 40}}),
        button("right_btn", 780, kBarTop + 20, 40, 40, {{"down", 0, 0, 40, 40}}),
        markerOf("inventory_bar", 300, kBarTop + 60),
    };
    ArtPart hoBar{"ho_bar", 0, 0, 1024, 86, {markerOf("ho_bar", 300, kBarTop + 60)}};
    hoBar.pictureY = kBarTop;
    ArtPart puzzleBar{"puzzle_bar", 0, 0, 1024, 40, {{"instructions", 100, kBarTop + 5, 600, 30}, markerOf("puzzle_bar", 300, kBarTop + 10)}};
    puzzleBar.pictureY = kBarTop;
    ArtPart skipButton{"skip_btn", 900, 690, 60, 60};
    skipButton.frames = 41;
    ArtPart hintButton{"hint_btn", 20, 690, 60, 60};
    hintButton.frames = 41;
    ArtPart closed{"closed", 0, 0, 50, 50};
    closed.frames = 2;
    closed.labels = {{0, "over"}, {1, "out"}};
    ArtPart book{"book", 100, 690, 60, 60, {closed}};
    book.frames = 96;
    book.labels = {{90, "hightlight"}};
    ArtPart masks{"masks", 300, 650, 20, 20};
    masks.frames = 7;
    ArtPart mirror{"Anim_MirrorAchievement", 400, 500, 30, 30};
    mirror.frames = 376;
    std::vector<ArtPart> parts = {
        {"forground", 0, 740, 1024, 28},
        inventoryBar,
        hoBar,
        puzzleBar,
        hintButton,
        skipButton,
        button("skip_label", 890, 650, 80, 30, {markerOf("skip_label")}),
        button("menu_btn", 960, 700, 60, 60, {markerOf("menu_btn")}),
        book,
        masks,
        {"Anim_SmokeOutlet", 500, 650, 20, 20},
    };
    if (withMirror) parts.push_back(mirror);
    return partsArt(parts);
}

QvfWriter foundPopupArt() {
    return partsArt({
        {"congrats", 20, 20, 300, 30, {markerOf("congrats")}},
        {"youFound", 20, 60, 300, 30, {markerOf("youFound")}},
        button("button1", 150, 420, 90, 40, {markerOf("button1")}),
        {"itemName", 20, 380, 300, 30, {markerOf("itemName")}},
    });
}

QvfWriter guideButtonArt() { return partsArt({button("nav_guide", 0, 690, 80, 60, {markerOf("nav_guide")})}); }

QvfWriter helpScreenArt() {
    std::vector<ArtPart> parts = {{"underlay", 0, 0, 1024, 768}, button("help_close", 900, 40, 40, 40)};
    // Nine clips 50 apart, so the last lies at y 500.
    float y = 100;
    for (const char* clip : {"hidden", "journal", "hint", "handcursor", "movecursor", "lookcursor", "talkcursor",
                             "text", "header"}) {
        parts.push_back({clip, 200, y, 300, 30, {markerOf(clip)}});
        y += 50;
    }
    return partsArt(parts);
}

QvfWriter illusionTabArt() {
    ArtPart numbers{"numbers", 300, 10, 40, 40};
    for (int i = 1; i <= 5; ++i) numbers.parts.push_back({"c_" + std::to_string(i), 0, 0, 40, 40});
    return partsArt({{"label", 20, 10, 200, 40, {markerOf("label")}}, numbers});
}

}  // namespace QV::test
