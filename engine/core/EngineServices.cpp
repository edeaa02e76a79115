/*
 * Returns the active service set, or one standing set when none is active.
 */
#include "engine/core/EngineServices.h"

namespace QV {

EngineServices& services() {
    if (EngineServices* set = EngineServices::active()) return *set;
    static EngineServices standing;
    return standing;
}

}  // namespace QV
