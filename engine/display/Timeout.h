#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <type_traits>

#include "engine/core/Handle.h"
#include "engine/display/GuardedCallback.h"

namespace QV {

using TimeoutFunction = void (*)(int32_t argument);

// A call due delay milliseconds of the engine clock after start.
struct TimeoutRecord {
    int32_t argument = 0;
    // Unsigned: a negative delay never comes due.
    uint32_t delay = 0;
    double start = 0.0;
    // A call whose handle-supported callback object has died is dropped, as
    // is one whose owner has died.
    GuardedCallback<int32_t> callback;
    // Unset for plain functions.
    Handle<HandleSupported> owner;
};

// Appends a prepared record; null is ignored.
void addTimeout(std::unique_ptr<TimeoutRecord> record);

std::unique_ptr<TimeoutRecord> makeTimeout(HandleSupported* owner, GuardedCallback<int32_t> callback,
                                           uint32_t delay, int32_t argument);

// Calls owner->method(argument) once, delay ms from now, unless the owner dies
// or the call is cleared first. A null owner schedules nothing.
template <class C, class M, class P>
void setTimeout(C* owner, uint32_t delay, void (M::*method)(P), int32_t argument = 0) {
    static_assert(std::is_base_of_v<HandleSupported, C>);
    static_assert(std::is_integral_v<P> || std::is_enum_v<P>);
    if (!owner) return;
    addTimeout(makeTimeout(owner, Callback<int32_t>::member(static_cast<M*>(owner), method), delay, argument));
}

void setTimeoutFunction(TimeoutFunction function, uint32_t delay, int32_t argument);

// Removes the records of this owner, without calling them; null removes every
// record that has no live owner, plain functions included.
void clearTimeoutsOf(HandleSupported* object);
// Removes the records of this plain function; null as above.
void clearTimeoutsOf(TimeoutFunction function);
void clearTimeoutsOf(std::nullptr_t);

void clearTimeout(HandleSupported* owner, const Callback<int32_t>& callback);
// Removes the owner's records of this member function only.
template <class C, class M, class P>
void clearTimeout(C* owner, void (M::*method)(P)) {
    clearTimeout(owner, Callback<int32_t>::member(static_cast<M*>(owner), method));
}

void clearAllTimeouts();

// The pending calls owned by the object (none for null).
int32_t timeoutCountOf(const HandleSupported* owner);

// Once per frame: fires the first due call in creation order, if any, and
// drops the calls of dead owners or callback objects that stand before it.
void updateTimeouts();

}  // namespace QV
