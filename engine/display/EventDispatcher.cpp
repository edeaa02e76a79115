#include "engine/display/EventDispatcher.h"

namespace QV {

void EventDispatcher::addListener(int32_t type, const Listener& listener) {
    Array<Listener>& list = listeners[type];
    if (!list.contains(listener)) list.push(listener);
}

void EventDispatcher::removeListener(int32_t type, const Listener& listener) {
    Array<Listener>& list = listeners[type];
    list.removeAt(list.indexOf(listener));
}

void EventDispatcher::removeAllEventListeners() { listeners.clear(); }

void EventDispatcher::dispatchEvent(Event* event) {
    if (!event) return;
    auto it = listeners.find(event->type);
    if (it == listeners.end()) return;
    // Listeners may add and remove listeners; run over a copy, skipping the removed.
    Array<Listener> snapshot = it->second;
    for (const Listener& l : snapshot) {
        auto live = listeners.find(event->type);
        if (live == listeners.end()) return;
        if (live->second.contains(l)) l.call(event);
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
