
#include "engine/core/EngineServices.h"

namespace QV {

namespace {

// The one pointer to the active set; read by the texture loaders' threads too.
std::atomic<EngineServices*> activeSet{nullptr};

}  // namespace

EngineServices::EngineServices() : previous(activeSet.load()) { activeSet = this; }

EngineServices::~EngineServices() {
    // A part's release may use another part (a display object taking its
    // delayed calls off), so the set stays active until its parts have gone.
    for (;;) {
        std::unique_ptr<HeldBase> last;
        {
            std::lock_guard<std::recursive_mutex> lock(partsLock);
            if (parts.empty()) break;
            last = std::move(parts.back().held);
            parts.pop_back();
        }
        last.reset();
    }
    // Sets usually go in the reverse order they came; one that goes early is
    // taken out of the chain.
    if (activeSet.load() == this) {
        activeSet = previous;
        return;
    }
    for (EngineServices* later = activeSet.load(); later; later = later->previous) {
        if (later->previous == this) {
            later->previous = previous;
            return;
        }
    }
}

EngineServices::HeldBase* EngineServices::findOrAdd(std::type_index type, std::unique_ptr<HeldBase> (*make)()) {
    std::lock_guard<std::recursive_mutex> lock(partsLock);
    for (Part& p : parts)
        if (p.type == type) return p.held.get();
    parts.push_back(Part{type, make()});
    return parts.back().held.get();
}

EngineServices* EngineServices::active() { return activeSet.load(); }

EngineServices& services() {
    if (EngineServices* set = activeSet.load()) return *set;
    static EngineServices standing;
    return standing;
}

}  // namespace QV
