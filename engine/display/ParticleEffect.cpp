/*
 * Ties an effect's name, id and play time to the particle manager, which may already be gone at
 * destruction.
 */
#include "engine/display/ParticleEffect.h"

#include "engine/core/EngineServices.h"
#include "engine/media/ParticleEffectManager.h"

namespace QV {

ParticleEffect::ParticleEffect() { name = "Particle"; }

ParticleEffect::~ParticleEffect() {
    if (services().particleManager) services().particleManager->release(this);
}

void ParticleEffect::load(String effect) {
    // The name is copied before the parameter is moved from.
    effectName = effect;
    effectId = loadParticleEffect(std::move(effect));
}

void ParticleEffect::update(float elapsedMs) {
    if (!trackDriven) elapsed += elapsedMs;
}

}  // namespace QV
