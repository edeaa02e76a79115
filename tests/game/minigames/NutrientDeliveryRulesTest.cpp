/*
 * Checks the dial-and-valve arithmetic and the item table with plain values, without art, sound or
 * a running game. Single lookups come first: the angles at which a valve opens, and which second
 * dial each dial drags along. A small simulator then combines them, turning rotations click by
 * click and asking the valve state after each turn what is open and what has just been released.
 * That state remembers earlier checks, so results depend on the order of calls as well as on the
 * angles.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "game/minigames/NutrientDeliveryRules.h"

// The tests sit in the rules' namespace, so its names need no qualifying.
namespace NutrientDeliveryRules {

namespace {

TEST(NutrientDeliveryRulesTest, AValveOpensStrictlyWithinOneDegreeOfItsAngles) {
    struct Case {
        Colour valve;
        float rotation;
        bool open;
    };
    // The open angles lie 120 degrees apart: red 30, 150, 270; blue 90, 210, 330; green and orange
    // 60, 180, 300. Rotations wrap before they are compared, so 390 counts as 30 and -90 as 270.
    // An offset of exactly one degree, as at 29, 31 or 301, is already shut.
    const std::vector<Case> cases{
        {Colour::Red, 30.0f, true},      {Colour::Red, 29.99f, true},   {Colour::Red, 30.99f, true},
        {Colour::Red, 29.0f, false},     {Colour::Red, 31.0f, false},   {Colour::Red, 150.0f, true},
        {Colour::Red, 270.0f, true},     {Colour::Red, 390.0f, true},   {Colour::Red, -90.0f, true},
        {Colour::Red, 0.0f, false},      {Colour::Red, 60.0f, false},   {Colour::Blue, 90.0f, true},
        {Colour::Blue, 210.0f, true},    {Colour::Blue, 330.0f, true},  {Colour::Blue, -30.0f, true},
        {Colour::Blue, 30.0f, false},    {Colour::Green, 60.0f, true},  {Colour::Green, 180.5f, true},
        {Colour::Green, 300.0f, true},   {Colour::Green, 90.0f, false}, {Colour::Orange, 59.5f, true},
        {Colour::Orange, 180.0f, true},  {Colour::Orange, 300.0f, true}, {Colour::Orange, 30.0f, false},
        {Colour::Orange, 301.0f, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(valveOpensAt(c.valve, c.rotation), c.open)
            << static_cast<int>(c.valve) << " at " << c.rotation;
}

TEST(NutrientDeliveryRulesTest, EachDialTurnsItsLinkedDial) {
    EXPECT_EQ(linkOf(Colour::Green).linked, Colour::Blue);
    EXPECT_FLOAT_EQ(linkOf(Colour::Green).linkedTurn, -30.0f);
    EXPECT_EQ(linkOf(Colour::Red).linked, Colour::Blue);
    EXPECT_FLOAT_EQ(linkOf(Colour::Red).linkedTurn, 30.0f);
    EXPECT_EQ(linkOf(Colour::Blue).linked, Colour::Green);
    EXPECT_FLOAT_EQ(linkOf(Colour::Blue).linkedTurn, -60.0f);
    EXPECT_EQ(linkOf(Colour::Orange).linked, Colour::Red);
    EXPECT_FLOAT_EQ(linkOf(Colour::Orange).linkedTurn, -60.0f);
    for (Colour c : {Colour::Green, Colour::Red, Colour::Blue, Colour::Orange})
        EXPECT_FLOAT_EQ(linkOf(c).ownTurn, 30.0f);
}

// The machine as a player drives it: dials at their art rotations, each click
// a whole turn, the valves checked when it ends.
struct Machine {
    explicit Machine(std::array<float, kColourCount> start = {}) : rotations(start) {}
    // startTurn must come before the rotations change and check after them. startTurn shuts the
    // valves of both moving dials, and check then compares the new angles with that state to tell
    // a fresh release from a valve that simply stayed open.
    Valves::Check click(Colour c) {
        valves.startTurn(c);
        rotations[index(c)] += linkOf(c).ownTurn;
        rotations[index(linkOf(c).linked)] += linkOf(c).linkedTurn;
        return valves.check(rotations);
    }
    Valves::Check play(const std::vector<Colour>& clicks) {
        Valves::Check last;
        for (Colour c : clicks) last = click(c);
        return last;
    }
    std::array<float, kColourCount> rotations;
    Valves valves;
};

constexpr Colour G = Colour::Green, R = Colour::Red, B = Colour::Blue, O = Colour::Orange;

TEST(NutrientDeliveryRulesTest, CorrectSequencesOpenEveryValveAndNearMissesDoNot) {
    struct Case {
        const char* what;
        std::array<float, kColourCount> start;
        std::vector<Colour> clicks;
        bool allOpen;
    };
    // From zero, G G R O O leaves green at 60, red at 30 - 120 = -90, blue at -60 + 30 = -30 and
    // orange at 60, all open angles. Turns only add up, so their order does not matter. Twelve
    // blue clicks add 360 to blue and take 720 from green, changing nothing; six leave blue at
    // 150, which is shut.
    const std::vector<Case> cases{
        {"from straight up", {}, {G, G, R, O, O}, true},
        {"the same clicks in another order", {}, {O, G, R, O, G}, true},
        {"one orange click short", {}, {G, G, R, O}, false},
        {"one green click too many", {}, {G, G, G, R, O, O}, false},
        {"from other starting dials", {30.0f, 0.0f, 330.0f, 60.0f}, {G, R}, true},
        {"twelve more blue clicks come round again", {}, {G, G, R, O, O, B, B, B, B, B, B, B, B, B, B, B, B}, true},
        {"six more blue clicks", {}, {G, G, R, O, O, B, B, B, B, B, B}, false},
    };
    for (const Case& c : cases) {
        // A new machine for each case keeps rotations and valve state from leaking into the next.
        Machine m(c.start);
        EXPECT_EQ(m.play(c.clicks).allOpen, c.allOpen) << c.what;
    }
}

TEST(NutrientDeliveryRulesTest, AReleaseSoundPlaysOnceEachTimeAValveOpens) {
    Machine m;
    // Three red clicks bring blue round to 90.
    EXPECT_FALSE(m.play({R, R}).released[index(B)]);
    Valves::Check c = m.click(R);
    EXPECT_TRUE(c.open[index(B)]);
    EXPECT_TRUE(c.released[index(B)]);
    EXPECT_FALSE(c.allOpen);
    // Orange does not move blue: it stays open without a second release.
    c = m.click(O);
    EXPECT_TRUE(c.open[index(B)]);
    EXPECT_FALSE(c.released[index(B)]);
    EXPECT_TRUE(m.valves.isOpen(B));
    // Green takes blue away and red brings it back: released again.
    c = m.click(G);
    EXPECT_FALSE(c.open[index(B)]);
    EXPECT_FALSE(m.valves.isOpen(B));
    c = m.click(R);
    EXPECT_TRUE(c.open[index(B)]);
    EXPECT_TRUE(c.released[index(B)]);
}

TEST(NutrientDeliveryRulesTest, ATurnClosesTheValvesOfBothDialsItMoves) {
    // Rotations are listed in the order green, red, blue, orange. The check below is needed first,
    // because it is what marks the valves open before startTurn shuts two of them.
    Machine m({60.0f, 30.0f, 90.0f, 60.0f});
    Valves::Check c = m.valves.check(m.rotations);
    EXPECT_TRUE(c.allOpen);
    // No rotation changes here, so orange and red shut because the turn starts, not because their
    // angles are wrong.
    m.valves.startTurn(Colour::Orange);
    EXPECT_FALSE(m.valves.isOpen(Colour::Orange));
    EXPECT_FALSE(m.valves.isOpen(Colour::Red));
    EXPECT_TRUE(m.valves.isOpen(Colour::Green));
    EXPECT_TRUE(m.valves.isOpen(Colour::Blue));
}

TEST(NutrientDeliveryRulesTest, TheItemsAreTakenByExactIdAndRestoredFromTheirVariables) {
    struct Case {
        const char* item;
        const char* variable;
        const char* shown;
    };
    // Ids are matched letter for letter: RedBettery is taken and RedBattery is not, although the
    // variable says BATTERY.
    const std::vector<Case> cases{
        {"PlantKiller", "NUTRIENT_DELIVERY_PLANT_KILLER_INSERTED", "Plant_Killer"},
        {"RedBettery", "NUTRIENT_DELIVERY_RED_BATTERY_INSERTED", "red_1"},
        {"GreenBettery", "NUTRIENT_DELIVERY_GREEN_BATTERY_INSERTED", "green_1"},
        {"BlueBettery", "NUTRIENT_DELIVERY_BLUE_BATTERY_INSERTED", "blue_1"},
        {"OrangeBettery", "NUTRIENT_DELIVERY_ORANGE_BATTERY_INSERTED", "orange_1"},
    };
    for (const Case& c : cases) {
        const PuzzlePiece* piece = pieceForItem(kItems, c.item);
        ASSERT_NE(piece, nullptr) << c.item;
        EXPECT_STREQ(piece->variable, c.variable);
        EXPECT_STREQ(piece->shown, c.shown);
    }
    for (const char* wrong : {"RedBattery", "plantkiller", ""}) EXPECT_EQ(pieceForItem(kItems, wrong), nullptr);

    std::set<std::string> inserted;
    // The set is captured by reference, so each insert in the loop below is seen by the next call.
    auto isTrue = [&](const char* v) { return inserted.count(v) > 0; };
    for (const Case& c : cases) {
        // Checked before each insert, so having four of the five pieces is still not enough.
        EXPECT_FALSE(allPiecesIn(kItems, isTrue)) << "before " << c.item;
        inserted.insert(c.variable);
    }
    EXPECT_TRUE(allPiecesIn(kItems, isTrue));
}

}  // namespace

}  // namespace NutrientDeliveryRules
