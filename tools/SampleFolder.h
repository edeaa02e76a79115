#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

namespace QV::sample {

// The data folder being written: files by their path inside it, from any
// number of threads at once (each file from one).
class SampleFolder {
public:
    explicit SampleFolder(std::string root) : root(std::move(root)) {}

    // Writes the bytes (creating folders); false, with a line on standard error, when it cannot.
    bool write(const std::string& relative, const std::string& bytes);
    bool write(const std::string& relative, const std::vector<uint8_t>& bytes);
    std::string path(const std::string& relative) const { return root + "/" + relative; }
    // A file that could not be made: a line on standard error, and the folder is not ok.
    void failed(const std::string& relative);
    // True while every write succeeded.
    bool ok() const { return allWritten; }

private:
    std::string root;
    std::atomic<bool> allWritten{true};
};

}  // namespace QV::sample
