#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/File.h"
#include "engine/core/ImageLoader.h"
#include "engine/core/TextureRecord.h"
#include "engine/display/Bitmap.h"
#include "tests/support/DisplayFixture.h"
#include "tests/support/PngWriter.h"
#include "tests/support/TempFolder.h"

namespace QV::test {

// A headless render device, the file manager and a set-up image loader in a
// temporary folder; every bitmap a test makes through load() or keep() is
// deleted afterwards and the texture registry emptied.
class ImageLoaderFixture : public DisplayFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes the bytes to the temporary folder; answers the full path.
    std::string write(const std::string& name, const std::string& bytes) { return folder.write(name, bytes); }
    // loadBitmap of the path, kept for deletion.
    Bitmap* load(const std::string& path);
    Bitmap* loadData(const char* typeName, const std::string& path, int32_t offset, int32_t size);
    Bitmap* keep(DisplayObject* object);
    // Deletes a bitmap through the deletion queue and flushes it.
    static void destroy(Bitmap* bitmap);

    static TextureRecord* recordOf(const Bitmap* bitmap);
    // The texels of the record's device texture (A8R8G8B8), read through the
    // device; empty when it has none.
    static std::vector<uint32_t> texels(TextureRecord* record);
    // Record pixel (x, y) as 0xAARRGGBB from its channels (alpha 255 without
    // an alpha channel).
    static uint32_t recordPixel(const TextureRecord* record, uint32_t x, uint32_t y);

    File files;
    TempFolder folder;
    ImageLoader loader;
};

}  // namespace QV::test
