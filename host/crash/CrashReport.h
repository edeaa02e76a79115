#pragma once

#include <string>

namespace QV::host::crash {

// In place of a crash-report service: a report stays on this machine. It is
// written to the log (standard error) and to a file "crash_<seconds>_<pid>.txt"
// in the report folder, and names the cause and the call stack. Nothing is sent.

// Where reports would go; kept and written at the head of each report.
void setReportTarget(const std::string& server, const std::string& address, const std::string& projectId);

// The folder report files go to; empty: the log only. Longer paths than the
// report buffer holds are refused (logged) and leave the log only.
void setReportFolder(const std::string& folder);

// The unhandled-exception filter, as a handler of the fatal signals: writes the
// report and ends the process as the signal would, so it never exits with 0.
// Safe to run in a signal handler: it neither allocates nor locks.
[[noreturn]] void handleException(int signalNumber);

// Installs handleException for the fatal signals (segmentation fault, bus
// error, illegal instruction, arithmetic error, abort), and a report for C++
// exceptions that nothing catches. Call from the main thread: it gets an
// alternate signal stack, so an overflow of its stack is reported too.
void installExceptionFilter();

}  // namespace QV::host::crash
