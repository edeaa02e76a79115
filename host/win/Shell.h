#pragma once

#include <functional>
#include <string>
#include <vector>

namespace QV::host::win {

// Starts a program from its argument list (no shell in between); true when it started.
using ShellLauncher = std::function<bool(const std::vector<std::string>& arguments)>;

// What opening the text with the desktop's handler runs: "xdg-open" and the
// text as one argument, for an http(s) address or an existing file (as an
// absolute path, so it can never pass for an option). Empty when refused.
// Surrounding white space is dropped.
std::vector<std::string> shellOpenCommand(const std::string& text);

// Opens the text as above; false (and logged) when refused or not started.
bool shellOpen(const std::string& text);

// Opens the text as above only when it is an http(s) address; false (and logged) otherwise.
bool shellOpenWebAddress(const std::string& text);

// Replaces the launcher (tests); an empty function restores the real one.
void setShellLauncher(ShellLauncher launcher);

}  // namespace QV::host::win
