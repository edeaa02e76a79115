#include "engine/display/ParticleEffect.h"

#include "engine/media/ParticleEffectManager.h"

namespace QV {

ParticleEffectManager* particleManager = nullptr;

ParticleEffect::ParticleEffect() { name = "Particle"; }

ParticleEffect::~ParticleEffect() {
    if (particleManager) particleManager->release(this);
}

void ParticleEffect::load(String effect) {
    effectName = effect;
    effectId = loadParticleEffect(std::move(effect));
}

void ParticleEffect::update(float elapsedMs) {
    if (!trackDriven) elapsed += elapsedMs;
}

}  // namespace QV
