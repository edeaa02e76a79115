/*
 * Turns a piece of text into an http(s) address or refuses it, then hands the address to the
 * desktop's opener in a separate process. A request passes through trimming, the address check and
 * the command list, and ends at the replacement launcher or at posix_spawnp. An empty string or an
 * empty list stands for refusal along the way, so a refused text starts nothing. The launcher is
 * the only state kept between calls.
 */
#include "host/win/Shell.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <thread>

#include "host/HostLog.h"

extern char** environ;

namespace QV::host::win {

namespace {

constexpr const char* kOpener = "xdg-open";

// Does not depend on the locale and is defined for negative char values, which std::isspace is
// not.
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// The prefix must be in lower case, since only the text's characters are lowered before the
// comparison.
bool startsWithNoCase(const std::string& text, const char* prefix) {
    size_t n = std::strlen(prefix);
    if (text.size() < n) return false;
    for (size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    return true;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool isHexDigit(char c) { return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Letters, digits and "-._~!$&'()*+,;=": what a host or user part holds besides "%XX".
bool isNameCharacter(char c) {
    // strchr also finds the terminating null, so a '\0' inside the text has to be ruled out first.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || isDigit(c) ||
           (c != '\0' && std::strchr("-._~!$&'()*+,;=", c) != nullptr);
}

bool isAddressCharacter(char c) { return isNameCharacter(c) || (c != '\0' && std::strchr(":/?#[]@", c) != nullptr); }

// Only characters an address may hold, every "%" starting a "%XX".
bool hasOnlyAddressCharacters(const std::string& text) {
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%') {
            // Both digits must lie inside the text: a final "%4" is refused, while "%41" passes
            // and the loop goes on after the "1".
            if (i + 2 >= text.size() || !isHexDigit(text[i + 1]) || !isHexDigit(text[i + 2])) return false;
            i += 2;
        } else if (!isAddressCharacter(text[i])) {
            return false;
        }
    }
    return true;
}

// A "%" passes without a look at its digits, because isWebAddress runs hasOnlyAddressCharacters
// first.
bool isName(const std::string& text) {
    for (char c : text)
        if (!isNameCharacter(c) && c != '%') return false;
    return true;
}

// Empty text counts as a port, so an authority of "host:" is accepted.
bool isPort(const std::string& text) {
    for (char c : text)
        if (!isDigit(c)) return false;
    return true;
}

// [user "@"] host [":" port], the host a name or a bracketed literal.
bool isAuthority(const std::string& authority) {
    const size_t at = authority.rfind('@');
    const std::string user = at == std::string::npos ? std::string() : authority.substr(0, at);
    const std::string hostPort = at == std::string::npos ? authority : authority.substr(at + 1);
    if (user.find('[') != std::string::npos || user.find(']') != std::string::npos) return false;
    if (!hostPort.empty() && hostPort[0] == '[') {
        const size_t close = hostPort.find(']');
        // A "]" at index 1 means "[]", a literal with nothing in it.
        if (close == std::string::npos || close == 1) return false;
        for (size_t i = 1; i < close; ++i)
            if (!isHexDigit(hostPort[i]) && hostPort[i] != ':' && hostPort[i] != '.') return false;
        const std::string after = hostPort.substr(close + 1);
        return after.empty() || (after[0] == ':' && isPort(after.substr(1)));
    }
    const size_t colon = hostPort.find(':');
    // With no colon the length is npos and the whole text is the host. With two, as in "a:1:2",
    // the port would be "1:2" and is refused.
    const std::string host = hostPort.substr(0, colon);
    return !host.empty() && isName(host) && (colon == std::string::npos || isPort(hostPort.substr(colon + 1)));
}

bool isWebAddress(const std::string& text) {
    size_t schemeEnd;
    if (startsWithNoCase(text, "http://"))
        schemeEnd = 7;
    else if (startsWithNoCase(text, "https://"))
        schemeEnd = 8;
    else
        return false;
    if (!hasOnlyAddressCharacters(text)) return false;
    // For an https text with the authority "host:80" followed by a path, the search starts at 8
    // and stops at 15, so 7 characters are checked.
    const size_t authorityEnd = text.find_first_of("/?#", schemeEnd);
    return isAuthority(
        text.substr(schemeEnd, authorityEnd == std::string::npos ? std::string::npos : authorityEnd - schemeEnd));
}

bool spawnDetached(const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    // The pointers borrow from the arguments, which outlive the spawn call; the list must end with
    // a null pointer.
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    // Searches PATH for the program. The error comes back as the result and not in errno, hence
    // strerror(rc) below.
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

// Holds an empty function until setShellLauncher is called, which shellOpenWebAddress takes as the
// real spawn.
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

std::string webAddressOf(const std::string& text) {
    std::string trimmed = withoutSurroundingSpace(text);
    return isWebAddress(trimmed) ? trimmed : std::string();
}

std::vector<std::string> shellOpenCommand(const std::string& text) {
    std::string address = webAddressOf(text);
    if (address.empty()) return {};
    return {kOpener, address};
}

bool shellOpenWebAddress(const std::string& text) {
    std::vector<std::string> command = shellOpenCommand(text);
    if (command.empty()) {
        hostLog("Shell open refused: not an http(s) address");
        return false;
    }
    // True means only that the opener started; its exit status is not looked at.
    const ShellLauncher& custom = launcher();
    return custom ? custom(command) : spawnDetached(command);
}

void setShellLauncher(ShellLauncher replacement) { launcher() = std::move(replacement); }

}  // namespace QV::host::win
