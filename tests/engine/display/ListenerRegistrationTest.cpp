/*
 * Checks that a ListenerRegistration takes its owner's listeners off their dispatchers when the
 * owner goes, and copes with dispatchers that go first. Receivers push their names onto the shared
 * list heard; dispatch() clears it, sends one event and returns what was recorded, so an expected
 * list also states the calling order. Some listeners are added straight on the dispatcher, because
 * a registration must leave those alone.
 */
#include "engine/display/ListenerRegistration.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace QV;

namespace {

std::vector<std::string> heard;

// The handle support lets a registration notice that a dispatcher has been destroyed while it
// still holds a record of it.
struct Dispatcher : HandleSupported, EventDispatcher {};

struct Owner : HandleSupported {
    std::string name;
    ListenerRegistration listening;
    // Runs inside onEvent(), after the name is recorded, so a test can change the listeners in the
    // middle of a dispatch.
    std::function<void()> then;
    explicit Owner(std::string n) : name(std::move(n)) {}
    void onEvent(Event*) {
        heard.push_back(name);
        if (then) then();
    }
    // The apostrophe tells this method's calls from those of onEvent() on the same owner.
    void onOther(Event*) { heard.push_back(name + "'"); }
};

// A receiver without a handle, registering through its own registration.
struct PlainOwner {
    ListenerRegistration listening;
    void onEvent(Event*) { heard.push_back("plain"); }
};

void plainListener(Event*) { heard.push_back("fn"); }

std::vector<std::string> dispatch(EventDispatcher& d, int32_t type = EVENT_CLICK) {
    heard.clear();
    Event e(type);
    d.dispatchEvent(&e);
    return heard;
}

using Heard = std::vector<std::string>;

}  // namespace

TEST(ListenerRegistrationTest, OwnerGoingTakesOffOnlyItsListeners) {
    Dispatcher d, other;
    Owner stays("stays");
    d.addEventListener(EVENT_CLICK, &stays, &Owner::onEvent);
    {
        auto owner = std::make_unique<Owner>("goes");
        PlainOwner plain;
        owner->listening.add(&d, EVENT_CLICK, owner.get(), &Owner::onEvent);
        owner->listening.add(&d, EVENT_MOUSE_DOWN, owner.get(), &Owner::onOther);
        owner->listening.add(&other, EVENT_CLICK, owner.get(), &Owner::onEvent);
        // A plain function has no receiver to outlive, yet it belongs to the registration that
        // added it and goes with it.
        owner->listening.addFunction(&d, EVENT_CLICK, &plainListener);
        plain.listening.add(&d, EVENT_CLICK, &plain, &PlainOwner::onEvent);
        stays.listening.add(&d, EVENT_CLICK, &stays, &Owner::onOther);
        // Calls follow the order of adding, whichever way a listener was added. The mouse-down
        // listener is not heard by a click.
        EXPECT_EQ(dispatch(d), (Heard{"stays", "goes", "fn", "plain", "stays'"}));
        // Three on d and one on other; the registrations of plain and stays keep their own counts.
        EXPECT_EQ(owner->listening.count(), 4);
    }
    // What is left is one listener added directly and one added through the registration of an
    // owner that is still alive.
    EXPECT_EQ(dispatch(d), (Heard{"stays", "stays'"}));
    EXPECT_EQ(d.totalListenerCount(), 2);
    EXPECT_EQ(other.totalListenerCount(), 0);
}

TEST(ListenerRegistrationTest, DispatcherGoingFirstIsSkipped) {
    Owner owner("owner");
    Dispatcher kept;
    auto gone = std::make_unique<Dispatcher>();
    owner.listening.add(gone.get(), EVENT_CLICK, &owner, &Owner::onEvent);
    owner.listening.add(&kept, EVENT_CLICK, &owner, &Owner::onEvent);
    gone.reset();
    // The count drops without any call on the registration: a record whose dispatcher is dead no
    // longer counts.
    EXPECT_EQ(owner.listening.count(), 1);
    owner.listening.removeAll();  // touches only the live dispatcher
    EXPECT_EQ(kept.totalListenerCount(), 0);

    // Records of dead dispatchers do not pile up in a long-lived owner.
    int32_t blocks = HandleBlock::liveBlocks;
    for (int i = 0; i < 5; ++i) {
        Dispatcher brief;
        owner.listening.add(&brief, EVENT_CLICK, &owner, &Owner::onEvent);
    }
    // One leftover block is allowed for the last dispatcher, which no later add() could clear
    // away; keeping all five would fail.
    EXPECT_LE(HandleBlock::liveBlocks, blocks + 1);
    EXPECT_EQ(owner.listening.count(), 0);
}

TEST(ListenerRegistrationTest, ChangesDuringDispatch) {
    Dispatcher d;
    Owner a("a"), c("c");
    auto b = std::make_unique<Owner>("b");
    a.listening.add(&d, EVENT_CLICK, &a, &Owner::onEvent);
    b->listening.add(&d, EVENT_CLICK, b.get(), &Owner::onEvent);
    c.listening.add(&d, EVENT_CLICK, &c, &Owner::onEvent);

    // Taking a later listener off skips it in the same dispatch.
    a.then = [&] { c.listening.remove(&d, EVENT_CLICK, &c, &Owner::onEvent); };
    EXPECT_EQ(dispatch(d), (Heard{"a", "b"}));

    // An owner deleted during dispatch is not called after it has gone.
    c.listening.add(&d, EVENT_CLICK, &c, &Owner::onEvent);
    // The dispatch stands between a and c when b is destroyed, so the entry it would call next
    // disappears under it.
    a.then = [&] { b.reset(); };
    EXPECT_EQ(dispatch(d), (Heard{"a", "c"}));

    // A listener taking every listener of its owner off and adding one back:
    // the new one goes last, from the next dispatch.
    a.then = [&] {
        // The owner removes the very listener that is running. The dispatch still has to reach c,
        // and must not reach the one added here.
        a.listening.removeAll();
        a.listening.add(&d, EVENT_CLICK, &a, &Owner::onOther);
    };
    EXPECT_EQ(dispatch(d), (Heard{"a", "c"}));
    a.then = nullptr;
    EXPECT_EQ(dispatch(d), (Heard{"c", "a'"}));
}

// The second add() changes neither side, so one remove() is enough. If adds were counted, a
// listener would be left on the dispatcher.
TEST(ListenerRegistrationTest, SameListenerTwiceIsOneListener) {
    Dispatcher d;
    Owner owner("owner");
    owner.listening.add(&d, EVENT_CLICK, &owner, &Owner::onEvent);
    owner.listening.add(&d, EVENT_CLICK, &owner, &Owner::onEvent);
    EXPECT_EQ(dispatch(d), (Heard{"owner"}));
    EXPECT_EQ(owner.listening.count(), 1);
    owner.listening.remove(&d, EVENT_CLICK, &owner, &Owner::onEvent);
    EXPECT_EQ(d.listenerCount(EVENT_CLICK), 0);
    EXPECT_EQ(owner.listening.count(), 0);
}

TEST(ListenerRegistrationTest, TakingListenersOffMidLife) {
    Dispatcher d, e;
    Owner owner("owner");
    owner.listening.add(&d, EVENT_CLICK, &owner, &Owner::onEvent);
    owner.listening.add(&d, EVENT_CLICK, &owner, &Owner::onOther);
    owner.listening.add(&e, EVENT_CLICK, &owner, &Owner::onEvent);
    owner.listening.addFunction(&e, EVENT_CLICK, &plainListener);

    // Dispatcher, type, receiver and method must all match, so onOther() on the same dispatcher
    // stays.
    owner.listening.remove(&d, EVENT_CLICK, &owner, &Owner::onEvent);
    EXPECT_EQ(dispatch(d), (Heard{"owner'"}));
    owner.listening.removeFunction(&e, EVENT_CLICK, &plainListener);
    EXPECT_EQ(dispatch(e), (Heard{"owner"}));

    owner.listening.removeAllFrom(&d);
    EXPECT_EQ(d.totalListenerCount(), 0);
    // Of four listeners two were removed singly and one with its dispatcher, which leaves
    // onEvent() on e.
    EXPECT_EQ(owner.listening.count(), 1);

    owner.listening.removeAll();
    EXPECT_EQ(e.totalListenerCount(), 0);
    // The registration is still usable after being emptied.
    owner.listening.add(&e, EVENT_CLICK, &owner, &Owner::onEvent);
    EXPECT_EQ(dispatch(e), (Heard{"owner"}));

    // A copied owner has registered nothing of the original's.
    {
        // If the copy shared the records, its destruction at the end of this block would take the
        // original's listener off e; the dispatch below shows that it does not.
        Owner copy = owner;
        EXPECT_EQ(copy.listening.count(), 0);
    }
    EXPECT_EQ(dispatch(e), (Heard{"owner"}));
}

TEST(ListenerRegistrationTest, DispatcherSkipsAGoneReceiver) {
    // A listener added straight on the dispatcher and never taken off.
    Dispatcher d;
    Owner stays("stays");
    auto forgotten = std::make_unique<Owner>("forgotten");
    d.addEventListener(EVENT_CLICK, forgotten.get(), &Owner::onEvent);
    d.addEventListener(EVENT_CLICK, &stays, &Owner::onEvent);
    d.addEventListenerFunction(EVENT_CLICK, &plainListener);
    // No registration is there to clean up, so the dispatcher itself has to find the receiver
    // dead. Owner's handle support makes that possible.
    forgotten.reset();
    EXPECT_EQ(dispatch(d), (Heard{"stays", "fn"}));
}
