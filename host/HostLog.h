#pragma once

namespace QV::host {

// The host layers' log line. Host code cannot reach the engine's log, so the
// program hands its log function in here; until then lines go to standard error.
using HostLogSink = void (*)(const char* line);
void setHostLogSink(HostLogSink sink);
void hostLog(const char* line);

}  // namespace QV::host
