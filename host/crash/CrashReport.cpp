/*
 * Turns a fatal signal or an uncaught C++ exception into a text report on standard error and, when
 * a folder is set, in a file, then ends the process by signal. The two setters fill buffers that
 * the reporting code reads, so they must run before a crash to have an effect. handleException and
 * onTerminate both go through report() and endAs(), and share one flag that lets a single report
 * through. Report text is built in Line objects on the stack.
 */
#include "host/crash/CrashReport.h"

#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <ctime>
#include <exception>

#include "host/HostLog.h"

namespace QV::host::crash {

namespace {

constexpr size_t kTargetSize = 512;
constexpr size_t kFolderSize = 4096;
constexpr int kMaxFrames = 64;
constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};

// Filled before any crash, read by the handler; fixed buffers so the handler never allocates.
char reportTarget[kTargetSize] = "";
char reportFolder[kFolderSize] = "";
// One report per process: a second fault while reporting ends the process at once.
std::atomic<bool> reporting{false};
// A Line takes over 4 KB and several are alive at once during a report, so this stack must hold
// far more than one.
alignas(16) char alternateStack[64 * 1024];

// write may take only part of the bytes or be interrupted: the loop goes on from where it stopped
// and gives up silently on other errors.
void writeAll(int fd, const char* p, size_t n) {
    while (n > 0) {
        ssize_t written = ::write(fd, p, n);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return;
        p += written;
        n -= static_cast<size_t>(written);
    }
}

// A line of text in a fixed buffer; what does not fit is cut off.
class Line {
public:
    Line& add(const char* text) {
        while (text && *text && used < sizeof buffer - 1) buffer[used++] = *text++;
        buffer[used] = '\0';
        return *this;
    }
    // Digits come out lowest first and are copied back in reverse: -42 stores 2, 4, then appends
    // "-", 4, 2.
    Line& add(long long value) {
        char digits[24];
        size_t n = 0;
        // Negated as unsigned: the lowest long long has no positive counterpart, so a signed
        // negation would overflow.
        unsigned long long magnitude = value < 0 ? 0ULL - static_cast<unsigned long long>(value) : value;
        do {
            digits[n++] = static_cast<char>('0' + magnitude % 10);
            magnitude /= 10;
        } while (magnitude > 0);
        if (value < 0) add("-");
        while (n > 0 && used < sizeof buffer - 1) buffer[used++] = digits[--n];
        buffer[used] = '\0';
        return *this;
    }
    const char* text() const { return buffer; }
    void writeTo(int fd) const { writeAll(fd, buffer, used); }

private:
    char buffer[kFolderSize + 256] = "";
    size_t used = 0;
};

// Copies text into a fixed buffer; false when it does not fit.
template <size_t N>
bool store(char (&into)[N], const std::string& text) {
    // The terminator needs a place too: 512 bytes hold 511 characters. On false the old content
    // stays, so the callers clear it.
    if (text.size() >= N) return false;
    text.copy(into, text.size());
    into[text.size()] = '\0';
    return true;
}

const char* signalName(int signalNumber) {
    switch (signalNumber) {
        case SIGSEGV:
            return "segmentation fault";
        case SIGBUS:
            return "bus error";
        case SIGILL:
            return "illegal instruction";
        case SIGFPE:
            return "arithmetic error";
        case SIGABRT:
            return "abort";
        default:
            return "signal";
    }
}

void writeBody(int fd, const Line& cause, void* const* frames, int frameCount) {
    cause.writeTo(fd);
    if (reportTarget[0]) Line().add("Report target: ").add(reportTarget).add("\n").writeTo(fd);
    Line().add("Backtrace:\n").writeTo(fd);
    backtrace_symbols_fd(frames, frameCount, fd);
}

// The stack is walked once for both outputs. Standard error comes first, so the cause is out even
// when the file cannot be opened.
void report(const Line& cause) {
    void* frames[kMaxFrames];
    int frameCount = backtrace(frames, kMaxFrames);
    writeBody(STDERR_FILENO, cause, frames, frameCount);
    if (!reportFolder[0]) return;
    Line path;
    path.add(reportFolder).add("crash_").add(static_cast<long long>(time(nullptr))).add("_");
    path.add(static_cast<long long>(getpid())).add(".txt");
    int fd = ::open(path.text(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        Line().add("Crash report could not be written to ").add(path.text()).add("\n").writeTo(STDERR_FILENO);
        return;
    }
    writeBody(fd, cause, frames, frameCount);
    ::close(fd);
    Line().add("Crash report written to ").add(path.text()).add("\n").writeTo(STDERR_FILENO);
}

// Ends the process the way the signal's default action would.
[[noreturn]] void endAs(int signalNumber) {
    // The default action must be back before raise, or the signal would lead to handleException
    // again.
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    sigaction(signalNumber, &fallback, nullptr);
    raise(signalNumber);
    // Inside its own handler the signal is blocked; unblocking delivers it now.
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, signalNumber);
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
    // Reached only if the signal did not end the process; 128 plus the number is the shells'
    // convention, 134 for SIGABRT (6).
    _exit(128 + signalNumber);
}

void onTerminate() {
    if (reporting.exchange(true)) endAs(SIGABRT);
    Line cause;
    if (std::exception_ptr pending = std::current_exception()) {
        cause.add("Uncaught exception");
        // Rethrowing reveals the pending exception's type; only those derived from std::exception
        // have a what() to add.
        try {
            std::rethrow_exception(pending);
        } catch (const std::exception& e) {
            cause.add(": ").add(e.what());
        } catch (...) {
            cause.add(" of an unknown type");
        }
    } else {
        cause.add("Terminated without an exception");
    }
    cause.add("\n");
    report(cause);
    endAs(SIGABRT);
}

}  // namespace

void setReportTarget(const std::string& server, const std::string& address, const std::string& projectId) {
    if (!store(reportTarget, server + " " + address + " " + projectId)) {
        reportTarget[0] = '\0';
        hostLog("Crash report target too long; left out of reports");
    }
}

void setReportFolder(const std::string& folder) {
    std::string withSlash = folder;
    // The file name is appended directly, so "/tmp" becomes "/tmp/". An empty folder stays empty,
    // since "/" would mean the root.
    if (!withSlash.empty() && withSlash.back() != '/') withSlash.push_back('/');
    if (!store(reportFolder, withSlash)) {
        reportFolder[0] = '\0';
        hostLog("Crash report folder path too long; reports go to the log only");
    }
}

void handleException(int signalNumber) {
    if (reporting.exchange(true)) endAs(signalNumber);
    Line cause;
    cause.add("Fatal signal ").add(static_cast<long long>(signalNumber)).add(" (").add(signalName(signalNumber));
    cause.add(")\n");
    report(cause);
    endAs(signalNumber);
}

void installExceptionFilter() {
    // The first backtrace loads the unwinder, which allocates: do it now, not in a handler.
    void* warmUp[1];
    backtrace(warmUp, 1);
    stack_t stack{};
    stack.ss_sp = alternateStack;
    stack.ss_size = sizeof alternateStack;
    if (sigaltstack(&stack, nullptr) != 0) hostLog("Crash reports: no alternate signal stack");
    struct sigaction action {};
    action.sa_handler = &handleException;
    // The empty mask lets a different fatal signal interrupt a report; the reporting flag then
    // ends the process.
    sigemptyset(&action.sa_mask);
    // Without this flag the handler would run on the overflowed stack and fault again.
    action.sa_flags = SA_ONSTACK;
    for (int signalNumber : kFatalSignals) sigaction(signalNumber, &action, nullptr);
    std::set_terminate(&onTerminate);
}

}  // namespace QV::host::crash
