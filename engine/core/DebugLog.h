#pragma once

namespace QV {

// The engine's one log channel: the text and a line feed on standard error.
// Safe from any thread; each call is written as one line.
void debugLog(const char* text);

// Tests capture the log through this sink; null restores standard error.
using LogSink = void (*)(const char* line);
void setLogSink(LogSink sink);

}  // namespace QV

using QV::debugLog;
