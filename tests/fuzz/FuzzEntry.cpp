// The libFuzzer entry of one reader, built once per target with QV_FUZZ_RUN
// naming its harness (see qv_fuzz_target in CMakeLists.txt).
#include <cstddef>
#include <cstdint>

namespace QV::fuzz {
bool QV_FUZZ_RUN(const uint8_t* data, size_t size);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    QV::fuzz::QV_FUZZ_RUN(data, size);
    return 0;
}
