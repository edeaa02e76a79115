#include "tests/fuzz/QvfFuzzHarness.h"

#include <cstdio>
#include <random>
#include <vector>

#include "engine/core/DebugLog.h"
#include "engine/core/FileManager.h"
#include "engine/core/ImageLoader.h"
#include "engine/core/RenderDevice.h"
#include "engine/display/Bitmap.h"
#include "engine/display/DeletionQueue.h"
#include "engine/display/Library.h"
#include "engine/display/LibraryFileReader.h"
#include "engine/display/Sprite.h"
#include "engine/display/Timeline.h"

namespace QV::fuzz {

namespace {

constexpr char INPUT_PATH[] = "fuzz.qvf";
// Enough to reach every kind of symbol without making one input slow.
constexpr int32_t MAX_SYMBOLS_TRIED = 64;

// Serves the one input from memory; every other path is missing.
class MemoryFiles : public FileManager {
public:
    std::FILE* openStream(String path, String mode) override {
        if (!path.equals(INPUT_PATH) || !mode.equals("rb")) return nullptr;
        return fmemopen(input.data(), input.size(), "rb");
    }

    std::string input;
};

struct Setup {
    Setup() {
        fileManager = &files;
        setLogSink(+[](const char*) {});
        setLibraryTrace(nullptr);
        createRenderDevice(nullptr);
        loader.setup();
    }

    MemoryFiles files;
    ImageLoader loader;
};

Setup& setup() {
    static Setup once;
    return once;
}

void exercise(DisplayObject* object) {
    object->update(33.0f);
    if (auto* bitmap = dynamic_cast<Bitmap*>(object)) bitmap->hitTestPixel(2.0f, 2.0f);
}

void play(Sprite* content) {
    for (float ms : {16.0f, 33.3f, 70.0f, 500.0f}) content->update(ms);
    Timeline* timeline = content->timeline.get();
    if (!timeline) return;
    for (int32_t i = 0; i < timeline->labels.count() && i < 8; ++i) {
        timeline->gotoAndPlay(timeline->labels[i].name);
        content->update(40.0f);
    }
    timeline->gotoAndStop(timeline->frameCount + 3);
    content->update(10.0f);
    auto* library = dynamic_cast<Library*>(timeline->library.get());
    if (!library) return;
    std::vector<String> names;
    for (int32_t i = 0; i < library->items.count() && i < MAX_SYMBOLS_TRIED; ++i)
        names.push_back(library->items[i]->name);
    for (const String& name : names) {
        DisplayObject* instance = library->createInstance(name.c_str());
        if (!instance) continue;
        exercise(instance);
        deleteLater(instance);
    }
}

}  // namespace

bool runQvfInput(const uint8_t* data, size_t size) {
    Setup& once = setup();
    once.files.input.assign(reinterpret_cast<const char*>(data), size);
    DisplayObject* loaded = loadBitmap(INPUT_PATH);
    if (auto* sprite = dynamic_cast<Sprite*>(loaded)) play(sprite);
    if (loaded) exercise(loaded);
    // Something is always deleted, so the purges run as after a real frame.
    deleteLater(loaded ? loaded : new DisplayObject());
    flushDeletions();
    Library::deleteAll();
    ImageLoader::deleteUnused();
    return loaded != nullptr;
}

std::string mutateQvf(const std::string& input, uint64_t seed) {
    std::mt19937_64 random(seed);
    auto below = [&](size_t n) { return n == 0 ? size_t{0} : static_cast<size_t>(random() % n); };
    static const int32_t words[] = {
        0,         1,   2,     3,       -1, -2, 0x7fffffff, static_cast<int32_t>(0x80000000),
        255,       256, 65535, 0x10000, 12, 28, 76,         0x3e4ccccd /* 0.2f */,
        0x3df5c28f /* 0.12f */};
    std::string out = input;
    const int rounds = 1 + static_cast<int>(below(3));
    for (int round = 0; round < rounds; ++round) {
        switch (below(7)) {
            case 0:
                if (!out.empty()) out[below(out.size())] ^= static_cast<char>(1u << below(8));
                break;
            case 1:
                if (!out.empty()) out[below(out.size())] = static_cast<char>(random());
                break;
            case 2:
            case 3: {
                // Fields are whole words, mostly aligned.
                if (out.size() < 4) break;
                size_t at = below(out.size() - 3);
                if (below(4) != 0) at &= ~size_t{3};
                int32_t word = words[below(sizeof words / sizeof words[0])];
                if (below(4) == 0) word = static_cast<int32_t>(out.size() - below(16));
                for (int i = 0; i < 4; ++i)
                    out[at + static_cast<size_t>(i)] = static_cast<char>((word >> (8 * i)) & 0xff);
                break;
            }
            case 4:
                out.resize(below(out.size() + 1));
                break;
            case 5: {
                const size_t from = below(out.size() + 1);
                const size_t length = below(std::min<size_t>(64, out.size() - from + 1));
                out.insert(below(out.size() + 1), out.substr(from, length));
                break;
            }
            default: {
                const size_t from = below(out.size() + 1);
                out.erase(from, below(std::min<size_t>(64, out.size() - from + 1)));
                break;
            }
        }
    }
    return out;
}

}  // namespace QV::fuzz
