#pragma once

#include <cstdio>
#include <map>
#include <string>

#include "engine/core/FileManager.h"

namespace QV::fuzz {

// A file manager that reads files from memory, by the exact path the engine
// asks for; every other path is missing and nothing can be written.
class MemoryFiles : public FileManager {
public:
    std::FILE* openStream(String path, String mode) override;

    std::map<std::string, std::string> files;
};

}  // namespace QV::fuzz
