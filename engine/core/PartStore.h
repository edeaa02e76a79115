#pragma once

#include <memory>
#include <mutex>
#include <typeindex>
#include <vector>

namespace QV {

// Pieces of state of different types, one of each, made empty on first use
// and released the last made first. A holder of state for code of layers it
// does not know (the engine's services, the game's session) keeps one: each
// of those layers names its own type and finds its piece by it.
// Any thread may ask.
class PartStore {
public:
    PartStore() = default;
    ~PartStore() { clear(); }
    PartStore(const PartStore&) = delete;
    PartStore& operator=(const PartStore&) = delete;

    template <class T>
    T& get() {
        return static_cast<Held<T>*>(findOrAdd(typeid(T), [] { return std::unique_ptr<HeldBase>(new Held<T>); }))
            ->value;
    }

    // Releases every piece, the last made first. A piece's release may ask
    // for another piece, which is then made afresh or found still there.
    void clear();

private:
    struct HeldBase {
        virtual ~HeldBase() = default;
    };
    template <class T>
    struct Held : HeldBase {
        T value{};
    };
    struct Part {
        std::type_index type;
        std::unique_ptr<HeldBase> held;
    };

    HeldBase* findOrAdd(std::type_index type, std::unique_ptr<HeldBase> (*make)());

    std::recursive_mutex lock;
    std::vector<Part> parts;
};

}  // namespace QV
