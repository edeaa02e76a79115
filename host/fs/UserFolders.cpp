/*
 * Finds the user's folders from environment variables and the XDG user-dirs.dirs file, and the
 * program's own path from /proc. Base folders from the environment go through absoluteEnv, so an
 * unset or relative value counts as missing and the default takes over. Nothing is cached: each
 * call reads its sources again.
 */
#include "host/fs/UserFolders.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <vector>

namespace QV::host {

namespace {

// An environment value usable as a base folder: set and absolute (XDG ignores relative ones).
std::string absoluteEnv(const char* name) {
    const char* value = std::getenv(name);
    if (!value || value[0] != '/') return {};
    return value;
}

// Stops at one character so that "/" stays the root; an empty path stays empty, which the callers
// test for.
std::string withoutTrailingSlash(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

// The value of `KEY="..."` in user-dirs.dirs: "$HOME/..." or an absolute path,
// backslash escapes allowed; empty when the line is missing or malformed.
std::string userDirsEntry(const std::string& file, const std::string& key, const std::string& home) {
    std::ifstream in(file);
    std::string line;
    const std::string prefix = key + "=\"";
    while (std::getline(in, line)) {
        // Only a line that starts with the key matches, which also passes over comments and
        // indented lines.
        if (line.compare(0, prefix.size(), prefix) != 0) continue;
        std::string value;
        size_t i = prefix.size();
        bool closed = false;
        for (; i < line.size(); ++i) {
            // The character after a backslash is taken as it is, so an escaped quote does not end
            // the value.
            if (line[i] == '\\' && i + 1 < line.size()) {
                value.push_back(line[++i]);
            } else if (line[i] == '"') {
                closed = true;
                break;
            } else {
                value.push_back(line[i]);
            }
        }
        if (!closed) continue;
        // With home "/home/u", "$HOME/Music" gives "/home/u/Music", while "$HOMES/x" is refused by
        // the check on the sixth character. A relative or unclosed value does not end the search;
        // a later line with the same key may still supply one.
        if (value.compare(0, 5, "$HOME") == 0 && (value.size() == 5 || value[5] == '/')) return home + value.substr(5);
        if (!value.empty() && value[0] == '/') return value;
    }
    return {};
}

}  // namespace

std::string userDataFolder() {
    std::string data = absoluteEnv("XDG_DATA_HOME");
    if (!data.empty()) return withoutTrailingSlash(data);
    std::string home = absoluteEnv("HOME");
    if (home.empty()) return {};
    return withoutTrailingSlash(home) + "/.local/share";
}

std::string userSpecialFolder(const char* key) {
    std::string home = withoutTrailingSlash(absoluteEnv("HOME"));
    if (home.empty()) return {};
    std::string config = absoluteEnv("XDG_CONFIG_HOME");
    config = config.empty() ? home + "/.config" : withoutTrailingSlash(config);
    std::string found = userDirsEntry(config + "/user-dirs.dirs", std::string("XDG_") + key + "_DIR", home);
    if (!found.empty()) return withoutTrailingSlash(found);
    // The folders that messages name, where xdg-user-dirs would put them.
    const std::string name = key;
    if (name == "DOCUMENTS") return home + "/Documents";
    if (name == "MUSIC") return home + "/Music";
    return home;
}

std::string executablePath() {
    std::vector<char> buffer(256);
    for (;;) {
        ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (n < 0) return {};
        // readlink adds no terminator and cuts a long path without an error, so a full buffer may
        // hold only part of it; the loop then doubles the buffer and reads again.
        if (static_cast<size_t>(n) < buffer.size()) return std::string(buffer.data(), static_cast<size_t>(n));
        buffer.resize(buffer.size() * 2);
    }
}

}  // namespace QV::host
