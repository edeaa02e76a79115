/*
 * Answers symbol requests from the masters and probe names registered in code, logging each
 * request before the lookup so that unknown symbols show up too. Each sprite plays its own clone,
 * which leaves the master untouched for later instances.
 */
#include "tests/support/FakeSymbolLibrary.h"

#include "engine/display/Sprite.h"

namespace QV::test {

FakeSymbolLibrary::~FakeSymbolLibrary() {
    for (auto& [symbol, master] : masters) delete master;
}

Timeline* FakeSymbolLibrary::addSprite(const char* symbol, uint32_t frameCount) {
    auto* master = new Timeline();
    master->frameCount = frameCount;
    master->library = this;
    masters[symbol] = master;
    return master;
}

void FakeSymbolLibrary::addProbe(const char* symbol) { probes.insert(symbol); }

DisplayObject* FakeSymbolLibrary::createInstance(const char* symbol) {
    requests.push_back(std::string("instance ") + symbol);
    // A probe wins over a sprite of the same name.
    if (probes.count(symbol)) return new Probe();
    auto found = masters.find(symbol);
    if (found == masters.end()) return nullptr;
    auto* sprite = new Sprite();
    sprite->setTimeline(found->second->clone(sprite));
    sprite->timeline->setName(symbol);
    // A step of no time poses the sprite at once, which needs the timeline attached first.
    sprite->timeline->update(0.0f);
    return sprite;
}

DisplayObject* FakeSymbolLibrary::createParticleEffect(const String& effectName) {
    requests.push_back(std::string("effect ") + effectName.c_str());
    auto* effect = new FakeParticleEffect();
    effect->effectName = effectName;
    return effect;
}

}  // namespace QV::test
