#include "tools/SampleTexts.h"

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tools/SampleBonusBook.h"
#include "tools/SampleBonusChapter.h"
#include "tools/SampleBonusHub.h"
#include "tools/SampleFolder.h"
#include "tools/SampleJournal.h"
#include "tools/SampleLamplighter.h"
#include "tools/SampleLocks.h"
#include "tools/SampleSuitDoor.h"

namespace QV::sample {

namespace {

using Entry = std::pair<const char*, const char*>;

const std::vector<Entry>& englishStrings() {
    static const std::vector<Entry> entries = {
        {"GUI_GAME_TITLE_LX", "Hollow Lanterns - Gallantry LX"},
        {"ERROR_SCREEN_RESOLUTION_NOT_SUPPORTED",
         "This computer offers no 1024 x 768 display mode with 32-bit colour, which the game needs."},
        {"ERROR_SCREEN_RESOLUTION_NOT_SUPPORTED_TITLE", "Display not supported"},
        {"ERROR_PORTRAIT_MODE_NOT_SUPPORTED", "Please turn the screen to landscape orientation to play."},
        {"ERROR_PORTRAIT_MODE_NOT_SUPPORTED_TITLE", "Portrait mode not supported"},
        {"GUI_HUD_INVENTORY", "Inventory"},
        {"GUI_HUD_HO", "Find:"},
        {"GUI_HUD_HINT", "Hint"},
        {"GUI_HUD_SKIP", "Skip"},
        // The label over the hint button, until the first bar shows.
        {"GUI_PUZZLE", "Puzzle"},
        {"GUI_HUD_MENU", "Menu"},
        {"GUI_INVENTORY_CONGRATS", "Well found!"},
        {"GUI_INVENTORY_FOUND", "You found:"},
        {"GUI_MESSAGE_OKAY", "OK"},
        {"GUI_PAGE", "Page "},
        {"GUI_HOME", "Contents"},
        {"GUI_LOADING", "Loading..."},
        // The header of questions and notices alike (the game heads both with it).
        {"GUI_CONFIRM_HEADER", "Hollow Lanterns"},
        {"GUI_CONFIRM_OK", "OK"},
        {"GUI_CONFIRM_YES", "Yes"},
        {"GUI_CONFIRM_NO", "No"},
        {"GUI_CONFIRM_EXIT", "Do you really want to quit?"},
        {"GUI_MAIN_MENU_CHANGE_PROFILE", "Change player"},
        {"GUI_FULL_SCREEN_NOT_SUPPORTED", "A window of 1024 x 768 does not fit this screen, so the game runs full screen."},
        {"GUI_ERROR_CORRUPT_PROFILE", "A player profile was damaged and has been removed."},
        {"GUI_CREDITS_LABEL", "Credits"},
        {"GUI_PROFILE_SELECT_HEADER", "Who is playing?"},
        {"GUI_PROFILE_SELECT_NEW", "New"},
        {"GUI_PROFILE_SELECT_DELETE", "Delete"},
        {"GUI_PROFILE_SELECT_SELECT", "Play"},
        {"MENU_PROFILES_NEW_SELECT", "OK"},
        {"GUI_ERROR_DELETE", "This player cannot be deleted: it is the only one, or the one in play."},
        {"GUI_CONFIRM_DELETE", "Delete this player and all of their progress?"},
        {"GUI_ERROR_SAME", "Please choose another name."},
        {"GUI_MENU_OPTIONS_HEADER", "Options"},
        {"GUI_MENU_OPTIONS_DONE", "Done"},
        {"GUI_MENU_OPTIONS_MUSIC", "Music volume"},
        {"GUI_MENU_OPTIONS_SFX", "Sound volume"},
        {"GUI_MENU_OPTIONS_CUSTOM_CURSOR", "Painted cursor"},
        {"GUI_MENU_OPTIONS_WINDOW_MODE", "Play in a window"},
        {"GUI_PAUSE_HEADER", "Paused"},
        {"GUI_PAUSE_RESUME", "Resume"},
        {"GUI_PAUSE_OPTIONS", "Options"},
        {"GUI_PAUSE_EXIT", "Main menu"},
        {"GUI_PAUSE_HELP", "How to play"},
        {"GUI_CONFIRM_EXIT_GAME", "Leave for the main menu? Your progress is saved."},
        {"GUI_HELP_HEADER", "How to play"},
        {"GUI_HELP_NAV", "An arrow: a click walks that way."},
        {"GUI_HELP_HAND", "A hand: a click takes or uses the thing."},
        {"GUI_HELP_MAGNIFY", "A spyglass: a click looks closer."},
        {"GUI_HELP_SPEECH", "A speech bubble: a click talks to someone."},
        {"GUI_HELP_HO", "Search scenes: find what the list names."},
        {"GUI_HELP_JOURNAL", "The journal keeps what you have learned."},
        {"GUI_HELP_HINT", "Hint shows where to go next."},
        {"GUI_HELP_TEXT", "Take an item from the bar, then use it."},
        {"GAME_CREDITS",
         "Hollow Lanterns - Gallantry\n\nA sample game made entirely from code\n\nArt painted by the sample-data tool\n"
         "Letters from the DejaVu fonts\nMusic and sounds synthesised with Vorbis\n\nThank you for playing!"},
        {"TIP_TO_LANE", "To Willow Lane"},
        {"TIP_TO_SQUARE", "Back to the village square"},
        {"TIP_SHOP_DOOR", "Enter the lantern shop"},
        {"TIP_SHOP_EXIT", "Leave the shop"},
        {"TIP_LANTERN_DARK", "The square's lantern has gone out"},
        {"TIP_LANTERN_OILED", "Filled with oil, but still dark"},
        {"TIP_LANTERN_LIT", "The lantern burns again"},
        {"TIP_FLINT", "A piece of flint"},
        {"TIP_OIL_CAN", "A can of lamp oil"},
        {"TUTORIAL_LOOK", "Move the mouse over the scene: the cursor changes over what you can use. Click to go on."},
        {"TIP_STRONGBOX", "A strongbox with a code lock"},
        {"ITEM_oil_can", "Lamp oil"},
        {"ITEM_flint", "Flint"},
        // The found-item popup names an item by its id.
        {"oil_can", "Lamp oil"},
        {"flint", "Flint"},
        {"MSG_CHAPTER_ONE_END",
         "Chapter one is complete. The lamplighter left her things in the shop's store room: bring them back."},
        {"MSG_STORY_END", "All of the lamplighter's things are found. The end - thank you for playing!"},
        {"TIP_STOREROOM_DOOR", "The store room"},
        {"TIP_SHOP", "Back to the shop"},
        {"bell", "Bell"},
        {"old_key", "Old key"},
        {"candle", "Candle"},
        {"spectacles", "Glasses"},
        {"teapot", "Teapot"},
        {"TASK_FIND_OIL", "Find oil for the lantern"},
        {"TASK_FIND_FLINT", "Find something to strike a spark"},
        {"TASK_LIGHT_LANTERN", "Light the lantern in the square"},
        {"GUIDE_TOC_1", "Chapter 1: The dark square"},
        {"GUIDE_1_1", "Walk into the lantern shop and take the oil can from its counter."},
        {"GUIDE_1_2",
         "Follow the sign to Willow Lane and talk to the lamplighter by the pond. Promise to help, and her light "
         "shows her flint by the water: pick it up. Her words are kept in the journal."},
        {"GUIDE_1_3", "Back in the square, use the oil on the lantern, then the flint."},
    };
    return entries;
}

// The style attributes of a text in the table, which win over those of the
// place that shows it: the message box lays its texts out on one line unless
// the text wraps itself, and the HUD's guide tab is too narrow for its label
// in the menu's lettering.
std::string styleOf(const std::string& id) {
    static const std::set<std::string> boxMessages = {"GUI_FULL_SCREEN_NOT_SUPPORTED",
                                                      "GUI_ERROR_CORRUPT_PROFILE",
                                                      "GUI_ERROR_DELETE",
                                                      "GUI_CONFIRM_DELETE",
                                                      "GUI_ERROR_SAME",
                                                      "GUI_CONFIRM_EXIT_GAME",
                                                      "GUI_CONFIRM_EXIT",
                                                      "GUI_LX_WALLPAPER_SAVED",
                                                      "GUI_LX_MUSIC_SAVED",
                                                      "GUI_LX_FILE_EXISTS",
                                                      "GUI_LX_SAVE_FAILED"};
    if (boxMessages.count(id) || id.rfind("GUI_BONUS_LOCKED_", 0) == 0) return " wrap=\"true\"";
    if (id == "GUI_STATEGY_GUIDE") return " font=\"Text\"";
    return "";
}

void addTask(std::string& out, const char* id, const char* screen, const char* target,
             const std::vector<Entry>& triggers, const std::vector<Entry>& completes) {
    out += std::string("  <task value=\"") + id + "\" screen=\"" + screen + "\" target=\"" + target + "\">\n";
    for (const auto& [type, name] : triggers)
        out += std::string("    <trigger type=\"") + type + "\" name=\"" + name + "\"/>\n";
    for (const auto& [type, name] : completes)
        out += std::string("    <complete type=\"") + type + "\" name=\"" + name + "\"/>\n";
    out += "  </task>\n";
}

}  // namespace

std::string xmlEscaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default: out += c;
        }
    }
    return out;
}

void writeLanguageFile(SampleFolder& folder) {
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<strings>\n";
    for (const auto* table : {&englishStrings(), &lamplighterStrings(), &journalStrings(), &lockStrings(), &suitDoorStrings(),
                              &bonusStrings(), &bonusChapterStrings(), &bonusBookStrings()})
        for (const auto& [id, text] : *table)
            out += std::string("  <string id=\"") + id + "\"" + styleOf(id) + ">" + xmlEscaped(text) + "</string>\n";
    out += "</strings>\n";
    folder.write("data/xml/language_en.xml", out);
}

void writeStoryFiles(SampleFolder& folder) {
    folder.write("data/xml/levels/start.xml",
                 std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<start>\n<story>\n  <level>\n") +
                     "    <block id=\"" + kFirstBlock + "\" label=\"Relight the village lantern\">\n" +
                     "      <connections><block id=\"" + kEpilogueBlock + "\"/></connections>\n    </block>\n" +
                     "    <block id=\"" + kEpilogueBlock + "\" label=\"The lantern burns\"/>\n" +
                     // The bonus book's replay of the store room starts here.
                     "    <block id=\"" + kStoreRoomReplayBlock + "\" label=\"The store room, again\"/>\n" +
                     suitDoorReplayStoryBlocks() +
                     "    <block id=\"" + kBonusBlock + "\" label=\"The old gate\"/>\n" +
                     "  </level>\n</story>\n</start>\n");

    std::string tasks = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tasks>\n";
    addTask(tasks, "TASK_FIND_OIL", "03_LanternShop", "oil_can", {}, {{"session", "OIL_TAKEN"}});
    addTask(tasks, "TASK_TALK_LAMPLIGHTER", "02_WillowLane", "lamplighter", {{"task", "TASK_FIND_OIL"}},
            {{"session", kLamplighterTalked}});
    addTask(tasks, "TASK_FIND_FLINT", "02_WillowLane", "flint", {{"task", "TASK_TALK_LAMPLIGHTER"}},
            {{"session", "FLINT_TAKEN"}});
    addTask(tasks, "TASK_LIGHT_LANTERN", kFirstLocation, "lantern_post",
            {{"session", "OIL_TAKEN"}, {"session", "FLINT_TAKEN"}}, {{"session", "LANTERN_LIT"}});
    tasks += "</tasks>\n";
    folder.write("data/xml/tasks.xml", tasks);

    folder.write("data/xml/guide.xml",
                 "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<guide>\n"
                 "  <toc><ul><li>GUIDE_TOC_1</li></ul></toc>\n"
                 "  <chapter>\n    <page><ul><li>GUIDE_1_1</li><li>GUIDE_1_2</li><li>GUIDE_1_3</li></ul></page>\n"
                 "  </chapter>\n</guide>\n");
}

}  // namespace QV::sample
