/*
 * Gathers log lines in one list behind a mutex. The sink is a plain function that carries no
 * object, so the list is shared by all captures, and each new one empties it before it attaches
 * the sink.
 */
#include "tests/support/LogCapture.h"

#include <algorithm>
#include <mutex>

#include "engine/core/DebugLog.h"

namespace QV::test {

namespace {
std::mutex logMutex;
std::vector<std::string> captured;

void sink(const char* line) {
    std::lock_guard<std::mutex> lock(logMutex);
    captured.emplace_back(line);
}
}  // namespace

LogCapture::LogCapture() {
    clear();
    setLogSink(&sink);
}

// Lines already gathered stay in the list until the next clear.
LogCapture::~LogCapture() { setLogSink(nullptr); }

const std::vector<std::string>& LogCapture::lines() const { return captured; }

// Counts whole-line matches, whereas contains accepts a part of a line.
int LogCapture::count(const std::string& line) const {
    std::lock_guard<std::mutex> lock(logMutex);
    return static_cast<int>(std::count(captured.begin(), captured.end(), line));
}

bool LogCapture::contains(const std::string& fragment) const {
    std::lock_guard<std::mutex> lock(logMutex);
    return std::any_of(captured.begin(), captured.end(),
                       [&](const std::string& l) { return l.find(fragment) != std::string::npos; });
}

void LogCapture::clear() {
    std::lock_guard<std::mutex> lock(logMutex);
    captured.clear();
}

}  // namespace QV::test
