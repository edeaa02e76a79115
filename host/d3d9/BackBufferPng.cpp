/*
 * Writes 32-bit pixels to a PNG file through libpng's simplified API.
 */
#include "host/d3d9/BackBufferPng.h"

#include <png.h>

#include <cstring>

#include "host/d3d9/Device.h"

namespace QV::host::d3d9 {

bool writeArgbPng(const std::string& path, const uint32_t* pixels, int32_t width, int32_t height) {
    if (!pixels || width <= 0 || height <= 0) return false;
    png_image image;
    // libpng expects the structure zeroed and its version set before use.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    // A8R8G8B8 lies in memory as blue, green, red, alpha.
    image.format = PNG_FORMAT_BGRA;
    // The 0 keeps the samples at 8 bits without conversion. The row stride counts components, four
    // a pixel: 640 pixels give 2560.
    const int ok = png_image_write_to_file(&image, path.c_str(), 0, pixels, width * 4, nullptr);
    png_image_free(&image);
    return ok != 0;
}

bool writeBackBufferPng(const std::string& path, const Device& device) {
    return writeArgbPng(path, device.backBuffer(), device.width(), device.height());
}

}  // namespace QV::host::d3d9
