/*
 * Feeds parseEffect with byte strings built by PyroWriter and checks what is read or which reason
 * is given for a refusal. A good file has to come back field by field, while cut and patched ones
 * have to be refused. Randomly changed files may pass, but then they are played through
 * EmitterInstance to show that the accepted values keep within the limits. The damage cases patch
 * fixed offsets, so the offset constants must follow the layout that PyroWriter writes. The last
 * test takes the way through the disk with readEffectFile.
 */
#include "host/particles/EffectReader.h"
#include "host/particles/EmitterInstance.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <string>

#include "tests/support/LittleEndian.h"
#include "tests/support/PyroWriter.h"
#include "tests/support/TempFolder.h"

namespace QV::host::particles {
namespace {

using test::PyroWriter;

// Passes the size along with the pointer, so zero bytes inside the string do not end the file
// early.
bool parse(const std::string& bytes, EffectDescription& out, std::string& error) {
    return parseEffect(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), out, error);
}

// Neighbouring fields get different values, so a reader that swaps two of them or slips by one
// field fails the comparison.
EmitterDescription fullEmitter() {
    EmitterDescription e;
    e.texture = 1;
    e.seed = 99;
    e.flags = EMITTER_ENDLESS | EMITTER_ADDITIVE;
    e.burst = 12;
    e.rate = 40.0f;
    e.duration = 2.5f;
    e.lifeMin = 0.5f;
    e.lifeMax = 1.5f;
    e.speedMin = 10.0f;
    e.speedMax = 20.0f;
    e.direction = -90.0f;
    e.spread = 30.0f;
    e.gravityX = 1.0f;
    e.gravityY = 98.0f;
    e.sizeStart = 4.0f;
    e.sizeEnd = 16.0f;
    e.colourStart = 0xff102030u;
    e.colourEnd = 0x00405060u;
    e.maxParticles = 300;
    return e;
}

TEST(EffectReaderTest, ReadsBackEverythingTheWriterWrote) {
    const std::string bytes = PyroWriter()
                                  .texture(1, 1, {0xff00ff00u})
                                  .texture(2, 1, {0x80ffffffu, 0x00000000u})
                                  .emitter(fullEmitter())
                                  .emitter(PyroWriter::burst(3, 0.1f, 0xffffffffu, 2.0f))
                                  .bytes();
    EffectDescription d;
    std::string error;
    ASSERT_TRUE(parse(bytes, d, error)) << error;
    ASSERT_EQ(d.textures.size(), 2u);
    EXPECT_EQ(d.textures[1].width, 2u);
    EXPECT_EQ(d.textures[1].texels, (std::vector<uint32_t>{0x80ffffffu, 0u}));
    ASSERT_EQ(d.emitters.size(), 2u);
    const EmitterDescription& e = d.emitters[0];
    const EmitterDescription want = fullEmitter();
    EXPECT_EQ(e.texture, want.texture);
    EXPECT_EQ(e.seed, want.seed);
    EXPECT_EQ(e.flags, want.flags);
    EXPECT_EQ(e.burst, want.burst);
    EXPECT_EQ(e.rate, want.rate);
    EXPECT_EQ(e.duration, want.duration);
    EXPECT_EQ(e.lifeMin, want.lifeMin);
    EXPECT_EQ(e.lifeMax, want.lifeMax);
    EXPECT_EQ(e.speedMax, want.speedMax);
    EXPECT_EQ(e.direction, want.direction);
    EXPECT_EQ(e.spread, want.spread);
    EXPECT_EQ(e.gravityY, want.gravityY);
    EXPECT_EQ(e.sizeEnd, want.sizeEnd);
    EXPECT_EQ(e.colourStart, want.colourStart);
    EXPECT_EQ(e.colourEnd, want.colourEnd);
    EXPECT_EQ(e.maxParticles, want.maxParticles);
    // An emitter without a texture is marked by index -1, which the reader has to let through.
    EXPECT_EQ(d.emitters[1].texture, -1);
}

TEST(EffectReaderTest, EveryCutOfAFileIsRefused) {
    const std::string bytes = PyroWriter().texture(2, 2, {1, 2, 3, 4}).emitter(fullEmitter()).bytes();
    // Stops one byte short of the whole file, so each length tried is a real cut, the empty file
    // included.
    for (size_t length = 0; length < bytes.size(); ++length) {
        EffectDescription d;
        std::string error;
        EXPECT_FALSE(parse(bytes.substr(0, length), d, error)) << length;
        EXPECT_FALSE(error.empty()) << length;
        // The description is new in each round, so anything found in it would come from the
        // refused file. A caller must not be left with half an effect.
        EXPECT_TRUE(d.emitters.empty() && d.textures.empty()) << length;
    }
}

// Offsets in a file of one 1 x 1 texture and one emitter.
constexpr size_t TEXTURE_COUNT = 8;
// Magic and version take bytes 0 to 7 and the texture count 8 to 11. Width, height and the single
// texel fill the 12 bytes from here, which puts the emitter count at 24.
constexpr size_t TEXTURE_WIDTH = 12;
constexpr size_t EMITTER_COUNT = 24;
constexpr size_t EMITTER = 28;
// Emitter fields are four bytes each, in the order in which fullEmitter sets them. Field n lies at
// EMITTER + n * FIELD: the flags, field 2, at 28 + 8 = 36, and the particle limit, field 18, at 28
// + 72 = 100.
constexpr size_t FIELD = 4;

// Copies the bit pattern so that patchInt32 can write floats as well, NaN and infinity included.
// Reading a float through an integer pointer would be undefined behaviour.
int32_t floatBits(float f) {
    int32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
}

TEST(EffectReaderTest, DamagedOrHostileValuesAreRefusedWithTheirReason) {
    // Minimum and maximum life are both 1 s here, so patching the maximum to 0.5 is enough to put
    // it below the minimum.
    EmitterDescription plain = PyroWriter::burst(5, 1.0f, 0xffffffffu, 3.0f);
    plain.texture = 0;
    const std::string good = PyroWriter().texture(1, 1, {0xffffffffu}).emitter(plain).bytes();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // One kind of damage: what names it in a failure message, damage edits a copy of the good
    // file, and reason is a piece of text that the error has to contain.
    struct Case {
        const char* what;
        std::function<void(std::string&)> damage;
        const char* reason;
    };
    // Several values lie just past a limit or show which check comes first. Width 257 fails as a
    // size, while 256 passes that check and fails later, because a row of 256 texels needs 1024
    // bytes that the file does not have. With one texture, index 1 is the first too high, and -2
    // the first below the -1 that means no texture.
    const Case cases[] = {
        {"magic", [](std::string& b) { b[0] = 'X'; }, "not an effect file"},
        {"version", [](std::string& b) { test::patchInt32(b, 4, 2); }, "unsupported version 2"},
        {"texture count", [](std::string& b) { test::patchInt32(b, TEXTURE_COUNT, 9); }, "texture count"},
        {"huge texture count", [](std::string& b) { test::patchInt32(b, TEXTURE_COUNT, -1); }, "texture count"},
        {"texture width 0", [](std::string& b) { test::patchInt32(b, TEXTURE_WIDTH, 0); }, "texture size"},
        {"texture width 257", [](std::string& b) { test::patchInt32(b, TEXTURE_WIDTH, 257); }, "texture size"},
        {"texels past the end", [](std::string& b) { test::patchInt32(b, TEXTURE_WIDTH, 256); }, "texels"},
        {"emitter count", [](std::string& b) { test::patchInt32(b, EMITTER_COUNT, 17); }, "emitter count"},
        {"texture index", [](std::string& b) { test::patchInt32(b, EMITTER, 1); }, "texture index"},
        {"texture index below -1", [](std::string& b) { test::patchInt32(b, EMITTER, -2); }, "texture index"},
        {"flags", [](std::string& b) { test::patchInt32(b, EMITTER + 2 * FIELD, 4); }, "flags"},
        {"burst", [](std::string& b) { test::patchInt32(b, EMITTER + 3 * FIELD, 3001); }, "burst"},
        {"rate NaN", [&](std::string& b) { test::patchInt32(b, EMITTER + 4 * FIELD, floatBits(nan)); }, "rate"},
        {"duration", [](std::string& b) { test::patchInt32(b, EMITTER + 5 * FIELD, floatBits(-1.0f)); }, "duration"},
        {"life 0", [](std::string& b) { test::patchInt32(b, EMITTER + 6 * FIELD, floatBits(0.0f)); }, "life"},
        {"life max below min", [](std::string& b) { test::patchInt32(b, EMITTER + 7 * FIELD, floatBits(0.5f)); },
         "life"},
        {"speed", [](std::string& b) { test::patchInt32(b, EMITTER + 9 * FIELD, floatBits(1.0e9f)); }, "speed"},
        {"spread", [](std::string& b) { test::patchInt32(b, EMITTER + 11 * FIELD, floatBits(361.0f)); }, "direction"},
        {"gravity", [&](std::string& b) { test::patchInt32(b, EMITTER + 13 * FIELD, floatBits(INFINITY)); },
         "gravity"},
        {"size", [](std::string& b) { test::patchInt32(b, EMITTER + 14 * FIELD, floatBits(2000.0f)); }, "size"},
        {"no particles", [](std::string& b) { test::patchInt32(b, EMITTER + 18 * FIELD, 0); }, "particle limit"},
        {"too many particles", [](std::string& b) { test::patchInt32(b, EMITTER + 18 * FIELD, 3001); },
         "particle limit"},
        {"trailing bytes", [](std::string& b) { b += '\0'; }, "bytes after"},
        {"too large", [](std::string& b) { b.resize(MAX_FILE_BYTES + 1); }, "too large"},
    };
    EffectDescription d;
    std::string error;
    // The undamaged file has to be read first; otherwise the refusals below could have another
    // cause than the damage.
    ASSERT_TRUE(parse(good, d, error)) << error;
    for (const Case& c : cases) {
        std::string bytes = good;
        c.damage(bytes);
        // Without this, a reason left over from the case before could satisfy the search.
        error.clear();
        EXPECT_FALSE(parse(bytes, d, error)) << c.what;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
    }
}

TEST(EffectReaderTest, MutatedFilesAreRefusedOrPlayWithinTheLimits) {
    // Two textures, because fullEmitter refers to index 1.
    const std::string good =
        PyroWriter().texture(2, 1, {1, 2}).texture(1, 1, {3}).emitter(fullEmitter()).emitter(fullEmitter()).bytes();
    EffectDescription base;
    std::string baseError;
    ASSERT_TRUE(parse(good, base, baseError)) << baseError;
    // A fixed seed gives the same mutations in each run, so a failing round can be repeated.
    std::mt19937 random(1234);
    int read = 0;
    for (int round = 0; round < 3000; ++round) {
        std::string bytes = good;
        // One to four bytes are overwritten. The new byte may equal the old one, and two hits may
        // fall on the same place.
        const int flips = 1 + static_cast<int>(random() % 4);
        for (int i = 0; i < flips; ++i) bytes[random() % bytes.size()] = static_cast<char>(random());
        EffectDescription d;
        std::string error;
        if (!parse(bytes, d, error)) {
            EXPECT_FALSE(error.empty());
            continue;
        }
        ++read;
        for (const EmitterDescription& e : d.emitters) {
            // These bounds are what playing relies on: the particle limit caps the work and memory
            // of an emitter, and the texture index is used to choose from the list.
            ASSERT_LE(e.maxParticles, MAX_PARTICLES);
            ASSERT_LT(e.texture, static_cast<int32_t>(d.textures.size()));
            EmitterInstance instance(e, nullptr);
            // Ten steps of 0.02 s, each in the order advance, then move, as in normal play.
            for (int step = 0; step < 10; ++step) {
                instance.advance(step * 0.02f, 0.02f);
                instance.move(10.0f, 10.0f, step * 0.02f);
            }
            std::vector<ParticleQuad> quads;
            instance.collectQuads(quads);
            ASSERT_LE(quads.size(), e.maxParticles);
            // Values that the reader accepts must not drive a position to infinity or NaN, however
            // they are combined.
            for (const ParticleQuad& q : quads) ASSERT_TRUE(std::isfinite(q.x) && std::isfinite(q.y));
        }
    }
    // If each mutation were refused, the checks inside the loop would never have run.
    EXPECT_GT(read, 0) << "some mutations keep the file valid";
}

TEST(EffectReaderTest, FilesAreFoundIgnoringCaseAndAMissingOneIsRefused) {
    test::TempFolder folder;
    folder.write("Data/Particles/Sparks.pyro", PyroWriter().emitter(PyroWriter::burst(1, 1, 0, 1)).bytes());
    // A folder whose name fits has to be refused like a missing file. On Linux opening a directory
    // for reading can succeed, so a successful open alone proves nothing.
    folder.makeFolder("Data/Particles/Folder.pyro");
    EffectDescription d;
    std::string error;
    // Differs from the path on disk in the case of its letters and in its separators.
    EXPECT_TRUE(readEffectFile(folder / "data\\particles\\sparks.pyro", d, error)) << error;
    EXPECT_EQ(d.emitters.size(), 1u);
    EXPECT_FALSE(readEffectFile(folder / "data/particles/none.pyro", d, error));
    EXPECT_EQ(error, "cannot open");
    EXPECT_FALSE(readEffectFile(folder / "data/particles/folder.pyro", d, error));
    EXPECT_EQ(error, "cannot open");
}

}  // namespace
}  // namespace QV::host::particles
