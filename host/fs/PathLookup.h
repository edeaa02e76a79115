#pragma once

#include <string>

namespace QV::host {

// The program names its files the Windows way ("data\xml\a.xml", "data//images//b.png").
// Backslashes become "/" and runs of separators collapse to one.
std::string normalisePath(const char* path);

// The path as the file system spells it. A path that does not exist as written is
// looked up folder by folder ignoring ASCII case, as a Windows volume would; from the
// first part that is not found on, the rest is kept as written (so new files can be
// created under existing folders). Expects a normalised path.
std::string resolvePath(const std::string& path);

// True when something of that name exists (file or folder), without any case lookup.
bool pathExists(const std::string& path);
bool isFolder(const std::string& path);
// A regular file (through links): not a folder, FIFO, device or socket.
bool isRegularFile(const std::string& path);

}  // namespace QV::host
