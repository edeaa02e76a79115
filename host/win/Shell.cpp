#include "host/win/Shell.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <thread>

#include "host/HostLog.h"

extern char** environ;

namespace QV::host::win {

namespace {

constexpr const char* kOpener = "xdg-open";

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

bool startsWithNoCase(const std::string& text, const char* prefix) {
    size_t n = std::strlen(prefix);
    if (text.size() < n) return false;
    for (size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    return true;
}

// An address with something after the scheme and no white space or control characters in it.
bool isWebAddress(const std::string& text) {
    size_t schemeEnd;
    if (startsWithNoCase(text, "http://"))
        schemeEnd = 7;
    else if (startsWithNoCase(text, "https://"))
        schemeEnd = 8;
    else
        return false;
    if (text.size() == schemeEnd) return false;
    for (unsigned char c : text)
        if (c <= 0x20 || c == 0x7F) return false;
    return true;
}

bool spawnDetached(const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ);
    if (rc != 0) {
        hostLog((std::string("Shell open failed: ") + argv[0] + ": " + std::strerror(rc)).c_str());
        return false;
    }
    // The opener may run as long as what it opened; reap it without waiting here.
    std::thread([pid] {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

ShellLauncher& launcher() {
    static ShellLauncher current;
    return current;
}

std::string withoutSurroundingSpace(const std::string& text) {
    size_t begin = 0, end = text.size();
    while (begin < end && isSpace(text[begin])) ++begin;
    while (end > begin && isSpace(text[end - 1])) --end;
    return text.substr(begin, end - begin);
}

}  // namespace

std::vector<std::string> shellOpenCommand(const std::string& text) {
    std::string trimmed = withoutSurroundingSpace(text);
    if (trimmed.empty()) return {};
    if (isWebAddress(trimmed)) return {kOpener, trimmed};
    if (trimmed.find('\0') != std::string::npos) return {};
    std::error_code ec;
    std::filesystem::path path(trimmed);
    if (!std::filesystem::is_regular_file(path, ec)) return {};
    std::filesystem::path absolute = std::filesystem::absolute(path, ec);
    if (ec) return {};
    return {kOpener, absolute.lexically_normal().string()};
}

bool shellOpen(const std::string& text) {
    std::vector<std::string> command = shellOpenCommand(text);
    if (command.empty()) {
        hostLog("Shell open refused: not an http(s) address or an existing file");
        return false;
    }
    const ShellLauncher& custom = launcher();
    return custom ? custom(command) : spawnDetached(command);
}

bool shellOpenWebAddress(const std::string& text) {
    std::string address = withoutSurroundingSpace(text);
    if (!isWebAddress(address)) {
        hostLog("Shell open refused: not an http(s) address");
        return false;
    }
    return shellOpen(address);
}

void setShellLauncher(ShellLauncher replacement) { launcher() = std::move(replacement); }

}  // namespace QV::host::win
