/*
 * Loads the input from memory under a fixed path, then plays and exercises whatever object comes
 * out. Sprites are taken through their timeline, labels and library first; other display objects
 * are only exercised. Purging comes last, since the mutation test expects no library to remain
 * after an input.
 */
#include <vector>

#include "engine/core/ImageLoader.h"
#include "engine/display/DeletionQueue.h"
#include "engine/display/Library.h"
#include "engine/display/Sprite.h"
#include "engine/display/Timeline.h"
#include "tests/fuzz/FuzzHarnesses.h"
#include "tests/fuzz/FuzzEngine.h"

namespace QV::fuzz {

namespace {

constexpr char INPUT_PATH[] = "fuzz.qvf";
// Enough to reach every kind of symbol without making one input slow.
constexpr int32_t MAX_SYMBOLS_TRIED = 64;

// Steps through short and long frames, jumps to at most eight labels, then tries the library's
// symbols. Art without a timeline or library simply ends early.
void play(Sprite* content) {
    for (float ms : {16.0f, 33.3f, 70.0f, 500.0f}) content->update(ms);
    Timeline* timeline = content->timeline.get();
    if (!timeline) return;
    for (int32_t i = 0; i < timeline->labels.count() && i < 8; ++i) {
        timeline->gotoAndPlay(timeline->labels[i].name);
        content->update(40.0f);
    }
    // Asks for a frame beyond the end: with a frameCount of 5 this is frame 8.
    timeline->gotoAndStop(timeline->frameCount + 3);
    content->update(10.0f);
    auto* library = dynamic_cast<Library*>(timeline->library.get());
    if (!library) return;
    // The names are copied first, so that library->items is not being walked while instances are
    // created and exercised.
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
    fuzzEngine().files[INPUT_PATH].assign(reinterpret_cast<const char*>(data), size);
    DisplayObject* loaded = loadBitmap(INPUT_PATH);
    if (auto* sprite = dynamic_cast<Sprite*>(loaded)) play(sprite);
    if (loaded) exercise(loaded);
    // After this, loaded is only compared with null and must not be dereferenced.
    purge(loaded);
    return loaded != nullptr;
}

const MutationDictionary& qvfDictionary() {
    static const MutationDictionary dictionary{
        {0, 1, 2, 3, -1, -2, 0x7fffffff, static_cast<int32_t>(0x80000000), 255, 256, 65535, 0x10000, 12, 28, 76,
         0x3e4ccccd /* 0.2f */, 0x3df5c28f /* 0.12f */},
        {}};
    return dictionary;
}

}  // namespace QV::fuzz
