/*
 * Maps the last three characters of a name to a loader through one integer key, which registration
 * and lookup both compute with imageExtensionKey.
 */
#include "engine/core/ImageLoaderRegistry.h"

#include <cstring>
#include <map>

namespace QV {

namespace {

std::map<int32_t, ImageLoaderFunction>& loaders() {
    // Created on first use, so registering works even during static initialization.
    static std::map<int32_t, ImageLoaderFunction> table;
    return table;
}

}  // namespace

bool imageExtensionKey(const char* name, int32_t* key) {
    if (!name) return false;
    const size_t length = std::strlen(name);
    if (length < 3) return false;
    // Signed on every platform, so keys do not depend on the compiler's plain char. "png" gives
    // (112 * 257 + 110) * 257 + 103 = 7425861.
    const auto c0 = static_cast<int32_t>(static_cast<signed char>(name[length - 3]));
    const auto c1 = static_cast<int32_t>(static_cast<signed char>(name[length - 2]));
    const auto c2 = static_cast<int32_t>(static_cast<signed char>(name[length - 1]));
    *key = (c0 * 257 + c1) * 257 + c2;
    return true;
}

void registerImageLoader(const char* extension, ImageLoaderFunction loader) {
    int32_t key = 0;
    if (imageExtensionKey(extension, &key)) loaders()[key] = loader;
}

ImageLoaderFunction findImageLoader(const char* name) {
    int32_t key = 0;
    if (!imageExtensionKey(name, &key)) return nullptr;
    auto it = loaders().find(key);
    return it == loaders().end() ? nullptr : it->second;
}

}  // namespace QV
