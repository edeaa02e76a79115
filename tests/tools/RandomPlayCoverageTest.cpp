/*
 * Checks the coverage report in three stages: the step list read from scripts written to a
 * temporary folder, the names picked out of a child's output, and the tally over several seeds.
 * The expected values are spelled out as literal text, so a change to a step's wording or to the
 * table's order shows up here.
 */
#include "tests/tools/RandomPlayCoverage.h"

#include <gtest/gtest.h>

#include "tests/support/TempFolder.h"

namespace QV::test {
namespace {

TEST(RandomPlayCoverage, TheStepsAreWhatTheDataFoldersScriptsHold) {
    TempFolder folder;
    // A puzzle, a close-up shown in two story blocks, a scene, a dialogue and a
    // film; a second location with a puzzle of its own joins the table.
    folder.write("data/xml/screens/01_Square.xml", R"(<screen><location>
  <block id="1"><window id="strongbox" src="22_MINI_AuctionSafe"/><minigame id="cage" src="ALTER_CAGE"/>
    <dialog id="keeper"><source/></dialog></block>
  <block id="2"><window id="strongbox" src="22_MINI_AuctionSafe"/><HOLevel id="attic" qty="2"/>
    <cutscene id="glint" src="glint.qvf"/></block>
</location></screen>)");
    folder.write("data/xml/screens/02_Lane.xml",
                 R"(<screen><location><block id="1"><minigame id="dice" src="CRAPS_TABLE"/></block></location></screen>)");
    // The book's replays of a puzzle are fumbled as one.
    folder.write("data/xml/screens/LX_screen.xml", R"(<screen><location>
  <block id="3"><minigame id="dice_replay_1" src="CRAPS_TABLE_1"/><minigame id="dice_replay_12" src="CRAPS_TABLE_2"/></block>
</location></screen>)");
    // Without the filter on the extension, this would add a "location notes" row.
    folder.write("data/xml/screens/notes.txt", "not a script");

    const std::vector<std::string> steps = sampleSteps(folder.path());
    // The strongbox comes before the cage as in the document, and its second block adds nothing.
    // "puzzle dice_replay fumbled" stands after the first variant's rows and is not repeated after
    // those of dice_replay_12.
    const std::vector<std::string> expected{
        "location 01_Square", "location 02_Lane", "location LX_screen", "puzzle strongbox opened",
        "puzzle strongbox solved", "puzzle strongbox fumbled", "puzzle cage opened", "puzzle cage solved",
        "puzzle cage fumbled", "puzzle dice opened", "puzzle dice solved", "puzzle dice fumbled",
        "puzzle dice_replay_1 opened", "puzzle dice_replay_1 solved", "puzzle dice_replay fumbled",
        "puzzle dice_replay_12 opened", "puzzle dice_replay_12 solved",
        "hidden-object scene 01_Square attic completed", "dialogue keeper", "film glint", "the end of the story",
        "the bonus chapter's end", "bonus page challenges", "bonus page puzzle", "bonus page ho",
        "bonus page extras", "bonus page wallpaper", "bonus page gallery", "bonus page music"};
    EXPECT_EQ(steps, expected);
}

TEST(RandomPlayCoverage, ASeedReachedWhatItsChildSaidAtTheStartOfALine) {
    // Six markers, two names: the one after "noise " is not at a line's start, "location a" comes
    // twice, one line names nothing, and the last has no newline.
    const std::string output = std::string(kRandomPlayReached) + "location a\n" + "noise " + kRandomPlayReached +
                               "location b\n" + kRandomPlayReached + "film c\n" + kRandomPlayReached +
                               "location a\n" + kRandomPlayReached + "\n" + kRandomPlayReached + "cut off";
    EXPECT_EQ(stepsReached(output), (std::set<std::string>{"location a", "film c"}));
    EXPECT_TRUE(stepsReached("").empty());
}

TEST(RandomPlayCoverage, TheTableCountsTheSeedsThatReachedEachStep) {
    CoverageTable table({"location a", "film c"});
    table.add({"location a"});
    // The table was not built with "location x", so it joins after "film c" with a count of 1.
    table.add({"location a", "location x"});
    // A seed that reached nothing still counts, which makes the total 3 and leaves "location a" at
    // 2 of 3.
    table.add({});
    EXPECT_EQ(table.seeds(), 3);
    EXPECT_EQ(table.text(), "Random play coverage\n"
                            "location a: 2 of 3 seeds\n"
                            "film c: 0 of 3 seeds\n"
                            "location x: 1 of 3 seeds\n");
    EXPECT_EQ(table.unreached(), std::vector<std::string>{"film c"});
}

}  // namespace
}  // namespace QV::test
