/*
 * Loads the input from memory through the image loader, exercises the object if there is one, and
 * purges it before answering whether it loaded.
 */
#include "engine/core/ImageLoader.h"
#include "tests/fuzz/FuzzHarnesses.h"
#include "tests/fuzz/FuzzEngine.h"

namespace QV::fuzz {

namespace {

constexpr char QVP_INPUT_PATH[] = "fuzz.qvp";

}  // namespace

bool runQvpInput(const uint8_t* data, size_t size) {
    fuzzEngine().files[QVP_INPUT_PATH].assign(reinterpret_cast<const char*>(data), size);
    DisplayObject* loaded = loadBitmap(QVP_INPUT_PATH);
    if (loaded) exercise(loaded);
    purge(loaded);
    return loaded != nullptr;
}

// Words are written lowest byte first, so 0xe0ffd8ff lands in the file as FF D8 FF E0, the opening
// of a JPEG.
const MutationDictionary& qvpDictionary() {
    // Sizes of the alpha plane, and JPEG markers.
    static const MutationDictionary dictionary{
        {0, 1, -1, 0x7fffffff, static_cast<int32_t>(0x80000000), 96, 255, 256, 65535, 0x10000,
         static_cast<int32_t>(0xe0ffd8ff), static_cast<int32_t>(0xc0ff0000), static_cast<int32_t>(0xdaff0000)},
        {}};
    return dictionary;
}

}  // namespace QV::fuzz
