#include "tests/fuzz/FuzzEngine.h"

#include <cstdlib>

#include "engine/core/DebugLog.h"
#include "engine/core/EngineServices.h"
#include "engine/core/ImageLoader.h"
#include "engine/core/RenderDevice.h"
#include "engine/display/Bitmap.h"
#include "engine/display/DeletionQueue.h"
#include "engine/display/Library.h"
#include "engine/display/LibraryFileReader.h"

namespace QV::fuzz {

namespace {

struct Setup {
    Setup() {
        if (!std::getenv("QV_FUZZ_LOG")) setLogSink(+[](const char*) {});
        setLibraryTrace(nullptr);
        createRenderDevice(nullptr);
        services().fileManager = &files;
        loader.setup();
    }

    MemoryFiles files;
    ImageLoader loader;
};

}  // namespace

MemoryFiles& fuzzEngine() {
    static Setup once;
    // A test suite gives each test engine services of their own.
    services().fileManager = &once.files;
    services().bitmapManager = &once.loader;
    if (!renderDevice()) createRenderDevice(nullptr);
    return once.files;
}

void exercise(DisplayObject* object) {
    object->update(33.0f);
    if (auto* bitmap = dynamic_cast<Bitmap*>(object)) bitmap->hitTestPixel(2.0f, 2.0f);
}

void purge(DisplayObject* object) {
    // Something is always deleted, so the purges run as after a real frame.
    deleteLater(object ? object : new DisplayObject());
    flushDeletions();
    Library::deleteAll();
    ImageLoader::deleteUnused();
}

}  // namespace QV::fuzz
