/*
 * Scoped changes to a test's surroundings: a temporary folder, an environment variable and the
 * working folder. Constructors make the change and keep what the destructor needs to undo it. The
 * variable and the working folder belong to the whole process, so nested overrides must end in
 * reverse order to bring back the first value.
 */
#include "tests/support/TempFolder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace fs = std::filesystem;

namespace QV::test {

TempFolder::TempFolder() {
    const char* tmp = std::getenv("TMPDIR");
    // An unset and an empty TMPDIR both fall back to /tmp.
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/qv-test-XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    // mkdtemp replaces the X's in place, so it needs a writable buffer ending in a zero byte.
    buffer.push_back('\0');
    if (!mkdtemp(buffer.data())) throw std::runtime_error("cannot create a temporary folder");
    root = buffer.data();
}

TempFolder::~TempFolder() {
    // The error_code overload reports failure without throwing, which a destructor must not do.
    std::error_code ignored;
    fs::remove_all(root, ignored);
}

std::string TempFolder::write(const std::string& relative, const std::string& bytes) const {
    fs::path full = fs::path(root) / relative;
    fs::create_directories(full.parent_path());
    std::ofstream out(full, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return full.string();
}

std::string TempFolder::makeFolder(const std::string& relative) const {
    fs::path full = fs::path(root) / relative;
    fs::create_directories(full);
    return full.string();
}

std::string TempFolder::read(const std::string& relative) const {
    // A file that can't be opened reads as an empty string, just like an empty file.
    std::ifstream in(fs::path(root) / relative, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool TempFolder::isFolder(const std::string& relative) const { return fs::is_directory(fs::path(root) / relative); }

bool TempFolder::exists(const std::string& relative) const { return fs::exists(fs::path(root) / relative); }

EnvOverride::EnvOverride(const char* n, std::optional<std::string> value) : name(n) {
    // Copied before setenv, which may invalidate the pointer getenv returned. An unset variable
    // leaves previous empty, and the destructor then unsets it again.
    if (const char* old = std::getenv(n)) previous = old;
    if (value)
        setenv(n, value->c_str(), 1);
    else
        unsetenv(n);
}

EnvOverride::~EnvOverride() {
    if (previous)
        setenv(name.c_str(), previous->c_str(), 1);
    else
        unsetenv(name.c_str());
}

WorkingFolderOverride::WorkingFolderOverride(const std::string& folder) : previous(fs::current_path()) {
    fs::current_path(folder);
}

WorkingFolderOverride::~WorkingFolderOverride() {
    std::error_code ignored;
    fs::current_path(previous, ignored);
}

}  // namespace QV::test
