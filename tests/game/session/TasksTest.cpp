/*
 * Writes task files, loads them into a Tasks object and runs update passes by hand, reading the
 * outcome from the goals in the game state. A task whose trigger holds, or that has none, becomes
 * a goal in one pass and is completed in a later one. The number and order of the update calls
 * therefore decide what a test sees.
 */
#include "game/session/Tasks.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/app/GameState.h"
#include "tests/support/session/SessionKit.h"

using QV::test::SessionKit;
using QV::test::text;

namespace {

class TasksTest : public SessionKit {
protected:
    // "t" for each task that is a goal, "done" for each that is complete, in task order.
    std::string states(const std::vector<std::string>& ids) {
        std::string out;
        for (const std::string& id : ids) {
            if (!out.empty()) out += " ";
            // Completion is asked first, so a finished task reads "done" whatever hasGoal says
            // about it.
            out += isGoalRemoved(id.c_str()) ? "done" : hasGoal(id.c_str()) ? "goal" : "-";
        }
        return out;
    }
    Tasks tasks;
};

// One row of the condition table. The condition is attribute text that is pasted into a trigger
// element, setup prepares the game state and may be empty, and holds tells whether the task must
// be a goal after one pass.
struct ConditionCase {
    const char* label;
    const char* condition;
    std::function<void()> setup;
    bool holds;
};

}  // namespace

TEST_F(TasksTest, EachConditionTypeTestsItsStateAgainstTheExpectedTruth) {
    const std::vector<ConditionCase> cases = {
        {"session without value: exactly true", R"(type="session" name="V")", [] { setVariable("V", "yes"); }, false},
        {"session without value, set true", R"(type="session" name="V")", [] { setVariable("V", "true"); }, true},
        {"session false holds for a variable never set", R"(type="session" name="V" value="false")", {}, true},
        {"session with a value compares texts", R"(type="session" name="V" value="open")",
         [] { setVariable("V", "open"); }, true},
        {"task: the named task is complete", R"(type="task" name="other")", [] { removeGoal("other"); }, true},
        {"task false: not complete while running", R"(type="task" name="other" value="false")", {}, true},
        {"completeBlock", R"(type="completeBlock" name="b")", [] { markBlockComplete("b"); }, true},
        {"startBlock false", R"(type="startBlock" name="b" value="false")", [] { markBlockStarted("b"); }, false},
        {"addItem", R"(type="addItem" name="key")", [] { addInventoryItem("key"); }, true},
        {"usedItem", R"(type="usedItem" name="key")", [] { addInventoryItem("key"); }, false},
        {"screen: the location has saved state", R"(type="screen" name="hall")",
         [] { setScreenValue("hall", "door", "open"); }, true},
        {"an unknown type never blocks", R"(type="weather" name="rain" value="true")", {}, true},
    };
    for (const ConditionCase& c : cases) {
        SCOPED_TRACE(c.label);
        // The rows share the game state and the Tasks object. Without the reset, a variable such
        // as V from one row would decide the next, and load has to replace the tasks of the row
        // before.
        resetGameState();
        // Rows with {} carry an empty std::function, and calling that would throw.
        if (c.setup) c.setup();
        writeTasks(std::string(R"(<task value="t"><trigger )") + c.condition + "/></task>");
        tasks.load();
        tasks.update();
        EXPECT_EQ(hasGoal("t"), c.holds);
    }
}

TEST_F(TasksTest, ATaskMovesOneStepAPassAndEarlierTasksSeeLaterOnesOnlyNextPass) {
    writeTasks(R"(<a value="waits"><trigger type="task" name="free"/></a>
                  <b value="free"/>
                  <c value="after"><trigger type="task" name="free"/></c>)");
    // Tasks are visited in file order. Pass 1 makes "free" a goal and pass 2 completes it. "after"
    // stands below it and sees that within pass 2, while "waits" was visited before the change and
    // follows in pass 3.
    tasks.load();
    tasks.update();
    EXPECT_EQ(states({"waits", "free", "after"}), "- goal -");
    tasks.update();
    EXPECT_EQ(states({"waits", "free", "after"}), "- done goal");
    tasks.update();
    EXPECT_EQ(states({"waits", "free", "after"}), "goal done done");
    tasks.update();
    EXPECT_EQ(states({"waits", "free", "after"}), "done done done");
}

TEST_F(TasksTest, WithoutATaskFileAPassDoesNothing) {
    tasks.load();
    tasks.update();
    EXPECT_TRUE(getGoals().empty());
    // The text breaks off inside a tag, so it cannot be parsed. Loading it must leave the object
    // as harmless as loading no file.
    folder.write("data/xml/tasks.xml", "<tasks><task value=");
    tasks.load();
    tasks.update();
    EXPECT_TRUE(getGoals().empty());
}
