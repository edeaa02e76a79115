/*
 * Writes PNG files from 32-bit pixels through the device's own writer, and encodes other PNG kinds
 * in memory with libpng. A PngImage holds one 16-bit value per sample whatever its bit depth;
 * encodePng has packRows turn these into the packed rows PNG stores, then sets the header, palette
 * and transparency before it writes the pixels.
 */
#include "tests/support/PngWriter.h"

#include <png.h>

#include <stdexcept>

#include "host/d3d9/BackBufferPng.h"

namespace QV::test {

bool writeArgbPng(const std::string& path, const uint32_t* pixels, int32_t width, int32_t height) {
    return host::d3d9::writeArgbPng(path, pixels, width, height);
}

bool writeBackBufferPng(const std::string& path, const host::d3d9::Device& device) {
    return host::d3d9::writeBackBufferPng(path, device);
}

PngImage rgbaPng(int32_t width, int32_t height, const std::vector<uint32_t>& pixels) {
    PngImage image;
    image.width = width;
    image.height = height;
    image.colour = PngImage::Rgba;
    for (uint32_t p : pixels) {
        // Reorders an 0xAARRGGBB word to red, green, blue, alpha: 0x80ff0000 becomes 255, 0, 0,
        // 128.
        image.samples.insert(image.samples.end(), {uint16_t((p >> 16) & 0xff), uint16_t((p >> 8) & 0xff),
                                                   uint16_t(p & 0xff), uint16_t(p >> 24)});
    }
    return image;
}

namespace {

// Grey and palette pixels take one sample each.
int samplesPerPixel(PngImage::Colour colour) {
    switch (colour) {
        case PngImage::Rgb:
            return 3;
        case PngImage::GreyAlpha:
            return 2;
        case PngImage::Rgba:
            return 4;
        default:
            return 1;
    }
}

// Rows packed to the bit depth, most significant bits first.
std::vector<std::vector<png_byte>> packRows(const PngImage& image) {
    const size_t perRow = static_cast<size_t>(image.width) * samplesPerPixel(image.colour);
    // The loops below trust this count when they read the samples.
    if (image.samples.size() != perRow * image.height) throw std::invalid_argument("PNG sample count");
    std::vector<std::vector<png_byte>> rows(image.height);
    for (int32_t y = 0; y < image.height; ++y) {
        std::vector<png_byte>& row = rows[y];
        const uint16_t* s = image.samples.data() + perRow * y;
        if (image.bitDepth == 16) {
            // PNG stores 16-bit samples high byte first: 0x1234 becomes 0x12, 0x34.
            for (size_t i = 0; i < perRow; ++i) row.insert(row.end(), {png_byte(s[i] >> 8), png_byte(s[i])});
        } else if (image.bitDepth == 8) {
            row.assign(s, s + perRow);
        } else {
            const int perByte = 8 / image.bitDepth;
            // Rounds up to whole bytes: 10 samples of 1 bit take (10 + 7) / 8 = 2. The zeros
            // matter, as samples are OR-ed in.
            row.assign((perRow + perByte - 1) / perByte, 0);
            for (size_t i = 0; i < perRow; ++i) {
                // At bit depth 2 the four samples of a byte are shifted by 6, 4, 2 and 0. A sample
                // must fit the bit depth, or its high bits run into the sample before it.
                const int shift = 8 - image.bitDepth * (1 + static_cast<int>(i % perByte));
                row[i / perByte] |= static_cast<png_byte>(s[i] << shift);
            }
        }
    }
    return rows;
}

// libpng's write callback; the io pointer is the string given to png_set_write_fn.
void appendToString(png_structp png, png_bytep data, size_t length) {
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}

}  // namespace

std::string encodePng(const PngImage& image) {
    // Runs before libpng's structures exist, so its exception leaves nothing to destroy. The rows
    // must outlive the pointers taken from them.
    std::vector<std::vector<png_byte>> rows = packRows(image);
    std::vector<png_bytep> rowPointers;
    for (auto& row : rows) rowPointers.push_back(row.data());
    std::vector<png_color> palette;
    // Three values make one entry; an incomplete one at the end is dropped.
    for (size_t i = 0; i + 2 < image.palette.size(); i += 3)
        palette.push_back({image.palette[i], image.palette[i + 1], image.palette[i + 2]});
    std::vector<png_byte> paletteAlpha(image.transparency.begin(), image.transparency.end());

    std::string bytes;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports errors by jumping back here. The vectors and the string are built above, so
    // the jump skips none of their destructors.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        throw std::runtime_error("PNG encoding failed");
    }
    png_set_write_fn(png, &bytes, &appendToString, nullptr);
    // The colour goes to libpng unchanged, so the enum's values have to be libpng's colour types.
    png_set_IHDR(png, info, image.width, image.height, image.bitDepth, image.colour,
                 image.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (!palette.empty()) png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
    if (!image.transparency.empty()) {
        png_color_16 colour{};
        // A palette image has one alpha per entry. Otherwise transparency names a single colour
        // that counts as transparent: one sample for grey, three for the rest.
        if (image.colour == PngImage::Palette) {
            png_set_tRNS(png, info, paletteAlpha.data(), static_cast<int>(paletteAlpha.size()), nullptr);
        } else {
            if (image.colour == PngImage::Grey) {
                colour.gray = image.transparency[0];
            } else {
                colour.red = image.transparency[0];
                colour.green = image.transparency[1];
                colour.blue = image.transparency[2];
            }
            png_set_tRNS(png, info, nullptr, 0, &colour);
        }
    }
    png_write_info(png, info);
    // Takes all rows at once, so libpng can make the passes of an interlaced image itself.
    png_write_image(png, rowPointers.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return bytes;
}

}  // namespace QV::test
