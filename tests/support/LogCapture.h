#pragma once

#include <string>
#include <vector>

namespace QV::test {

// Collects debugLog lines while alive (one at a time, main thread).
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<std::string>& lines() const;
    int count(const std::string& line) const;
    bool contains(const std::string& fragment) const;
    void clear();
};

}  // namespace QV::test
