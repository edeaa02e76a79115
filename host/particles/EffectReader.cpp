/*
 * Turns the bytes of an effect file into a description, refusing anything outside the format's
 * limits with a reason. A file is gathered in memory, then the header is checked and one cursor
 * moves through the textures and the emitters in file order, so each read depends on the earlier
 * ones having taken exactly their bytes. Sizes and counts are checked before memory is set aside
 * for them. The result is built in a local description and handed over only when the whole parse
 * succeeds.
 */
#include "host/particles/EffectReader.h"

#include <cmath>
#include <fstream>
#include <vector>

#include "host/LittleEndian.h"
#include "host/fs/PathLookup.h"

namespace QV::host::particles {

namespace {

// Magic, version and texture count, 4 bytes each.
constexpr size_t HEADER_BYTES = 12;
// Nineteen fields of 4 bytes: four integers, twelve floats and three more integers. A field added
// to readEmitter must be counted here too.
constexpr size_t EMITTER_BYTES = 76;

// NaN and the infinities fail whatever the bounds are.
bool within(float v, float low, float high) { return std::isfinite(v) && v >= low && v <= high; }

// Returns false so that a caller can set the reason and leave in one statement.
bool fail(std::string& error, const std::string& reason) {
    error = reason;
    return false;
}

bool readTexture(ByteCursor& in, TextureImage& texture, std::string& error) {
    if (!in.u32(texture.width) || !in.u32(texture.height)) return fail(error, "texture size cut short");
    if (texture.width < 1 || texture.width > MAX_TEXTURE_SIDE || texture.height < 1 ||
        texture.height > MAX_TEXTURE_SIDE)
        return fail(error, "texture size out of range");
    const size_t texels = size_t{texture.width} * texture.height;
    // Tested before the resize, so a short file that claims a large picture costs no memory. The
    // largest, 256 by 256, needs 262144 bytes.
    if (!in.fits(texels * 4)) return fail(error, "texture texels cut short");
    texture.texels.resize(texels);
    for (uint32_t& texel : texture.texels) in.u32(texel);
    return true;
}

bool readEmitter(ByteCursor& in, uint32_t textureCount, EmitterDescription& e, std::string& error) {
    // This one test covers every read below, which is why their results are not looked at.
    if (!in.fits(EMITTER_BYTES)) return fail(error, "emitter cut short");
    uint32_t texture = 0;
    in.u32(texture);
    // The stored bits 0xffffffff become -1, meaning no texture.
    e.texture = static_cast<int32_t>(texture);
    in.u32(e.seed);
    in.u32(e.flags);
    in.u32(e.burst);
    for (float* f : {&e.rate, &e.duration, &e.lifeMin, &e.lifeMax, &e.speedMin, &e.speedMax, &e.direction,
                     &e.spread, &e.gravityX, &e.gravityY, &e.sizeStart, &e.sizeEnd})
        in.f32(*f);
    in.u32(e.colourStart);
    in.u32(e.colourEnd);
    in.u32(e.maxParticles);
    if (e.texture < -1 || (e.texture >= 0 && static_cast<uint32_t>(e.texture) >= textureCount))
        return fail(error, "emitter texture index out of range");
    if ((e.flags & ~(EMITTER_ENDLESS | EMITTER_ADDITIVE)) != 0) return fail(error, "unknown emitter flags");
    if (e.burst > MAX_PARTICLES) return fail(error, "emitter burst out of range");
    if (e.maxParticles < 1 || e.maxParticles > MAX_PARTICLES) return fail(error, "emitter particle limit out of range");
    if (!within(e.rate, 0.0f, MAX_RATE) || !within(e.duration, 0.0f, MAX_DURATION))
        return fail(error, "emitter rate or duration out of range");
    // Zero life is refused because the age of a particle is later divided by its life. Using the
    // minimum as the lower bound of the maximum also keeps the pair in order.
    if (!within(e.lifeMin, 0.0f, MAX_LIFE) || e.lifeMin <= 0.0f || !within(e.lifeMax, e.lifeMin, MAX_LIFE))
        return fail(error, "emitter life out of range");
    if (!within(e.speedMin, 0.0f, MAX_SPEED) || !within(e.speedMax, e.speedMin, MAX_SPEED))
        return fail(error, "emitter speed out of range");
    if (!within(e.direction, -360.0f, 360.0f) || !within(e.spread, 0.0f, 360.0f))
        return fail(error, "emitter direction out of range");
    if (!within(e.gravityX, -MAX_ACCELERATION, MAX_ACCELERATION) ||
        !within(e.gravityY, -MAX_ACCELERATION, MAX_ACCELERATION))
        return fail(error, "emitter gravity out of range");
    if (!within(e.sizeStart, 0.0f, MAX_SIZE) || !within(e.sizeEnd, 0.0f, MAX_SIZE))
        return fail(error, "emitter size out of range");
    return true;
}

// Fills out, which the caller drops on failure.
bool parseInto(const uint8_t* data, size_t size, EffectDescription& out, std::string& error) {
    if (size > MAX_FILE_BYTES) return fail(error, "file too large");
    const ByteSpan bytes{data, size};
    if (!bytes.fits(0, HEADER_BYTES) || !bytes.tagIs(0, "QVPY")) return fail(error, "not an effect file");
    if (bytes.u32(4) != FORMAT_VERSION) return fail(error, "unsupported version " + std::to_string(bytes.u32(4)));
    // The cursor starts at byte 8 so that the texture count is its first value. The header test
    // has already shown that size is at least 12, so the subtraction cannot wrap.
    ByteCursor in(bytes.sub(8, size - 8));
    uint32_t textureCount = 0;
    in.u32(textureCount);
    if (textureCount > MAX_TEXTURES) return fail(error, "texture count out of range");
    out.textures.resize(textureCount);
    for (TextureImage& texture : out.textures)
        if (!readTexture(in, texture, error)) return false;
    uint32_t emitterCount = 0;
    if (!in.u32(emitterCount)) return fail(error, "emitter count cut short");
    if (emitterCount > MAX_EMITTERS) return fail(error, "emitter count out of range");
    out.emitters.resize(emitterCount);
    for (EmitterDescription& emitter : out.emitters)
        if (!readEmitter(in, textureCount, emitter, error)) return false;
    if (!in.atEnd()) return fail(error, "bytes after the last emitter");
    return true;
}

}  // namespace

// On failure out is left empty, never half filled, since the parse works on its own copy.
bool parseEffect(const uint8_t* data, size_t size, EffectDescription& out, std::string& error) {
    out = EffectDescription{};
    EffectDescription read;
    if (!parseInto(data, size, read, error)) return false;
    out = std::move(read);
    return true;
}

bool readEffectFile(const std::string& path, EffectDescription& out, std::string& error) {
    out = EffectDescription{};
    const std::string resolved = resolvePath(normalisePath(path.c_str()));
    std::ifstream file(resolved, std::ios::binary);
    // Opening a folder as a stream can succeed on some systems, so folders are ruled out
    // separately.
    if (!file || isFolder(resolved)) return fail(error, "cannot open");
    std::vector<uint8_t> bytes;
    char chunk[16384];
    // The last, short read puts the stream in a failed state but still delivers bytes, and the
    // count catches them: 20000 bytes come as 16384, then 3616, then none.
    while (file.read(chunk, sizeof chunk) || file.gcount() > 0) {
        bytes.insert(bytes.end(), chunk, chunk + file.gcount());
        // Checked after each piece, so an oversized file is given up at most one piece past the
        // limit.
        if (bytes.size() > MAX_FILE_BYTES) return fail(error, "file too large");
    }
    return parseEffect(bytes.data(), bytes.size(), out, error);
}

}  // namespace QV::host::particles
