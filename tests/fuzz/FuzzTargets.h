#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/fuzz/Mutation.h"

namespace QV::fuzz {

// One reader of outside input under fuzzing. A new reader gets a harness
// (run and dictionary), seeds made by the test writers, a row in
// fuzzTargets() and a qv_fuzz_target() line in CMakeLists.txt; the bounded
// mutation test and the seed writer then take it up by themselves.
struct FuzzTarget {
    // Names the libFuzzer program (NAME_fuzzer) and the seed folder.
    const char* name;
    // Of the seed files.
    const char* extension;
    // Well-formed inputs that between them reach every part of the reader.
    std::vector<std::string> (*seeds)();
    // Feeds one input; answers whether the reader accepted it.
    bool (*run)(const uint8_t* data, size_t size);
    const MutationDictionary& (*dictionary)();
    // Mutations of every seed in the bounded test.
    uint64_t mutationsPerSeed;
    // At least this share of those mutations is accepted, so the code behind the first checks is reached.
    int acceptedAtLeastPercent;
};

const std::vector<FuzzTarget>& fuzzTargets();

}  // namespace QV::fuzz
