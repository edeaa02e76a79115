// libFuzzer entry: build with -DQV_BUILD_FUZZ=ON and clang, seed the corpus
// with qvf_fuzz_seeds, then run qvf_fuzzer on it.
#include <cstddef>
#include <cstdint>

#include "tests/fuzz/QvfFuzzHarness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    QV::fuzz::runQvfInput(data, size);
    return 0;
}
