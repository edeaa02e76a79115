/*
 * Forks a child process for each crash, since the crash would otherwise end the test run itself.
 * The child names its report target and folder, installs the handler and then dies; the parent
 * waits with finish() and only then reads the killing signal, the captured output and the report
 * file. The temporary folder is made before the fork, so both sides know its path. Further tests
 * cover a report without a folder and a folder that does not exist.
 */
#include "host/crash/CrashReport.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/support/ChildProcess.h"
#include "tests/support/TempFolder.h"

namespace QV::test {
namespace {

using namespace QV::host::crash;
namespace fs = std::filesystem;

std::vector<fs::path> reportsIn(const std::string& folder) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(folder)) found.push_back(entry.path());
    return found;
}

// Writes through a page that allows no access: a real fault, not a raised signal.
void faultOnProtectedPage() {
    // The store goes through a volatile pointer, so the compiler may not drop it even though
    // nothing reads the value.
    void* page = mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    *static_cast<volatile int*>(page) = 1;
}

// Overflows the stack; the handler needs its own stack to report it.
int recurseForever(int depth) {
    if (depth < 0) return 0;
    // Each call takes over 1 KiB, so a stack of 8 MiB is used up in about 8000 calls.
    volatile char frame[1024];
    frame[0] = static_cast<char>(depth);
    // Reading frame[0] after the inner call keeps this frame in use, so the recursion cannot be
    // turned into a loop that never fills the stack.
    return recurseForever(depth + 1) + frame[0];
}

[[noreturn]] void throwException() { throw std::runtime_error("the disk is on fire"); }
// Nothing can catch what leaves a noexcept function: it ends in std::terminate.
void throwUncaught() noexcept { throwException(); }

// One way to die: crash runs in the child, signal is what must kill it, and cause is the line that
// must open the report.
struct CrashCase {
    const char* name;
    std::function<void()> crash;
    int signal;
    std::string cause;
};

// GoogleTest finds this by argument lookup and prints the name in place of the raw bytes of the
// struct.
void PrintTo(const CrashCase& c, std::ostream* out) { *out << c.name; }

class CrashReportTest : public ::testing::TestWithParam<CrashCase> {};

TEST_P(CrashReportTest, TheReportGoesToTheLogAndTheSaveFolderAndTheProcessDiesOfTheSignal) {
    TempFolder folder;
    const CrashCase& c = GetParam();
    ChildProcess child = ChildProcess::fork([&] {
        setReportTarget("server", "URL", "projectId");
        setReportFolder(folder.path());
        installExceptionFilter();
        c.crash();
    });
    ASSERT_TRUE(child.started());
    ASSERT_TRUE(child.finish());
    const std::string& log = child.output();
    EXPECT_EQ(child.killedBy(), c.signal) << log;
    // The newline makes the cause end its line, so extra text after it fails the test.
    EXPECT_NE(log.find(c.cause + "\n"), std::string::npos) << log;
    EXPECT_NE(log.find("Report target: server URL projectId\n"), std::string::npos) << log;
    EXPECT_NE(log.find("Backtrace:\n"), std::string::npos) << log;

    std::vector<fs::path> reports = reportsIn(folder.path());
    // Exactly one file: an uncaught exception also ends in SIGABRT, and reporting both would leave
    // two.
    ASSERT_EQ(reports.size(), 1u) << log;
    std::string name = reports[0].filename().string();
    // Searching backwards from position 0 can match only at the start, so this is a test for a
    // prefix.
    EXPECT_EQ(name.rfind("crash_", 0), 0u) << name;
    EXPECT_NE(log.find("Crash report written to " + reports[0].string()), std::string::npos) << log;
    std::string report = folder.read(name);
    EXPECT_EQ(report.rfind(c.cause + "\nReport target: server URL projectId\nBacktrace:\n", 0), 0u) << report;
    // At least one frame of the call stack follows.
    EXPECT_GT(report.size(), report.find("Backtrace:\n") + 11) << report;
}

// The uncaught exception expects SIGABRT but its own message as the cause, not the abort text. The
// last argument turns each case name into part of a test name, so names must be unique and hold no
// spaces.
INSTANTIATE_TEST_SUITE_P(
    Crashes, CrashReportTest,
    ::testing::Values(
        CrashCase{"RaisedSegfault", [] { raise(SIGSEGV); }, SIGSEGV, "Fatal signal 11 (segmentation fault)"},
        CrashCase{"RealFault", faultOnProtectedPage, SIGSEGV, "Fatal signal 11 (segmentation fault)"},
        CrashCase{"StackOverflow", [] { recurseForever(0); }, SIGSEGV, "Fatal signal 11 (segmentation fault)"},
        CrashCase{"ArithmeticError", [] { raise(SIGFPE); }, SIGFPE, "Fatal signal 8 (arithmetic error)"},
        CrashCase{"Abort", [] { std::abort(); }, SIGABRT, "Fatal signal 6 (abort)"},
        CrashCase{"UncaughtException", throwUncaught, SIGABRT, "Uncaught exception: the disk is on fire"}),
    [](const ::testing::TestParamInfo<CrashCase>& info) { return info.param.name; });

TEST(CrashReportFolderTest, WithoutAFolderTheReportGoesToTheLogOnly) {
    TempFolder folder;
    ChildProcess child = ChildProcess::fork([] {
        setReportFolder("");
        installExceptionFilter();
        raise(SIGBUS);
    });
    ASSERT_TRUE(child.finish());
    EXPECT_EQ(child.killedBy(), SIGBUS);
    EXPECT_NE(child.output().find("Fatal signal 7 (bus error)\n"), std::string::npos) << child.output();
    EXPECT_EQ(child.output().find("Crash report written"), std::string::npos) << child.output();
}

TEST(CrashReportFolderTest, AFolderThatCannotBeWrittenIsSaidInTheLog) {
    TempFolder folder;
    std::string missing = folder / "no such folder";
    ChildProcess child = ChildProcess::fork([&] {
        // The path is given with a trailing slash, and the log must show just one slash before
        // crash_.
        setReportFolder(missing + "/");
        installExceptionFilter();
        raise(SIGILL);
    });
    ASSERT_TRUE(child.finish());
    // Failing to write the file must not change how the process dies.
    EXPECT_EQ(child.killedBy(), SIGILL);
    EXPECT_NE(child.output().find("Crash report could not be written to " + missing + "/crash_"), std::string::npos)
        << child.output();
}

}  // namespace
}  // namespace QV::test
