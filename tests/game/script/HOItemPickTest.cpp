/*
 * Checks the rules that build and maintain the list of items to find, without a scene or art.
 * Picking fills a list from required names and drawn candidates, capping moves the surplus to a
 * reserve, and refilling hands a found entry's place to the first one waiting. The draw is passed
 * in as a function, so a fixed one makes each pick predictable. Cases are written as plain
 * strings, turned into lists, run through the function and turned back for comparison.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/script/HOItemPick.h"

namespace {

// Always the first candidate still in the draw, so that a pick reads in order.
int firstDraw() { return 0; }

QV::Array<QV::String> nameArray(const std::vector<std::string>& list) {
    QV::Array<QV::String> out;
    for (const std::string& n : list) out.push(QV::String(n.c_str()));
    return out;
}

// An entry as "name:kind" with ":count" for a group.
std::vector<std::string> entries(const HOItemList& items) {
    std::vector<std::string> out;
    for (const HOItemRef& item : items) {
        std::string e = std::string(item->name.view()) + ":" + std::string(item->kind.view());
        // The count is left out at zero, so "key:default" also states that the entry is no group.
        if (item->count > 0) e += ":" + std::to_string(item->count);
        out.push_back(e);
    }
    return out;
}

// A list written as nameArray, a "*" after a found one.
HOItemList listOf(const std::vector<std::string>& list) {
    HOItemList out;
    for (const std::string& n : list) {
        auto item = std::make_shared<HOItemState>();
        // The emptiness test must come first, as back() on an empty string is undefined.
        const bool found = !n.empty() && n.back() == '*';
        // The shortened copy made by substr is a temporary that lives until the end of this
        // statement, long enough for the String to be built from its characters.
        item->name = QV::String(found ? n.substr(0, n.size() - 1).c_str() : n.c_str());
        item->found = found;
        out.push(item);
    }
    return out;
}

// The reverse of listOf, so the expected lists can use the same "*" notation as the input.
std::vector<std::string> namesOf(const HOItemList& items) {
    std::vector<std::string> out;
    for (const HOItemRef& item : items) out.push_back(std::string(item->name.view()) + (item->found ? "*" : ""));
    return out;
}

}  // namespace

TEST(HOItemPick, PicksRequiredItemsThenDrawsGroupsAsOneEntry) {
    struct Case {
        const char* what;
        // Counts entries, not objects: a group of three coins uses up one.
        int32_t qty;
        std::vector<std::string> required;
        std::vector<std::string> interactable;
        std::vector<std::string> candidates;
        std::vector<std::string> picked;
        int32_t qtyLeft;
        std::vector<std::string> candidatesLeft;
    };
    // With a draw of the first candidate and a quantity of 2, "coin1" loses its one-digit suffix
    // and brings "coin2" and "coin3" along as "coin" with count 3, then "key" uses the last place.
    // "gem10" has a two-digit suffix, so "gem11" joins it while "gem1" stays a candidate. Skipped
    // empty and "null" ids cost no quantity.
    const std::vector<Case> cases = {
        {"plain draws until the quantity is used up",
         2,
         {},
         {},
         {"key", "cup", "hat"},
         {"key:default", "cup:default"},
         0,
         {"hat"}},
        {"required first and never drawn again, empty and null ids skipped",
         3,
         {"", "cup", "null"},
         {},
         {"key", "cup", "hat"},
         {"cup:required", "key:default", "hat:default"},
         0,
         {}},
        {"a required item held by a container is interactable",
         1,
         {"ring"},
         {"ring"},
         {"key"},
         {"ring:interactable"},
         0,
         {"key"}},
        {"a drawn member takes its whole group, counting one",
         2,
         {},
         {},
         {"coin1", "key", "coin2", "coin3"},
         {"coin:grouped:3", "key:default"},
         0,
         {}},
        {"a group is told apart by the drawn member's suffix length",
         1,
         {},
         {},
         {"gem10", "gem11", "gem1"},
         {"gem:grouped:2"},
         0,
         {"gem1"}},
        {"nothing drawn once the candidates run out", 4, {}, {}, {"key"}, {"key:default"}, 3, {}},
        {"a quantity of zero takes nothing, not even required items", 0, {"cup"}, {}, {"key"}, {}, 0, {"key"}},
    };
    for (const Case& c : cases) {
        HOItemList items;
        // The quantity and the candidates are changed by the pick, so each case works on its own
        // copies and both are compared afterwards.
        int32_t qty = c.qty;
        QV::Array<QV::String> candidates = nameArray(c.candidates);
        pickHOItems(items, qty, nameArray(c.interactable), nameArray(c.required), candidates, firstDraw);
        EXPECT_EQ(entries(items), c.picked) << c.what;
        EXPECT_EQ(qty, c.qtyLeft) << c.what;
        std::vector<std::string> left;
        for (const QV::String& n : candidates) left.emplace_back(n.view());
        EXPECT_EQ(left, c.candidatesLeft) << c.what;
    }
}

// Starting from 3, the first "key" costs one and the two repeats cost nothing: "required" is
// ignored and "interactable" only replaces the kind. "ring" costs one more, leaving 1, and becomes
// interactable despite the "default" passed in, because its name is in the interactable list.
TEST(HOItemPick, AddingAListedNameOnlyTurnsItInteractable) {
    HOItemList items;
    int32_t qty = 3;
    const QV::Array<QV::String> interactable = nameArray({"ring"});
    addHOItem(items, qty, interactable, "key", "default");
    addHOItem(items, qty, interactable, "key", "required");
    EXPECT_EQ(entries(items), (std::vector<std::string>{"key:default"}));
    addHOItem(items, qty, interactable, "key", "interactable");
    addHOItem(items, qty, interactable, "ring", "default");
    EXPECT_EQ(entries(items), (std::vector<std::string>{"key:interactable", "ring:interactable"}));
    EXPECT_EQ(qty, 1);
}

TEST(HOItemPick, CapsTheListByDroppingFoundItemsThenReservingFromTheEnd) {
    struct Case {
        const char* what;
        std::vector<std::string> list;
        std::vector<std::string> listed;
        std::vector<std::string> reserved;
    };
    // The cap is 3. For a*, b, c*, d, e* the found entries go from the front until three remain: a
    // and c leave, and e stays although found. For a, b*, c, d, e, f dropping b still leaves five,
    // so f and then e move to the reserve, which puts f first in line to return.
    const std::vector<Case> cases = {
        {"a list that fits stays, found items included", {"a", "b*", "c"}, {"a", "b*", "c"}, {}},
        {"the last entries wait, the very last first", {"a", "b", "c", "d", "e"}, {"a", "b", "c"}, {"e", "d"}},
        {"found entries leave only while the list is too long", {"a*", "b", "c*", "d", "e*"}, {"b", "d", "e*"}, {}},
        {"found entries leave before any entry waits", {"a", "b*", "c", "d", "e", "f"}, {"a", "c", "d"}, {"f", "e"}},
    };
    for (const Case& c : cases) {
        HOItemList items = listOf(c.list);
        HOItemList reserve;
        capHOList(items, reserve, 3);
        EXPECT_EQ(namesOf(items), c.listed) << c.what;
        EXPECT_EQ(namesOf(reserve), c.reserved) << c.what;
    }
}

TEST(HOItemPick, AFoundEntryGivesItsPlaceToTheFirstWaiting) {
    struct Case {
        const char* what;
        std::vector<std::string> list;
        std::vector<std::string> reserve;
        const char* done;  // the entry whose find flew, on the list or in the reserve
        bool refilled;
        std::vector<std::string> listed;
        std::vector<std::string> reserved;
    };
    // In the first case "d" takes index 1, where "b" was, so the other entries keep their places
    // on the list. The last case removes "g" from the middle of the reserve and leaves the order
    // of "d" and "e" as it was.
    const std::vector<Case> cases = {
        {"the first waiting entry takes the place", {"a", "b*", "c"}, {"d", "e"}, "b", true, {"a", "d", "c"}, {"e"}},
        {"no place is taken with nothing waiting", {"a", "b*"}, {}, "b", false, {"a", "b*"}, {}},
        {"an entry not yet found keeps its place", {"a", "b"}, {"d"}, "b", false, {"a", "b"}, {"d"}},
        {"a group found while waiting only leaves the reserve",
         {"a", "b"},
         {"d", "g*", "e"},
         "g",
         false,
         {"a", "b"},
         {"d", "e"}},
    };
    for (const Case& c : cases) {
        HOItemList items = listOf(c.list);
        HOItemList reserve = listOf(c.reserve);
        HOItemRef done;
        // The entry is looked up in both lists so that the very object they share is passed on,
        // not a new one with the same name. Names must be unique within a case, since a later
        // match would replace an earlier one.
        for (const HOItemList* l : {&items, &reserve})
            for (const HOItemRef& item : *l)
                if (item->name.equals(c.done)) done = item;
        HOItemRef next;
        EXPECT_EQ(refillHOList(items, reserve, done, next), c.refilled) << c.what;
        EXPECT_EQ(namesOf(items), c.listed) << c.what;
        EXPECT_EQ(namesOf(reserve), c.reserved) << c.what;
        if (c.refilled) {
            // The entry handed back is expected on the list itself; without a refill nothing is
            // asked of it.
            EXPECT_TRUE(next && items.indexOf(next) >= 0) << c.what;
        }
    }
}
