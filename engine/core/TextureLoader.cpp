#include "engine/core/TextureLoader.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <system_error>

#include "engine/core/DebugLog.h"
#include "engine/core/TextureLoading.h"

namespace QV {

TextureLoader::~TextureLoader() { stop(); }

uint32_t TextureLoader::currentThreadId() { return static_cast<uint32_t>(::syscall(SYS_gettid)); }

void TextureLoader::threadEntry(TextureLoader* loader) {
    loader->threadId.store(currentThreadId());
    loader->run(loader->runArgument);
}

void TextureLoader::run(int32_t) {
    if (!running.load()) return;
    do {
        if (TextureRecord* record = takeTextureTask()) completeTextureTask(record, threadId.load());
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    } while (running.load());
}

bool TextureLoader::start() {
    if (thread.joinable()) return true;
    try {
        thread = std::thread(&TextureLoader::threadEntry, this);
    } catch (const std::system_error&) {
        debugLog("ERROR: could not start a texture-loading thread");
        return false;
    }
    ++runningTextureLoaders;
    return true;
}

void TextureLoader::stop() {
    running.store(false);
    if (!thread.joinable()) return;
    thread.join();
    --runningTextureLoaders;
}

}  // namespace QV
