/*
 * Writes files below one root and keeps in allWritten whether anything failed, so that a writer
 * may ignore a single result and the caller can ask ok() once at the end.
 */
#include "tools/SampleFolder.h"

#include <filesystem>
#include <fstream>
#include <iostream>

namespace QV::sample {

bool SampleFolder::write(const std::string& relative, const std::string& bytes) {
    const std::filesystem::path target = path(relative);
    std::error_code error;
    std::filesystem::create_directories(target.parent_path(), error);
    std::ofstream out(target, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing pushes out the buffered bytes, so a full disk may show only after this; a folder
    // that could not be created also shows here, as the open failed.
    out.close();
    if (!out) {
        std::cerr << "cannot write " << target.string() << "\n";
        allWritten = false;
    }
    return static_cast<bool>(out);
}

void SampleFolder::failed(const std::string& relative) {
    std::cerr << "cannot make " << relative << "\n";
    allWritten = false;
}

bool SampleFolder::write(const std::string& relative, const std::vector<uint8_t>& bytes) {
    return write(relative, std::string(bytes.begin(), bytes.end()));
}

}  // namespace QV::sample
