/*
 * Keeps one record per listener put on a dispatcher, so that the receiver can take them all off
 * later. Adding and removing change the dispatcher and the list together. A record pairs a raw
 * dispatcher pointer with a handle, and the bulk removals call through the pointer only when the
 * handle shows the dispatcher alive.
 */
#include "engine/display/ListenerRegistration.h"

#include <utility>

namespace QV {

int32_t ListenerRegistration::find(HandleSupported* object, int32_t type, const Listener& listener) const {
    for (int32_t i = 0; i < entries.count(); ++i) {
        const Entry& e = entries[i];
        if (e.alive.get() == object && e.type == type && e.listener == listener) return i;
    }
    return -1;
}

void ListenerRegistration::forgetDead() {
    // Walks from the end, so removing a record does not shift one still to be tested.
    for (int32_t i = entries.count() - 1; i >= 0; --i)
        if (!entries[i].alive.get()) entries.removeAt(i);
}

void ListenerRegistration::addEntry(HandleSupported* object, EventDispatcher* dispatcher, int32_t type,
                                    const Listener& listener) {
    forgetDead();  // an owner outliving many dispatchers keeps no records of them
    dispatcher->addListener(type, listener);
    // Registering the same listener twice reaches the dispatcher twice but leaves one record.
    if (find(object, type, listener) < 0) entries.push(Entry{Handle<HandleSupported>(object), dispatcher, type, listener});
}

void ListenerRegistration::removeEntry(HandleSupported* object, EventDispatcher* dispatcher, int32_t type,
                                       const Listener& listener) {
    entries.removeAt(find(object, type, listener));
    dispatcher->removeListener(type, listener);
}

void ListenerRegistration::removeEntriesOf(HandleSupported* object) {
    Array<Entry> kept;
    Array<Entry> taken;
    // Splitting the list first means it is already settled when the dispatchers are called.
    for (Entry& e : entries) (e.alive.get() == object ? taken : kept).push(std::move(e));
    entries = std::move(kept);
    for (const Entry& e : taken) e.dispatcher->removeListener(e.type, e.listener);
}

void ListenerRegistration::removeAll() {
    Array<Entry> taken = std::move(entries);
    entries.clear();
    for (const Entry& e : taken)
        if (e.alive.get()) e.dispatcher->removeListener(e.type, e.listener);
}

int32_t ListenerRegistration::count() const {
    int32_t n = 0;
    for (const Entry& e : entries)
        if (e.alive.get()) ++n;
    return n;
}

}  // namespace QV
