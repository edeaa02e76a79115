/*
 * Connects loaded effect files, their textures and the running emitters to the device adaptor. A
 * file is loaded first, then given its textures, and only then asked for instances, because an
 * instance takes its texture at creation and doesn't pick up later ones.
 */
#include "host/particles/ParticleLibrary.h"

#include "host/HostLog.h"
#include "host/particles/EffectReader.h"

namespace QV::host::particles {

void EffectFile::createTextures(DeviceAdaptor& adaptor) {
    textures.clear();
    // A failed texture is stored as null, which keeps the list in step with the indices that
    // emitters use.
    for (const TextureImage& image : effect.textures)
        textures.push_back(adaptor.createTexture(image.width, image.height, image.texels.data()));
}

const EmitterDescription* EffectFile::emitter(int32_t index) const {
    if (index < 0 || index >= emitterCount()) return nullptr;
    return &effect.emitters[static_cast<size_t>(index)];
}

std::unique_ptr<EmitterInstance> EffectFile::createInstance(int32_t emitterIndex) const {
    const EmitterDescription* description = emitter(emitterIndex);
    if (!description) return nullptr;
    std::shared_ptr<d3d9::Texture> texture;
    // For index -1 the cast gives a huge number, so the sign is tested separately. The size test
    // covers instances made before any textures exist.
    const auto slot = static_cast<size_t>(description->texture);
    if (description->texture >= 0 && slot < textures.size()) texture = textures[slot];
    // The instance keeps its own copy of the description and a share of the texture, so it can
    // outlive the file.
    return std::make_unique<EmitterInstance>(*description, std::move(texture));
}

std::unique_ptr<ParticleLibrary> ParticleLibrary::create(uint32_t version) {
    if (version != INTERFACE_VERSION) {
        hostLog(("Particle library: unsupported interface version " + std::to_string(version)).c_str());
        return nullptr;
    }
    // The constructor is private, which std::make_unique could not call.
    return std::unique_ptr<ParticleLibrary>(new ParticleLibrary);
}

std::unique_ptr<EffectFile> ParticleLibrary::loadFile(const std::string& path, std::string& error) {
    EffectDescription description;
    if (!readEffectFile(path, description, error)) return nullptr;
    return std::make_unique<EffectFile>(std::move(description));
}

void ParticleLibrary::render(const EmitterInstance& instance) {
    if (device) instance.render(*device);
}

}  // namespace QV::host::particles
