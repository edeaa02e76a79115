#pragma once

#include <cstdint>
#include <map>
#include <type_traits>

#include "engine/core/Array.h"
#include "engine/display/Callback.h"
#include "engine/display/Event.h"
#include "engine/display/GuardedCallback.h"

namespace QV {

// A receiver and its callback. Two listeners are identical when the receiver,
// the callback and its kind are the same. Receivers register listeners through
// a ListenerRegistration, which takes them off when the receiver goes.
struct Listener : Callback<Event*> {
    template <class M, class E>
    static Listener member(M* object, void (M::*method)(E*)) {
        static_assert(std::is_base_of_v<Event, E>);
        return {Callback::member(object, method)};
    }

    template <class E>
    static Listener function(void (*fn)(E*)) {
        static_assert(std::is_base_of_v<Event, E>);
        return {Callback::function(fn)};
    }
};

// Events go only to the listeners of the dispatcher they are dispatched on.
// A stored listener holds a handle to a handle-supported receiver and is
// skipped once that receiver has gone, as a safety net.
class EventDispatcher {
public:
    EventDispatcher() = default;
    EventDispatcher(const EventDispatcher&) {}  // listeners are not copied
    EventDispatcher& operator=(const EventDispatcher&) { return *this; }
    ~EventDispatcher() = default;

    template <class C, class M, class E>
    void addEventListener(int32_t type, C* object, void (M::*method)(E*)) {
        addListener(type, Listener::member<M, E>(static_cast<M*>(object), method));
    }
    template <class C, class M, class E>
    void removeEventListener(int32_t type, C* object, void (M::*method)(E*)) {
        removeListener(type, Listener::member<M, E>(static_cast<M*>(object), method));
    }
    template <class E>
    void addEventListenerFunction(int32_t type, void (*fn)(E*)) {
        addListener(type, Listener::function(fn));
    }
    template <class E>
    void removeEventListenerFunction(int32_t type, void (*fn)(E*)) {
        removeListener(type, Listener::function(fn));
    }

    void addListener(int32_t type, const Listener& listener);
    void removeListener(int32_t type, const Listener& listener);
    void removeAllEventListeners();
    void dispatchEvent(Event* event);

    bool hasEventListener(int32_t type) const;
    int32_t listenerCount(int32_t type) const;
    // Of every type together.
    int32_t totalListenerCount() const;
    bool hasListenerEntry(int32_t type) const { return listeners.count(type) != 0; }

private:
    using StoredListener = GuardedCallback<Event*>;
    static int32_t find(const Array<StoredListener>& list, const Callback<Event*>& listener);
    // Each of the listeners copied before the dispatch that is still listed, in order.
    void callListed(Event* event, const StoredListener* snapshot, int32_t count);

    std::map<int32_t, Array<StoredListener>> listeners;
};

}  // namespace QV
