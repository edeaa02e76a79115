/*
 * Checks integers that keep their own value in the object and write it through to a named entry in
 * the game state's map. Construction reads the entry or creates it; after that an object does not
 * look at the map again, so two objects of one name can disagree and the last write wins. The
 * tests compare each object's value with the entry it should have left.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/app/GameState.h"
#include "game/app/PersistentInt.h"
#include "tests/support/StringText.h"

namespace {

using QV::test::text;

// Looks straight into the map without creating an entry. The odd fallback marks an absent one and
// matches no value used in these tests.
int32_t stored(const char* name) {
    auto& ints = gameState().persistentInts;
    auto it = ints.find(QV::String(name));
    return it != ints.end() ? it->second : -12345;
}

class PersistentIntTest : public testing::Test {
protected:
    // The store is shared by the whole process, so it is emptied on both sides of each test.
    void SetUp() override { resetGameState(); }
    void TearDown() override { resetGameState(); }
};

}  // namespace

TEST_F(PersistentIntTest, ConstructionTakesTheStoredValueOrCreatesTheEntry) {
    EXPECT_FALSE(hasPersistentInt("HICO_COUNT"));
    PersistentInt first("HICO_COUNT", 5);
    EXPECT_EQ(first.getValue(), 5);
    EXPECT_TRUE(hasPersistentInt("HICO_COUNT"));
    EXPECT_EQ(stored("HICO_COUNT"), 5);

    PersistentInt second("HICO_COUNT", 9);
    EXPECT_EQ(second.getValue(), 5);
    EXPECT_EQ(stored("HICO_COUNT"), 5);
}

TEST_F(PersistentIntTest, PrefixAndPostfixFormsWriteTheNewValue) {
    PersistentInt n("GUIDE_PAGE_NUM", 3);
    // Copying an object writes its value to the entry, and the returned object has the same name.
    // The entry must therefore end at the new value 4, not at the old 3.
    PersistentInt old = n.postIncrement();
    EXPECT_EQ(old.getValue(), 3);
    EXPECT_EQ(text(old.getName()), "GUIDE_PAGE_NUM");
    EXPECT_EQ(n.getValue(), 4);
    EXPECT_EQ(stored("GUIDE_PAGE_NUM"), 4);

    EXPECT_EQ((n--).getValue(), 4);
    EXPECT_EQ(stored("GUIDE_PAGE_NUM"), 3);
    EXPECT_EQ((++n).getValue(), 4);
    EXPECT_EQ((--n).getValue(), 3);
    EXPECT_EQ(n++ + 0, 3);
    EXPECT_EQ(stored("GUIDE_PAGE_NUM"), 4);
    n = -2;
    EXPECT_EQ(stored("GUIDE_PAGE_NUM"), -2);
    EXPECT_EQ(static_cast<int32_t>(n), -2);
}

TEST_F(PersistentIntTest, EveryWriteStoresTheObjectsWholeValue) {
    PersistentInt a("JOURNAL_PAGES", 3);
    PersistentInt b("JOURNAL_PAGES", 0);
    b.assign(7);
    // The object a still holds 3, so it stores 3 + 1 = 4 over the 7 that b wrote, and b goes on
    // holding 7.
    ++a;
    EXPECT_EQ(stored("JOURNAL_PAGES"), 4);
    EXPECT_EQ(b.getValue(), 7);
}

TEST_F(PersistentIntTest, CopiesTakeValueAndNameAndWriteTheirEntry) {
    PersistentInt key("key_TOTAL", 2);
    PersistentInt other("rope_TOTAL", 8);
    // Changing the entry behind the object's back makes the copy's own write visible: it puts 2
    // there again.
    gameState().persistentInts[QV::String("key_TOTAL")] = 0;
    PersistentInt copy(key);
    EXPECT_EQ(stored("key_TOTAL"), 2);
    other.copyFrom(key);
    EXPECT_EQ(text(other.getName()), "key_TOTAL");
    EXPECT_EQ(other.getValue(), 2);
    ++other;
    EXPECT_EQ(stored("key_TOTAL"), 3);
    EXPECT_EQ(stored("rope_TOTAL"), 8);
}

TEST_F(PersistentIntTest, AResetIsNotSeenByExistingObjectsUntilTheyChange) {
    PersistentInt n("HICO_COUNT", 6);
    resetGameState();
    EXPECT_FALSE(hasPersistentInt("HICO_COUNT"));
    EXPECT_EQ(n.getValue(), 6);
    ++n;
    // The 7 comes from the 6 held in the object, since the reset removed the entry.
    EXPECT_EQ(stored("HICO_COUNT"), 7);
    resetGameState();
    PersistentInt fresh("HICO_COUNT", 0);
    EXPECT_EQ(fresh.getValue(), 0);
}

TEST_F(PersistentIntTest, StepsPastTheInt32RangeStayAtItsEnds) {
    PersistentInt high("HIGH", INT32_MAX);
    ++high;
    EXPECT_EQ(high.getValue(), INT32_MAX);
    EXPECT_EQ(stored("HIGH"), INT32_MAX);
    EXPECT_EQ(high++.getValue(), INT32_MAX);
    EXPECT_EQ(stored("HIGH"), INT32_MAX);
    // One step back gives INT32_MAX - 1, so the steps that were held at the end left no surplus
    // behind.
    --high;
    EXPECT_EQ(stored("HIGH"), INT32_MAX - 1);

    PersistentInt low("LOW", INT32_MIN);
    --low;
    low--;
    EXPECT_EQ(stored("LOW"), INT32_MIN);
    ++low;
    EXPECT_EQ(stored("LOW"), INT32_MIN + 1);
}
