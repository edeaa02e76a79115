// The sample game as the game lays it out on the screen: item pictures wholly
// inside the inventory bar's slots and centred in the found-item popup's
// frame, and texts inside their boxes, measured on the sample's own data
// through the real loaders.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <functional>
#include <memory>
#include <numeric>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/DisplayListRenderer.h"
#include "engine/core/RenderDevice.h"
#include "engine/display/BitmapFont.h"
#include "engine/display/ChildLookup.h"
#include "engine/display/DisplayObjectContainer.h"
#include "engine/display/FontRegistry.h"
#include "engine/display/QvFontManager.h"
#include "engine/display/TextField.h"
#include "engine/display/XML.h"
#include "game/app/Main.h"
#include "game/app/StringTable.h"
#include "game/frontend/DialogueBox.h"
#include "game/frontend/MenuBoxes.h"
#include "game/session/CustomInventory.h"
#include "game/session/Game.h"
#include "game/session/InventoryItem.h"
#include "game/session/Journal.h"
#include "game/session/InventorySlots.h"
#include "host/d3d9/Device.h"
#include "tests/support/KernelCopies.h"
#include "tests/support/session/HudKit.h"
#include "tests/tools/SampleHudKit.h"
#include "tools/SampleData.h"
#include "tools/SampleLamplighter.h"
#include "tools/SampleLocks.h"
#include "tools/SamplePlaces.h"
#include "tools/SampleStoryArt.h"
#include "tools/SampleTexts.h"

namespace QV::test {
namespace {

// A rectangle on the stage by its edges.
struct Box {
    float left = 0, top = 0, right = 0, bottom = 0;
    bool empty() const { return right <= left || bottom <= top; }
    float centreX() const { return (left + right) / 2; }
    float centreY() const { return (top + bottom) / 2; }
};

std::ostream& operator<<(std::ostream& out, const Box& b) {
    return out << "(" << b.left << ", " << b.top << ") to (" << b.right << ", " << b.bottom << ")";
}

// Antialiased edges and rounding may stray by half a pixel.
bool inside(const Box& inner, const Box& outer) {
    constexpr float kSlack = 0.5f;
    return !inner.empty() && inner.left >= outer.left - kSlack && inner.top >= outer.top - kSlack &&
           inner.right <= outer.right + kSlack && inner.bottom <= outer.bottom + kSlack;
}

Box boxOf(const Rect& r) { return {r.x, r.y, r.x + r.width, r.y + r.height}; }
Box boxOf(const sample::Place& p) { return {p.x, p.y, p.x + p.width, p.y + p.height}; }

// A rectangle in an object's own coordinates, on the stage.
Box stageBox(const DisplayObject& object, const Box& local) {
    Box out{1e9f, 1e9f, -1e9f, -1e9f};
    for (const Point& corner : {Point{local.left, local.top}, Point{local.right, local.top},
                                Point{local.left, local.bottom}, Point{local.right, local.bottom}}) {
        const Point p = object.localToGlobal(corner);
        out = {std::min(out.left, p.x), std::min(out.top, p.y), std::max(out.right, p.x), std::max(out.bottom, p.y)};
    }
    return out;
}

// Where a picture lies on the stage, all of it: what a clip or the screen's
// edge cuts off included.
Box pictureBox(DisplayObject& picture) { return stageBox(picture, {0, 0, picture.getWidth(), picture.getHeight()}); }

// Where a field's glyphs lie on the stage as the text renderer laid them out.
Box inkOf(const QvFontManager& fonts, const TextField& field) {
    const TextLayout* layout = fonts.layoutOf(&field);
    if (!layout) return {};
    Box ink{1e9f, 1e9f, -1e9f, -1e9f};
    for (int32_t glyph = 0; glyph < layout->glyphCount; ++glyph) {
        const float* v = layout->positions.data() + static_cast<size_t>(glyph) * TextLayout::FLOATS_PER_GLYPH;
        if (std::all_of(v, v + TextLayout::FLOATS_PER_GLYPH, [](float f) { return f == 0.0f; })) continue;
        for (int i = 0; i < TextLayout::FLOATS_PER_GLYPH; i += 2)
            ink = {std::min(ink.left, v[i]), std::min(ink.top, v[i + 1]), std::max(ink.right, v[i]),
                   std::max(ink.bottom, v[i + 1])};
    }
    return ink.empty() ? Box{} : stageBox(field, ink);
}

// The text the game wrote into a clip, in place of its "_marker" placeholder.
TextField* textIn(DisplayObject* clip) {
    DisplayObjectContainer* c = clip ? clip->asContainer() : nullptr;
    return c ? dynamic_cast<TextField*>(c->getChildByName("text_tag", true)) : nullptr;
}

// The box a clip's placeholder marks, on the stage, measured from the art.
Box markedBox(DisplayObject* clip) {
    DisplayObjectContainer* c = clip ? clip->asContainer() : nullptr;
    DisplayObject* marker = c ? c->getChildByName(String(clip->name).concat("_marker"), true) : nullptr;
    DisplayObjectContainer* placeholder = marker ? marker->asContainer() : nullptr;
    DisplayObject* first = placeholder ? placeholder->getChildAt(0) : nullptr;
    if (!first || !marker->getParent()) return {};
    return stageBox(*marker->getParent(), boxOf(measureDisplayObject(first, marker->localMatrix)));
}

// The sample's HUD kit, with a measure of texts against their boxes.
class SampleLookTest : public SampleHudKit {
protected:
    // Every glyph of the clip's text inside the box its placeholder marks.
    void expectTextInItsBox(DisplayObject* clip, const std::string& what) {
        ASSERT_TRUE(clip) << what;
        const TextField* field = textIn(clip);
        ASSERT_TRUE(field) << what << ": no text";
        const Box ink = inkOf(fonts, *field), box = markedBox(clip);
        EXPECT_FALSE(box.empty()) << what << ": no placeholder";
        EXPECT_TRUE(inside(ink, box)) << what << " \"" << field->text.c_str() << "\": its letters lie at " << ink
                                      << ", its box at " << box;
    }
};

TEST_F(SampleLookTest, FoundItemsShowCentredInThePopupsFrameLieWhollyInTheirSlotsAndFitTheirNamesLabels) {
    ASSERT_TRUE(written);
    CustomInventory* hud = startSquare();
    ASSERT_TRUE(hud);
    const Box frameBox = boxOf(sample::kPopupItemFrame.within(sample::kPopupX, sample::kPopupY));
    const Box screen{0, 0, 1024, 768};
    const std::vector<std::string> items = {"oil_can", sample::kBrassKey, "flint"};
    for (const std::string& id : items) {
        SCOPED_TRACE(id);
        run("<a><item id=\"" + id + "\"/></a>");
        // The picture has popped up to its full size.
        wait(800);
        DisplayObject* popup = onStage("inventory popup");
        ASSERT_TRUE(popup);
        DisplayObject* picture = findPath(popup, "found " + id);
        ASSERT_TRUE(picture);
        const Box shown = pictureBox(*picture);
        EXPECT_TRUE(inside(shown, frameBox)) << "the picture lies at " << shown << ", its frame at " << frameBox;
        EXPECT_NEAR(shown.centreX(), frameBox.centreX(), 1.0f) << shown;
        EXPECT_NEAR(shown.centreY(), frameBox.centreY(), 1.0f) << shown;
        for (const char* text : {"congrats", "youFound", "itemName", "button1"})
            expectTextInItsBox(findPath(popup, text), text);

        clickOn(findPath(popup, "button1"));
        // Flown to the bar, and its slot faded in.
        wait(2500);
    }

    ASSERT_EQ(hud->slots->count(), static_cast<int32_t>(items.size()));
    for (int32_t i = 0; i < hud->slots->count(); ++i) {
        InventoryItem* slot = hud->slots->at(i);
        ASSERT_TRUE(slot && slot->icon.get() && slot->shadow.get());
        SCOPED_TRACE(slot->getItemId().c_str());
        const Box place = boxOf(sample::inventorySlot(i));
        for (DisplayObject* picture : {slot->icon.get(), slot->shadow.get()}) {
            const Box drawn = pictureBox(*picture);
            EXPECT_TRUE(inside(drawn, place)) << "drawn at " << drawn << ", the slot is " << place;
            EXPECT_TRUE(inside(drawn, screen)) << drawn;
        }
    }
    // On roll-over each slot names its item inside the label, with room on either side.
    for (int32_t i = 0; i < hud->slots->count(); ++i) {
        InventoryItem* slot = hud->slots->at(i);
        SCOPED_TRACE(slot->getItemId().c_str());
        hoverOn(slot->icon.get());
        ASSERT_TRUE(slot->label.get());
        const TextField& label = *slot->label.get();
        const Box box = stageBox(label, {4, 0, label.width - 4, label.height});
        const Box ink = inkOf(fonts, label);
        EXPECT_TRUE(inside(ink, box)) << "\"" << label.text.c_str() << "\": its letters lie at " << ink
                                      << ", its label at " << box;
    }
}

TEST_F(SampleLookTest, TheHudsLabelsStayInTheirButtonsAndTheTipsWhiteTextStandsOnDarkInItsPanel) {
    ASSERT_TRUE(written);
    startGame(sample::kFirstLocation, sample::kFirstBlock);
    // The tip lays its text out on its fifth frame and has faded in after half a second.
    wait(1000);
    DisplayObject* tipBox = find("border/box");
    DisplayObjectContainer* inTip = tipBox ? tipBox->asContainer() : nullptr;
    const TextField* tipText = inTip ? dynamic_cast<TextField*>(inTip->getChildAt(0)) : nullptr;
    ASSERT_TRUE(tipText) << "the tip shows no text";
    DisplayObject* panel = find("border/panel");
    ASSERT_TRUE(panel);
    const Box ink = inkOf(fonts, *tipText), panelBox = pictureBox(*panel);
    EXPECT_TRUE(inside(ink, panelBox)) << "the tip's letters lie at " << ink << ", its panel at " << panelBox;
    // Most of what lies behind the letters is the panel: it is dark, for white letters.
    std::vector<float> brightness;
    const host::d3d9::Device* device = renderDevice();
    ASSERT_TRUE(device);
    for (int y = static_cast<int>(ink.top); y < static_cast<int>(ink.bottom); ++y)
        for (int x = static_cast<int>(ink.left); x < static_cast<int>(ink.right); ++x) {
            const uint32_t p = device->pixel(x, y);
            brightness.push_back((0.3f * ((p >> 16) & 0xff) + 0.59f * ((p >> 8) & 0xff) + 0.11f * (p & 0xff)) / 255);
        }
    ASSERT_FALSE(brightness.empty());
    std::nth_element(brightness.begin(), brightness.begin() + brightness.size() / 2, brightness.end());
    EXPECT_LT(brightness[brightness.size() / 2], 0.35f) << "the tip's text stands on a light ground";

    clickAt(512, 60);
    wait(600);
    ASSERT_TRUE(hud());
    expectTextInItsBox(find("nav_guide"), "the strategy guide's tab");
    // The tab's text stays on the tab, below the HUD's top edge.
    DisplayObject* tab = find("nav_guide");
    ASSERT_TRUE(tab);
    EXPECT_TRUE(inside(markedBox(tab), boxOf(sample::kHudGuide))) << markedBox(tab);
    expectTextInItsBox(find("inventory_bar"), "the inventory bar's label");
}

// The first object of that name under the root, at any depth; null when none.
DisplayObject* named(DisplayObject* root, const std::string& name) {
    if (!root) return nullptr;
    if (name == root->name.c_str()) return root;
    DisplayObjectContainer* container = root->asContainer();
    for (int32_t i = 0; container && i < container->children.count(); ++i)
        if (DisplayObject* found = named(container->getChildAt(i), name)) return found;
    return nullptr;
}

// A find flies off from the thing found, turning about its own centre, with
// the sparkle rising there; too many quick clicks pulse their warning on the
// scene, wholly on the screen, not in its corner.
TEST_F(SampleLookTest, AFindsSparkleRisesOnTheThingFoundAndTheOverClickWarningShowsOnTheScene) {
    ASSERT_TRUE(written);
    startGame(sample::kStoreRoom, sample::kEpilogueBlock);
    wait(1500);
    const sample::HiddenThing& thing = sample::kStoreRoomThings[0];
    clickAt(thing.place);
    DisplayObject* sparkle = nullptr;
    for (int i = 0; i < 40 && !sparkle; ++i) {
        frame(16);
        sparkle = named(game, "data/swf/GUI_HOFindSparkle.qvf");
    }
    ASSERT_TRUE(sparkle) << "no sparkle on the find";
    EXPECT_NEAR(sparkle->localMatrix.tx, thing.place.centreX(), 2.0f);
    EXPECT_NEAR(sparkle->localMatrix.ty, thing.place.centreY(), 2.0f);
    wait(3000);

    const Box screen{0, 0, 1024, 768};
    for (const auto& [x, y] : {std::pair{500.0f, 320.0f}, {540.0f, 330.0f}, {580.0f, 340.0f}, {620.0f, 320.0f}})
        clickAt(x, y);
    DisplayObject* warning = named(game, "data/swf/GUI_OverClick.qvf");
    ASSERT_TRUE(warning) << "no warning after four quick clicks";
    wait(300);
    DisplayObject* ring = findPath(warning, "ring");
    ASSERT_TRUE(ring);
    const Box drawn = boxOf(ring->screenRect);
    EXPECT_TRUE(inside(drawn, screen)) << "the warning pulses at " << drawn;
    EXPECT_NEAR(drawn.centreX(), 512.0f, 2.0f) << drawn;
    EXPECT_NEAR(drawn.centreY(), 384.0f, 2.0f) << drawn;
}

// The sample's screens come out of the device's fast paths as they come out
// of its general path, pixel for pixel: the square under its tip, with the
// HUD, and with a found item's popup. Each is drawn again without time
// passing, once more through the fast paths first to show it holds still.
TEST_F(SampleLookTest, TheSamplesScreensDrawTheSameThroughTheFastAndTheGeneralPaths) {
    ASSERT_TRUE(written);
    host::d3d9::Device* device = renderDevice();
    ASSERT_TRUE(device);
    device->setDrawUnchangedFrames(true);
    auto pixels = [&] {
        frame(0);
        const uint32_t* buffer = device->backBuffer();
        return std::vector<uint32_t>(buffer, buffer + static_cast<size_t>(device->width()) * device->height());
    };
    auto expectSameOnBothPaths = [&](const char* screen) {
        SCOPED_TRACE(screen);
        const std::vector<uint32_t> fast = pixels();
        ASSERT_EQ(pixels(), fast) << "the screen does not hold still";
        device->setFastPaths(false);
        const std::vector<uint32_t> general = pixels();
        device->setFastPaths(true);
        auto differing = [&](const std::vector<uint32_t>& other) {
            return static_cast<size_t>(
                std::inner_product(fast.begin(), fast.end(), other.begin(), 0, std::plus<>(), std::not_equal_to<>()));
        };
        EXPECT_EQ(differing(general), 0u) << "pixels that differ between the paths";
        // And through each copy of the fast loops the processor runs.
        forEachKernelCopy([&](host::d3d9::KernelCopy) {
            EXPECT_EQ(differing(pixels()), 0u) << "pixels that differ from the copy in use";
        });
    };
    startGame(sample::kFirstLocation, sample::kFirstBlock);
    wait(1000);
    expectSameOnBothPaths("the square with its tip");
    clickAt(512, 60);
    wait(600);
    ASSERT_TRUE(hud());
    expectSameOnBothPaths("the square with the HUD");
    run("<a><item id=\"oil_can\"/></a>");
    wait(800);
    ASSERT_TRUE(onStage("inventory popup"));
    expectSameOnBothPaths("the found item's popup");
}

TEST_F(SampleLookTest, EveryMessageTheFrontEndShowsFitsTheDialogueBox) {
    ASSERT_TRUE(written);
    std::vector<std::pair<std::string, std::string>> shown;  // header, message
    for (const char* message : {"GUI_FULL_SCREEN_NOT_SUPPORTED", "GUI_ERROR_CORRUPT_PROFILE", "GUI_ERROR_DELETE",
                                "GUI_CONFIRM_DELETE", "GUI_ERROR_SAME", "GUI_CONFIRM_EXIT_GAME", "GUI_CONFIRM_EXIT"})
        shown.emplace_back("GUI_CONFIRM_HEADER", message);
    for (const char* message :
         {"GUI_LX_WALLPAPER_SAVED", "GUI_LX_MUSIC_SAVED", "GUI_LX_FILE_EXISTS", "GUI_LX_SAVE_FAILED"})
        if (hasString(message)) shown.emplace_back("GUI_CONFIRM_HEADER", message);
    // The bonus content's notices of what is still locked.
    std::unique_ptr<XML> texts(XML::load("data/xml/language_en.xml"));
    ASSERT_TRUE(texts);
    for (int32_t i = 0; i < texts->getChildCount(); ++i) {
        std::unique_ptr<XML> entry(texts->getChildAt(i));
        const std::string id = entry ? entry->getAttribute(String("id")).c_str() : "";
        if (id.rfind("GUI_BONUS_LOCKED_", 0) == 0) shown.emplace_back("GUI_CONTENTS_LOCKED", id);
    }

    for (const auto& [header, message] : shown) {
        SCOPED_TRACE(message);
        DialogueBox* box = nullptr;
        newMenuBox(main, box, message.c_str());
        ASSERT_TRUE(box && box->message);
        box->setHeader(header.c_str());
        showMenuBoxButton(box, DialogueBox::LEFT, "GUI_CONFIRM_YES");
        showMenuBoxButton(box, DialogueBox::RIGHT, "GUI_CONFIRM_NO");
        showMenuBoxButton(box, DialogueBox::CENTER, "GUI_CONFIRM_OK");
        box->activate();
        frame();
        expectTextInItsBox(box->message, "the message");
        expectTextInItsBox(findPath(box, "header"), "the header");
        for (DisplayObject* button : {box->leftButton, box->rightButton, box->centerButton})
            expectTextInItsBox(button, "a button");
        dropMenuBox(box);
        frame();
    }
}

// The journal's clue text stands on the page's ruled lines: on the row each
// line's letters without descenders end on, the page beside the letters is
// darker than a few rows above and below it.
TEST_F(SampleLookTest, TheJournalsClueLinesStandOnThePagesRuledLines) {
    ASSERT_TRUE(written);
    ASSERT_TRUE(startSquare());
    run(std::string("<a><session id=\"PAGE_") + sample::kLamplighterPage + "\"/></a>");
    wait(600);
    clickAt(sample::kJournalButton.centreX(), sample::kJournalButton.centreY());
    wait(800);
    ASSERT_TRUE(game->journal && game->journal->visible) << "the journal did not open";
    // The left page: the book's art is named after its file, which the kit's paths cannot spell.
    DisplayObject* book = game->journal->getChildAt(1);
    DisplayObject* page = childOf(childOf(book, "clues"), String("page").concat(sample::kLamplighterPage));
    const TextField* text = textIn(page);
    ASSERT_TRUE(text) << "the journal shows no page";
    const TextLayout* layout = fonts.layoutOf(text);
    const BitmapFont* font = findFont(text->styles[0].fontName);
    const host::d3d9::Device* device = renderDevice();
    ASSERT_TRUE(layout && font && device);
    const Box box = markedBox(page);

    // By line (the top of the line the layout put each glyph on): the bottoms
    // of its letters' quads, and how far across its letters reach.
    struct Line {
        std::map<int, int> bottoms;
        float left = 1e9f, right = -1e9f;
    };
    std::map<int, Line> lines;
    Array<int32_t> codes;
    text->text.toCodePoints(codes);
    for (int32_t i = 0; i < std::min(layout->glyphCount, codes.count()); ++i) {
        const float* v = layout->positions.data() + static_cast<size_t>(i) * TextLayout::FLOATS_PER_GLYPH;
        const BitmapGlyph* glyph = font->glyph(codes[i]);
        if (!glyph || codes[i] > 127 || !std::isalpha(codes[i])) continue;
        const Box quad = stageBox(*text, {v[0], v[1], v[4], v[5]});
        Line& line = lines[static_cast<int>(std::lround(v[1] - glyph->yOffset))];
        ++line.bottoms[static_cast<int>(std::lround(quad.bottom))];
        line.left = std::min(line.left, quad.left);
        line.right = std::max(line.right, quad.right);
    }
    ASSERT_GT(lines.size(), 3u);

    const auto rowShade = [&](int y, const Line& line) {
        double sum = 0;
        int n = 0;
        for (int x = static_cast<int>(box.left) + 6; x < static_cast<int>(box.right) - 6; ++x) {
            if (x > line.left - 3 && x < line.right + 3) continue;
            const uint32_t p = device->pixel(x, y);
            sum += ((p >> 16) & 0xff) + ((p >> 8) & 0xff) + (p & 0xff);
            ++n;
        }
        return n ? sum / (3 * n) : 0.0;
    };
    for (const auto& [top, line] : lines) {
        // Most letters end on the baseline; descenders reach below it.
        const int baseline = std::max_element(line.bottoms.begin(), line.bottoms.end(), [](const auto& a, const auto& b) {
                                 return a.second < b.second;
                             })->first;
        SCOPED_TRACE("the line whose letters end on row " + std::to_string(baseline));
        double rule = 1e9;
        for (int y = baseline - 1; y <= baseline + 1; ++y) rule = std::min(rule, rowShade(y, line));
        const double paper = std::min(rowShade(baseline - 5, line), rowShade(baseline + 5, line));
        EXPECT_LT(rule, paper - 8) << "no ruled line under it: the rows about its baseline are as light as the page";
    }
}

}  // namespace
}  // namespace QV::test
