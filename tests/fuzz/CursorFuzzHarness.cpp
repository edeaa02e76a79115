#include <vector>

#include "host/HostLog.h"
#include "host/win/Cursor.h"
#include "tests/fuzz/FuzzHarnesses.h"

namespace QV::fuzz {

bool runCursorInput(const uint8_t* data, size_t size) {
    host::setHostLogSink(+[](const char*) {});
    using host::win::Cursor;
    std::shared_ptr<const Cursor> cursor = Cursor::fromFileBytes(std::vector<uint8_t>(data, data + size), "fuzz");
    if (!cursor) return false;
    // Every step the animation shows names a whole picture; reading all of it
    // is what making the system cursor from it does.
    volatile uint32_t sum = 0;
    for (uint64_t ms : {0ull, 1ull, 16ull, 167ull, 1000ull, 123456789ull}) {
        const size_t step = cursor->stepAt(ms);
        if (step >= cursor->steps().size()) __builtin_trap();
        const uint32_t frame = cursor->steps()[step].frame;
        if (frame >= cursor->frames().size()) __builtin_trap();
        const host::win::CursorFrame& picture = cursor->frames()[frame];
        if (picture.pixels.size() != static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height))
            __builtin_trap();
        for (uint32_t pixel : picture.pixels) sum = sum + pixel;
    }
    return true;
}

const MutationDictionary& cursorDictionary() {
    // Counts, sizes and offsets, and the chunk names of an animated cursor.
    static const MutationDictionary dictionary{
        {0, 1, 2, -1, 16, 32, 40, 256, 0x7fffffff, static_cast<int32_t>(0x80000000), 0x46464952 /* RIFF */,
         0x4e4f4341 /* ACON */, 0x68696e61 /* anih */, 0x65746172 /* rate */, 0x20716573 /* seq  */,
         0x5453494c /* LIST */, 0x6e6f6369 /* icon */, 0x474e5089 /* PNG */},
        {}};
    return dictionary;
}

}  // namespace QV::fuzz
