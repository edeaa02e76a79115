/*
 * Checks that the sample data holds together: it loads art, scripts, texts, fonts and sounds,
 * mostly with the engine's own loaders, and looks for the clip names, labels, text keys and files
 * that the screens and scripts ask for. The suite copies the built data once into a folder the
 * tests share, and SetUp makes that the working folder, so relative paths reach it. Positions read
 * from the art are compared with the sample::Place constants the replays click. Text keys are
 * asked for between loadStrings and clearStrings. Loaded art goes through adopt, from the fixture,
 * and no test deletes it.
 */
#include <gtest/gtest.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/FileManager.h"
#include "engine/display/BitmapFont.h"
#include "engine/display/FontRegistry.h"
#include "engine/display/QvFontManager.h"
#include "engine/display/Sprite.h"
#include "engine/display/SymbolLibrary.h"
#include "engine/display/Timeline.h"
#include "engine/display/XML.h"
#include "game/app/StringTable.h"
#include "game/minigames/CageRules.h"
#include "game/minigames/CrapsRules.h"
#include "game/minigames/SuitDoorRules.h"
#include "game/session/StoryGraph.h"
#include "host/videoclip/TheoraStream.h"
#include "host/win/AniFile.h"
#include "tests/support/LibraryFixture.h"
#include "tests/tools/BuiltSampleData.h"
#include "tools/SampleBonusBook.h"
#include "tools/SampleBonusChapter.h"
#include "tools/SampleCellarDoor.h"
#include "tools/SampleData.h"
#include "tools/SampleDiceTable.h"
#include "tools/SampleLamplighter.h"
#include "tools/SampleLocations.h"
#include "tools/SampleLocks.h"
#include "tools/SampleMedia.h"
#include "tools/SampleRoseCage.h"
#include "tools/SamplePlaces.h"
#include "tools/SampleStoryArt.h"
#include "tools/SampleSuitDoor.h"
#include "tools/SampleWindows.h"
#include "tools/SampleTexts.h"
#include "tools/SampleTracks.h"

namespace QV::test {
namespace {

// A file that cannot be opened reads as an empty string, with no failure of its own; what is done
// with the bytes has to show it. mp3Seconds, for one, gives -1 for no bytes.
std::string fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A String may hold a null pointer, and building a std::string from one is undefined, so null
// becomes "". The tests therefore cannot tell a null attribute from an empty one.
std::string text(const String& s) { return s.c_str() ? s.c_str() : ""; }

// Visits every element below (and with) the root, depth first.
void forEachElement(const XML& root, const std::function<void(const XML&)>& visit) {
    visit(root);
    for (int32_t i = 0; i < root.getChildCount(); ++i) {
        // getChildAt hands out an object the caller must delete, here at the end of the loop step.
        // The reference a visitor gets to a child is good for that call alone: it has to copy out
        // the texts it wants to keep, as the sets of ids in the tests below do.
        std::unique_ptr<XML> child(root.getChildAt(i));
        if (child) forEachElement(*child, visit);
    }
}

// The screens find their parts by name among a parent's own children.
DisplayObjectContainer* in(DisplayObject* parent, const std::string& name) {
    // A null parent, a parent that holds no children and a name not found all give null, so calls
    // can be nested: in(in(table, "chip_versions"), "version_1") is null when either step fails,
    // and the test reports it instead of crashing. A child that is found but is no container gives
    // null as well.
    DisplayObjectContainer* container = parent ? parent->asContainer() : nullptr;
    DisplayObject* found = container ? container->getChildByName(name.c_str(), true) : nullptr;
    return found ? found->asContainer() : nullptr;
}
bool has(DisplayObject* parent, const std::string& name) {
    DisplayObjectContainer* container = parent ? parent->asContainer() : nullptr;
    // Unlike in(), this is true for a child of any kind, container or not, so it suits parts that
    // need hold nothing themselves.
    return container && container->getChildByName(name.c_str(), true);
}
// A text box: the clip, its "<clip>_marker" and the placeholder inside that sizes the text.
bool textBox(DisplayObject* clip) {
    // The marker's name comes from the clip's own name, not from the one it was looked up by: the
    // clip "profile1" must hold "profile1_marker". The placeholder is the marker's first child,
    // and its width has to be above 0.
    DisplayObjectContainer* marker = clip ? in(clip, std::string(clip->name.c_str()) + "_marker") : nullptr;
    return marker && marker->getChildAt(0) && marker->getChildAt(0)->getWidth() > 0;
}

// The length of an MP3 file, walking its frames from the first byte: -1 when
// a frame's header is not one of MPEG audio layer III or runs past the end.
double mp3Seconds(const std::string& bytes) {
    // Kilobits per second for layer III, by the four-bit index in the frame's header: the first
    // row for MPEG 1, the second for MPEG 2 and 2.5. Indices 0 and 15 are refused before the
    // look-up, so the 0 entries are not used and no sixteenth column is read.
    static constexpr int kBitRates[2][15] = {{0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320},
                                             {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160}};
    // Samples per second, by row for MPEG 1, 2 and 2.5, each half of the one before, and by the
    // header's two-bit index, whose value 3 is refused.
    static constexpr int kRates[3][3] = {{44100, 48000, 32000}, {22050, 24000, 16000}, {11025, 12000, 8000}};
    size_t at = 0;
    long samples = 0;
    int rate = 0;
    // A header takes four bytes. One to three bytes left over end the loop with the position short
    // of the size, which the return turns into -1.
    while (at + 4 <= bytes.size()) {
        const auto byte = [&](size_t i) { return static_cast<uint8_t>(bytes[at + i]); };
        // Two-bit fields of the header's second byte. Version 3 is MPEG 1, 2 is MPEG 2, 0 is MPEG
        // 2.5 and 1 is reserved; layer 1 stands for layer III.
        const int version = (byte(1) >> 3) & 3, layer = (byte(1) >> 1) & 3;
        const int bitIndex = byte(2) >> 4, rateIndex = (byte(2) >> 2) & 3;
        // The first eleven bits of a frame are all set. Since the walk starts at byte 0, a file
        // that opens with a tag instead of a frame gives -1, and so does one with a tag behind its
        // last frame.
        if (byte(0) != 0xFF || (byte(1) & 0xE0) != 0xE0 || version == 1 || layer != 1 || bitIndex == 0 ||
            bitIndex == 15 || rateIndex == 3)
            return -1;
        const int row = version == 3 ? 0 : version == 2 ? 1 : 2;
        rate = kRates[row][rateIndex];
        const int perFrame = row == 0 ? 1152 : 576;
        // A frame's bytes are its samples / 8 times the bit rate over the sampling rate, rounded
        // down, plus one when the padding bit is set. At 128 kbit/s and 44100 Hz: 144 * 128 * 1000
        // / 44100 = 417, or 418 padded. The division by the rate stands after the products so that
        // the rounding comes last.
        const size_t length = static_cast<size_t>(perFrame / 8 * kBitRates[row == 0 ? 0 : 1][bitIndex] * 1000 / rate +
                                                  ((byte(2) >> 1) & 1));
        if (at + length > bytes.size()) return -1;
        at += length;
        samples += perFrame;
    }
    // Valid only when the frames end exactly at the file's end. The samples of all frames are
    // divided by the last frame's rate, so the file is taken to keep one rate: 100 frames of 1152
    // at 44100 Hz are 2.61 seconds. Without a frame the rate is still 0, and the check on it
    // avoids the division.
    return at == bytes.size() && rate ? static_cast<double>(samples) / rate : -1;
}

// ov_fopen returns 0 on success, and a file it refused needs no ov_clear. The -1 given to
// ov_time_total asks for the whole stream, not one logical part of it; ov_clear also closes the
// file.
double oggSeconds(const std::string& path) {
    OggVorbis_File file;
    if (ov_fopen(path.c_str(), &file) != 0) return -1;
    const double seconds = ov_time_total(&file, -1);
    ov_clear(&file);
    return seconds;
}

// The sample data the build wrote, copied once into a temporary folder for
// every test, and the loaders set up in that folder as the program's working
// folder.
class SampleDataTest : public LibraryFixture {
protected:
    // Runs once, before the first test of the suite. The result of the copy is kept in a flag, and
    // SetUp asserts it, so that each test says for itself that the data is missing. The folder is
    // shared from here on: a test that wrote into it would change what the later ones see.
    static void SetUpTestSuite() {
        data = std::make_unique<TempFolder>();
        written = copyBuiltSampleData(data->path());
    }
    static void TearDownTestSuite() { data.reset(); }

    // The working folder is changed after the check on the copy, so a failed copy leaves it alone;
    // TearDown still runs then, and resetting the empty pointer does nothing.
    void SetUp() override {
        LibraryFixture::SetUp();
        ASSERT_TRUE(written);
        working = std::make_unique<WorkingFolderOverride>(data->path());
    }
    void TearDown() override {
        // Undoes SetUp backwards: the fonts a test registered go first, then the override of the
        // working folder ends, and the base fixture closes last.
        deleteRegisteredFonts();
        working.reset();
        LibraryFixture::TearDown();
    }

    static std::unique_ptr<XML> loadXml(const std::string& path) {
        std::unique_ptr<XML> root(XML::load(path.c_str()));
        // This only records the failure; the null still comes back to the caller, who has to
        // assert it before reading.
        EXPECT_TRUE(root) << path;
        return root;
    }

    static bool exists(const std::string& relative) { return data->exists(relative); }

    static std::unique_ptr<TempFolder> data;
    static bool written;
    std::unique_ptr<WorkingFolderOverride> working;
};

std::unique_ptr<TempFolder> SampleDataTest::data;
bool SampleDataTest::written = false;

// Each font is loaded from its file under a name and then found again by that name in the
// registry, so both the file and the registration are checked. The limits further down keep a
// glyph's rectangle within an atlas of 1024 by 1024.
TEST_F(SampleDataTest, TheFontsLoadWithTheirAtlasesAndHaveTheGlyphsTextNeeds) {
    for (const auto& [file, name] : std::vector<std::pair<std::string, std::string>>{
             {"data/fonts/font_journal.qvfnt", "Journal"}, {"data/fonts/font1.qvfnt", "Main"}, {"data/fonts/bb_font.qvfnt", "Text"}}) {
        SCOPED_TRACE(file);
        ASSERT_TRUE(QvFontManager::loadFont(file.c_str(), name.c_str()));
        BitmapFont* font = findFont(name.c_str());
        ASSERT_TRUE(font);
        EXPECT_GT(font->lineHeight, 10);
        // The space is asked for its advance alone: it draws nothing, so a width of 0 is no
        // failure there.
        ASSERT_TRUE(font->glyph(' '));
        EXPECT_GT(font->glyph(' ')->advance, 0.0f);
        // Two plain letters, a question mark, and two characters from outside ASCII: the accented
        // e (0xE9) and the curly apostrophe (0x2019), which a font made from ASCII alone would
        // lack.
        for (int32_t code : std::initializer_list<int32_t>{'A', 'g', '?', 0xE9, 0x2019}) {
            const BitmapGlyph* glyph = font->glyph(code);
            ASSERT_TRUE(glyph) << code;
            EXPECT_GT(glyph->width, 0);
            EXPECT_GT(glyph->advance, 0.0f);
            EXPECT_LE(glyph->x + glyph->width, 1024);
            EXPECT_LE(glyph->y + glyph->height, 1024);
        }
        // A descender reaches below the baseline of a capital.
        EXPECT_GT(font->glyph('g')->yOffset + font->glyph('g')->height,
                  font->glyph('A')->yOffset + font->glyph('A')->height);
    }
}

TEST_F(SampleDataTest, TheEngineImagesAndEveryCursorDecode) {
    EXPECT_TRUE(dynamic_cast<Bitmap*>(adopt(loadBitmap("data//images//glide.png"))));
    // Two sets of the same eleven names, 22 files in all; the trace names the file a failure
    // belongs to.
    for (const char* prefix : {"cursor_", "system_cursor_"}) {
        for (const char* name : {"default", "hand", "spyglass", "puzzle", "speech", "north", "south", "east", "west", "ne", "nw"}) {
            const std::string path = std::string("data/images/cursors/") + prefix + name + ".ani";
            SCOPED_TRACE(path);
            const std::string bytes = fileBytes(data->path() + "/" + path);
            std::vector<host::win::CursorFrame> frames;
            std::vector<host::win::CursorStep> steps;
            std::string why;
            // The decoder gets a pointer into the bytes and their number, so the string has to
            // live through the call. A file that cannot be read arrives here as no bytes.
            ASSERT_TRUE(host::win::decodeAniFile({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()}, frames,
                                                 steps, why))
                << why;
            ASSERT_FALSE(frames.empty());
            // Only the first frame is examined. Its pixels carry the opacity in the top byte, so
            // asking for one with p >> 24 above 0 refuses a wholly transparent picture.
            EXPECT_EQ(frames[0].width, 32);
            // Something is drawn, and the hot spot lies on the picture.
            EXPECT_TRUE(std::any_of(frames[0].pixels.begin(), frames[0].pixels.end(), [](uint32_t p) { return p >> 24; }));
            EXPECT_LT(frames[0].hotX, 32);
            EXPECT_LT(frames[0].hotY, 32);
        }
    }
}

TEST_F(SampleDataTest, TheStoryAndTaskFilesNameBlocksAndTextsThatExist) {
    ASSERT_TRUE(loadStrings("data\\xml\\language_en.xml"));
    EXPECT_EQ(text(getString("GUI_GAME_TITLE_LX")), "Hollow Lanterns - Gallantry LX");

    std::unique_ptr<XML> story = loadXml("data//xml//levels//start.xml");
    ASSERT_TRUE(story);
    // Filled from the whole document, at whatever depth a block stands, while the graph below is
    // built from the levels alone.
    std::set<std::string> blocks;
    forEachElement(*story, [&](const XML& e) {
        if (text(e.getName()) == "block" && !text(e.getAttribute("id")).empty()) blocks.insert(text(e.getAttribute("id")));
    });
    EXPECT_TRUE(blocks.count(sample::kFirstBlock));
    // The game reads the levels inside the document's first element: there
    // the first block leads to the epilogue.
    std::unique_ptr<XML> inner(story->getChildAt(0));
    ASSERT_TRUE(inner);
    EXPECT_EQ(text(inner->getName()), "story");
    Array<XML*> levels = inner->getChildrenByName("level");
    ASSERT_GT(levels.count(), 0);
    StoryGraph graph;
    graph.load(levels);
    // getChildrenByName hands over the elements, so they are deleted here. That is possible
    // because the graph is not read through them: it is asked for its blocks after they are gone.
    for (XML* level : levels) delete level;
    const StoryBlock* first = graph.findBlock(sample::kFirstBlock);
    ASSERT_TRUE(first);
    ASSERT_EQ(first->successors.count(), 1);
    EXPECT_EQ(text(first->successors[0]->id), sample::kEpilogueBlock);

    std::unique_ptr<XML> tasks = loadXml("data/xml/tasks.xml");
    ASSERT_TRUE(tasks);
    ASSERT_GT(tasks->getChildCount(), 0);
    std::set<std::string> locations;
    for (const std::string& id : sample::sampleLocationIds()) locations.insert(id);
    for (int32_t i = 0; i < tasks->getChildCount(); ++i) {
        std::unique_ptr<XML> task(tasks->getChildAt(i));
        // A task's value is a key into the text table and its screen the id of a location, so a
        // misspelling in either shows here.
        EXPECT_TRUE(hasString(task->getAttribute("value"))) << text(task->getAttribute("value"));
        EXPECT_TRUE(locations.count(text(task->getAttribute("screen")))) << text(task->getAttribute("screen"));
    }

    std::unique_ptr<XML> guide = loadXml("data//xml//guide.xml");
    ASSERT_TRUE(guide);
    // Counted so that a guide without entries fails, where the checks inside the visitor would
    // simply not run. The counter of objects in the locations' test serves the same end.
    int entries = 0;
    forEachElement(*guide, [&](const XML& e) {
        if (text(e.getName()) != "li") return;
        ++entries;
        EXPECT_TRUE(hasString(e.getText())) << text(e.getText());
    });
    EXPECT_GT(entries, 0);
    clearStrings();
}

TEST_F(SampleDataTest, EveryLocationsArtHoldsTheClipsItsScriptNamesAndItsLinksLeadSomewhere) {
    ASSERT_TRUE(loadStrings("data\\xml\\language_en.xml"));
    std::unique_ptr<XML> story = loadXml("data//xml//levels//start.xml");
    std::set<std::string> storyBlocks;
    forEachElement(*story, [&](const XML& e) {
        if (text(e.getName()) == "block") storyBlocks.insert(text(e.getAttribute("id")));
    });
    std::set<std::string> locations;
    for (const std::string& id : sample::sampleLocationIds()) locations.insert(id);
    // The bonus chapter is entered from the bonus content, not by a way in the story.
    std::set<std::string> reached{sample::kFirstLocation, sample::kBonusLocation};

    // The art and the script of a location are loaded side by side, and the visitor checks an
    // element, by its name, against the art, the texts or the files. Its checks do not stop at a
    // failure, so one run can list several missing parts, with the location's id in the trace.
    for (const std::string& id : sample::sampleLocationIds()) {
        SCOPED_TRACE(id);
        auto* art = dynamic_cast<Sprite*>(adopt(loadBitmap(("data//swf//screens//" + id + ".qvf").c_str())));
        ASSERT_TRUE(art);
        std::unique_ptr<XML> script = loadXml("data//xml//screens//" + id + ".xml");
        ASSERT_TRUE(script);
        ASSERT_GT(script->getChildCount(), 0);
        int objects = 0;
        forEachElement(*script, [&](const XML& e) {
            const std::string name = text(e.getName());
            if (name == "block") {
                EXPECT_TRUE(storyBlocks.count(text(e.getAttribute("id")))) << text(e.getAttribute("id"));
            }
            if (name == "object") {
                ++objects;
                const std::string clip = text(e.getAttribute("name"));
                EXPECT_TRUE(art->getChildByName(clip.c_str(), true)) << clip;
                EXPECT_NE(clip, "key");
            }
            if (name == "portal") {
                const std::string target = text(e.getAttribute("target"));
                EXPECT_TRUE(locations.count(target)) << target;
                // Noted for the comparison after the loop. It takes in targets from whichever
                // location names them, so it shows that a place has a way in, not that a walk from
                // the first location gets there.
                reached.insert(target);
            }
            if (name == "property" && text(e.getAttribute("name")) == "tooltip") {
                EXPECT_TRUE(hasString(e.getAttribute("value"))) << text(e.getAttribute("value"));
            }
            if (name == "property" && text(e.getAttribute("name")) == "sparkle") {
                EXPECT_TRUE(exists("data/swf/sparkle_" + text(e.getAttribute("value")) + ".qvf"));
            }
            if (name == "audio") {
                EXPECT_TRUE(exists(text(e.getAttribute("src")))) << text(e.getAttribute("src"));
            }
            if (name == "window") {
                EXPECT_TRUE(exists("data/swf/windows/" + text(e.getAttribute("src")) + ".qvf")) << text(e.getAttribute("src"));
            }
            if (name == "cutscene") {
                // A cutscene's src carries its extension, unlike a window's or a tutorial's, to
                // which .qvf is added.
                EXPECT_TRUE(exists("data/swf/cutscenes/" + text(e.getAttribute("src")))) << text(e.getAttribute("src"));
            }
            if (name == "tutorial") {
                EXPECT_TRUE(exists("data/swf/tutorial/" + text(e.getAttribute("src")) + ".qvf"))
                    << text(e.getAttribute("src"));
                EXPECT_TRUE(hasString(e.getAttribute("text"))) << text(e.getAttribute("text"));
            }
            if (name == "message") {
                EXPECT_TRUE(hasString(e.getAttribute("text"))) << text(e.getAttribute("text"));
            }
            // A thing to find is a picture, with its "_full" picture to fly off, and a name on the list.
            if (name == "HOrequired") {
                // The one id serves three purposes: name of the clip in the art, stem of the
                // "_full" clip, and key of the text on the list. Renaming a thing means changing
                // all three.
                const std::string thing = text(e.getAttribute("id"));
                EXPECT_TRUE(art->getChildByName(thing.c_str(), true)) << thing;
                EXPECT_TRUE(art->getChildByName((thing + "_full").c_str(), true)) << thing;
                EXPECT_TRUE(hasString(e.getAttribute("id"))) << thing;
            }
            // An item given has its picture in the bar and the one that flies there.
            if (name == "item" && text(e.getAttribute("remove")) != "true") {
                // For an id "lamp" these are INV_lamp_Small.png and INV_lamp_Large.png. An element
                // with remove="true" takes an item away and is not asked for either.
                for (const char* size : {"_Small.png", "_Large.png"})
                    EXPECT_TRUE(exists("data/images/items/INV_" + text(e.getAttribute("id")) + size))
                        << text(e.getAttribute("id")) << size;
            }
        });
        EXPECT_GT(objects, 0);
    }
    // Equal sets say two things at once: no portal leads outside the known locations, and each
    // known location is a portal's target, the first one and the bonus chapter being put in
    // beforehand.
    EXPECT_EQ(reached, locations);
    clearStrings();
}

TEST_F(SampleDataTest, TheHudArtHoldsEveryClipTheHudLooksFor) {
    auto* hud = dynamic_cast<Sprite*>(adopt(loadBitmap("data/swf/GUI_HUD.qvf")));
    ASSERT_TRUE(hud);
    for (const char* name : {"hint_btn", "inventory_bar", "ho_bar", "puzzle_bar", "skip_btn", "skip_label", "menu_btn",
                             "book", "masks", "Anim_MirrorAchievement", "Anim_SmokeOutlet", "forground"})
        EXPECT_TRUE(hud->getChildByName(name, true)) << name;
    // A missing bar makes the cast give null and the answer false, so it shows as a failed
    // expectation with the child's name.
    const auto inside = [&](const char* bar, const char* child) {
        auto* clip = dynamic_cast<DisplayObjectContainer*>(hud->getChildByName(bar, true));
        return clip && clip->getChildByName(child, true);
    };
    for (const char* child : {"left_btn", "right_btn", "background", "inventory_bar_marker"})
        EXPECT_TRUE(inside("inventory_bar", child)) << child;
    EXPECT_TRUE(inside("puzzle_bar", "instructions"));
    EXPECT_TRUE(inside("skip_label", "over"));
    EXPECT_TRUE(inside("skip_label", "skip_label_marker"));
    // The HUD shows a bar by sliding it to y 0: that is where its art must sit.
    for (const char* bar : {"inventory_bar", "ho_bar", "puzzle_bar"}) {
        DisplayObject* clip = hud->getChildByName(bar, true);
        ASSERT_TRUE(clip) << bar;
        EXPECT_EQ(clip->localMatrix.ty, 0.0f) << bar;
    }
    EXPECT_TRUE(inside("ho_bar", "ho_bar_marker"));
    // Buttons show "over" on roll-over; the hint button lights the label
    // above it instead, and shows its recharge on its frames.
    for (const char* button : {"menu_btn", "book"}) EXPECT_TRUE(inside(button, "over")) << button;
    auto* hint = dynamic_cast<Sprite*>(hud->getChildByName("hint_btn", true));
    ASSERT_TRUE(hint);
    ASSERT_TRUE(hint->timeline);
    EXPECT_EQ(hint->timeline->frameCount, static_cast<uint32_t>(sample::kHintButtonFrames));
    EXPECT_TRUE(dynamic_cast<Sprite*>(adopt(loadBitmap("data//swf//sparkle_item.qvf"))));
    // The guide's tab, in art of its own that the HUD moves to x 841.
    auto* guide = dynamic_cast<Sprite*>(adopt(loadBitmap("data/swf/guide_button.qvf")));
    ASSERT_TRUE(guide);
    auto* tab = dynamic_cast<DisplayObjectContainer*>(guide->getChildByName("nav_guide", true));
    ASSERT_TRUE(tab);
    EXPECT_TRUE(tab->getChildByName("over", true));
    EXPECT_TRUE(tab->getChildByName("nav_guide_marker", true));
    // The HUD moves this art, so the tab's own x is relative to it: adding the art's left edge
    // gives the x on the screen, which is what the place holds. The y needs no such step and is
    // compared as it stands.
    EXPECT_EQ(tab->localMatrix.tx + sample::kGuideButtonLeft, sample::kHudGuide.x);
    EXPECT_EQ(tab->localMatrix.ty, sample::kHudGuide.y);
    // The found-item popup's texts and its OK button, each with the marker the game writes into.
    auto* popup = dynamic_cast<Sprite*>(adopt(loadBitmap("data/swf/GUI_InventoryPopUp.qvf")));
    ASSERT_TRUE(popup);
    for (const std::string name : {"congrats", "youFound", "itemName", "button1"}) {
        auto* clip = dynamic_cast<DisplayObjectContainer*>(popup->getChildByName(name.c_str(), true));
        ASSERT_TRUE(clip) << name;
        EXPECT_TRUE(clip->getChildByName((name + "_marker").c_str(), true)) << name;
    }
    DisplayObject* ok = popup->getChildByName("button1", true);
    // The same sum for the popup, here in both directions: the button's position in the art plus
    // the popup's own gives the point on the screen that the place names.
    EXPECT_EQ(ok->localMatrix.tx + sample::kPopupX, sample::kPopupOk.x);
    EXPECT_EQ(ok->localMatrix.ty + sample::kPopupY, sample::kPopupOk.y);
}

TEST_F(SampleDataTest, TheFrontEndArtHoldsTheClipsLabelsAndPlaceholdersTheScreensDrive) {
    const auto load = [&](const char* path) { return dynamic_cast<Sprite*>(adopt(loadBitmap(path))); };
    // Stricter than the file's in(): the child must be a Sprite, which has the timeline that
    // labels and frame counts are read from. It passes a null parent on, so a missing step in a
    // chain such as plants, zion, zebra ends as a failed expectation.
    const auto child = [](DisplayObjectContainer* parent, const char* name) -> Sprite* {
        return parent ? dynamic_cast<Sprite*>(parent->getChildByName(name, true)) : nullptr;
    };
    const auto has = [](DisplayObjectContainer* parent, const char* name) {
        return parent && parent->getChildByName(name, true);
    };
    // Reads the timeline without a check, so the clip and its timeline must be asserted first. The
    // cast to a signed 64-bit number lets the frames be compared with one another and with a plain
    // 0.
    const auto labelFrame = [](Sprite* clip, const char* label) {
        return static_cast<int64_t>(clip->timeline->getLabelFrame(label));
    };

    // The logo step ends when its animation stands one frame before its end.
    Sprite* logo = child(load("data/swf/GUI_wrf_logo.qvf"), "Anim_logo");
    ASSERT_TRUE(logo && logo->timeline);
    EXPECT_GE(logo->timeline->frameCount, 3u);

    Sprite* loading = load("data//swf//GUI_LoadingScreen.qvf");
    Sprite* opening = child(loading, "Anim_LoadingScreen");
    ASSERT_TRUE(opening && opening->timeline);
    EXPECT_LT(labelFrame(opening, "activate"), labelFrame(opening, "lighting"));
    EXPECT_LT(labelFrame(opening, "lighting"), labelFrame(opening, "laugh"));
    EXPECT_LT(labelFrame(opening, "laugh"), labelFrame(opening, "finish"));
    // With the three lines above, this fixes the order activate, lighting, laugh, finish, no two
    // on the same frame, and keeps activate off frame 0, so that something comes before it.
    EXPECT_GT(labelFrame(opening, "activate"), 0);
    Sprite* prompt = child(loading, "click_text");
    ASSERT_TRUE(prompt && prompt->timeline);
    EXPECT_GT(prompt->timeline->frameCount, 1u);

    Sprite* menu = load("data/swf/GUI_MainMenu.qvf");
    for (const char* button : {"play", "options", "credits", "change_profile", "exit", "sneakpeek"})
        EXPECT_TRUE(has(child(menu, button), "over")) << button;
    EXPECT_TRUE(child(child(menu, "change_profile"), "change_profile_marker"));
    EXPECT_TRUE(child(child(menu, "profile"), "profile_marker"));
    EXPECT_TRUE(child(menu, "bonus_area"));
    EXPECT_TRUE(has(child(child(menu, "plants"), "zion"), "zebra"));

    Sprite* credits = load("data/swf/GUI_credits.qvf");
    EXPECT_TRUE(child(child(credits, "header"), "header_marker"));
    EXPECT_TRUE(child(child(child(credits, "credits_text"), "names"), "names_marker"));
    EXPECT_TRUE(has(child(credits, "close"), "over"));

    Sprite* popup = load("data//swf//GUI_MessagePopup.qvf");
    for (const char* clip : {"header", "message", "left", "right", "center"})
        EXPECT_TRUE(child(child(popup, clip), (std::string(clip) + "_marker").c_str())) << clip;
}

// The screens find their parts by name among a parent's own children, so
// each name is looked for exactly where the screen's code looks.
TEST_F(SampleDataTest, TheMenuScreensHoldTheirPartsWhereTheirCodeLooks) {
    const auto load = [&](const char* path) { return dynamic_cast<Sprite*>(adopt(loadBitmap(path))); };

    Sprite* list = load("data/swf/GUI_ProfileSelect.qvf");
    ASSERT_TRUE(list);
    EXPECT_TRUE(textBox(in(list, "header")));
    // Five rows, named from 1. A row holds both its background and its text, whose names repeat
    // the row's: "profile3" holds "profile3_background" and "profile3_marker".
    for (int n = 1; n <= 5; ++n) {
        const std::string row = "profile" + std::to_string(n);
        EXPECT_TRUE(has(in(list, row), row + "_background")) << row;
        EXPECT_TRUE(textBox(in(list, row))) << row;
    }
    // Two lists, because the close button and the two scroll buttons are asked for their roll-over
    // picture alone and need no text.
    for (const char* button : {"new", "delete", "select"}) EXPECT_TRUE(textBox(in(list, button))) << button;
    for (const char* button : {"new", "delete", "select", "close", "scroll_up", "scroll_down"})
        EXPECT_TRUE(has(in(list, button), "over")) << button;

    Sprite* name = load("data//swf//GUI_ProfileNew.qvf");
    EXPECT_TRUE(textBox(in(name, "profile")));
    EXPECT_TRUE(textBox(in(name, "select")));
    EXPECT_TRUE(has(in(name, "close"), "over"));

    Sprite* options = load("data//swf//GUI_Options.qvf");
    for (const char* clip : {"header", "done", "music", "sfx", "cursor", "window"})
        EXPECT_TRUE(textBox(in(options, clip))) << clip;
    // Dials and click areas lie beside the text clips, directly in the panel, so they are looked
    // for there and not inside "music" or "cursor".
    for (const char* part : {"dial_music", "dial_sfx", "cursor_area", "window_area"})
        EXPECT_TRUE(has(options, part)) << part;
    for (const char* box : {"cursor", "window"}) {
        EXPECT_TRUE(has(in(options, box), "over")) << box;
        EXPECT_TRUE(has(in(options, box), std::string(box) + "_checkmark")) << box;
    }
    EXPECT_TRUE(has(in(options, "done"), "over"));

    Sprite* pause = load("data//swf//GUI_Pause.qvf");
    EXPECT_TRUE(textBox(in(pause, "header")));
    // Here the roll-over picture is not a child called "over" but a neighbour of the button in the
    // panel: "Resume" goes with "Resume_over". Moving it into the button, as the options panel has
    // it, would fail this test.
    for (const char* button : {"Resume", "Options", "Quit", "Help"}) {
        EXPECT_TRUE(textBox(in(pause, button))) << button;
        EXPECT_TRUE(has(pause, std::string(button) + "_over")) << button;
    }

    EXPECT_TRUE(has(in(load("data/swf/GUI_sneakpeek.qvf"), "close"), "over"));

    Sprite* help = load("data//swf//GUI_HelpInfo.qvf");
    for (const char* clip : {"hidden", "journal", "hint", "handcursor", "movecursor", "lookcursor", "talkcursor", "text",
                             "header"})
        EXPECT_TRUE(textBox(in(help, clip))) << clip;
    EXPECT_TRUE(has(in(help, "help_close"), "over"));
    EXPECT_TRUE(has(help, "underlay"));
}

// The hub finds its buttons and the vines among its art's own children.
TEST_F(SampleDataTest, TheBonusHubHoldsItsSixButtonsTheVinesAndItsDecoration) {
    auto* hub = dynamic_cast<Sprite*>(adopt(loadBitmap("data/swf/Bonus_Content.qvf")));
    ASSERT_TRUE(hub);
    // Each child's name is paired with its place, so moving a button in the art without its
    // constant, or the other way round, fails here.
    const struct {
        const char* name;
        sample::Place place;
    } buttons[] = {{"play", sample::kHubPlay},           {"puzzles", sample::kHubPuzzles},
                   {"casefiles", sample::kHubCaseFiles}, {"extras", sample::kHubExtras},
                   {"music", sample::kHubMusic},         {"exit", sample::kHubExit}};
    for (const auto& b : buttons) {
        SCOPED_TRACE(b.name);
        DisplayObject* found = hub->getChildByName(b.name, true);
        DisplayObjectContainer* button = found ? found->asContainer() : nullptr;
        ASSERT_TRUE(button);
        EXPECT_TRUE(button->getChildByName("over", true));
        EXPECT_EQ(button->localMatrix.tx, b.place.x);
        EXPECT_EQ(button->localMatrix.ty, b.place.y);
    }
    for (const char* decoration : {"foregroud", "rain"})
        EXPECT_TRUE(hub->getChildByName(decoration, true)) << decoration;

    // The vines cover the gate, above it, and stand still until a click shakes them.
    auto* vines = dynamic_cast<Sprite*>(hub->getChildByName("Anim_Vines", true));
    ASSERT_TRUE(vines && vines->timeline);
    EXPECT_GE(vines->timeline->frameCount, 2u);
    EXPECT_EQ(vines->localMatrix.tx, sample::kHubPlay.x);
    EXPECT_EQ(vines->localMatrix.ty, sample::kHubPlay.y);
    // Children are drawn in index order, so the higher index is the one on top.
    EXPECT_GT(hub->getChildIndex(vines), hub->getChildIndex(hub->getChildByName("play", true)));
    // The shake the hub plays from frame 1 ends back on the still frame, stopped,
    // within the time the hub ignores clicks on them.
    vines->timeline->gotoAndPlay(1u);
    // At most 45 steps; the loop leaves early once the clip stops. The two checks after it tell
    // the cases apart: still playing means the shake is too long, and a frame other than 0 means
    // that it stopped in the wrong place.
    for (int frame = 0; frame < 45 && vines->timeline->playing; ++frame)
        vines->timeline->update(static_cast<float>(FRAME_MS));
    EXPECT_FALSE(vines->timeline->playing);
    EXPECT_EQ(vines->timeline->currentFrame, 0u);

    auto* menu = dynamic_cast<Sprite*>(adopt(loadBitmap("data/swf/GUI_MainMenu.qvf")));
    ASSERT_TRUE(menu);
    DisplayObject* area = menu->getChildByName("bonus_area", true);
    ASSERT_TRUE(area);
    EXPECT_EQ(area->localMatrix.tx, sample::kMenuBonusArea.x);
    EXPECT_EQ(area->localMatrix.ty, sample::kMenuBonusArea.y);

    // A locked button's message is closed with the box's middle button.
    auto* popup = dynamic_cast<Sprite*>(adopt(loadBitmap("data//swf//GUI_MessagePopup.qvf")));
    DisplayObject* ok = popup ? popup->getChildByName("center", true) : nullptr;
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->localMatrix.tx, sample::kMessageBoxCentre.x);
    EXPECT_EQ(ok->localMatrix.ty, sample::kMessageBoxCentre.y);
}

// The hub's screens, the texts it asks for, and the menu's way to More Games.
TEST_F(SampleDataTest, TheCaseFilesAndMoreGamesHoldTheirBoxesButtonsAndTexts) {
    ASSERT_TRUE(loadStrings("data\\xml\\language_en.xml"));
    const auto load = [&](const char* path) { return dynamic_cast<Sprite*>(adopt(loadBitmap(path))); };
    // This and textBox below do what the functions of the same names at the top do, and hide them
    // inside this test; a change to one pair does not reach the other.
    const auto in = [](DisplayObject* parent, const std::string& name) -> DisplayObjectContainer* {
        DisplayObjectContainer* container = parent ? parent->asContainer() : nullptr;
        DisplayObject* found = container ? container->getChildByName(name.c_str(), true) : nullptr;
        return found ? found->asContainer() : nullptr;
    };
    const auto textBox = [&](DisplayObject* clip) {
        DisplayObjectContainer* marker = clip ? in(clip, std::string(clip->name.c_str()) + "_marker") : nullptr;
        return marker && marker->getChildAt(0) && marker->getChildAt(0)->getWidth() > 0;
    };
    const auto hasOver = [](DisplayObject* button) {
        DisplayObjectContainer* container = button ? button->asContainer() : nullptr;
        return container && container->getChildByName("over", true);
    };

    Sprite* sheet = load("data/swf/GUI_casefile.qvf");
    ASSERT_TRUE(sheet);
    for (int n = 1; n <= 6; ++n) {
        EXPECT_TRUE(textBox(in(sheet, "text" + std::to_string(n)))) << n;
        EXPECT_TRUE(hasString(("LX_CASEFILE_" + std::to_string(n)).c_str())) << n;
    }
    ASSERT_TRUE(in(sheet, "close"));
    EXPECT_TRUE(hasOver(in(sheet, "close")));
    EXPECT_EQ(in(sheet, "close")->localMatrix.tx, sample::kCaseFileClose.x);
    EXPECT_EQ(in(sheet, "close")->localMatrix.ty, sample::kCaseFileClose.y);
    EXPECT_TRUE(hasString("GUI_CONTENTS_LOCKED"));
    // The key is put together from the lock's name, case and all: "play" asks for
    // GUI_BONUS_LOCKED_play.
    for (const char* lock : {"play", "puzzles", "casefiles", "music", "wallpaper", "gallery"})
        EXPECT_TRUE(hasString((std::string("GUI_BONUS_LOCKED_") + lock).c_str())) << lock;

    Sprite* panel = load("data/swf/GUI_moregames.qvf");
    ASSERT_TRUE(panel);
    EXPECT_TRUE(textBox(in(panel, "header")));
    EXPECT_TRUE(hasString("GUI_MORE_GAMES_LABEL"));
    EXPECT_TRUE(hasOver(in(panel, "close")));
    EXPECT_EQ(in(panel, "close")->localMatrix.tx, sample::kMoreGamesClose.x);
    for (int i = 0; i < 4; ++i) {
        // The places count from 0 and the names from 1: storeButton(0) is where "store_1" stands,
        // and its text has the key GUI_MORE_GAMES_store_1.
        const std::string name = "store_" + std::to_string(i + 1);
        SCOPED_TRACE(name);
        DisplayObjectContainer* store = in(panel, name);
        ASSERT_TRUE(store);
        EXPECT_TRUE(hasOver(store));
        EXPECT_TRUE(textBox(store));
        EXPECT_TRUE(hasString(("GUI_MORE_GAMES_" + name).c_str()));
        EXPECT_EQ(store->localMatrix.tx, sample::storeButton(i).x);
        EXPECT_EQ(store->localMatrix.ty, sample::storeButton(i).y);
    }

    DisplayObjectContainer* menuButton = in(load("data/swf/GUI_MainMenu.qvf"), "moregames");
    ASSERT_TRUE(menuButton);
    EXPECT_TRUE(hasOver(menuButton));
    EXPECT_EQ(menuButton->localMatrix.tx, sample::kMenuMoreGames.x);
    EXPECT_EQ(menuButton->localMatrix.ty, sample::kMenuMoreGames.y);
    clearStrings();
}

// The game takes every top-level "HICO_" child for a click area and looks for
// its "HICO_OBJ_" partner beside it; the HUD's tab shows the count by name.
TEST_F(SampleDataTest, TheBonusChapterHidesFifteenIllusionsAndTheTabCanCountThemAll) {
    auto* gate = dynamic_cast<Sprite*>(
        adopt(loadBitmap((std::string("data/swf/screens/") + sample::kBonusLocation + ".qvf").c_str())));
    ASSERT_TRUE(gate);
    int areas = 0;
    for (int32_t i = 0; i < gate->children.count(); ++i) {
        // An object's name holds "HICO_" too, so the second search is needed to keep it out:
        // "HICO_3" counts, "HICO_OBJ_3" does not. A null child is given an empty name and so is
        // not counted.
        const std::string name = gate->getChildAt(i) ? gate->getChildAt(i)->name.c_str() : "";
        if (name.find("HICO_") != std::string::npos && name.find("_OBJ_") == std::string::npos) ++areas;
    }
    // The loop below would not notice an area too many, since it asks for the listed ones by name;
    // this count does.
    EXPECT_EQ(areas, static_cast<int>(std::size(sample::kBonusIllusions)));
    // Names count from 1 and the table from 0, so HICO_1 is compared with entry 0.
    for (size_t n = 1; n <= std::size(sample::kBonusIllusions); ++n) {
        const std::string suffix = std::to_string(n);
        SCOPED_TRACE(suffix);
        DisplayObject* area = gate->getChildByName(("HICO_" + suffix).c_str(), true);
        auto* object = dynamic_cast<Sprite*>(gate->getChildByName(("HICO_OBJ_" + suffix).c_str(), true));
        ASSERT_TRUE(area && object);
        EXPECT_EQ(area->localMatrix.tx, sample::kBonusIllusions[n - 1].x);
        EXPECT_EQ(area->localMatrix.ty, sample::kBonusIllusions[n - 1].y);
        EXPECT_EQ(object->localMatrix.tx, area->localMatrix.tx);
        // Over its object, so that the click finds the area.
        EXPECT_GT(gate->getChildIndex(area), gate->getChildIndex(object));
    }
    DisplayObject* door = gate->getChildByName("old_gate", true);
    ASSERT_TRUE(door);
    EXPECT_EQ(door->localMatrix.tx, sample::kBonusGate.x);
    EXPECT_EQ(door->localMatrix.ty, sample::kBonusGate.y);

    EXPECT_TRUE(dynamic_cast<Sprite*>(adopt(loadBitmap("data//swf//HICO_Animation.qvf"))));
    auto* tab = dynamic_cast<Sprite*>(adopt(loadBitmap("data/swf/GUI_illusion_tab.qvf")));
    ASSERT_TRUE(tab);
    auto* label = dynamic_cast<DisplayObjectContainer*>(tab->getChildByName("label", true));
    ASSERT_TRUE(label);
    EXPECT_TRUE(label->getChildByName("label_marker", true));
    auto* numbers = dynamic_cast<DisplayObjectContainer*>(tab->getChildByName("numbers", true));
    ASSERT_TRUE(numbers);
    // One clip for each number of finds from 1 up to the whole count, c_1 and so on; with one
    // missing, the tab could not show that number.
    for (size_t count = 1; count <= std::size(sample::kBonusIllusions); ++count)
        EXPECT_TRUE(numbers->getChildByName(("c_" + std::to_string(count)).c_str(), true)) << count;
    ASSERT_TRUE(loadStrings("data\\xml\\language_en.xml"));
    EXPECT_TRUE(hasString("FOUND_HICO_1"));
    clearStrings();
}

TEST_F(SampleDataTest, WhatThePlayThroughClicksStandsWhereItsPlaceSays) {
    // The table pairs a clip with the art it stands in and its place on the screen. Two clips may
    // share a place, as the hint and skip buttons do, and the underlay's entry has nothing but its
    // corner at 0, 0 to compare.
    struct Case {
        std::string art;
        const char* clip;
        sample::Place place;
    } cases[] = {
        {"data/swf/GUI_MainMenu.qvf", "play", sample::kMenuPlay},
        {"data/swf/GUI_MainMenu.qvf", "options", sample::kMenuOptions},
        {"data/swf/GUI_MainMenu.qvf", "credits", sample::kMenuCredits},
        {"data/swf/GUI_MainMenu.qvf", "sneakpeek", sample::kMenuSneakPeek},
        {"data/swf/GUI_MainMenu.qvf", "exit", sample::kMenuQuit},
        {"data/swf/GUI_MainMenu.qvf", "change_profile", sample::kMenuChangeProfile},
        {"data/swf/GUI_ProfileSelect.qvf", "select", sample::kProfileSelect},
        {"data/swf/GUI_ProfileSelect.qvf", "close", sample::kProfileBack},
        {"data/swf/GUI_Options.qvf", "done", sample::kOptionsDone},
        {"data/swf/GUI_Options.qvf", "cursor_area", sample::kOptionsCursorArea},
        {"data/swf/GUI_Pause.qvf", "Resume", sample::kPauseResume},
        {"data/swf/GUI_Pause.qvf", "Help", sample::kPauseHelp},
        {"data/swf/GUI_sneakpeek.qvf", "close", sample::kSneakPeekClose},
        {"data/swf/GUI_HelpInfo.qvf", "help_close", sample::kHelpClose},
        {"data/swf/GUI_PuzzleInfo.qvf", "close", sample::kPuzzleInfoClose},
        {"data/swf/GUI_PuzzleInfo.qvf", "underlay", {0, 0, 0, 0}},
        {"data/swf/GUI_HUD.qvf", "menu_btn", sample::kHudMenu},
        {std::string("data/swf/screens/") + sample::kFirstLocation + ".qvf", "shop_door", sample::kShopDoor},
        {std::string("data/swf/screens/") + sample::kFirstLocation + ".qvf", "lantern_post", sample::kLanternPost},
        {std::string("data/swf/screens/") + sample::kFirstLocation + ".qvf", "to_lane", sample::kToLane},
        {"data/swf/screens/02_WillowLane.qvf", "flint", sample::kFlint},
        {"data/swf/screens/02_WillowLane.qvf", "to_square", sample::kToSquare},
        {"data/swf/screens/02_WillowLane.qvf", "lamplighter", sample::kLamplighter},
        {"data/swf/GUI_HUD.qvf", "book", sample::kJournalButton},
        {"data/swf/GUI_HUD.qvf", "hint_btn", sample::kHudHintButton},
        {"data/swf/GUI_HUD.qvf", "skip_btn", sample::kHudHintButton},
        {"data/swf/GUI_Journal.qvf", "close", sample::kJournalClose},
        {"data/swf/screens/03_LanternShop.qvf", "oil_can", sample::kOilCan},
        {"data/swf/screens/03_LanternShop.qvf", "shop_exit", sample::kShopExit},
        {"data/swf/screens/03_LanternShop.qvf", sample::kSuitCupboard, sample::kSuitCupboardPlace},
        {"data/swf/screens/03_LanternShop.qvf", "strongbox", sample::kStrongbox},
        {"data/swf/screens/03_LanternShop.qvf", "storeroom_door", sample::kStoreRoomDoor},
        {std::string("data/swf/screens/") + sample::kStoreRoom + ".qvf", "storeroom_exit", sample::kStoreRoomExit},
    };
    // Copied into a vector because an array cannot grow: the store room's hidden things are added
    // from their own table, so a thing put there is checked without a line here.
    std::vector<Case> all(std::begin(cases), std::end(cases));
    for (const sample::HiddenThing& thing : sample::kStoreRoomThings)
        all.push_back({std::string("data/swf/screens/") + sample::kStoreRoom + ".qvf", thing.name, thing.place});
    for (const Case& c : all) {
        SCOPED_TRACE(std::string(c.art) + " " + c.clip);
        auto* art = dynamic_cast<Sprite*>(adopt(loadBitmap(c.art.c_str())));
        ASSERT_TRUE(art);
        DisplayObject* clip = art->getChildByName(c.clip, true);
        ASSERT_TRUE(clip);
        // The clip's own origin is compared with the place's x and y, its corner, and not with the
        // centre that a script clicks. Clips drawn round their middle, such as the dice squares,
        // are compared with centreX and centreY in tests of their own.
        EXPECT_EQ(clip->localMatrix.tx, c.place.x);
        EXPECT_EQ(clip->localMatrix.ty, c.place.y);
    }
}

TEST_F(SampleDataTest, TheStrongboxCloseUpHoldsTheSafesPartsAndTheFrameItsCloseButton) {
    auto* safe = dynamic_cast<Sprite*>(adopt(loadBitmap((std::string("data//swf//windows//") + sample::kStrongboxWindow + ".qvf").c_str())));
    ASSERT_TRUE(safe);
    for (const char* part : {"safedoor", "safe_dial", "open"}) EXPECT_TRUE(safe->getChildByName(part, true)) << part;
    for (int digit = 2; digit <= 9; ++digit) {
        const std::string name = "button" + std::to_string(digit);
        auto* button = dynamic_cast<DisplayObjectContainer*>(safe->getChildByName(name.c_str(), true));
        ASSERT_TRUE(button) << name;
        // The safe centres a button on its first child: the face, not the glow.
        ASSERT_GE(button->children.count(), 2);
        EXPECT_EQ(text(button->getChildAt(0)->name), "face");
        EXPECT_TRUE(button->getChildByName("glow", true));
    }
    auto* frame = dynamic_cast<Sprite*>(adopt(loadBitmap("data//swf//GUI_MiniscreenRect.qvf")));
    ASSERT_TRUE(frame);
    auto* close = dynamic_cast<DisplayObjectContainer*>(frame->getChildByName("close", true));
    ASSERT_TRUE(close);
    EXPECT_TRUE(close->getChildByName("over", true));
}

// The strongbox's key and the store-room door's lamp lock: what the safe and
// the floor of lamps look for, where the replay clicks, and the shop's frames
// for an open strongbox and an open door.
TEST_F(SampleDataTest, TheLocksArtHoldsWhatTheSafeAndTheLampLockLookFor) {
    const auto load = [&](const std::string& path) { return dynamic_cast<Sprite*>(adopt(loadBitmap(path.c_str()))); };
    // For a clip drawn round its own origin, the position in its matrix is the centre; that holds
    // for the safe's buttons, which are compared with the middle of their places, to within one
    // pixel.
    const auto centreOf = [](const DisplayObject* clip) { return Point{clip->localMatrix.tx, clip->localMatrix.ty}; };

    Sprite* safe = load(std::string("data//swf//windows//") + sample::kStrongboxWindow + ".qvf");
    ASSERT_TRUE(safe);
    for (int digit = 2; digit <= 9; ++digit) {
        DisplayObject* button = safe->getChildByName(("button" + std::to_string(digit)).c_str(), true);
        ASSERT_TRUE(button) << digit;
        const sample::Place place = sample::safeButton(digit);
        EXPECT_NEAR(centreOf(button).x, static_cast<float>(place.centreX()), 1.0f) << digit;
        EXPECT_NEAR(centreOf(button).y, static_cast<float>(place.centreY()), 1.0f) << digit;
    }

    Sprite* lock = load(sample::kLampLockArt);
    ASSERT_TRUE(lock);
    for (int number = 1; number <= 17; ++number) {
        // Sixteen numbers are left: 13 is not looked for as a tile with a light, since the art
        // holds it as the part "number13", which is checked after the loop.
        if (number == 13) continue;
        SCOPED_TRACE(number);
        DisplayObject* tile = lock->getChildByName(("n" + std::to_string(number)).c_str(), false);
        DisplayObject* light = lock->getChildByName(("on" + std::to_string(number)).c_str(), false);
        ASSERT_TRUE(tile && light);
        const sample::Place place = sample::lampTile(number);
        EXPECT_EQ(tile->localMatrix.tx, place.x);
        EXPECT_EQ(tile->localMatrix.ty, place.y);
        // A lamp is two clips on one spot, the tile and its light, both named by the number: n5
        // and on5. In the last check n17 stands for all the tiles, so the art has to keep it the
        // topmost of them.
        EXPECT_EQ(light->localMatrix.tx, place.x);
        EXPECT_EQ(light->localMatrix.ty, place.y);
        // The lights lie over every tile, so that a lit lamp's glow is not cut by its neighbours.
        EXPECT_GT(lock->getChildIndex(light), lock->getChildIndex(lock->getChildByName("n17", false)));
    }
    for (const char* part : {"number13", "light", "shadow"}) EXPECT_TRUE(lock->getChildByName(part, false)) << part;
    // The rod plays once from its second frame past every bell to "end", and stays there.
    auto* rod = dynamic_cast<Sprite*>(lock->getChildByName("rrod", false));
    ASSERT_TRUE(rod && rod->timeline);
    EXPECT_GT(rod->timeline->frameCount, 79u);
    rod->timeline->gotoAndPlay(1u);
    // Ten steps more than the clip is long, so one that looped would have started again and been
    // found away from its end. A step is 1000 / 30 milliseconds, a frame at 30 a second.
    for (uint32_t frame = 0; frame < rod->timeline->frameCount + 10; ++frame) rod->timeline->update(1000.0f / 30);
    EXPECT_EQ(text(rod->timeline->getCurrentLabel()), "end");
    EXPECT_EQ(rod->timeline->currentFrame, rod->timeline->frameCount - 1);

    Sprite* shop = load("data/swf/screens/03_LanternShop.qvf");
    ASSERT_TRUE(shop);
    // Compared as whole sets, so a label too many fails as much as one missing; the order of the
    // labels does not count here, unlike in the rose cage's test.
    for (const auto& [clip, labels] : std::vector<std::pair<const char*, std::set<std::string>>>{
             {"strongbox", {"shut", "open"}}, {"storeroom_door", {"closed", "open"}}, {sample::kSuitCupboard, {"shut", "open"}}}) {
        auto* sprite = dynamic_cast<Sprite*>(shop->getChildByName(clip, true));
        ASSERT_TRUE(sprite && sprite->timeline) << clip;
        std::set<std::string> found;
        for (const TimelineLabel& label : sprite->timeline->labels) found.insert(text(label.name));
        EXPECT_EQ(found, labels) << clip;
    }

    EXPECT_TRUE(exists(std::string("data/images/items/INV_") + sample::kBrassKey + "_Small.png"));
    ASSERT_TRUE(loadStrings("data\\xml\\language_en.xml"));
    for (const char* key : {"ITEM_brass_key", "PUZ_FLOOR_SELECTION_HINT", "PUZ_FLOOR_SELECTION_DEFAULT"})
        EXPECT_TRUE(hasString(key)) << key;
    clearStrings();
    for (const char* sound : {"data/audio/SFX/LX/sfx_button_click2.ogg", "data/audio/SFX/CH1/sfx_safe_open.ogg",
                              "data/audio/SFX/CH4/sfx_button_click.ogg", "data/audio/SFX/CH4/sfx_bell_1.ogg.ogg",
                              "data/audio/SFX/CH4/sfx_bell_4.ogg.ogg"})
        EXPECT_TRUE(exists(sound)) << sound;
}

// The suit door's board lies where the replays click: each tile on its cell,
// named for the layout the tests' search starts from, a knob at each inner
// corner; the door halves hold their pins, and the shop the cupboard.
TEST_F(SampleDataTest, TheSuitDoorsArtLaysOutTheBoardItsKnobsAndPinsWhereTheReplaysLook) {
    auto* door = dynamic_cast<Sprite*>(adopt(loadBitmap(sample::kSuitDoorArt)));
    ASSERT_TRUE(door);
    DisplayObjectContainer* squares = in(door, "squares_0");
    ASSERT_TRUE(squares);
    EXPECT_EQ(squares->children.count(), 25);
    // The table is read as [row][column], while names and suitTile take the column first: the
    // letter at row 0, column 2 belongs to a tile whose name starts with "s2_0_". With the count
    // of 25 checked above, finding the 25 names leaves no room for a stray child.
    for (int row = 0; row < 5; ++row)
        for (int column = 0; column < 5; ++column) {
            const char letter = sample::kSuitDoorStart[row][column];
            // Letters other than C, H and S fall to diamonds, and that takes in the '.' of the
            // blank, which lies in the art as an ordinary diamonds tile.
            std::string suit = letter == 'C' ? "clubs" : letter == 'H' ? "hearts" : letter == 'S' ? "spades" : "diamonds";
            const std::string name = "s" + std::to_string(column) + "_" + std::to_string(row) + "_" + suit;
            DisplayObject* tile = squares->getChildByName(name.c_str(), false);
            ASSERT_TRUE(tile) << name;
            EXPECT_EQ(tile->localMatrix.tx, sample::suitTile(column, row).x) << name;
            EXPECT_EQ(tile->localMatrix.ty, sample::suitTile(column, row).y) << name;
            // The blank is the diamonds tile the puzzle clears.
            EXPECT_EQ(letter == '.', name == "s3_3_diamonds") << name;
        }
    DisplayObjectContainer* buttons = in(door, "buttons_0");
    ASSERT_TRUE(buttons);
    EXPECT_EQ(buttons->children.count(), 16);
    EXPECT_GT(door->getChildIndex(buttons), door->getChildIndex(squares)) << "the knobs take the clicks";
    // Sixteen knobs, named column first like the tiles: the inner corners of five by five tiles
    // form a grid of four by four.
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column) {
            const std::string name = "b" + std::to_string(column) + "_" + std::to_string(row);
            DisplayObjectContainer* knob = in(buttons, name);
            ASSERT_TRUE(knob) << name;
            for (const char* part : {"up", "over"}) EXPECT_TRUE(in(knob, part) && in(knob, part)->getChildAt(0)) << name;
            EXPECT_EQ(knob->localMatrix.tx, sample::suitDoorButton(column, row).x) << name;
            EXPECT_EQ(knob->localMatrix.ty, sample::suitDoorButton(column, row).y) << name;
        }
    for (const auto& [half, pins] : std::vector<std::pair<const char*, std::vector<const char*>>>{
             {"closed_up", {"heart", "club"}}, {"closed_down", {"diamond", "spade"}}}) {
        ASSERT_TRUE(in(door, half)) << half;
        // The halves are drawn over the knobs, and so over the tiles as well, which the check
        // above puts below the knobs.
        EXPECT_GT(door->getChildIndex(in(door, half)), door->getChildIndex(buttons)) << half;
        for (const char* pin : pins) EXPECT_TRUE(has(in(door, half), pin)) << half << " " << pin;
    }
    for (const char* part : {"clue", "puzzle_end", "background"}) EXPECT_TRUE(has(door, part)) << part;
    // The clue cards show the patterns the puzzle checks.
    for (int board = 0; board <= 4; ++board)
        for (int row = 0; row < 5; ++row)
            for (int column = 0; column < 5; ++column) {
                // Table 0 is the story's board, which the rules know as -1; boards 1 to 4 have the
                // same number in both. A null suit means a cell without one in the pattern and is
                // written '.'; otherwise the first letter is made a capital, "hearts" giving 'H'.
                const char* suit = SuitDoorRules::targetSuit(board == 0 ? -1 : board, column, row);
                EXPECT_EQ(sample::kSuitDoorPatterns[board][row][column], suit ? suit[0] - 'a' + 'A' : '.')
                    << board << " " << column << " " << row;
            }
    for (int v = 1; v <= 4; ++v) EXPECT_TRUE(has(in(door, "clue_versions"), "version_" + std::to_string(v))) << v;

    for (const char* pin : sample::kSuitPins)
        for (const char* size : {"_Small.png", "_Large.png"})
            EXPECT_TRUE(exists(std::string("data/images/items/INV_") + pin + size)) << pin << size;
    for (const char* sound : {"sfx_piece", "sfx_suit_door_slide", "sfx_suit_pieces", "sfx_suit_door_win"})
        EXPECT_TRUE(exists(std::string("data/audio/SFX/CH1/") + sound + ".ogg")) << sound;
    ASSERT_TRUE(loadStrings("data\\xml\\language_en.xml"));
    for (const char* key : {"MG_SUITDOOR_MISSING_PIECES", "PUZ_SUIT_DOOR_DEFAULT", "PUZ_SUIT_DOOR_HINT", "ITEM_SpadePin",
                            "ITEM_HeartPin", "TIP_CARD_CUPBOARD"})
        EXPECT_TRUE(hasString(key)) << key;
    clearStrings();

    // The replay location starts each replay board at its block of the story.
    std::unique_ptr<XML> story = loadXml("data/xml/levels/start.xml");
    std::unique_ptr<XML> replays = loadXml("data/xml/screens/LX_screen.xml");
    ASSERT_TRUE(story && replays);
    std::set<std::string> storyBlocks, replayBlocks, games;
    forEachElement(*story, [&](const XML& e) {
        if (text(e.getName()) == "block") storyBlocks.insert(text(e.getAttribute("id")));
    });
    // One walk gathers both the blocks and the puzzles; as these are sets, a name that comes up at
    // several blocks counts once.
    forEachElement(*replays, [&](const XML& e) {
        if (text(e.getName()) == "block") replayBlocks.insert(text(e.getAttribute("id")));
        if (text(e.getName()) == "minigame") games.insert(text(e.getAttribute("src")));
    });
    // Pointers to arrays in a braced list must be of one type, so the four tables have to keep the
    // same length; a table of another length needs a loop of its own.
    for (const auto* blocks : {&sample::kSuitDoorReplayBlocks, &sample::kDiceTableReplayBlocks,
                               &sample::kCellarDoorReplayBlocks, &sample::kRoseCageReplayBlocks})
        for (const char* block : *blocks) {
            EXPECT_TRUE(storyBlocks.count(block)) << block;
            EXPECT_TRUE(replayBlocks.count(block)) << block;
        }
    // The whole set is compared, so a puzzle added to the replay screen has to be added here.
    // Three puzzles have four numbered boards; the cellar door goes by one name without a number.
    EXPECT_EQ(games, (std::set<std::string>{"SUITDOOR_1", "SUITDOOR_2", "SUITDOOR_3", "SUITDOOR_4", "CRAPS_TABLE_1",
                                            "CRAPS_TABLE_2", "CRAPS_TABLE_3", "CRAPS_TABLE_4", "CELLAR_DOOR", "ALTER_CAGE_1",
                                            "ALTER_CAGE_2", "ALTER_CAGE_3", "ALTER_CAGE_4"}));
}

// The rose cage's art holds what the puzzle makes its board from and drives:
// the cell and clue symbols, whose pictures land on the board's places, the
// padlocks' clip with its labels in order, the straps and the four roses.
TEST_F(SampleDataTest, TheRoseCagesArtHoldsItsSymbolsPadlocksStrapsAndRoses) {
    auto* cage = dynamic_cast<Sprite*>(adopt(loadBitmap("data//swf//minigames//53_PUZ_Cage.qvf")));
    ASSERT_TRUE(cage);
    for (const char* part : {"foreground", "button", "numbers", "Anim_Panel", "redRose", "greenRose", "blueRose", "yellowRose"})
        EXPECT_TRUE(has(cage, part)) << part;
    // The cell and the clue are made with createInstance from the symbol library that the art's
    // timeline carries. The parts "button" and "numbers" looked for above are children of the art,
    // so finding those does not prove that the symbols are there.
    SymbolLibrary* library = cage->timeline ? cage->timeline->library.get() : nullptr;
    ASSERT_TRUE(library);
    auto* cell = dynamic_cast<DisplayObjectContainer*>(adopt(library->createInstance("content/button")));
    ASSERT_TRUE(cell);
    for (const char* state : {"up", "down", "hold", "over"}) EXPECT_TRUE(has(cell, state)) << state;
    DisplayObject* face = cell->getChildByName("up", false);
    ASSERT_TRUE(face);
    // The offset to the first cell sits in the picture inside the symbol, not in the symbol
    // itself, so an instance left at 0, 0 shows its face on cell (0, 0).
    EXPECT_EQ(face->localMatrix.tx, sample::cageCell(0, 0).x);
    EXPECT_EQ(face->localMatrix.ty, sample::cageCell(0, 0).y);
    auto* clue = dynamic_cast<DisplayObjectContainer*>(adopt(library->createInstance("content/numbers")));
    ASSERT_TRUE(clue);
    for (int v = 1; v <= CageRules::kSize; ++v) EXPECT_TRUE(has(clue, CageRules::clueChild(v))) << v;
    auto* skulls = dynamic_cast<Sprite*>(in(cage, "Anim_Skulls"));
    ASSERT_TRUE(skulls && skulls->timeline);
    // A vector, since the order counts: the clip is played forward from one label to the next.
    std::vector<std::string> labels;
    for (const TimelineLabel& label : skulls->timeline->labels) labels.push_back(text(label.name));
    EXPECT_EQ(labels, (std::vector<std::string>{"rest", "gameOne", "gameTwo", "gameThree", "activate", "finish"}));
    // Played from a board's label, the clip reaches the label the puzzle waits
    // for, and still shows something there.
    for (const auto& [from, to] : std::vector<std::pair<const char*, const char*>>{
             {"gameOne", "gameTwo"}, {"gameTwo", "gameThree"}, {"gameThree", "activate"}, {"activate", "finish"}}) {
        skulls->timeline->gotoAndPlay(String(from));
        // The label is checked before each step, so the clip stays on the frame where it first
        // shows. After 200 steps the loop gives up, and the message then tells the label started
        // from and the frame reached.
        for (int frame = 0; frame < 200 && !skulls->timeline->getCurrentLabel().equals(to); ++frame)
            skulls->timeline->update(1000.0f / 30.0f);
        EXPECT_EQ(text(skulls->timeline->getCurrentLabel()), to) << from << " frame " << skulls->timeline->currentFrame;
        // A clip with nothing in it sends no enter-frame event, which the puzzle waits on.
        EXPECT_FALSE(skulls->children.empty()) << to;
    }
    for (const char* rose : sample::kRoses)
        EXPECT_TRUE(exists(std::string("data/images/items/INV_") + rose + "_Small.png")) << rose;
    for (const char* sound : {"sfx_strap_cut", "sfx_button_click", "sfx_small_win", "53_PUZ_skullunlock", "53_PUZ_chains"})
        EXPECT_TRUE(exists(std::string("data/audio/SFX/LX/") + sound + ".ogg")) << sound;
}

// The dice table's squares are centred on the board's places, the black
// chips of each board stand on the squares the puzzle counts them on, and the
// rolls rest on the frame the puzzle stops them at.
TEST_F(SampleDataTest, TheDiceTablesArtPutsItsSquaresAndBlackChipsWhereThePuzzleCountsThem) {
    auto* table = dynamic_cast<Sprite*>(adopt(loadBitmap(sample::kDiceTableArt)));
    ASSERT_TRUE(table);
    DisplayObjectContainer* squares = in(table, "squares");
    ASSERT_TRUE(squares);
    for (int row = 1; row <= CrapsRules::kSize; ++row)
        for (int column = 1; column <= CrapsRules::kSize; ++column) {
            DisplayObject* box = squares->getChildByName(CrapsRules::squareName({row, column}).c_str(), false);
            ASSERT_TRUE(box) << row << " " << column;
            // Squares and chips are drawn round their own origin, so their position is compared
            // with the middle of the place and not with its corner. Rows and columns count from 1
            // here.
            EXPECT_EQ(box->localMatrix.tx, sample::diceSquare(row, column).centreX());
            EXPECT_EQ(box->localMatrix.ty, sample::diceSquare(row, column).centreY());
        }
    for (int board = 0; board <= 4; ++board) {
        // The story's board has its chips directly in the table; those of the replay boards lie in
        // chip_versions, each board in a clip of its own, so board 2 is read from version_2. in()
        // passes a null on, so a missing clip stops at the assertion.
        DisplayObjectContainer* holder =
            board == 0 ? table : in(in(table, "chip_versions"), "version_" + std::to_string(board));
        ASSERT_TRUE(holder) << board;
        const auto blacks = CrapsRules::blackSquares(board);
        for (int n = 1; n <= CrapsRules::kChips; ++n) {
            DisplayObject* chip = holder->getChildByName(("black_" + std::to_string(n)).c_str(), false);
            ASSERT_TRUE(chip) << board << " " << n;
            // Chips are numbered from 1 and the rules' list from 0: black_1 belongs on blacks[0].
            // A chip on another square would show the player a board other than the one the puzzle
            // counts.
            const sample::Place square = sample::diceSquare(blacks[n - 1].row, blacks[n - 1].column);
            EXPECT_EQ(chip->localMatrix.tx, square.centreX()) << board << " " << n;
            EXPECT_EQ(chip->localMatrix.ty, square.centreY()) << board << " " << n;
        }
    }
    for (int n = 1; n <= CrapsRules::kChips; ++n) EXPECT_TRUE(has(table, "white_" + std::to_string(n))) << n;
    for (const char* part : {"key", "chips", "Anim_DiceRoll_1", "Anim_DiceRoll_2"}) EXPECT_TRUE(has(table, part)) << part;
    for (const char* roll : {"Anim_DiceRoll_1", "Anim_DiceRoll_2"}) {
        auto* sprite = dynamic_cast<Sprite*>(in(table, roll));
        ASSERT_TRUE(sprite && sprite->timeline) << roll;
        // Frames count from 0, so more than 28 of them means that frame 28 is there.
        EXPECT_GT(sprite->timeline->frameCount, 28u) << roll;
    }
    for (const char* item : {sample::kGoldChip, sample::kLoadedDice})
        EXPECT_TRUE(exists(std::string("data/images/items/INV_") + item + "_Small.png")) << item;
    for (const char* sound : {"sfx_coinsdropped", "sfx_chippickup", "sfx_chipplace", "sfx_dice"})
        EXPECT_TRUE(exists(std::string("data/audio/SFX/CH1/") + sound + ".ogg")) << sound;
}

TEST_F(SampleDataTest, TheFilmsEndOnTheirLastFrameAndTheTipHasItsFrameAndTextBox) {
    for (const char* name : {sample::kLanternFilm, sample::kPondFilm}) {
        SCOPED_TRACE(name);
        // The cutscene watches its art's first child play up to the last frame.
        auto* film = dynamic_cast<Sprite*>(adopt(loadBitmap((std::string("data//swf//cutscenes//") + name).c_str())));
        ASSERT_TRUE(film);
        // The film is found by its position, not by a name, so nothing may be put below the reel
        // in the art.
        auto* reel = dynamic_cast<Sprite*>(film->getChildAt(0));
        ASSERT_TRUE(reel && reel->timeline);
        EXPECT_GT(reel->timeline->frameCount, 30u);
        // Played well past its length, it holds its last frame instead of looping.
        for (uint32_t frame = 0; frame < reel->timeline->frameCount + 10; ++frame) reel->timeline->update(1000.0f / 30);
        EXPECT_EQ(reel->timeline->currentFrame, reel->timeline->frameCount - 1);
    }

    auto* tip = dynamic_cast<Sprite*>(adopt(loadBitmap((std::string("data//swf//tutorial//") + sample::kLookTip + ".qvf").c_str())));
    ASSERT_TRUE(tip);
    auto* border = dynamic_cast<DisplayObjectContainer*>(tip->getChildByName("border", true));
    ASSERT_TRUE(border);
    EXPECT_TRUE(border->getChildByName("box", true));
    EXPECT_GT(border->children.count(), 1);
    EXPECT_TRUE(tip->getChildByName("background", true));
    // A tip for any click has no marked area.
    EXPECT_FALSE(tip->getChildByName("clickArea", true));
}

// What the lane's spoken scene, conversation and journal page name: the
// speaker's art and name, portraits, texts, the voice, and the journal's page.
TEST_F(SampleDataTest, TheLamplightersTalkNamesArtTextsAVoiceAndAJournalPageThatExist) {
    ASSERT_TRUE(loadStrings("data\\xml\\language_en.xml"));
    const auto load = [&](const std::string& path) { return dynamic_cast<Sprite*>(adopt(loadBitmap(path.c_str()))); };
    // For attributes that may be left out: no key passes, while a key that is given has to have a
    // text. It serves the conversation's texts and headings; a spoken line's text is asked for
    // outright.
    const auto keyExists = [](const String& key) { return key.isEmpty() || hasString(key); };
    std::unique_ptr<XML> lane = loadXml("data/xml/screens/02_WillowLane.xml");
    ASSERT_TRUE(lane);
    // Without this record the test could pass on a lane that has no talk at all, since the checks
    // in the visitor run only for elements that are there.
    std::set<std::string> seen;
    std::vector<std::string> pages;
    forEachElement(*lane, [&](const XML& e) {
        const std::string name = text(e.getName());
        seen.insert(name);
        if (name == "text") {
            // The speaker's name doubles as the file name of the art and as the key of the name
            // shown, so both are asked for.
            const std::string speaker = text(e.getAttribute("speakSrc"));
            EXPECT_TRUE(load("data/swf/characters/" + speaker + ".qvf")) << speaker;
            EXPECT_TRUE(hasString(e.getAttribute("speakSrc"))) << speaker;
            EXPECT_TRUE(hasString(e.getAttribute("text"))) << text(e.getAttribute("text"));
            if (!text(e.getAttribute("audio")).empty()) {
                EXPECT_TRUE(exists(text(e.getAttribute("audio"))));
            }
        }
        if (name == "dialogText" || name == "dialogOption") {
            EXPECT_TRUE(exists("data/images/characters/" + text(e.getAttribute("src")) + ".png"))
                << text(e.getAttribute("src"));
            for (const char* key : {"text", "heading"})
                EXPECT_TRUE(keyExists(e.getAttribute(key))) << text(e.getAttribute(key));
        }
        if (name == "cutsceneText") {
            EXPECT_TRUE(hasString(e.getAttribute("value"))) << text(e.getAttribute("value"));
        }
        const std::string id = text(e.getAttribute("id"));
        // rfind with start 0 can match only at the front, so this is a test for the prefix, and 5
        // is its length: "PAGE_7" gives "7". The ids are compared with the journal after the walk.
        if (name == "session" && id.rfind("PAGE_", 0) == 0) pages.push_back(id.substr(5));
    });
    for (const char* element : {"speech", "dialog", "cutscene"}) EXPECT_TRUE(seen.count(element)) << element;
    // The spoken scene's backdrop is named after the location.
    EXPECT_TRUE(load("data/swf/dialogs/02_WillowLane.qvf"));

    Sprite* panel = load("data/swf/speech.qvf");
    ASSERT_TRUE(panel);
    for (const char* part : {"background", "left", "right", "close"}) EXPECT_TRUE(panel->getChildByName(part, true)) << part;
    // The game puts the choices into this clip: where it sits is where the replay clicks them.
    Sprite* choices = load("data/swf/hud.qvf");
    ASSERT_TRUE(choices);
    DisplayObject* options = choices->getChildByName("dialog_options", true);
    ASSERT_TRUE(options);
    EXPECT_EQ(options->localMatrix.ty, sample::kDialogueChoicesShift);

    ASSERT_EQ(pages, std::vector<std::string>{sample::kLamplighterPage});
    Sprite* book = load("data/swf/GUI_Journal.qvf");
    ASSERT_TRUE(book);
    auto* tabs = dynamic_cast<DisplayObjectContainer*>(book->getChildByName("tab", true));
    ASSERT_TRUE(tabs);
    for (const char* tab : {"clues", "illusions"}) {
        auto* clip = dynamic_cast<DisplayObjectContainer*>(tabs->getChildByName(tab, true));
        EXPECT_TRUE(clip && clip->getChildByName("over", true)) << tab;
    }
    for (const char* part : {"next", "previous", "close", "illusions"}) EXPECT_TRUE(book->getChildByName(part, true)) << part;
    auto* clues = dynamic_cast<DisplayObjectContainer*>(book->getChildByName("clues", true));
    ASSERT_TRUE(clues);
    for (const std::string& page : pages) {
        // The journal holds a page as "page" and its id, with a marker named after the whole of
        // that, and its text under GUI_JOURNAL_TEXT_ and the id.
        auto* clip = dynamic_cast<DisplayObjectContainer*>(clues->getChildByName(("page" + page).c_str(), true));
        ASSERT_TRUE(clip) << page;
        EXPECT_TRUE(clip->getChildByName(("page" + page + "_marker").c_str(), true)) << page;
        EXPECT_TRUE(hasString(("GUI_JOURNAL_TEXT_" + page).c_str())) << page;
    }
    clearStrings();
}

TEST_F(SampleDataTest, TheSoundsTheGameItselfPlaysInEveryStoryAreThere) {
    // The HUD's finds, hints and journal pages, the tutorial's button, the
    // walk between locations and the bonus book's buttons.
    for (const char* sound : {"data/audio/SFX/Game/inventory_item_find.ogg", "data/audio/SFX/Game/inventory_item_collected.ogg",
                              "data/audio/SFX/Game/sfx_hint.ogg", "data/audio/SFX/Game/sfx_page.ogg",
                              "data/audio/SFX/CH1/sfx_paper_1.ogg", "data/audio/SFX/CH1/sfx_journalhintreceive.ogg",
                              "data/audio/SFX/GUI/button_click.ogg", "data/audio/Footsteps/sfx_footsteps.ogg",
                              "data/audio/SFX/button_click_state.ogg"})
        EXPECT_TRUE(exists(sound)) << sound;
}

TEST_F(SampleDataTest, EverySoundDecodesAndTheClipPlays) {
    int sounds = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(data->path() + "/data/audio")) {
        if (entry.path().extension() != ".ogg") continue;
        SCOPED_TRACE(entry.path().string());
        ++sounds;
        OggVorbis_File file;
        ASSERT_EQ(ov_fopen(entry.path().c_str(), &file), 0);
        const double seconds = ov_time_total(&file, -1);
        // A length that cannot be told comes back negative and fails the lower bound; the upper
        // one keeps the data's sounds under half a minute.
        EXPECT_GT(seconds, 0.05);
        EXPECT_LT(seconds, 30.0);
        ov_clear(&file);
    }
    EXPECT_GT(sounds, 0);

    host::videoclip::TheoraStream clip;
    ASSERT_TRUE(clip.open(data->path() + "/" + sample::kStudioClip)) << clip.error();
    EXPECT_EQ(clip.width(), 320);
    // decodeFrame writes straight into the buffer, three bytes for a pixel, so it has to be sized
    // from the clip before the call. At 320 across, a row takes 960 bytes.
    std::vector<uint8_t> rgb(static_cast<size_t>(clip.width() * clip.height() * 3));
    double time = 0;
    EXPECT_TRUE(clip.decodeFrame(rgb.data(), time));
}

TEST_F(SampleDataTest, ASecondRunReplacesTheFolderWithTheSameFiles) {
    // A folder of the test's own, since writing replaces the data in it and the shared copy has to
    // stay as it is.
    TempFolder again;
    // Put there first as a leftover: it is gone only when the old folder was replaced as a whole
    // and not written over.
    again.write("data/stale.txt", "left over");
    ASSERT_TRUE(sample::writeSampleData(again.path(), QV_SAMPLE_FONT_FOLDER));
    EXPECT_FALSE(again.exists("data/stale.txt"));
    EXPECT_FALSE(again.exists("data.new"));
    const std::string firstArt = std::string("data/swf/screens/") + sample::kFirstLocation + ".qvf";
    // The art and the atlas are compared byte for byte with the shared copy, so what writes them
    // may not put in anything that differs between runs, such as the time or unseeded random
    // numbers.
    EXPECT_EQ(again.read(firstArt), data->read(firstArt));
    EXPECT_EQ(again.read("data/fonts/font1.png"), data->read("data/fonts/font1.png"));
}

// The bonus book finds its parts by name among a parent's own children; each
// part is looked for where the book's pages look, and what an entry opens,
// shows or saves is a file of the data.
TEST_F(SampleDataTest, TheSelectionBookHoldsEveryPagesPartsAndTheFilesItsEntriesOpen) {
    ASSERT_TRUE(loadStrings("data\\xml\\language_en.xml"));
    const auto button = [&](DisplayObject* clip) { return clip && has(clip, "over"); };
    // A picture that cannot be loaded has the size 0 by 0, which fails the comparisons below
    // without a null check at each of them.
    const auto pictureSize = [&](const std::string& path) {
        DisplayObject* picture = adopt(loadBitmap(path.c_str()));
        return picture ? std::pair<float, float>{picture->getWidth(), picture->getHeight()} : std::pair<float, float>{};
    };

    auto* book = dynamic_cast<Sprite*>(adopt(loadBitmap("data/swf/GUI_LX_selection.qvf")));
    ASSERT_TRUE(book);
    for (const char* background :
         {"bg_puzzle", "bg_ho", "bg_concept", "bg_wallapaper", "bg_extras", "bg_music", "bg_challenges"})
        EXPECT_TRUE(has(book, background)) << background;
    for (const char* page : {"challenges", "extras", "ho", "wallpaper", "music", "puzzle", "gallery"})
        EXPECT_TRUE(textBox(in(book, page))) << page;
    for (const char* control : {"nav_back", "nav_forward", "close"}) EXPECT_TRUE(button(in(book, control))) << control;

    DisplayObjectContainer* challenges = in(book, "challenges");
    for (const char* name : {"puzzle", "ho"}) EXPECT_TRUE(button(in(challenges, name)) && textBox(in(challenges, name)));
    DisplayObjectContainer* extras = in(book, "extras");
    for (const char* name : {"wallpaper", "gallery", "strategyguide"})
        EXPECT_TRUE(button(in(extras, name)) && textBox(in(extras, name))) << name;

    // Replay entries: the locked text's box, the lock named by the entry's
    // last three letters, and the buttons that start the replay.
    DisplayObjectContainer* puzzles = in(book, "puzzle");
    for (int n = 1; n <= 4; ++n) {
        const std::string name = "puz_" + std::to_string(n);
        DisplayObjectContainer* entry = in(puzzles, name);
        ASSERT_TRUE(textBox(entry)) << name;
        // For "puz_1" the last three letters are "z_1", so the lock is called "lockz_1".
        EXPECT_TRUE(has(entry, "lock" + name.substr(name.size() - 3))) << name;
        for (int v = 1; v <= 4; ++v) {
            DisplayObjectContainer* variant = in(entry, "play_" + std::to_string(v));
            EXPECT_TRUE(button(variant) && has(variant, "up")) << name << " play_" << v;
        }
    }
    // The puzzles' replays run on a screen of their own.
    EXPECT_TRUE(exists("data/swf/screens/LX_screen.qvf") && exists("data/xml/screens/LX_screen.xml"));
    DisplayObjectContainer* scene = in(in(book, "ho"), sample::kStoreRoomReplayEntry);
    ASSERT_TRUE(textBox(scene));
    // Adding 1 to the pointer skips the name's first letter, which leaves the last three of a name
    // of four letters, as for the puzzles above.
    EXPECT_TRUE(has(scene, std::string("lock") + (sample::kStoreRoomReplayEntry + 1)));
    EXPECT_TRUE(button(in(scene, "play")) && textBox(in(scene, "play")));

    // Every wallpaper has its preview of its own name and a button for each
    // size, whose file is a picture of that size.
    DisplayObjectContainer* wallpapers = in(book, "wallpaper");
    for (int n = 1; n <= sample::kWallpapers; ++n) {
        const std::string name = "wallpaper_" + std::to_string(n);
        DisplayObjectContainer* entry = in(wallpapers, name);
        // The preview has the same name as the entry that holds it, so wallpaper_1 is looked for
        // inside wallpaper_1.
        ASSERT_TRUE(has(entry, name)) << name;
        for (int k = 1; k <= sample::kWallpaperSizes; ++k) {
            const std::string size = "size_" + std::to_string(k);
            EXPECT_TRUE(button(in(entry, size)) && textBox(in(entry, size))) << name << " " << size;
            const auto [width, height] = sample::wallpaperSize(k);
            // Width and height are read from the loaded picture and have to match exactly the size
            // its button stands for; the right shape in other dimensions would not do.
            EXPECT_EQ(pictureSize(sample::wallpaperFile(n, k)), (std::pair<float, float>(width, height)))
                << name << " " << size;
            EXPECT_TRUE(hasString((name + "_" + size).c_str())) << "the saved copy's name";
            EXPECT_TRUE(hasString(("GUI_LX_WALLPAPER_SIZE_" + std::to_string(k)).c_str()));
        }
    }

    // As many pictures as the counter counts over, five pages of five; each
    // has its large picture.
    DisplayObjectContainer* gallery = in(book, "gallery");
    EXPECT_EQ(sample::kGalleryPictures, 25);
    EXPECT_TRUE(has(gallery, "gallerytext_lang_"));
    EXPECT_TRUE(has(gallery, "large_target"));
    EXPECT_TRUE(textBox(in(gallery, "page")));
    for (int k = 1; k <= 5; ++k)
        for (const char* part : {"target", "over", "up"})
            EXPECT_TRUE(has(in(gallery, "thumbnail_" + std::to_string(k)), part)) << k << " " << part;
    std::set<std::string> captions;
    for (int n = 1; n <= sample::kGalleryPictures; ++n) {
        EXPECT_TRUE(has(in(gallery, "thumbnails"), "fullscreen_" + std::to_string(n))) << n;
        EXPECT_GT(pictureSize(sample::galleryFile(n)).first, 0) << n;
        // A set drops repeats, so two pictures with one caption would leave fewer than 25 entries.
        captions.insert(sample::conceptCaption(n));
    }
    // Each picture has a caption of its own.
    EXPECT_EQ(captions.size(), static_cast<size_t>(sample::kGalleryPictures));
    EXPECT_FALSE(captions.count(""));

    // The tracks, titled by their place among the page's children, play the
    // files of the player's table.
    DisplayObjectContainer* music = in(book, "music");
    const char* const played[] = {"data/audio/music/MUS_MainTheme.ogg", "data/audio/music/MUS_Mysterious.ogg",
                                  "data/audio/music/MUS_Searching.ogg"};
    // Asserted ahead of the loop, which reads this array by the track's number less one.
    ASSERT_EQ(std::size(played), static_cast<size_t>(sample::kMusicTracks));
    for (int n = 1; n <= sample::kMusicTracks; ++n) {
        const std::string name = "track_" + std::to_string(n);
        DisplayObjectContainer* entry = in(music, name);
        ASSERT_TRUE(textBox(entry)) << name;
        for (const char* part : {"foreground", "background"}) EXPECT_TRUE(has(entry, part)) << name << " " << part;
        for (const char* part : {"play", "pause", "download"}) EXPECT_TRUE(button(in(entry, part))) << name << " " << part;
        // The title's key is built from the entry's index among the page's children, not from n.
        // Putting a child in front of the tracks shifts the indices, and with them the texts the
        // page needs.
        EXPECT_TRUE(hasString(("GUI_LX_TRACK_" + std::to_string(music->getChildIndex(entry))).c_str())) << name;
        // Looked up as the game does, whatever the letters' case.
        EXPECT_TRUE(fileExists(played[n - 1])) << played[n - 1];
        // The copy the download saves is MP3 as long as the track, under its saved name's text.
        const sample::TrackFiles& files = sample::kTrackFiles[n - 1];
        // Two tables name the same file: the one above, with the whole path, and the data's, with
        // the stem alone. This ties them together entry by entry.
        EXPECT_EQ("data/audio/music/" + std::string(files.played) + ".ogg", played[n - 1]);
        EXPECT_TRUE(hasString(files.saved)) << files.saved;
        const double seconds = mp3Seconds(fileBytes(data->path() + "/" + sample::savedTrackFile(files)));
        // The margin leaves room for MP3's whole frames: one holds 1152 samples, about 26
        // milliseconds at 44100 Hz, so the copy need not end exactly where the track does.
        EXPECT_NEAR(seconds, oggSeconds(data->path() + "/data/audio/Music/" + files.played + ".ogg"), 0.2)
            << files.saved;
    }
    EXPECT_EQ(std::size(sample::kTrackFiles), static_cast<size_t>(sample::kMusicTracks));
    EXPECT_TRUE(hasString("GUI_LX_MUSIC_SAVED"));

    for (const char* key : {"GUI_LX_CHALLENGES", "GUI_PUZZLES", "GUI_HOS", "GUI_LX_EXTRAS", "GUI_WALLPAPER",
                            "GUI_GALLERY", "GUI_STATEGY_GUIDE", "GUI_LX_PUZZLES", "GUI_LX_HOS", "GUI_LX_PLAY_BTN",
                            "GUI_LX_WALLPAPER", "GUI_LX_WALLPAPER_SAVED", "GUI_LX_FILE_EXISTS", "GUI_LX_SAVE_FAILED",
                            "GUI_LX_GALLERY", "GUI_LX_MUSIC", "GUI_BONUS_LOCKED_wallpaper", "GUI_BONUS_LOCKED_gallery"})
        EXPECT_TRUE(hasString(key)) << key;
    clearStrings();
}

// The store room's replay: the same scene at the block the book starts it with.
TEST_F(SampleDataTest, TheStoreRoomsReplayIsTheSameSceneAtABlockOfTheStory) {
    const std::string art = std::string("data/swf/screens/") + sample::kStoreRoomReplay + ".qvf";
    EXPECT_EQ(fileBytes(data->path() + "/" + art),
              fileBytes(data->path() + "/data/swf/screens/" + sample::kStoreRoom + ".qvf"));
    std::unique_ptr<XML> story = loadXml("data//xml//levels//start.xml");
    ASSERT_TRUE(story);
    std::set<std::string> storyBlocks;
    forEachElement(*story, [&](const XML& e) {
        if (text(e.getName()) == "block") storyBlocks.insert(text(e.getAttribute("id")));
    });
    EXPECT_TRUE(storyBlocks.count(sample::kStoreRoomReplayBlock));
    std::unique_ptr<XML> script = loadXml(std::string("data/xml/screens/") + sample::kStoreRoomReplay + ".xml");
    ASSERT_TRUE(script);
    std::set<std::string> blocks;
    std::set<std::string> things;
    forEachElement(*script, [&](const XML& e) {
        if (text(e.getName()) == "block") blocks.insert(text(e.getAttribute("id")));
        if (text(e.getName()) == "HOrequired") things.insert(text(e.getAttribute("id")));
    });
    // One block alone: a script that still named another block of the story would fail.
    EXPECT_EQ(blocks, std::set<std::string>{sample::kStoreRoomReplayBlock});
    std::set<std::string> listed;
    for (const sample::HiddenThing& thing : sample::kStoreRoomThings) listed.insert(thing.name);
    // Equal in both directions: each thing the script asks for has a place to click, and each
    // place listed is asked for.
    EXPECT_EQ(things, listed);
}

// The strategy guide's book: the frame that its texts go behind, the
// contents' entry, the page number and the four buttons with their looks.
TEST_F(SampleDataTest, TheGuideArtHoldsItsFrameContentsPageNumberAndButtons) {
    auto* guide = dynamic_cast<Sprite*>(adopt(loadBitmap("data/swf/GUI_Guide.qvf")));
    ASSERT_TRUE(guide);
    EXPECT_TRUE(guide->getChildByName("base_default", true));
    // The contents: an entry a chapter, centred on the page, each placeholder
    // numbered as the chapter it opens.
    std::unique_ptr<XML> book = loadXml("data//xml//guide.xml");
    ASSERT_TRUE(book);
    int chapters = 0, contents = 0;
    forEachElement(*book, [&](const XML& e) {
        if (text(e.getName()) == "chapter") ++chapters;
        // Entries count only inside the contents; an li elsewhere in the guide is passed over. The
        // inner walk starts at the toc element itself, which is no li and adds nothing.
        if (text(e.getName()) == "toc") forEachElement(e, [&](const XML& li) { contents += text(li.getName()) == "li"; });
    });
    EXPECT_EQ(chapters, sample::kGuideChapters);
    EXPECT_EQ(contents, sample::kGuideChapters);
    // Entries count from 0, so li0 belongs to the first chapter, and they lie on page0 inside
    // "pages".
    for (int c = 0; c < sample::kGuideChapters; ++c) {
        const std::string name = "li" + std::to_string(c);
        DisplayObjectContainer* entry = in(in(in(guide, "pages"), "page0"), name);
        ASSERT_TRUE(entry) << name;
        EXPECT_TRUE(in(entry, name + "_marker") && entry->getChildByName("over", true)) << name;
        // The matrix gives the left edge, so half the entry's width is added to reach the middle,
        // which must fall on x 512.
        EXPECT_EQ(entry->localMatrix.tx + sample::guideContentsEntry(c).width / 2, 512) << name;
    }
    EXPECT_TRUE(in(in(guide, "page_number"), "page_number_marker"));
    EXPECT_TRUE(in(in(guide, "nav_home"), "nav_home_marker"));
    // Twelve pictures: four buttons with three looks. The first half of the test guards the
    // second, as a missing button has no children to ask.
    for (const char* name : {"nav_back", "nav_forward", "nav_home", "close"})
        for (const char* look : {"default", "over", "down"}) EXPECT_TRUE(in(guide, name) && in(guide, name)->getChildByName(look, true)) << name << " " << look;
    // The texts go behind the frame: the paper must lie below it.
    EXPECT_LT(guide->getChildIndex(guide->getChildByName("paper", true)),
              guide->getChildIndex(guide->getChildByName("base_default", true)));
}

}  // namespace
}  // namespace QV::test
