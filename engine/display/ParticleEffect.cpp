#include "engine/display/ParticleEffect.h"

#include "engine/media/ParticleEffectManager.h"

namespace QV {

ParticleEffect::ParticleEffect() { name = "Particle"; }

ParticleEffect::~ParticleEffect() {
    if (particleManager) particleManager->release(this);
}

void ParticleEffect::load(String effect) {
    effectName = effect;
    effectId = particleManager ? particleManager->load(std::move(effect)) : 0;
}

void ParticleEffect::update(float elapsedMs) {
    if (!trackDriven) elapsed += elapsedMs;
}

}  // namespace QV
