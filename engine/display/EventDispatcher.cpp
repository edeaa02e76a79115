#include "engine/display/EventDispatcher.h"

namespace QV {

int32_t EventDispatcher::find(const Array<StoredListener>& list, const Callback<Event*>& listener) {
    for (int32_t i = 0; i < list.count(); ++i)
        if (list[i].callback == listener) return i;
    return -1;
}

void EventDispatcher::addListener(int32_t type, const Listener& listener) {
    Array<StoredListener>& list = listeners[type];
    int32_t at = find(list, listener);
    if (at < 0) list.push(StoredListener(listener));
    // A new receiver at a dead one's address takes over its place.
    else if (list[at].receiverGone()) list[at] = StoredListener(listener);
}

void EventDispatcher::removeListener(int32_t type, const Listener& listener) {
    Array<StoredListener>& list = listeners[type];
    list.removeAt(find(list, listener));
}

void EventDispatcher::removeAllEventListeners() { listeners.clear(); }

void EventDispatcher::dispatchEvent(Event* event) {
    if (!event) return;
    auto it = listeners.find(event->type);
    if (it == listeners.end()) return;
    // Listeners may add and remove listeners; run over a copy, skipping the
    // removed. Most lists are a listener or two long (every container's
    // enter-frame, every frame): their copy stays off the heap.
    constexpr int32_t kCopiedInPlace = 4;
    const Array<StoredListener>& list = it->second;
    if (list.count() > kCopiedInPlace) {
        const Array<StoredListener> snapshot = list;
        callListed(event, &snapshot[0], snapshot.count());
        return;
    }
    StoredListener inPlace[kCopiedInPlace];
    const int32_t count = list.count();
    for (int32_t i = 0; i < count; ++i) inPlace[i] = list[i];
    callListed(event, inPlace, count);
}

void EventDispatcher::callListed(Event* event, const StoredListener* snapshot, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        auto live = listeners.find(event->type);
        if (live == listeners.end()) return;
        int32_t at = find(live->second, snapshot[i].callback);
        if (at < 0) continue;
        StoredListener current = live->second[at];  // the call may change the list
        current.call(event);
    }
}

bool EventDispatcher::hasEventListener(int32_t type) const { return listenerCount(type) > 0; }

int32_t EventDispatcher::listenerCount(int32_t type) const {
    auto it = listeners.find(type);
    return it == listeners.end() ? 0 : it->second.count();
}

int32_t EventDispatcher::totalListenerCount() const {
    int32_t total = 0;
    for (const auto& [type, list] : listeners) total += list.count();
    return total;
}

}  // namespace QV
