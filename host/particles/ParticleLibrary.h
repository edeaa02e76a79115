#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/particles/DeviceAdaptor.h"
#include "host/particles/EffectDescription.h"
#include "host/particles/EmitterInstance.h"

namespace QV::host::particles {

// A loaded ".pyro" file: its description and, once made, its textures.
class EffectFile {
public:
    explicit EffectFile(EffectDescription description) : effect(std::move(description)) {}

    // Puts the file's textures on the device; a texture that cannot be made
    // leaves its emitters untextured.
    void createTextures(DeviceAdaptor& adaptor);
    int32_t emitterCount() const { return static_cast<int32_t>(effect.emitters.size()); }
    // Null for an index the file does not have.
    const EmitterDescription* emitter(int32_t index) const;
    // Null for an index the file does not have.
    std::unique_ptr<EmitterInstance> createInstance(int32_t emitterIndex) const;

private:
    EffectDescription effect;
    std::vector<std::shared_ptr<d3d9::Texture>> textures;
};

// The particle library: made for the interface version the program was
// written against, initialised with a device adaptor, and loading effect
// files.
class ParticleLibrary {
public:
    static constexpr uint32_t INTERFACE_VERSION = 0x1010A;

    // Null (and a log line) for any other version.
    static std::unique_ptr<ParticleLibrary> create(uint32_t version);

    void init(DeviceAdaptor* adaptor) { device = adaptor; }
    void shutdown() { device = nullptr; }
    bool isInitialised() const { return device != nullptr; }

    // Null, with the reason in error, for a missing or damaged file.
    std::unique_ptr<EffectFile> loadFile(const std::string& path, std::string& error);
    // Draws the instance's particles with the adaptor; nothing before init.
    void render(const EmitterInstance& instance);

private:
    ParticleLibrary() = default;

    DeviceAdaptor* device = nullptr;
};

}  // namespace QV::host::particles
