/*
 * Builds display objects for tests, turns child lists and events into text that is easy to
 * compare, and clears up after each test. Objects are remembered by handle, so one that is already
 * gone reads as null at clean-up.
 */
#include "tests/support/DisplayFixture.h"

#include "engine/display/DeletionQueue.h"
#include "engine/display/DisplayObjectContainer.h"
#include "engine/display/Graphics.h"
#include "engine/display/Sprite.h"

namespace QV::test {

std::string childNames(const DisplayObjectContainer* container) {
    std::string s;
    for (const Handle<DisplayObject>& h : container->children) {
        if (!s.empty()) s += ",";
        s += h.get() ? h.get()->name.c_str() : "(dead)";
    }
    return s;
}

void EventLog::watch(DisplayObject* object, const std::string& label, std::initializer_list<int32_t> types) {
    // Listeners are given this address, so each watcher is allocated on its own and stays put when
    // the vector grows.
    watchers.push_back(std::make_unique<Watcher>(Watcher{this, label}));
    for (int32_t type : types) object->addEventListener(type, watchers.back().get(), &Watcher::onEvent);
}

void EventLog::Watcher::onEvent(Event* event) { log->lines.push_back(label + " " + std::to_string(event->type)); }

Sprite* DisplayFixture::rectSprite(DisplayObjectContainer* parent, const char* name, float x, float y, float w, float h) {
    Sprite* s = make<Sprite>(name);
    s->graphics->beginFill(1, 1, 1, 1, 1);
    s->graphics->drawRect(0, 0, w, h);
    s->setPosition(x, y);
    parent->addChild(s);
    return s;
}

void DisplayFixture::TearDown() {
    // Deletions the test left queued run first, so those objects read as null below and are not
    // queued again.
    flushDeletions();
    for (Handle<DisplayObject>& h : made)
        if (DisplayObject* object = h.get()) deleteLater(object);
    flushDeletions();
    made.clear();
}

}  // namespace QV::test
