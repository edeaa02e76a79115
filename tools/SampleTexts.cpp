/*
 * Writes the sample game's XML for its texts, story, tasks and guide. writeLanguageFile joins the
 * English table here with the tables of the other sample modules and passes each text through
 * styleOf and xmlEscaped on its way out. writeStoryFiles builds the story's blocks, the task list
 * and the guide's pages. The files refer to one another by id alone: the guide lists ids whose
 * texts stand in the string table, and tasks name sessions and other tasks. Nothing here checks
 * that an id is known, so both sides of such a pair have to be changed together.
 */
#include "tools/SampleTexts.h"

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tools/SampleBonusBook.h"
#include "tools/SampleBonusChapter.h"
#include "tools/SampleBonusHub.h"
#include "tools/SampleFolder.h"
#include "tools/SampleCellarDoor.h"
#include "tools/SampleDiceTable.h"
#include "tools/SampleJournal.h"
#include "tools/SampleLamplighter.h"
#include "tools/SampleLocks.h"
#include "tools/SampleRoseCage.h"
#include "tools/SampleSuitDoor.h"

namespace QV::sample {

namespace {

using Entry = std::pair<const char*, const char*>;

// The texts that belong to no other module's table. They are plain text, since writeLanguageFile
// escapes them; an entity written here would be escaped a second time and show as typed. The table
// is built on the first call and lasts as long as the program, so a reference or pointer to it
// stays good.
const std::vector<Entry>& englishStrings() {
    // Guide entries that tell a solution depend on the puzzle's data. For GUIDE_1_4, the board's
    // middle rows start as CDCHH, DSCSH and DDH.S. Three turns at the middle tile's top left
    // corner equal one turn back and make the first two CCCHH and DDSSH. Two turns at its bottom
    // right corner swap the block's opposite corners and give DD.HH and DDSSS, which is the
    // story's pattern. A change to kSuitDoorStart or to the first of kSuitDoorPatterns needs new
    // steps in this text.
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
        // Hints, once the card cupboard has granted them.
        {"GUI_HINT", "Hint"},
        {"HINT_NOT_AVAILABLE", "Nothing more to find here for now."},
        {"HINT_NOT_READY_YET", "The hint is not ready yet."},
        {"PUZZLE_NOT_ACTIVE_YET", "Solve the puzzle first."},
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
        {"CUT_LANTERN_LIT", "The lantern burns, and the square is bright again."},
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
        {"old_key", "Key"},
        {"candle", "Candle"},
        {"spectacles", "Specs"},
        {"teapot", "Teapot"},
        {"TASK_FIND_OIL", "Find oil for the lantern"},
        {"TASK_FIND_FLINT", "Find something to strike a spark"},
        {"TASK_LIGHT_LANTERN", "Light the lantern in the square"},
        {"GUIDE_TOC_1", "1. The dark square"},
        {"GUIDE_TOC_2", "2. Roses, dice and the cellar"},
        {"GUIDE_TOC_3", "3. The store room"},
        {"GUIDE_TOC_4", "4. The bonus chapter"},
        {"GUIDE_TOC_5", "5. The bonus content"},
        {"GUIDE_1_1", "Walk into the lantern shop and take the oil can from its counter."},
        {"GUIDE_1_2",
         "The strongbox takes a code on its dial: press 2, 9, 7 and 4. It opens on four suit pins, which go to "
         "the inventory bar."},
        {"GUIDE_1_3",
         "The card cupboard at the left of the shop has a suit door: click a pin in the bar, then the door, for "
         "each of the four. The door slides open on a board of card-suit tiles."},
        {"GUIDE_1_4",
         "Each knob turns the four tiles round it a quarter turn clockwise. Make the board match the card at "
         "the left: turn the knob at the middle tile's top left corner three times, then the knob at its "
         "bottom right corner twice. The cupboard then gives a brass key."},
        {"GUIDE_1_5",
         "Follow the sign to Willow Lane and talk to the lamplighter by the pond. Promise to help, and her light "
         "shows her flint by the water: pick it up. Her words are kept in the journal."},
        {"GUIDE_1_6", "Back in the square, use the oil on the lantern, then the flint. The lantern burns again."},
        {"GUIDE_2_1", "A basket of glass roses now stands by the lantern in the square: take the four roses."},
        {"GUIDE_2_2",
         "In Willow Lane, click the rose cage. Click a rose in the bar, then the cage's straps, for each of the "
         "four. The straps drop away, and three boards of six by six cells follow."},
        {"GUIDE_2_3",
         "The numbers beside a row, and above a column, give the runs of filled cells in it, in their order. A "
         "click fills a cell or empties it. When every row and column agrees, a padlock springs; after the third "
         "board the chains fall, and the cage gives five gold chips."},
        {"GUIDE_2_4",
         "The watchman's dice table in the square takes the five gold chips: click one in the bar, then the "
         "cloth. Then put his four white chips on the board so that no two of the eight chips share a row, a "
         "column or a diagonal: click a chip, then its square."},
        {"GUIDE_2_5",
         "Counting rows from the top and columns from the left, the white chips go to row 3 column 7, row 4 "
         "column 3, row 5 column 6 and row 7 column 5. The watchman rolls, then hands over his loaded dice: put "
         "them back on the cloth. After his second roll he gives three skull gems."},
        {"GUIDE_2_6",
         "The shop's trap door takes the three skull gems. Each knob at its right turns one ring of gems, "
         "always the same way. The four lamps burn after the top knob twice, the second twice, the third six "
         "times and the last knob once."},
        {"GUIDE_3_1",
         "In the shop a door at the back now leads to the store room. Use the brass key on it: its lock is a "
         "floor of sixteen lamps."},
        {"GUIDE_3_2",
         "A click switches a lamp and the lamps beside, above and below it. Light all sixteen: lamps 3, 5, 12 "
         "and 15 do it. The bells ring and the door opens."},
        {"GUIDE_3_3",
         "In the store room, find the bell, the old key, the candle, the specs and the teapot that the list "
         "names. The last find ends the story."},
        {"GUIDE_4_1",
         "Once the story is over, the lantern at the main menu's bottom left opens the bonus content. The garden "
         "gate there leads to the bonus chapter."},
        {"GUIDE_4_2",
         "Fifteen pale moths sit about the old gate: five on the left, five round the gate and five on the right, "
         "high and low. A click finds one, and the tab at the top left counts them."},
        {"GUIDE_4_3",
         "A click on the gate ends the chapter. Ten moths found open the wallpapers, all fifteen the concept art."},
        {"GUIDE_5_1",
         "Challenges: play the four puzzles again, four boards each (a solved one shows a green mark), or search "
         "the store room again."},
        {"GUIDE_5_2",
         "Extras: two wallpapers to save, the concept art and this guide. Music: play the game's tracks, or save "
         "one as MP3 into your Music folder."},
    };
    return entries;
}

// The style attributes of a text in the table, which win over those of the
// place that shows it: the message box lays its texts out on one line unless
// the text wraps itself, and the HUD's guide tab is too narrow for its label
// in the menu's lettering.
std::string styleOf(const std::string& id) {
    // Ids are matched whole and letter for letter, and may come from any table that
    // writeLanguageFile joins. A new message for the box has to be added here to wrap, unless it
    // has the prefix tested below.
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
    // rfind with position 0 can match only at the start of the id, so this is a test for a prefix:
    // it covers the whole family of locked-content messages without a list of them.
    if (boxMessages.count(id) || id.rfind("GUI_BONUS_LOCKED_", 0) == 0) return " wrap=\"true\"";
    // The returned attributes begin with a space, because writeLanguageFile puts them straight
    // after the closing quote of the id. The id is compared as it is spelled here, so it has to be
    // the same in the string table.
    if (id == "GUI_STATEGY_GUIDE") return " font=\"Text\"";
    // The label over the hint and skip buttons stands on the HUD's dark frame.
    if (id == "GUI_HINT" || id == "GUI_SKIP" || id == "GUI_PUZZLE") return " color=\"white\"";
    // Texts without a style of their own get no attribute at all. The tests above return at the
    // first match, so an id gets one attribute at most; one that needs two would have to be given
    // both in a single string.
    return "";
}

// Appends one task to the text of tasks.xml. Triggers and completes are pairs of a type and a
// name, such as "session" and "OIL_TAKEN", and are written in the order given. An empty list
// simply writes no lines. The values go into attributes unescaped, so they must be free of quotes,
// ampersands and angle brackets.
void addTask(std::string& out, const char* id, const char* screen, const char* target,
             const std::vector<Entry>& triggers, const std::vector<Entry>& completes) {
    out += std::string("  <task value=\"") + id + "\" screen=\"" + screen + "\" target=\"" + target + "\">\n";
    // Triggers are written before completes, each as a line of its own inside the task.
    // TASK_LIGHT_LANTERN gets two such lines, one for the oil and one for the flint.
    for (const auto& [type, name] : triggers)
        out += std::string("    <trigger type=\"") + type + "\" name=\"" + name + "\"/>\n";
    for (const auto& [type, name] : completes)
        out += std::string("    <complete type=\"") + type + "\" name=\"" + name + "\"/>\n";
    out += "  </task>\n";
}

}  // namespace

// Makes plain text fit for an XML element or a double-quoted attribute. The input is read once and
// the result goes to a new string, so the ampersand of an entity just written isn't escaped again:
// "a < b & c" becomes "a &lt; b &amp; c". An apostrophe needs no entity in either place and passes
// unchanged.
std::string xmlEscaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            // Works byte by byte. The bytes of a longer UTF-8 character are all 0x80 or above and
            // can't be mistaken for one of the four characters above, so such text comes through
            // whole.
            default: out += c;
        }
    }
    return out;
}

// Writes one string element per entry, table after table. With the id GUI_HINT the line becomes:
// string, id "GUI_HINT", color "white", then the text Hint. Only the text is escaped, so ids have
// to be plain. Nothing looks for duplicates: an id that stands in two tables is written twice.
void writeLanguageFile(SampleFolder& folder) {
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<strings>\n";
    // The list holds pointers so that no table is copied. That works because these functions
    // return references to tables of one and the same type; one that returned its table by value
    // would have no address to take. A new module's strings reach the game only once its table is
    // added here.
    for (const auto* table : {&englishStrings(), &lamplighterStrings(), &journalStrings(), &lockStrings(), &suitDoorStrings(), &roseCageStrings(), &diceTableStrings(), &cellarDoorStrings(),
                              &bonusStrings(), &bonusChapterStrings(), &bonusBookStrings()})
        for (const auto& [id, text] : *table)
            out += std::string("  <string id=\"") + id + "\"" + styleOf(id) + ">" + xmlEscaped(text) + "</string>\n";
    out += "</strings>\n";
    folder.write("data/xml/language_en.xml", out);
}

// Writes three files, independent of one another in order: the story's blocks, the tasks and the
// guide. Ids shared with other modules come from their constants, so that a block or session has
// one spelling throughout; the rest are literals and have to be matched by hand.
void writeStoryFiles(SampleFolder& folder) {
    // The story runs along the connections: first block, epilogue, then the block after the end,
    // which leads nowhere further. The store room replay and the bonus block stand apart, with no
    // connection to or from that chain here. The modules of the four puzzles supply the entries
    // for their own replay boards, so the ids stay with the code that uses them.
    folder.write("data/xml/levels/start.xml",
                 std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<start>\n<story>\n  <level>\n") +
                     "    <block id=\"" + kFirstBlock + "\" label=\"Relight the village lantern\">\n" +
                     "      <connections><block id=\"" + kEpilogueBlock + "\"/></connections>\n    </block>\n" +
                     "    <block id=\"" + kEpilogueBlock + "\" label=\"The lantern burns\">\n" +
                     "      <connections><block id=\"" + kAfterTheEndBlock + "\"/></connections>\n    </block>\n" +
                     "    <block id=\"" + kAfterTheEndBlock + "\" label=\"The story told\"/>\n" +
                     // The bonus book's replay of the store room starts here.
                     "    <block id=\"" + kStoreRoomReplayBlock + "\" label=\"The store room, again\"/>\n" +
                     suitDoorReplayStoryBlocks() + diceTableReplayStoryBlocks() + cellarDoorReplayStoryBlocks() +
                     roseCageReplayStoryBlocks() +
                     "    <block id=\"" + kBonusBlock + "\" label=\"The old gate\"/>\n" +
                     "  </level>\n</story>\n</start>\n");

    std::string tasks = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tasks>\n";
    // The first task has an empty trigger list, as nothing comes before it. Its completion is tied
    // to the session OIL_TAKEN.
    addTask(tasks, "TASK_FIND_OIL", "03_LanternShop", "oil_can", {}, {{"session", "OIL_TAKEN"}});
    // This task and the next each name the task before them as their trigger, which makes a chain:
    // oil, lamplighter, flint. Taking one out means giving its follower a new trigger.
    addTask(tasks, "TASK_TALK_LAMPLIGHTER", "02_WillowLane", "lamplighter", {{"task", "TASK_FIND_OIL"}},
            {{"session", kLamplighterTalked}});
    addTask(tasks, "TASK_FIND_FLINT", "02_WillowLane", "flint", {{"task", "TASK_TALK_LAMPLIGHTER"}},
            {{"session", "FLINT_TAKEN"}});
    // The last task hangs on the two things needed rather than on a task: both sessions that
    // complete the oil and flint tasks are listed as its triggers.
    addTask(tasks, "TASK_LIGHT_LANTERN", kFirstLocation, "lantern_post",
            {{"session", "OIL_TAKEN"}, {"session", "FLINT_TAKEN"}}, {{"session", "LANTERN_LIT"}});
    tasks += "</tasks>\n";
    folder.write("data/xml/tasks.xml", tasks);

    // The contents, then the chapters, each of pages of up to three entries.
    const std::vector<std::vector<int>> chapters = {{3, 3}, {3, 3}, {3}, {3}, {2}};
    // The contents list is built from the number of chapters, so a new chapter in the table above
    // also needs its GUIDE_TOC text. This loop counts from 1, as the ids do; the one below counts
    // from 0 for the index and adds 1 for the id.
    std::string guide = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<guide>\n  <toc><ul>";
    for (size_t c = 1; c <= chapters.size(); ++c) guide += "<li>GUIDE_TOC_" + std::to_string(c) + "</li>";
    guide += "</ul></toc>\n";
    for (size_t c = 0; c < chapters.size(); ++c) {
        guide += "  <chapter>\n";
        // Numbering starts again with each chapter but runs on over its pages. Chapter 1 has pages
        // of 3 and 3, so its second page holds GUIDE_1_4 to GUIDE_1_6. Moving an entry to another
        // page therefore changes no id, while adding one in the middle shifts those after it.
        int entry = 1;
        for (int count : chapters[c]) {
            guide += "    <page><ul>";
            // Both counters advance together: i ends the page, entry carries on to the next. The
            // sums per chapter are 6, 6, 3, 3 and 2, which has to equal the number of GUIDE texts
            // for that chapter in englishStrings; a higher count would list an id without a text,
            // a lower one would leave a text out of the guide.
            for (int i = 0; i < count; ++i, ++entry)
                guide += "<li>GUIDE_" + std::to_string(c + 1) + "_" + std::to_string(entry) + "</li>";
            guide += "</ul></page>\n";
        }
        guide += "  </chapter>\n";
    }
    folder.write("data/xml/guide.xml", guide + "</guide>\n");
}

}  // namespace QV::sample
