/*
 * Holds the sink in an atomic pointer, so one thread may replace it while others log; null lines
 * are dropped.
 */
#include "host/HostLog.h"

#include <atomic>
#include <cstdio>

namespace QV::host {

namespace {
std::atomic<HostLogSink> currentSink{nullptr};
}

void setHostLogSink(HostLogSink sink) { currentSink.store(sink); }

void hostLog(const char* line) {
    if (!line) return;
    if (HostLogSink sink = currentSink.load()) {
        sink(line);
        return;
    }
    std::fprintf(stderr, "%s\n", line);
}

}  // namespace QV::host
