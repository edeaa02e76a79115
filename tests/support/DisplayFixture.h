#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/display/DisplayObject.h"

namespace QV {
class DisplayObjectContainer;
class Sprite;
}

namespace QV::test {

// The children's names in index order, comma-separated; "(dead)" for a gone child.
std::string childNames(const DisplayObjectContainer* container);

// Records "label type" for each event dispatched on the watched objects.
class EventLog {
public:
    void watch(DisplayObject* object, const std::string& label, std::initializer_list<int32_t> types);
    std::vector<std::string> lines;

private:
    struct Watcher {
        EventLog* log;
        std::string label;
        void onEvent(Event* event);
    };
    std::vector<std::unique_ptr<Watcher>> watchers;
};

// Builds display objects for a test and deletes whatever is left of them
// through the deletion queue afterwards.
class DisplayFixture : public ::testing::Test {
protected:
    template <class T>
    T* make(const char* name, int32_t depth = 0) {
        T* object = new T();
        object->name = name;
        object->depth = depth;
        made.emplace_back(object);
        return object;
    }

    // Takes an object made elsewhere into the same clean-up.
    template <class T>
    T* adopt(T* object) {
        if (object) made.emplace_back(object);
        return object;
    }

    // A sprite drawn as a w x h rectangle from its origin, added to the parent at (x, y).
    Sprite* rectSprite(DisplayObjectContainer* parent, const char* name, float x, float y, float w = 40, float h = 40);

    void TearDown() override;

    EventLog events;

private:
    std::vector<Handle<DisplayObject>> made;
};

}  // namespace QV::test
