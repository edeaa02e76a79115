/*
 * Sends each log text to an installed sink, which gets it without a line feed, or else to standard
 * error.
 */
#include "engine/core/DebugLog.h"

#include <atomic>
#include <cstring>
#include <string>
#include <unistd.h>

namespace QV {

namespace {
std::atomic<LogSink> logSink{nullptr};
}

void setLogSink(LogSink sink) { logSink.store(sink); }

void debugLog(const char* text) {
    if (!text) return;
    if (LogSink sink = logSink.load()) {
        sink(text);
        return;
    }
    // One write per line keeps lines from different threads whole.
    std::string line(text);
    line.push_back('\n');
    const char* p = line.data();
    size_t left = line.size();
    // A write may take just part of the line, so the rest is tried again.
    while (left > 0) {
        ssize_t n = ::write(STDERR_FILENO, p, left);
        if (n <= 0) break;
        p += n;
        left -= static_cast<size_t>(n);
    }
}

}  // namespace QV
