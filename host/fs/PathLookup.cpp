/*
 * Turns Windows-style path names into ones the file system knows. Callers pass a name through
 * normalisePath first, then resolvePath, which walks it part by part and lists a folder only where
 * the exact spelling is missing. The other functions are plain stat checks that follow links and
 * answer false for an empty path or a failed stat.
 */
#include "host/fs/PathLookup.h"

#include <dirent.h>
#include <sys/stat.h>

namespace QV::host {

namespace {

char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + ('a' - 'A')) : c; }

bool equalsIgnoringCase(const char* a, const std::string& b) {
    size_t i = 0;
    for (; a[i] && i < b.size(); ++i)
        if (lowerAscii(a[i]) != lowerAscii(b[i])) return false;
    // Both must end together, or "ab" would match "abc".
    return a[i] == '\0' && i == b.size();
}

// The entry of `folder` whose name matches `name` ignoring case; empty when none.
// Several matches can only exist on a case-sensitive volume; the smallest in byte
// order wins so the choice does not depend on the listing order.
std::string findIgnoringCase(const std::string& folder, const std::string& name) {
    DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return {};
    std::string best;
    while (const dirent* entry = readdir(dir)) {
        const char* n = entry->d_name;
        if (equalsIgnoringCase(n, name) && (best.empty() || best.compare(n) > 0)) best = n;
    }
    closedir(dir);
    return best;
}

}  // namespace

std::string normalisePath(const char* path) {
    std::string out;
    if (!path) return out;
    for (const char* p = path; *p; ++p) {
        char c = *p == '\\' ? '/' : *p;
        if (c == '/' && !out.empty() && out.back() == '/') continue;
        out.push_back(c);
    }
    return out;
}

bool pathExists(const std::string& path) {
    struct stat st;
    return !path.empty() && stat(path.c_str(), &st) == 0;
}

bool isFolder(const std::string& path) {
    struct stat st;
    return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool isRegularFile(const std::string& path) {
    struct stat st;
    return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string resolvePath(const std::string& path) {
    if (path.empty() || pathExists(path)) return path;
    // From here on base is empty or ends in "/", so a part can be appended directly; an empty base
    // makes findIgnoringCase list the current folder.
    std::string base = path[0] == '/' ? "/" : "";
    size_t pos = base.size();
    while (pos < path.size()) {
        size_t slash = path.find('/', pos);
        size_t end = slash == std::string::npos ? path.size() : slash;
        std::string part = path.substr(pos, end - pos);
        std::string candidate = base + part;
        if (!pathExists(candidate)) {
            std::string found = (part == "." || part == "..") ? std::string() : findIgnoringCase(base, part);
            // For "Data/New/a.txt" with only "data" on disk, base is "data/" by now and the result
            // is "data/New/a.txt".
            if (found.empty()) return base + path.substr(pos);
            candidate = base + found;
        }
        if (slash == std::string::npos) return candidate;
        base = candidate + "/";
        pos = slash + 1;
    }
    // Reached when the path ends in "/", which the result keeps: "Data/" becomes "data/".
    return base;
}

}  // namespace QV::host
