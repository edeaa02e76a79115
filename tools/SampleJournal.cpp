#include "tools/SampleJournal.h"

#include "tools/Canvas.h"
#include "tools/GlyphRasterizer.h"
#include "tools/PaintedPieces.h"
#include "tools/SampleFolder.h"
#include "tools/SamplePlaces.h"
#include "tools/SceneArt.h"

namespace QV::sample {

namespace {

constexpr float kBookWidth = 750;
constexpr float kBookHeight = 540;
// The left page's centre; the game shows the right page 350 further right.
constexpr float kPageCentreX = 200;
constexpr float kPageCentreY = 270;
// The text box of a page, whose top is where the game starts its text.
constexpr float kTextWidth = 300;
constexpr float kTextHeight = 400;
constexpr float kTextTop = kPageCentreY - kTextHeight / 2;

// The pages are ruled under the lines of the journal's own font: a rule on
// each baseline, from the first line's down the page.
Canvas bookPicture(const GlyphRasterizer& journalFont) {
    Canvas c(static_cast<int>(kBookWidth), static_cast<int>(kBookHeight));
    c.roundedRect(0, 0, kBookWidth, kBookHeight, 22, vertical(0, rgb(110, 46, 36), kBookHeight, rgb(60, 24, 20)));
    for (float left : {30.0f, 380.0f}) {
        c.roundedRect(left, 28, 340, kBookHeight - 56, 10, vertical(28, rgb(246, 234, 204), kBookHeight, rgb(222, 200, 160)));
        const float pitch = static_cast<float>(journalFont.lineHeight());
        for (float baseline = kTextTop + static_cast<float>(journalFont.ascender()); baseline < kBookHeight - 50;
             baseline += pitch)
            c.line({left + 24, baseline + 0.5f}, {left + 316, baseline + 0.5f}, 1, solid(rgb(150, 130, 110, 0.25f)));
    }
    c.rect(368, 24, 14, kBookHeight - 48, vertical(24, rgb(150, 120, 90), kBookHeight, rgb(90, 60, 40)));
    c.grain(0.04f, 71);
    return c;
}

Canvas tabPicture(bool over) {
    Canvas c(44, 190);
    c.roundedRect(0, 0, 52, 190, 12, over ? vertical(0, rgb(250, 214, 140), 190, rgb(190, 130, 60))
                                          : vertical(0, rgb(200, 170, 120), 190, rgb(150, 110, 70)));
    return c;
}

}  // namespace

void writeJournal(SampleFolder& folder, const GlyphRasterizer& labelFont, const GlyphRasterizer& journalFont,
                  const std::vector<std::string>& pageIds) {
    SceneArt art;
    test::QvfWriter& writer = art.writer();
    test::QvfSprite& book = art.content();
    art.addBitmap("book/cover", bookPicture(journalFont));
    book.child("book/cover", "cover");

    // The tabs on the book's left edge; the game writes their labels.
    test::QvfSprite& tabs = art.emptyClip(book, "tab", 0, 0);
    art.addBitmap("book/tab", tabPicture(false));
    art.addBitmap("book/tab_over", tabPicture(true));
    for (const auto& [name, place] : {std::pair{"clues", kJournalCluesTab}, std::pair{"illusions", kJournalIllusionsTab}}) {
        test::QvfSprite& tab = writer.sprite(std::string("tab/") + name);
        tab.child("book/tab", "default");
        tab.child("book/tab_over", "over");
        tabs.child(std::string("tab/") + name, name).place(place.x, place.y);
    }

    // One page clip for each journal page, its text placeholder in the middle.
    test::QvfSprite& clues = writer.sprite("content/clues");
    book.child("content/clues", "clues");
    for (const std::string& id : pageIds) {
        const std::string name = "page" + id;
        test::QvfSprite& page = writer.sprite("clues/" + name);
        clues.child("clues/" + name, name);
        art.marker(page, name + "_marker", kPageCentreX, kPageCentreY, kTextWidth, kTextHeight);
    }

    // The illusions page: the count, the two goals and their checkmarks.
    test::QvfSprite& illusions = art.emptyClip(book, "illusions", 0, 0);
    // Both pages dark alike, for the white texts on them.
    art.addBitmap("illusions/base", Canvas(340, 484, rgb(70, 44, 36, 0.9f)));
    illusions.child("illusions/base", "base").place(30, 28);
    illusions.child("illusions/base", "base_right").place(380, 28);
    art.marker(art.emptyClip(illusions, "label", 0, 0), "label_marker", kPageCentreX, 90, 300, 40);
    test::QvfSprite& numbers = art.emptyClip(illusions, "numbers", kPageCentreX, 180);
    for (int i = 0; i <= 15; ++i) {
        const std::string digits = std::to_string(i);
        Canvas number(80, 60);
        number.text(labelFont, digits, 40, 40, rgb(250, 232, 190), Align::Centre);
        art.addBitmap("illusions/c_" + digits, number);
        numbers.child("illusions/c_" + digits, "c_" + digits).place(-40, -30);
    }
    Canvas tick(40, 40);
    tick.line({6, 22}, {16, 34}, 6, solid(rgb(60, 140, 60)));
    tick.line({16, 34}, {36, 6}, 6, solid(rgb(60, 140, 60)));
    art.addBitmap("illusions/checkmark", tick);
    // The goals are written in black: each stands on a light plate of its own.
    Canvas plate(280, 52);
    plate.roundedRect(0, 0, 280, 52, 12, vertical(0, rgb(246, 234, 204), 52, rgb(222, 200, 160)));
    art.addBitmap("illusions/plate", plate);
    for (const auto& [goal, x] : {std::pair{"find10", kPageCentreX}, std::pair{"find15", kPageCentreX + 350}}) {
        test::QvfSprite& clip = art.emptyClip(illusions, goal, x, 320);
        clip.child("illusions/plate", "plate").place(-140, -34);
        clip.child("illusions/checkmark", "checkmark").place(-20, -70);
        art.marker(clip, std::string(goal) + "_marker", 0, 0, 260, 40);
    }

    // Turning pages and closing the book.
    const auto button = [&](const std::string& name, const std::string& label, const Place& place) {
        art.button(book, name, buttonPicture(&labelFont, label, static_cast<int>(place.width), static_cast<int>(place.height), false),
                   buttonPicture(&labelFont, label, static_cast<int>(place.width), static_cast<int>(place.height), true),
                   place.x, place.y);
    };
    button("previous", "<", {44, 482, 56, 44});
    button("next", ">", {650, 482, 56, 44});
    button("close", "X", kJournalClose);
    folder.write("data/swf/GUI_Journal.qvf", art.bytes());
}

const std::vector<std::pair<const char*, const char*>>& journalStrings() {
    static const std::vector<std::pair<const char*, const char*>> entries = {
        {"GUI_JOURNAL_CLUES", "Clues"},
        {"GUI_JOURNAL_ILLUSIONS", "Illusions"},
        {"HICO_COUNT_JOURNAL", "Illusions found"},
        {"FIND10_UNLOCKED", "Find 10"},
        {"FIND15_UNLOCKED", "Find 15"},
    };
    return entries;
}

}  // namespace QV::sample
