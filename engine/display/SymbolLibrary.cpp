/*
 * Gives libraries a default particle effect maker that uses none of their own symbols.
 */
#include "engine/display/SymbolLibrary.h"

#include "engine/display/ParticleEffect.h"

namespace QV {

DisplayObject* SymbolLibrary::createParticleEffect(const String& effectName) {
    auto* effect = new ParticleEffect();
    effect->load(effectName);
    return effect;
}

}  // namespace QV
