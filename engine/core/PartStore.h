#pragma once

#include <atomic>
#include <cstdint>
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
    PartStore() : serial(nextSerial()) {}
    ~PartStore() { clear(); }
    PartStore(const PartStore&) = delete;
    PartStore& operator=(const PartStore&) = delete;

    template <class T>
    T& get() {
        // The frame asks for the same few pieces hundreds of times: each
        // thread keeps the last one it found for each type, good while the
        // store that holds it has released nothing since.
        thread_local Found found;
        if (found.store != this || found.serial != serial.load(std::memory_order_acquire)) {
            found.store = this;
            found.held = findOrAdd(typeid(T), [] { return std::unique_ptr<HeldBase>(new Held<T>); }, &found.serial);
        }
        return static_cast<Held<T>*>(found.held)->value;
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
    struct Found {
        const PartStore* store = nullptr;
        uint64_t serial = 0;
        HeldBase* held = nullptr;
    };

    // Taken when a store is made and whenever one releases a piece, so that
    // no store, nor a later one at the same address, matches a piece found before.
    static uint64_t nextSerial();
    // The piece, and the serial under which it was found.
    HeldBase* findOrAdd(std::type_index type, std::unique_ptr<HeldBase> (*make)(), uint64_t* foundUnder);

    std::recursive_mutex lock;
    std::vector<Part> parts;
    std::atomic<uint64_t> serial;
};

}  // namespace QV
