#include "tests/support/PngWriter.h"

#include "host/d3d9/BackBufferPng.h"

namespace QV::test {

bool writeArgbPng(const std::string& path, const uint32_t* pixels, int32_t width, int32_t height) {
    return host::d3d9::writeArgbPng(path, pixels, width, height);
}

bool writeBackBufferPng(const std::string& path, const host::d3d9::Device& device) {
    return host::d3d9::writeBackBufferPng(path, device);
}

}  // namespace QV::test
