/*
 * Collects textures and emitters in memory and writes them as one effect file on request. The
 * chained setters only store; bytes() puts the counted textures before the counted emitters, so
 * texture and emitter calls may be mixed freely, while the order within each kind is kept.
 */
#include "tests/support/PyroWriter.h"

#include "tests/support/LittleEndian.h"

namespace QV::test {

namespace {

void appendWord(std::string& out, uint32_t value) { appendInt32(out, static_cast<int32_t>(value)); }

}  // namespace

PyroWriter& PyroWriter::texture(uint32_t width, uint32_t height, const std::vector<uint32_t>& texels) {
    textures.push_back({width, height, texels});
    return *this;
}

PyroWriter& PyroWriter::emitter(const Emitter& e) {
    emitters.push_back(e);
    return *this;
}

PyroWriter& PyroWriter::version(uint32_t value) {
    formatVersion = value;
    return *this;
}

std::string PyroWriter::bytes() const {
    std::string out = "QVPY";
    appendWord(out, formatVersion);
    appendWord(out, static_cast<uint32_t>(textures.size()));
    for (const host::particles::TextureImage& t : textures) {
        appendWord(out, t.width);
        appendWord(out, t.height);
        // No texel count is written, only width and height, and a vector of another length goes
        // out as it is.
        for (uint32_t texel : t.texels) appendWord(out, texel);
    }
    appendWord(out, static_cast<uint32_t>(emitters.size()));
    for (const Emitter& e : emitters) {
        appendInt32(out, e.texture);
        // The fields carry no tags, so the order in these three lists is the file layout.
        for (uint32_t word : {e.seed, e.flags, e.burst}) appendWord(out, word);
        for (float f : {e.rate, e.duration, e.lifeMin, e.lifeMax, e.speedMin, e.speedMax, e.direction, e.spread,
                        e.gravityX, e.gravityY, e.sizeStart, e.sizeEnd})
            appendFloat32(out, f);
        for (uint32_t word : {e.colourStart, e.colourEnd, e.maxParticles}) appendWord(out, word);
    }
    return out;
}

PyroWriter::Emitter PyroWriter::burst(uint32_t count, float life, uint32_t colour, float size) {
    Emitter e;
    e.seed = 7;
    e.burst = count;
    e.lifeMin = life;
    e.lifeMax = life;
    e.sizeStart = size;
    e.sizeEnd = size;
    e.colourStart = colour;
    e.colourEnd = colour;
    // A count of 0 still leaves room for one particle.
    e.maxParticles = count > 0 ? count : 1;
    return e;
}

}  // namespace QV::test
