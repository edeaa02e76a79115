#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "engine/display/Library.h"
#include "tests/fuzz/QvfFuzzHarness.h"
#include "tests/fuzz/QvfSeedArt.h"

namespace {

// A fixed number of mutations of every seed: the same inputs on every run,
// quick enough for every build. Longer runs: the qvf_fuzzer target.
constexpr uint64_t MUTATIONS_PER_SEED = 2000;

bool run(const std::string& bytes) {
    return QV::fuzz::runQvfInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

}  // namespace

TEST(QvfMutationTest, MutatedArtIsReadOrRefusedWithoutHarm) {
    const std::vector<std::string> seeds = QV::fuzz::qvfSeeds();
    for (size_t s = 0; s < seeds.size(); ++s) {
        ASSERT_TRUE(run(seeds[s])) << "seed " << s;
        uint64_t loaded = 0;
        for (uint64_t i = 0; i < MUTATIONS_PER_SEED; ++i) {
            if (run(QV::fuzz::mutateQvf(seeds[s], s * 1000003 + i))) ++loaded;
            ASSERT_EQ(QV::Library::libraries().count(), 0) << "seed " << s << ", mutation " << i;
        }
        // Many mutations leave a readable file, so play and instancing are reached too.
        EXPECT_GT(loaded, MUTATIONS_PER_SEED / 10) << "seed " << s;
        EXPECT_LT(loaded, MUTATIONS_PER_SEED) << "seed " << s;
        std::printf("seed %zu: %llu of %llu mutations loaded\n", s, static_cast<unsigned long long>(loaded),
                    static_cast<unsigned long long>(MUTATIONS_PER_SEED));
    }
}
