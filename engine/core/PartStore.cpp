#include "engine/core/PartStore.h"

#include <utility>

namespace QV {

void PartStore::clear() {
    for (;;) {
        std::unique_ptr<HeldBase> last;
        {
            std::lock_guard<std::recursive_mutex> guard(lock);
            if (parts.empty()) break;
            last = std::move(parts.back().held);
            parts.pop_back();
        }
        last.reset();
    }
}

PartStore::HeldBase* PartStore::findOrAdd(std::type_index type, std::unique_ptr<HeldBase> (*make)()) {
    std::lock_guard<std::recursive_mutex> guard(lock);
    for (Part& p : parts)
        if (p.type == type) return p.held.get();
    parts.push_back(Part{type, make()});
    return parts.back().held.get();
}

}  // namespace QV
