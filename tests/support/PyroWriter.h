#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/particles/EffectDescription.h"

namespace QV::test {

// Writes ".pyro" effect files (format version 1, see host/particles/EffectDescription.h).
class PyroWriter {
public:
    using Emitter = host::particles::EmitterDescription;

    // A texture of width x height A8R8G8B8 texels, rows from the top.
    PyroWriter& texture(uint32_t width, uint32_t height, const std::vector<uint32_t>& texels);
    PyroWriter& emitter(const Emitter& emitter);
    // Written as this version in place of the current one.
    PyroWriter& version(uint32_t value);

    std::string bytes() const;

    // A one-emitter burst: count particles of the colour and size at once,
    // standing still, that all live for the seconds given.
    static Emitter burst(uint32_t count, float life, uint32_t colour, float size);

private:
    uint32_t formatVersion = host::particles::FORMAT_VERSION;
    std::vector<host::particles::TextureImage> textures;
    std::vector<Emitter> emitters;
};

}  // namespace QV::test
