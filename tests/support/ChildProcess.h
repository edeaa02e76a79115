#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace QV::test {

// A child process whose standard output and error are collected through one
// pipe. Reading gives up after a generous deadline without output, kills the
// child and fails the test, so a hung child cannot hang the suite. Time the
// child spent waiting for a processor (a loaded machine) does not count.
class ChildProcess {
public:
    using Environment = std::vector<std::pair<std::string, std::string>>;

    // How a forked child ends when its body returns. A child that runs the
    // program to its own shutdown can have its leaks checked there; the rest
    // of this process's memory is the parent's, whose other threads the child
    // lacks, so a child that stops midway is not checked.
    enum class Ending { quickly, checkingLeaks };

    // Runs body in a forked copy of this process; it ends with exit code 0 when body returns
    // and 125 when an exception leaves it. Checking leaks, a leak ends it as the leak check ends
    // a program. A process that runs other threads is refused (the test fails, nothing starts):
    // the child would lack them.
    static ChildProcess fork(const std::function<void()>& body, Ending ending = Ending::quickly);
    // Runs a program in a folder, with these variables set (an empty value unsets one).
    static ChildProcess start(const std::string& program, const std::vector<std::string>& arguments,
                              const std::string& folder, const Environment& environment);

    ChildProcess(ChildProcess&& other) noexcept;
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    ChildProcess& operator=(ChildProcess&&) = delete;

    bool started() const { return pid > 0; }
    pid_t id() const { return pid; }
    // The next whole line of output not yet taken, waiting for it; none when the output ended first.
    std::optional<std::string> nextLine();
    // Takes lines until one holds the fragment; false when the output ended first.
    bool waitForLine(const std::string& fragment);
    void signal(int signalNumber);
    // Reads the rest of the output and waits for the child to end; false when it had to be killed.
    bool finish();
    // Reads the output of all the children as it comes, on this thread,
    // until one of them has ended (finished as by finish(), or never
    // started), and answers its index; children.size() when all had ended
    // before. Children whose output stops for the deadline are killed.
    static size_t finishAny(const std::vector<ChildProcess*>& children);

    const std::string& output() const { return text; }
    bool exited() const;
    int exitCode() const;
    // The signal that ended the child, or 0.
    int killedBy() const;

private:
    ChildProcess(pid_t pid, int readEnd);
    // One read of more output; false at its end or past the deadline.
    bool readMore();
    // Past the deadline: the child is killed and the test fails.
    void giveUp();
    // Each thread's time ready to run but waiting for a processor, in ns.
    using Waits = std::map<pid_t, unsigned long long>;
    static Waits processorWaits(pid_t pid);
    // Output came: the quiet time starts again.
    void markOutput();
    // Before a wait for output: after time spent elsewhere, the quiet time starts again.
    void startWaiting();
    // What is left of the deadline for the quiet time so far.
    std::chrono::milliseconds untilDeadline() const;

    pid_t pid = -1;
    int readEnd = -1;
    int status = 0;
    bool ended = false;
    bool timedOut = false;
    std::string text;
    size_t taken = 0;
    std::chrono::steady_clock::time_point quietSince;
    // When this process last stopped waiting for the child's output.
    std::chrono::steady_clock::time_point lastWaited;
    Waits waitsAtQuiet;
};

}  // namespace QV::test
