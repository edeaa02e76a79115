#pragma once

#include <cstdint>
#include <type_traits>

#include "engine/core/Array.h"
#include "engine/core/Handle.h"
#include "engine/display/EventDispatcher.h"

namespace QV {

// The listeners one receiver put on dispatchers. It is a member of the
// receiver, and when it goes it takes every listener it registered off the
// dispatchers still alive. Dispatchers must be handle-supported, so that one
// that died first is known and skipped.
class ListenerRegistration {
public:
    ListenerRegistration() = default;
    // A copy of the receiver has registered nothing yet.
    ListenerRegistration(const ListenerRegistration&) {}
    ListenerRegistration& operator=(const ListenerRegistration&) { return *this; }
    ~ListenerRegistration() { removeAll(); }

    template <class D, class C, class M, class E>
    void add(D* dispatcher, int32_t type, C* object, void (M::*method)(E*)) {
        add(dispatcher, type, Listener::member<M, E>(static_cast<M*>(object), method));
    }
    template <class D, class C, class M, class E>
    void remove(D* dispatcher, int32_t type, C* object, void (M::*method)(E*)) {
        remove(dispatcher, type, Listener::member<M, E>(static_cast<M*>(object), method));
    }
    template <class D, class E>
    void addFunction(D* dispatcher, int32_t type, void (*fn)(E*)) {
        add(dispatcher, type, Listener::function(fn));
    }
    template <class D, class E>
    void removeFunction(D* dispatcher, int32_t type, void (*fn)(E*)) {
        remove(dispatcher, type, Listener::function(fn));
    }

    // A null dispatcher is ignored.
    template <class D>
    void add(D* dispatcher, int32_t type, const Listener& listener) {
        checkDispatcher<D>();
        if (dispatcher) addEntry(dispatcher, dispatcher, type, listener);
    }
    // Takes the listener off now, as removeEventListener does, and forgets it.
    template <class D>
    void remove(D* dispatcher, int32_t type, const Listener& listener) {
        checkDispatcher<D>();
        if (dispatcher) removeEntry(dispatcher, dispatcher, type, listener);
    }
    // Takes off every listener registered on one dispatcher.
    template <class D>
    void removeAllFrom(D* dispatcher) {
        checkDispatcher<D>();
        if (dispatcher) removeEntriesOf(dispatcher);
    }
    // Takes off every listener registered, in the order they were added.
    void removeAll();

    // Registered listeners on dispatchers still alive.
    int32_t count() const;

private:
    struct Entry {
        Handle<HandleSupported> alive;
        EventDispatcher* dispatcher = nullptr;
        int32_t type = 0;
        Listener listener;
    };

    template <class D>
    static constexpr void checkDispatcher() {
        static_assert(std::is_convertible_v<D*, EventDispatcher*>, "not a dispatcher");
        static_assert(std::is_convertible_v<D*, HandleSupported*>,
                      "a dispatcher without a handle could die unseen by the registration");
    }

    void addEntry(HandleSupported* object, EventDispatcher* dispatcher, int32_t type, const Listener& listener);
    void removeEntry(HandleSupported* object, EventDispatcher* dispatcher, int32_t type, const Listener& listener);
    void removeEntriesOf(HandleSupported* object);
    int32_t find(HandleSupported* object, int32_t type, const Listener& listener) const;
    void forgetDead();

    Array<Entry> entries;
};

}  // namespace QV
