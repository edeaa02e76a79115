#pragma once

#include <cstdint>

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

extern ParticleEffectManager* particleManager;

}  // namespace QV
