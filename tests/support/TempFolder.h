#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace QV::test {

// A fresh folder under $TMPDIR (or /tmp), removed with everything in it at the end.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // Absolute, without a trailing "/".
    const std::string& path() const { return root; }
    // path() + "/" + relative.
    std::string operator/(const std::string& relative) const { return root + "/" + relative; }

    // Writes a file (creating its folders) with exactly these bytes; answers its full path.
    std::string write(const std::string& relative, const std::string& bytes) const;
    std::string makeFolder(const std::string& relative) const;
    std::string read(const std::string& relative) const;
    bool isFolder(const std::string& relative) const;
    bool exists(const std::string& relative) const;

private:
    std::string root;
};

// Sets (or with nullopt unsets) an environment variable for the life of the object.
class EnvOverride {
public:
    EnvOverride(const char* name, std::optional<std::string> value);
    ~EnvOverride();
    EnvOverride(const EnvOverride&) = delete;
    EnvOverride& operator=(const EnvOverride&) = delete;

private:
    std::string name;
    std::optional<std::string> previous;
};

// Makes the folder the working folder for the life of the object.
class WorkingFolderOverride {
public:
    explicit WorkingFolderOverride(const std::string& folder);
    ~WorkingFolderOverride();
    WorkingFolderOverride(const WorkingFolderOverride&) = delete;
    WorkingFolderOverride& operator=(const WorkingFolderOverride&) = delete;

private:
    std::filesystem::path previous;
};

}  // namespace QV::test
