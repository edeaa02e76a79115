#pragma once

#include <cstring>
#include <type_traits>

#include "engine/core/Handle.h"

namespace QV {

// A receiver and one of its member functions, or a plain function, called
// with Args. The function is kept as its bytes beside a trampoline that knows
// its type, so callbacks compare by identity: two are equal when the receiver,
// the function and its kind are the same. A callback holds no handle, but it
// can name its receiver's handle-supported base for a record that keeps one
// (GuardedCallback).
template <class... Args>
struct Callback {
    using Invoke = void (*)(void* object, const unsigned char* callback, Args... args);
    using ReceiverBase = HandleSupported* (*)(void* object);

    void* object = nullptr;
    Invoke invoke = nullptr;
    alignas(void*) unsigned char callback[2 * sizeof(void*)] = {};
    // Set when the receiver's class is handle-supported; follows from invoke,
    // so it takes no part in the comparison.
    ReceiverBase handleSupported = nullptr;

    explicit operator bool() const { return invoke != nullptr; }
    void call(Args... args) const {
        if (invoke) invoke(object, callback, args...);
    }
    friend bool operator==(const Callback& a, const Callback& b) {
        return a.object == b.object && a.invoke == b.invoke &&
               std::memcmp(a.callback, b.callback, sizeof a.callback) == 0;
    }

    // The function's parameters receive the arguments through static_cast
    // (a derived event record, a narrower integer).
    template <class M, class... P>
    static Callback member(M* object, void (M::*method)(P...)) {
        static_assert(sizeof...(P) == sizeof...(Args));
        static_assert(sizeof method <= sizeof(Callback::callback));
        Callback c;
        c.object = object;
        std::memcpy(c.callback, &method, sizeof method);
        c.invoke = [](void* o, const unsigned char* bytes, Args... args) {
            void (M::*m)(P...);
            std::memcpy(&m, bytes, sizeof m);
            (static_cast<M*>(o)->*m)(static_cast<P>(args)...);
        };
        // A class with two such bases would be ambiguous: it stays unguarded.
        if constexpr (std::is_convertible_v<M*, HandleSupported*>)
            c.handleSupported = [](void* o) -> HandleSupported* { return static_cast<M*>(o); };
        return c;
    }

    template <class... P>
    static Callback function(void (*fn)(P...)) {
        static_assert(sizeof...(P) == sizeof...(Args));
        Callback c;
        if (!fn) return c;  // a null function is stored empty and never called
        std::memcpy(c.callback, &fn, sizeof fn);
        c.invoke = [](void*, const unsigned char* bytes, Args... args) {
            void (*f)(P...);
            std::memcpy(&f, bytes, sizeof f);
            f(static_cast<P>(args)...);
        };
        return c;
    }
};

}  // namespace QV
