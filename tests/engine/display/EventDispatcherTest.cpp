/*
 * Checks how EventDispatcher stores listeners and calls them: order, duplicates, changes made by a
 * callback during a dispatch, typed events and empty entries. Receivers and a plain function
 * append their names to the shared list calls, so one comparison shows both who was called and in
 * what order. The fixture clears that list before each test, and a test that dispatches several
 * times clears it in between.
 */
#include "engine/display/EventDispatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace QV;

namespace {

// Kept outside the fixture because plainFunction has no receiver through which it could reach a
// list.
std::vector<std::string> calls;

struct Receiver {
    std::string name;
    EventDispatcher* dispatcher = nullptr;
    Receiver* other = nullptr;
    void onEvent(Event*) { calls.push_back(name); }
    void onMouse(MouseEvent* e) { calls.push_back(name + ":" + std::to_string(e->x)); }
    // Takes away only the onEvent listener of other; a listener of the same receiver with another
    // callback would stay.
    void removeOther(Event*) {
        calls.push_back(name);
        dispatcher->removeEventListener(EVENT_CLICK, other, &Receiver::onEvent);
    }
    void addOther(Event*) {
        calls.push_back(name);
        dispatcher->addEventListener(EVENT_CLICK, other, &Receiver::onEvent);
    }
    // Works on the listener of other, which leaves the list and returns at its end within one
    // callback.
    void readdSelf(Event*) {
        calls.push_back(name);
        dispatcher->removeEventListener(EVENT_CLICK, other, &Receiver::onEvent);
        dispatcher->addEventListener(EVENT_CLICK, other, &Receiver::onEvent);
    }
};

struct Derived : Receiver {};

void plainFunction(Event*) { calls.push_back("fn"); }

class EventDispatcherTest : public ::testing::Test {
protected:
    void SetUp() override { calls.clear(); }
    EventDispatcher d;
    // The receivers take the address of d, so d is declared before them.
    Receiver a{"a", &d}, b{"b", &d}, c{"c", &d};
};

}  // namespace

TEST_F(EventDispatcherTest, IdenticalListenerIsAddedOnce) {
    d.addEventListener(EVENT_CLICK, &a, &Receiver::onEvent);
    d.addEventListener(EVENT_CLICK, &a, &Receiver::onEvent);
    d.addEventListener(EVENT_CLICK, &b, &Receiver::onEvent);
    // Of the six calls here two repeat an earlier pair of receiver and callback, which leaves four
    // listeners.
    d.addEventListener(EVENT_CLICK, &a, &Receiver::removeOther);  // another callback: another listener
    d.addEventListenerFunction(EVENT_CLICK, &plainFunction);
    d.addEventListenerFunction(EVENT_CLICK, &plainFunction);
    EXPECT_EQ(d.listenerCount(EVENT_CLICK), 4);
    // removeOther needs a receiver to name; c has no listener, so the removal finds nothing and
    // the order below is that of adding.
    a.other = &c;
    Event e(EVENT_CLICK);
    d.dispatchEvent(&e);
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b", "a", "fn"}));
}

TEST_F(EventDispatcherTest, ChangesDuringDispatch) {
    // The values index the targets array below, which holds ra, rc and rd in this order.
    enum Target { A, C, D };
    struct Case {
        const char* what;
        void (Receiver::*middle)(Event*);  // b's callback, acting on the target
        Target target;
        // The calls expected from the dispatch in which the change happens. A listener removed
        // before its turn is skipped and a new one waits for the next dispatch, yet one removed
        // and added again is still called.
        std::vector<std::string> first;
        // The calls expected from a second dispatch on the changed list. The middle callback runs
        // again there, but adding d twice still gives one call.
        std::vector<std::string> second;
    };
    Case cases[] = {
        {"removes a later listener", &Receiver::removeOther, C, {"a", "b"}, {"a", "b"}},
        {"removes an earlier listener", &Receiver::removeOther, A, {"a", "b", "c"}, {"b", "c"}},
        {"adds a new listener", &Receiver::addOther, D, {"a", "b", "c"}, {"a", "b", "c", "d"}},
        {"removes and re-adds a later one", &Receiver::readdSelf, C, {"a", "b", "c"}, {"a", "b", "c"}},
    };
    // Short lists and long ones are copied for the dispatch in different ways.
    for (int padding : {0, 3})
        for (const Case& k : cases) {
            // A new dispatcher for each case, since the callbacks change its list.
            EventDispatcher disp;
            Receiver ra{"a", &disp}, rb{"b", &disp}, rc{"c", &disp}, rd{"d", &disp};
            // Three separate objects, because adding the same receiver three times would store one
            // listener. With them the list holds six listeners instead of three.
            Receiver pads[3] = {{"p", &disp}, {"p", &disp}, {"p", &disp}};
            Receiver* targets[] = {&ra, &rc, &rd};
            rb.other = targets[k.target];
            for (int i = 0; i < padding; ++i) disp.addEventListener(EVENT_CLICK, &pads[i], &Receiver::onEvent);
            disp.addEventListener(EVENT_CLICK, &ra, &Receiver::onEvent);
            disp.addEventListener(EVENT_CLICK, &rb, k.middle);
            disp.addEventListener(EVENT_CLICK, &rc, &Receiver::onEvent);
            const auto padded = [&](std::vector<std::string> tail) {
                // Puts one "p" per pad in front: with padding 3, {"a", "b"} becomes p, p, p, a, b;
                // with 0 it stays as it is.
                tail.insert(tail.begin(), static_cast<size_t>(padding), "p");
                return tail;
            };
            Event e(EVENT_CLICK);
            calls.clear();
            disp.dispatchEvent(&e);
            EXPECT_EQ(calls, padded(k.first)) << k.what << ", " << padding << " before";
            calls.clear();
            disp.dispatchEvent(&e);
            EXPECT_EQ(calls, padded(k.second)) << k.what << ", " << padding << " before";
        }
}

TEST_F(EventDispatcherTest, RecordsReachTypedCallbacks) {
    Derived derived;
    derived.name = "derived";
    d.addEventListener(EVENT_MOUSE_MOVE, &a, &Receiver::onMouse);
    d.addEventListener(EVENT_MOUSE_MOVE, &derived, &Receiver::onMouse);  // base-class member through a derived receiver
    MouseEvent m(EVENT_MOUSE_MOVE, nullptr, 12, 34);
    d.dispatchEvent(&m);
    EXPECT_EQ(calls, (std::vector<std::string>{"a:12", "derived:12"}));
    // The removal must find the listener through the derived pointer too, and must leave the one
    // of a with the same callback.
    d.removeEventListener(EVENT_MOUSE_MOVE, &derived, &Receiver::onMouse);
    EXPECT_EQ(d.listenerCount(EVENT_MOUSE_MOVE), 1);
}

TEST_F(EventDispatcherTest, UnknownTypesAndMissingListeners) {
    Event e(EVENT_KEY_DOWN);
    d.dispatchEvent(&e);  // nobody listens
    d.dispatchEvent(nullptr);
    // Dispatching only looks the type up; it makes no entry, unlike the removal below.
    EXPECT_FALSE(d.hasListenerEntry(EVENT_KEY_DOWN));

    // Removing for a type never used creates an empty entry and nothing else.
    d.removeEventListener(EVENT_KEY_UP, &a, &Receiver::onEvent);
    EXPECT_TRUE(d.hasListenerEntry(EVENT_KEY_UP));
    EXPECT_EQ(d.listenerCount(EVENT_KEY_UP), 0);
    d.removeEventListenerFunction(EVENT_KEY_UP, &plainFunction);
    EXPECT_TRUE(calls.empty());

    // A null function is stored empty and never called.
    d.addEventListenerFunction<Event>(EVENT_KEY_UP, nullptr);
    Event up(EVENT_KEY_UP);
    d.dispatchEvent(&up);

    d.addEventListener(EVENT_CLICK, &a, &Receiver::onEvent);
    d.removeAllEventListeners();
    // The entries themselves go, not just the listeners in them.
    EXPECT_FALSE(d.hasListenerEntry(EVENT_CLICK));
    EXPECT_FALSE(d.hasListenerEntry(EVENT_KEY_UP));
}

TEST_F(EventDispatcherTest, NamedAndKeyRecordsOwnTheirText) {
    std::string heard;
    // The lambda has to be a plain function and so cannot capture heard; it reaches it through a
    // static pointer, set on the next line.
    static std::string* out;
    out = &heard;
    d.addEventListenerFunction<NamedEvent>(EVENT_NAMED, [](NamedEvent* e) { *out = e->name.c_str(); });
    {
        std::string text = "grab";
        NamedEvent e(text.c_str());
        // Changing the source after the event is built shows whether the event kept its own copy.
        text = "changed";
        d.dispatchEvent(&e);
    }
    EXPECT_EQ(heard, "grab");
    KeyEvent k(EVENT_TEXT_INPUT, 0xE9, String::fromCodePoint(0xE9));
    // U+00E9 takes two bytes in UTF-8: its upper bits 00011 give C3 and its lower six 101001 give
    // A9.
    EXPECT_TRUE(k.text.equals("\xC3\xA9"));
}
