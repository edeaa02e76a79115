#include "tests/fuzz/MemoryFiles.h"

namespace QV::fuzz {

std::FILE* MemoryFiles::openStream(String path, String mode) {
    if (path.isNull() || !mode.equals("rb")) return nullptr;
    auto it = files.find(path.c_str());
    if (it == files.end()) return nullptr;
    // An empty buffer cannot be opened; a stream of nothing still can.
    if (it->second.empty()) return std::tmpfile();
    return fmemopen(it->second.data(), it->second.size(), "rb");
}

}  // namespace QV::fuzz
