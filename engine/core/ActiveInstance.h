#pragma once

#include <atomic>

namespace QV {

// For a class of which one object at a time is the active one: an object
// made becomes active, hiding the one before it until it goes; one that goes
// out of turn is taken out of the chain. Derive as `class T : public
// ActiveInstance<T>`; the object is still active while its members are
// released. The active one may be read from any thread.
template <class T>
class ActiveInstance {
public:
    ActiveInstance(const ActiveInstance&) = delete;
    ActiveInstance& operator=(const ActiveInstance&) = delete;

    // The active object, or null.
    static T* active() { return top.load(); }

protected:
    ActiveInstance() : below(top.load()) { top = static_cast<T*>(this); }
    ~ActiveInstance() {
        T* self = static_cast<T*>(this);
        if (top.load() == self) {
            top = below;
            return;
        }
        for (ActiveInstance* later = top.load(); later; later = later->below) {
            if (later->below == self) {
                later->below = below;
                return;
            }
        }
    }

private:
    T* below = nullptr;
    static inline std::atomic<T*> top{nullptr};
};

}  // namespace QV
