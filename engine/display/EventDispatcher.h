#pragma once

#include <cstdint>
#include <cstring>
#include <map>
#include <type_traits>

#include "engine/core/Array.h"
#include "engine/display/Event.h"

namespace QV {

// A receiver and its callback. Two listeners are identical when the receiver,
// the callback and its kind are the same. A listener holds no handle: a
// receiver removes its listeners before it dies.
struct Listener {
    using Invoke = void (*)(void* object, const unsigned char* callback, Event* event);

    void* object = nullptr;
    Invoke invoke = nullptr;
    alignas(void*) unsigned char callback[2 * sizeof(void*)] = {};

    void call(Event* event) const {
        if (invoke) invoke(object, callback, event);
    }
    friend bool operator==(const Listener& a, const Listener& b) {
        return a.object == b.object && a.invoke == b.invoke &&
               std::memcmp(a.callback, b.callback, sizeof a.callback) == 0;
    }

    template <class M, class E>
    static Listener member(M* object, void (M::*method)(E*)) {
        static_assert(std::is_base_of_v<Event, E>);
        static_assert(sizeof method <= sizeof(Listener::callback));
        Listener l;
        l.object = object;
        std::memcpy(l.callback, &method, sizeof method);
        l.invoke = [](void* o, const unsigned char* bytes, Event* e) {
            void (M::*m)(E*);
            std::memcpy(&m, bytes, sizeof m);
            (static_cast<M*>(o)->*m)(static_cast<E*>(e));
        };
        return l;
    }

    template <class E>
    static Listener function(void (*fn)(E*)) {
        static_assert(std::is_base_of_v<Event, E>);
        Listener l;
        if (!fn) return l;  // a null function is stored empty and never called
        std::memcpy(l.callback, &fn, sizeof fn);
        l.invoke = [](void*, const unsigned char* bytes, Event* e) {
            void (*f)(E*);
            std::memcpy(&f, bytes, sizeof f);
            f(static_cast<E*>(e));
        };
        return l;
    }
};

// Events go only to the listeners of the dispatcher they are dispatched on.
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
    bool hasListenerEntry(int32_t type) const { return listeners.count(type) != 0; }

private:
    std::map<int32_t, Array<Listener>> listeners;
};

}  // namespace QV
