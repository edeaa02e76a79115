/*
 * Keeps the pieces under one recursive lock, and changes the store's serial before each release so
 * that pointers remembered by get() no longer match.
 */
#include "engine/core/PartStore.h"

#include <utility>

namespace QV {

uint64_t PartStore::nextSerial() {
    static std::atomic<uint64_t> last{0};
    return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

void PartStore::clear() {
    for (;;) {
        std::unique_ptr<HeldBase> last;
        {
            std::lock_guard<std::recursive_mutex> guard(lock);
            if (parts.empty()) break;
            serial.store(nextSerial(), std::memory_order_release);
            last = std::move(parts.back().held);
            parts.pop_back();
        }
        // Destroyed after the lock is dropped; the loop then looks again, so pieces added by this
        // destructor are released too.
        last.reset();
    }
}

PartStore::HeldBase* PartStore::findOrAdd(std::type_index type, std::unique_ptr<HeldBase> (*make)(),
                                          uint64_t* foundUnder) {
    std::lock_guard<std::recursive_mutex> guard(lock);
    *foundUnder = serial.load(std::memory_order_relaxed);
    for (Part& p : parts)
        if (p.type == type) return p.held.get();
    parts.push_back(Part{type, make()});
    return parts.back().held.get();
}

}  // namespace QV
