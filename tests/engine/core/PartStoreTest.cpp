/*
 * Tests two ways of reaching shared objects: a store that makes one part of each type on first
 * request, and a per-type chain of live instances with the latest on top. Parts are released in
 * the reverse order of their making, so a part's destructor can still use those made before it.
 * The parts log their release in a shared list, which the first test clears before use.
 */
#include "engine/core/PartStore.h"

#include <gtest/gtest.h>

#include <memory>
#include <new>
#include <string>
#include <thread>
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
    // Runs while the store is being torn down, so get must find the existing Counter with its 4
    // and not make a fresh one with 0.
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
        // Declared later, so it goes before the first store; it holds just a Counter, which logs
        // nothing.
        PartStore other;
        EXPECT_EQ(other.get<Counter>().value, 0) << "each store has parts of its own";
    }
    EXPECT_EQ(released, (std::vector<std::string>{"second sees 4", "first"}));
}

// Pieces are found again quickly: what was found must not outlive its piece.
TEST(PartStoreTest, AReleasedPieceOrAGoneStoreIsNeverFoundAgain) {
    // Raw aligned memory lets two stores live one after the other at the same address, with their
    // destructors called by hand.
    alignas(PartStore) unsigned char room[sizeof(PartStore)];
    auto* store = new (room) PartStore;
    store->get<Counter>().value = 4;
    store->clear();
    EXPECT_EQ(store->get<Counter>().value, 0) << "made afresh after a clear";
    store->get<Counter>().value = 5;
    store->~PartStore();
    // Another store in the same place.
    store = new (room) PartStore;
    // The former store had 5 at this very address, so a lookup remembered by address alone would
    // give its dead part.
    EXPECT_EQ(store->get<Counter>().value, 0);
    store->get<Counter>().value = 6;

    int seen = -1;
    Counter* there = nullptr;
    std::thread other([&] {
        seen = store->get<Counter>().value;
        there = &store->get<Counter>();
    });
    // Joining before the reads makes seen and there valid in this thread without a lock.
    other.join();
    EXPECT_EQ(seen, 6) << "another thread finds the same piece";
    EXPECT_EQ(there, &store->get<Counter>());
    store->~PartStore();
}

struct Stacked : ActiveInstance<Stacked> {};

TEST(ActiveInstanceTest, ALaterObjectHidesTheEarlierUntilItGoesAndOneGoingOutOfTurnLeavesTheChain) {
    ASSERT_EQ(Stacked::active(), nullptr);
    auto a = std::make_unique<Stacked>();
    EXPECT_EQ(Stacked::active(), a.get());
    auto b = std::make_unique<Stacked>();
    auto c = std::make_unique<Stacked>();
    EXPECT_EQ(Stacked::active(), c.get());
    // The middle one goes first. The top stays as it is, and when c goes later the chain must lead
    // to a, not to the destroyed b.
    b.reset();
    EXPECT_EQ(Stacked::active(), c.get());
    c.reset();
    EXPECT_EQ(Stacked::active(), a.get()) << "the one before the gone one comes back";
    a.reset();
    EXPECT_EQ(Stacked::active(), nullptr);
}

}  // namespace
}  // namespace QV::test
