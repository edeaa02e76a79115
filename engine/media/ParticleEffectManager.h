#pragma once

#include <cstdint>
#include <utility>

#include "engine/core/EngineServices.h"
#include "engine/core/String.h"

namespace QV {

class ParticleEffect;
struct Matrix;

// The engine's particle interface; the defaults do nothing and answer 0.
class ParticleEffectManager {
public:
    virtual ~ParticleEffectManager() = default;
    virtual int32_t load(String /*name*/) { return 0; }
    virtual void render(ParticleEffect* /*effect*/, const Matrix& /*matrix*/, const float* /*colour*/) {}
    virtual void release(ParticleEffect* /*effect*/) {}
};

// Loads through the one particle manager; 0 without one.
inline int32_t loadParticleEffect(String name) {
    return services().particleManager ? services().particleManager->load(std::move(name)) : 0;
}

}  // namespace QV
