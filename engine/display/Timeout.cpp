/*
 * Keeps one list of delayed calls in creation order and fires at most one of them per
 * updateTimeouts. A record carries its start time, delay and callback. An owner handle that was
 * set but yields null means the owner has died, while one never set marks a plain function.
 * Clearing removes records without calling them.
 */
#include "engine/display/Timeout.h"

#include <utility>

#include "engine/core/Array.h"
#include "engine/core/EngineClock.h"
#include "engine/core/EngineServices.h"

namespace QV {

namespace {

using TimeoutList = Array<std::unique_ptr<TimeoutRecord>>;

TimeoutList& timeouts() { return services().part<TimeoutList>(); }

// Its owner, or its handle-supported callback object, has died.
bool receiverGone(const TimeoutRecord& r) { return (r.owner.isSet() && !r.owner.get()) || r.callback.receiverGone(); }

template <class Match>
void removeIf(Match match) {
    TimeoutList& list = timeouts();
    // The index stays put after a removal, since the next record moves into that slot.
    for (int32_t i = 0; i < list.count();) {
        if (match(*list[i]))
            list.removeAt(i);
        else
            ++i;
    }
}

void clearOwnerless() {
    removeIf([](const TimeoutRecord& r) { return !r.owner.get(); });
}

}  // namespace

int32_t timeoutCountOf(const HandleSupported* owner) {
    // Null would match the records whose owner is unset or dead, as their handles yield null too.
    if (!owner) return 0;
    int32_t count = 0;
    for (const std::unique_ptr<TimeoutRecord>& r : timeouts())
        if (r->owner.get() == owner) ++count;
    return count;
}

void addTimeout(std::unique_ptr<TimeoutRecord> record) {
    if (record) timeouts().push(std::move(record));
}

std::unique_ptr<TimeoutRecord> makeTimeout(HandleSupported* owner, GuardedCallback<int32_t> callback,
                                           uint32_t delay, int32_t argument) {
    auto record = std::make_unique<TimeoutRecord>();
    record->argument = argument;
    record->delay = delay;
    record->start = EngineClock::now();
    record->callback = std::move(callback);
    if (owner) record->owner = owner;
    return record;
}

void setTimeoutFunction(TimeoutFunction function, uint32_t delay, int32_t argument) {
    if (!function) return;
    addTimeout(makeTimeout(nullptr, Callback<int32_t>::function(function), delay, argument));
}

void clearTimeoutsOf(HandleSupported* object) {
    if (!object) return clearOwnerless();
    removeIf([object](const TimeoutRecord& r) { return r.owner.get() == object; });
}

void clearTimeoutsOf(TimeoutFunction function) {
    if (!function) return clearOwnerless();
    Callback<int32_t> callback = Callback<int32_t>::function(function);
    // get() is null for a dead owner as well, so isSet is what singles out plain functions.
    removeIf([&callback](const TimeoutRecord& r) { return !r.owner.isSet() && r.callback.callback == callback; });
}

void clearTimeoutsOf(std::nullptr_t) { clearOwnerless(); }

void clearTimeout(HandleSupported* owner, const Callback<int32_t>& callback) {
    if (!owner) return;
    removeIf([&](const TimeoutRecord& r) { return r.owner.get() == owner && r.callback.callback == callback; });
}

void clearAllTimeouts() { timeouts().clear(); }

void updateTimeouts() {
    double now = EngineClock::now();
    TimeoutList& list = timeouts();
    int32_t due = 0;
    // With A dead, B 200 ms into a delay of 500 and C past its delay, A is removed, B moves to
    // index 0 and C fires from index 1. Anything due after C waits for the next call.
    while (due < list.count()) {
        const TimeoutRecord& r = *list[due];
        if (receiverGone(r))
            list.removeAt(due);
        else if (now - r.start >= r.delay)
            break;
        else
            ++due;
    }
    if (due >= list.count()) return;
    // Out of the list before the call: the callback may schedule or clear calls.
    std::unique_ptr<TimeoutRecord> record = std::move(list[due]);
    // The move left an empty pointer in this slot, which a clear made by the callback would
    // dereference. The local record keeps the callback alive while it runs.
    list.removeAt(due);
    record->callback.call(record->argument);
}

}  // namespace QV
