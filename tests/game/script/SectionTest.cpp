/*
 * Checks how a section is judged and run. checkRequirements is fed small parsed sections, one per
 * table row, with goals, variables and the held item set up beforehand. runSection is given
 * sections of the shown location, and effects() tells in which order the own actions, "passed" and
 * "failed" ran. Effects add up within a test, so a later expectation repeats the earlier goals and
 * shows the new ones after them.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/app/GameSession.h"
#include "game/app/GameState.h"
#include "game/script/SectionEntity.h"
#include "game/session/Cursor.h"
#include "game/session/Game.h"
#include "tests/game/script/ActionTestSupport.h"
#include "tests/support/session/HudSetAside.h"

using QV::String;
using QV::test::ScriptRunFixture;
using QV::test::text;

namespace {

class SectionTest : public ScriptRunFixture {
protected:
    void SetUp() override {
        markBlockStarted("hall");
        showLocation("hall", kHall);
        log.clear();
    }

    // Set by the rows that check without a HUD.
    std::unique_ptr<QV::test::HudSetAside> noHud;

    // The result tells how the run went: 0 when a portal among the own actions left the location,
    // 2 when the requirements held and there were no own actions, and 1 in the other cases below,
    // failed requirements included. A 1 therefore does not prove that the requirements held; the
    // effects have to be read as well.
    int32_t runNamed(const char* id) { return runSection(dynamic_cast<SectionEntity*>(entity("section", id))); }

    // The value goes into the XML text as it is, so it must not contain quotes or other markup.
    // The parsed goal is freed on return, yet the requirement checks still find it afterwards.
    void addGoalValue(const char* value) {
        std::unique_ptr<QV::XML> goal = tables.parse(std::string("<goal value=\"") + value + "\"/>");
        addGoal(goal.get());
    }

    // Each section isolates one path. "plain" has "passed" between two own actions to show that
    // document order does not decide when it runs, "waiting" has an action behind the delay that
    // must not be reached, and "locking" has both outcomes plus an action that leaves a visible
    // mark. The variable OK starts unset, so the sections that ask for it fail until a test sets
    // it.
    static constexpr const char* kHall = R"(<screen><location><block id="hall">
      <section id="plain"><goal value="own"/><passed><goal value="passed"/></passed><goal value="own2"/></section>
      <section id="leaving"><portal target="cellar"/><passed><goal value="passed"/></passed></section>
      <section id="waiting"><goal value="own"/><delay time="100"><goal value="late"/></delay><goal value="never"/>
        <passed><goal value="passed"/></passed></section>
      <section id="onlyPassed"><requirement type="session" id="OK" value="true"/><passed><goal value="passed"/></passed>
      </section>
      <section id="locking"><requirement type="session" id="OK" value="true"/><lockHeldItem/>
        <failed><setSection id="sibling"/></failed><goal value="own"/><passed><goal value="passed"/></passed></section>
      <section id="bare"><requirement type="session" id="OK" value="true"/><goal value="own"/></section>
      <section id="sibling"><goal value="sibling"/></section>
    </block></location></screen>)";
};

// One case of the table: the requirements are the inner XML of a section, and holds is the
// expected answer. The setup may be left out; it is then an empty function, which would throw if
// called, so the loop tests it first.
struct RequirementRow {
    const char* label;
    const char* requirements;
    bool holds;
    std::function<void()> setup = {};
};

}  // namespace

TEST_F(SectionTest, RequirementsOfEveryKind) {
    // Most kinds come with "true" and "false" and with the state that meets or breaks each. For a
    // session variable, "false" also holds when the variable is unset or empty, while another
    // value is compared as text. A held item accepts no value but those two: "yes" fails even
    // while the key is held. An unknown or missing type fails whatever its value is.
    const std::vector<RequirementRow> rows = {
        {"none", "", true},
        {"task_started: a goal has the id", R"(<requirement type="task_started" id="t1" value="true"/>)", true,
         [this] { addGoalValue("t1"); }},
        {"task_started: another goal", R"(<requirement type="task_started" id="t1" value="true"/>)", false,
         [this] { addGoalValue("t2"); }},
        {"task_started: no goals at all", R"(<requirement type="task_started" id="t1" value="true"/>)", false},
        {"task_started false: no goals", R"(<requirement type="task_started" id="t1" value="false"/>)", true},
        {"task_started false: the goal exists", R"(<requirement type="task_started" id="t1" value="false"/>)", false,
         [this] { addGoalValue("t1"); }},
        {"task_complete: removed", R"(<requirement type="task_complete" id="t1" value="true"/>)", true,
         [] { removeGoal("t1"); }},
        {"task_complete: another removed", R"(<requirement type="task_complete" id="t1" value="true"/>)", false,
         [] { removeGoal("t2"); }},
        {"task_complete: none removed", R"(<requirement type="task_complete" id="t1" value="true"/>)", false},
        {"task_complete false: not removed", R"(<requirement type="task_complete" id="t1" value="false"/>)", true},
        {"holding_item: held", R"(<requirement type="holding_item" id="key" value="true"/>)", true,
         [] { gameSession().cursorName = "key"; }},
        {"holding_item: another item", R"(<requirement type="holding_item" id="key" value="true"/>)", false,
         [] { gameSession().cursorName = "coin"; }},
        {"holding_item false: nothing held", R"(<requirement type="holding_item" id="key" value="false"/>)", true},
        {"holding_item false: another item", R"(<requirement type="holding_item" id="key" value="false"/>)", true,
         [] { gameSession().cursorName = "coin"; }},
        {"holding_item false: held", R"(<requirement type="holding_item" id="key" value="false"/>)", false,
         [] { gameSession().cursorName = "key"; }},
        {"holding_item with no value never holds", R"(<requirement type="holding_item" id=""/>)", false},
        {"holding_item with another value never holds", R"(<requirement type="holding_item" id="key" value="yes"/>)",
         false, [] { gameSession().cursorName = "key"; }},
        {"session: equal", R"(<requirement type="session" id="V" value="3"/>)", true, [] { setVariable("V", "3"); }},
        {"session: different", R"(<requirement type="session" id="V" value="3"/>)", false,
         [] { setVariable("V", "4"); }},
        {"session false: unset", R"(<requirement type="session" id="V" value="false"/>)", true},
        {"session false: set to false", R"(<requirement type="session" id="V" value="false"/>)", true,
         [] { setVariable("V", "false"); }},
        {"session false: set empty", R"(<requirement type="session" id="V" value="false"/>)", true,
         [] { setVariable("V", ""); }},
        {"session false: set", R"(<requirement type="session" id="V" value="false"/>)", false,
         [] { setVariable("V", "true"); }},
        {"item: the bar holds no items yet", R"(<requirement type="item" id="key" value="true"/>)", false},
        {"item not held", R"(<requirement type="item" id="key" value="false"/>)", true},
        {"item without a HUD never holds", R"(<requirement type="item" id="key" value="false"/>)", false,
         [this] { noHud = std::make_unique<QV::test::HudSetAside>(*game); }},
        {"an unknown type", R"(<requirement type="weather" id="sun" value="true"/>)", false},
        {"no type", R"(<requirement id="V" value="false"/>)", false},
        {"all must hold: both", R"(<requirement type="task_complete" id="t1" value="true"/>
                                  <requirement type="session" id="V" value="on"/>)",
         true,
         [] {
             // Both steps are needed, as the requirements are joined by "and"; the next row leaves
             // the variable out and expects a failure.
             removeGoal("t1");
             setVariable("V", "on");
         }},
        {"all must hold: one", R"(<requirement type="task_complete" id="t1" value="true"/>
                                 <requirement type="session" id="V" value="on"/>)",
         false, [] { removeGoal("t1"); }},
    };
    for (const RequirementRow& row : rows) {
        SCOPED_TRACE(row.label);
        // The reset comes before the setup, or goals, removed goals and variables of one row would
        // decide the next. The held item is emptied on its own, as it is kept in the session.
        resetGameState();
        gameSession().cursorName = "";
        if (row.setup) row.setup();
        std::unique_ptr<QV::XML> section = tables.parse(std::string("<section>") + row.requirements + "</section>");
        EXPECT_EQ(checkRequirements(section.get()), row.holds);
        // Ends the stretch without a HUD. Left alive, the holder would make the following rows run
        // without one too.
        noHud.reset();
    }
}

TEST_F(SectionTest, SomeFailuresEndTheCheckAtOnce) {
    // The order matters: a search for "t2" passes "t1" first, so a trace of "t1" shows that the
    // goals were looked at.
    addGoalValue("t1");
    addGoalValue("t2");
    // A held-item failure stops before the goals are looked at; a session failure does not.
    std::unique_ptr<QV::XML> held = tables.parse(R"(<section><requirement type="holding_item" id="key" value="true"/>
        <requirement type="task_started" id="t2" value="true"/></section>)");
    EXPECT_FALSE(checkRequirements(held.get()));
    // No trace of "t1" means that the second requirement was never reached.
    EXPECT_EQ(log.count("t1"), 0);
    std::unique_ptr<QV::XML> session = tables.parse(R"(<section><requirement type="session" id="V" value="x"/>
        <requirement type="task_started" id="t2" value="true"/></section>)");
    // The result is already settled by the unset variable, but the next requirement is still
    // evaluated.
    EXPECT_FALSE(checkRequirements(session.get()));
    // The goals looked at are traced, up to the one found.
    EXPECT_EQ(log.count("t1"), 1);
    EXPECT_EQ(log.count("t2"), 1);
    log.clear();
    std::unique_ptr<QV::XML> withoutHud = tables.parse(R"(<section><requirement type="item" id="key"/></section>)");
    {
        // The inner block limits how long the HUD is away, so it is back before the log is read
        // and the fixture ends.
        QV::test::HudSetAside noHud(*game);
        EXPECT_FALSE(checkRequirements(withoutHud.get()));
    }
    EXPECT_TRUE(log.contains("ERROR: Unable to find inventory."));
}

TEST_F(SectionTest, WithoutRequirementsTheOwnActionsRunThenPassed) {
    EXPECT_EQ(runNamed("plain"), 1);
    // "passed" comes second in the document and still runs last, after both own actions.
    EXPECT_EQ(effects(), "save goal:own goal:own2 goal:passed");
}

TEST_F(SectionTest, APortalAmongTheOwnActionsKeepsPassedFromRunning) {
    // The 0 comes from leaving: the old location is gone by then, so its "passed" must not run in
    // the new one.
    EXPECT_EQ(runNamed("leaving"), 0);
    EXPECT_EQ(effects(), "save at:cellar");
}

TEST_F(SectionTest, ADelayEndsTheOwnActionsSoPassedRunsBeforeTheDelaysChildren) {
    EXPECT_EQ(runNamed("waiting"), 1);
    // The delay counts as a normal end, so the result is 1 and "passed" follows at once. The goal
    // inside the delay is still pending here.
    EXPECT_EQ(effects(), "pending=1 save delays=1 goal:own goal:passed");
    wait(100);
    // Just "late" has been added. The goal written after the delay is dropped, not postponed.
    EXPECT_EQ(effects(), "save due+3000 goal:own goal:passed goal:late");
}

TEST_F(SectionTest, HeldRequirementsRunTheOwnActionsAndPassed) {
    setVariable("OK", "true");
    // Taken after the variable is set, so that effects() reports what the sections do and not this
    // preparation.
    takeBaseline();
    // No own actions: the result is 2, but "passed" runs all the same.
    EXPECT_EQ(runNamed("onlyPassed"), 2);
    EXPECT_EQ(effects(), "save goal:passed");
    EXPECT_EQ(runNamed("bare"), 1);
    EXPECT_EQ(effects(), "save goal:passed goal:own");
    // Neither section so far locks the held item, so the "keep" in the next expectation can come
    // from "locking" alone.
    EXPECT_FALSE(gameSession().keepHeldItem);
    EXPECT_EQ(runNamed("locking"), 1);
    // The goal of "sibling" is absent, so the "failed" child was skipped although it stands before
    // the own goal.
    EXPECT_EQ(effects(), "save keep goal:passed goal:own goal:own goal:passed");
}

TEST_F(SectionTest, FailedRequirementsRunFailedInTheSectionsScope) {
    // "sibling" is found from the section's block; the lock is not taken.
    EXPECT_EQ(runNamed("locking"), 1);
    // OK is unset here. The own goal and "passed" are missing, and so is "keep".
    EXPECT_EQ(effects(), "save goal:sibling");
    // Without a "failed" child nothing runs.
    EXPECT_EQ(runNamed("bare"), 1);
    // The list is unchanged, although the call returned 1 as a successful run of "bare" does.
    EXPECT_EQ(effects(), "save goal:sibling");
}
