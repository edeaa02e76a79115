#pragma once

#include <string>

namespace QV::host {

// Per-user folders, as absolute paths without a trailing "/"; empty when they
// cannot be determined (no usable $HOME).

// $XDG_DATA_HOME, default ~/.local/share: where the program keeps its own files.
std::string userDataFolder();

// An XDG user folder ("DOCUMENTS", "MUSIC") from user-dirs.dirs under
// $XDG_CONFIG_HOME (default ~/.config); when it names none, ~/Documents or
// ~/Music for those two and $HOME for any other. Whether it exists is not looked at.
std::string userSpecialFolder(const char* key);

// Full path of the running program, from /proc/self/exe.
std::string executablePath();

}  // namespace QV::host
