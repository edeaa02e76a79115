#include "engine/core/PartStore.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/ActiveInstance.h"

namespace QV::test {
namespace {

std::vector<std::string> released;

struct Counter {
    int value = 0;
};
struct First {
    ~First() { released.push_back("first"); }
};
// Its release asks for the part made before it, which is still there.
struct Second {
    PartStore* store = nullptr;
    ~Second() { released.push_back("second sees " + std::to_string(store ? store->get<Counter>().value : -1)); }
};

TEST(PartStoreTest, APartIsMadeEmptyOnceAndTheLastMadeGoesFirst) {
    released.clear();
    {
        PartStore store;
        EXPECT_EQ(store.get<Counter>().value, 0);
        store.get<Counter>().value = 4;
        EXPECT_EQ(&store.get<Counter>(), &store.get<Counter>());
        EXPECT_EQ(store.get<Counter>().value, 4);
        store.get<First>();
        store.get<Second>().store = &store;
        PartStore other;
        EXPECT_EQ(other.get<Counter>().value, 0) << "each store has parts of its own";
    }
    EXPECT_EQ(released, (std::vector<std::string>{"second sees 4", "first"}));
}

struct Stacked : ActiveInstance<Stacked> {};

TEST(ActiveInstanceTest, ALaterObjectHidesTheEarlierUntilItGoesAndOneGoingOutOfTurnLeavesTheChain) {
    ASSERT_EQ(Stacked::active(), nullptr);
    auto a = std::make_unique<Stacked>();
    EXPECT_EQ(Stacked::active(), a.get());
    auto b = std::make_unique<Stacked>();
    auto c = std::make_unique<Stacked>();
    EXPECT_EQ(Stacked::active(), c.get());
    b.reset();
    EXPECT_EQ(Stacked::active(), c.get());
    c.reset();
    EXPECT_EQ(Stacked::active(), a.get()) << "the one before the gone one comes back";
    a.reset();
    EXPECT_EQ(Stacked::active(), nullptr);
}

}  // namespace
}  // namespace QV::test
