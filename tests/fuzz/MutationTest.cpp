#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <ostream>
#include <string>

#include "engine/display/Library.h"
#include "tests/fuzz/FuzzTargets.h"

namespace QV::fuzz {
// Failures name the reader.
void PrintTo(const FuzzTarget& target, std::ostream* out) { *out << target.name; }
}  // namespace QV::fuzz

namespace {

using QV::fuzz::FuzzTarget;

bool run(const FuzzTarget& target, const std::string& bytes) {
    return target.run(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

// A fixed number of mutations of every seed of every reader: the same inputs
// on every run, quick enough for every build. Longer runs: the NAME_fuzzer programs.
class MutationTest : public testing::TestWithParam<FuzzTarget> {};

}  // namespace

TEST_P(MutationTest, MutatedInputIsReadOrRefusedWithoutHarm) {
    const FuzzTarget& target = GetParam();
    const std::vector<std::string> seeds = target.seeds();
    ASSERT_FALSE(seeds.empty());
    for (size_t s = 0; s < seeds.size(); ++s) {
        ASSERT_TRUE(run(target, seeds[s])) << "seed " << s;
        uint64_t accepted = 0;
        for (uint64_t i = 0; i < target.mutationsPerSeed; ++i) {
            if (run(target, QV::fuzz::mutate(seeds[s], s * 1000003 + i, target.dictionary()))) ++accepted;
            // Nothing a reader loaded outlives the input.
            ASSERT_EQ(QV::Library::libraries().count(), 0) << "seed " << s << ", mutation " << i;
        }
        // Many mutations leave a readable input, so the code behind the first checks is reached too.
        EXPECT_GE(accepted * 100, target.mutationsPerSeed * static_cast<uint64_t>(target.acceptedAtLeastPercent))
            << "seed " << s;
        EXPECT_LT(accepted, target.mutationsPerSeed) << "seed " << s;
        std::printf("%s seed %zu: %llu of %llu mutations accepted\n", target.name, s,
                    static_cast<unsigned long long>(accepted), static_cast<unsigned long long>(target.mutationsPerSeed));
    }
}

INSTANTIATE_TEST_SUITE_P(EveryReader, MutationTest, testing::ValuesIn(QV::fuzz::fuzzTargets()),
                         [](const testing::TestParamInfo<FuzzTarget>& info) { return std::string(info.param.name); });
