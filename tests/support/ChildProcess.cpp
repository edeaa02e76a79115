#include "tests/support/ChildProcess.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#if defined(__SANITIZE_ADDRESS__)
#define QV_CHILD_LEAK_CHECK 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QV_CHILD_LEAK_CHECK 1
#endif
#endif
#ifdef QV_CHILD_LEAK_CHECK
#include <sanitizer/lsan_interface.h>
#endif

namespace QV::test {

namespace {

constexpr auto kDeadline = std::chrono::seconds(120);
// How often the threads' waits are read again while output flows.
constexpr auto kWaitsReadEvery = std::chrono::seconds(1);

struct Pipe {
    int ends[2] = {-1, -1};
    bool open() { return ::pipe(ends) == 0; }
};

// The leak check a program's end runs, now. The child ends with _exit, not
// exit: exit would run this process's static destructors, which belong to
// the parent's test run (its temporary folders among them) and whose
// buffered output would come out twice.
void checkLeaks() {
#ifdef QV_CHILD_LEAK_CHECK
    __lsan_do_leak_check();
#endif
}

// Threads of this process besides the caller. A forked child has only the
// caller: what the others were doing or holding (a lock, a pool's queue)
// stays half done in it for good.
int otherThreads() {
    std::error_code ec;
    int threads = 0;
    for (std::filesystem::directory_iterator it("/proc/self/task", ec), end; !ec && it != end; it.increment(ec))
        ++threads;
    return threads > 1 ? threads - 1 : 0;
}

// A thread just joined may still be listed for a moment while the system
// finishes ending it; on a loaded machine that moment can be long, so the
// wait is generous (it is only spent in full when a thread really runs on).
int otherThreadsOnceJoinedOnesAreGone() {
    int others = otherThreads();
    for (int tries = 0; others > 0 && tries < 30000; ++tries) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        others = otherThreads();
    }
    return others;
}

// In the child: output and error into the pipe.
void redirect(Pipe& p) {
    ::close(p.ends[0]);
    ::dup2(p.ends[1], STDOUT_FILENO);
    ::dup2(p.ends[1], STDERR_FILENO);
    ::close(p.ends[1]);
}

}  // namespace

ChildProcess::Waits ChildProcess::processorWaits(pid_t pid) {
    Waits waits;
    std::error_code ec;
    const std::filesystem::path tasks = "/proc/" + std::to_string(pid) + "/task";
    for (std::filesystem::directory_iterator it(tasks, ec), end; !ec && it != end; it.increment(ec)) {
        // Time on a processor, then time ready to run but waiting for one (ns).
        std::ifstream in(it->path() / "schedstat");
        unsigned long long ran = 0, waited = 0;
        if (!(in >> ran >> waited)) continue;
        const std::string name = it->path().filename().string();
        waits[static_cast<pid_t>(std::strtol(name.c_str(), nullptr, 10))] = waited;
    }
    return waits;
}

void ChildProcess::markOutput() {
    const auto now = std::chrono::steady_clock::now();
    if (now - quietSince < kWaitsReadEvery) return;
    quietSince = now;
    waitsAtQuiet = processorWaits(pid);
}

void ChildProcess::startWaiting() {
    const auto now = std::chrono::steady_clock::now();
    // Time the parent spent elsewhere is not the child's silence: the deadline
    // runs from the start of this wait, as the output may be waiting unread.
    if (now - lastWaited > kWaitsReadEvery) {
        quietSince = now;
        waitsAtQuiet = processorWaits(pid);
    }
}

std::chrono::milliseconds ChildProcess::untilDeadline() const {
    using namespace std::chrono;
    const auto quiet = steady_clock::now() - quietSince;
    // Waiting can only lengthen what is left: it is read once the quiet time alone has run out.
    if (quiet < kDeadline) return ceil<milliseconds>(kDeadline - quiet);
    // The longest any one thread has waited for a processor since: a loaded
    // machine starves a child without it being hung, and that time does not count.
    nanoseconds starved{0};
    for (const auto& [thread, waited] : processorWaits(pid)) {
        const auto before = waitsAtQuiet.find(thread);
        const unsigned long long from = before == waitsAtQuiet.end() ? 0 : before->second;
        if (waited > from) starved = std::max(starved, nanoseconds(waited - from));
    }
    const auto counted = std::max(nanoseconds(0), duration_cast<nanoseconds>(quiet) - starved);
    return std::max(milliseconds(0), duration_cast<milliseconds>(kDeadline - counted));
}

ChildProcess::ChildProcess(pid_t pid, int readEnd) : pid(pid), readEnd(readEnd) {
    if (pid > 0) markOutput();
}

ChildProcess::ChildProcess(ChildProcess&& other) noexcept
    : pid(other.pid),
      readEnd(other.readEnd),
      status(other.status),
      ended(other.ended),
      timedOut(other.timedOut),
      text(std::move(other.text)),
      taken(other.taken),
      quietSince(other.quietSince),
      lastWaited(other.lastWaited),
      waitsAtQuiet(std::move(other.waitsAtQuiet)) {
    other.pid = -1;
    other.readEnd = -1;
    other.ended = true;
}

ChildProcess::~ChildProcess() {
    if (pid > 0 && !ended) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
    }
    if (readEnd >= 0) ::close(readEnd);
}

ChildProcess ChildProcess::fork(const std::function<void()>& body, Ending ending) {
    if (const int others = otherThreadsOnceJoinedOnesAreGone(); others > 0) {
        ADD_FAILURE() << "ChildProcess::fork refused: this process runs " << others
                      << " other thread(s), which a forked child would not have; end them before forking "
                         "(a render device, texture loaders, an audio or video thread left running?)";
        return ChildProcess(-1, -1);
    }
    Pipe p;
    if (!p.open()) return ChildProcess(-1, -1);
    pid_t child = ::fork();
    if (child == 0) {
        redirect(p);
        // Nothing may unwind into the parent's test run from here.
        try {
            body();
        } catch (...) {
            ::_exit(125);
        }
        if (ending == Ending::checkingLeaks) checkLeaks();
        ::_exit(0);
    }
    ::close(p.ends[1]);
    return ChildProcess(child, p.ends[0]);
}

ChildProcess ChildProcess::start(const std::string& program, const std::vector<std::string>& arguments,
                                 const std::string& folder, const Environment& environment) {
    Pipe p;
    if (!p.open()) return ChildProcess(-1, -1);
    pid_t child = ::fork();
    if (child == 0) {
        redirect(p);
        if (::chdir(folder.c_str()) != 0) ::_exit(126);
        for (const auto& [name, value] : environment) {
            if (value.empty())
                ::unsetenv(name.c_str());
            else
                ::setenv(name.c_str(), value.c_str(), 1);
        }
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    ::close(p.ends[1]);
    return ChildProcess(child, p.ends[0]);
}

bool ChildProcess::readMore() {
    if (readEnd < 0) return false;
    pollfd fd{readEnd, POLLIN, 0};
    startWaiting();
    int ready = ::poll(&fd, 1, static_cast<int>(untilDeadline().count()));
    lastWaited = std::chrono::steady_clock::now();
    if (ready < 0 && errno == EINTR) return true;
    if (ready == 0 && untilDeadline().count() > 0) return true;
    if (ready <= 0) {
        giveUp();
        return false;
    }
    char buffer[4096];
    ssize_t n = ::read(readEnd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) return true;
    if (n <= 0) {
        ::close(readEnd);
        readEnd = -1;
        return false;
    }
    text.append(buffer, static_cast<size_t>(n));
    markOutput();
    return true;
}

void ChildProcess::giveUp() {
    ADD_FAILURE() << "child process gave no output in time; killed\n" << text;
    timedOut = true;
    ::kill(pid, SIGKILL);
    ::close(readEnd);
    readEnd = -1;
}

size_t ChildProcess::finishAny(const std::vector<ChildProcess*>& children) {
    for (;;) {
        std::vector<pollfd> fds;
        std::vector<ChildProcess*> reading;
        for (size_t i = 0; i < children.size(); ++i) {
            ChildProcess& child = *children[i];
            if (child.pid <= 0) return i;
            if (child.ended) continue;
            if (child.readEnd < 0) {
                child.finish();
                return i;
            }
            fds.push_back({child.readEnd, POLLIN, 0});
            reading.push_back(&child);
        }
        if (fds.empty()) return children.size();
        std::chrono::milliseconds soonest = kDeadline;
        for (ChildProcess* child : reading) {
            child->startWaiting();
            soonest = std::min(soonest, child->untilDeadline());
        }
        const int ready = ::poll(fds.data(), fds.size(), static_cast<int>(soonest.count()));
        for (ChildProcess* child : reading) child->lastWaited = std::chrono::steady_clock::now();
        if (ready < 0 && errno == EINTR) continue;
        for (size_t i = 0; i < fds.size(); ++i) {
            if (ready > 0 && fds[i].revents != 0)
                reading[i]->readMore();
            else if (reading[i]->untilDeadline().count() == 0)
                reading[i]->giveUp();
        }
    }
}

std::optional<std::string> ChildProcess::nextLine() {
    for (;;) {
        size_t end = text.find('\n', taken);
        if (end != std::string::npos) {
            std::string line = text.substr(taken, end - taken);
            taken = end + 1;
            return line;
        }
        if (!readMore()) return std::nullopt;
    }
}

bool ChildProcess::waitForLine(const std::string& fragment) {
    while (std::optional<std::string> line = nextLine())
        if (line->find(fragment) != std::string::npos) return true;
    return false;
}

void ChildProcess::signal(int signalNumber) {
    if (pid > 0 && !ended) ::kill(pid, signalNumber);
}

bool ChildProcess::finish() {
    if (pid <= 0) return false;
    while (readMore()) {
    }
    if (!ended) {
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        ended = true;
    }
    return !timedOut;
}

bool ChildProcess::exited() const { return ended && WIFEXITED(status); }
int ChildProcess::exitCode() const { return exited() ? WEXITSTATUS(status) : -1; }
int ChildProcess::killedBy() const { return ended && WIFSIGNALED(status) ? WTERMSIG(status) : 0; }

}  // namespace QV::test
