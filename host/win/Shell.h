#pragma once

#include <functional>
#include <string>
#include <vector>

namespace QV::host::win {

// Starts a program from its argument list (no shell in between); true when it started.
using ShellLauncher = std::function<bool(const std::vector<std::string>& arguments)>;

// The address with surrounding white space dropped when it is a well-formed
// http(s) address, else empty. Well-formed: "http://" or "https://" (any
// case), a host (with an optional user part before "@" and an optional port
// of digits), then only the characters an address may hold: letters, digits,
// "-._~:/?#[]@!$&'()*+,;=" and "%" with two hexadecimal digits. So no space,
// tab, control character, quote, backslash or byte outside ASCII.
std::string webAddressOf(const std::string& text);

// What opening the text with the desktop's handler runs: "xdg-open" and the
// web address (see webAddressOf) as one argument. Empty when refused.
std::vector<std::string> shellOpenCommand(const std::string& text);

// Opens the text as above; false (and logged) when refused or not started.
bool shellOpenWebAddress(const std::string& text);

// Replaces the launcher (tests); an empty function restores the real one.
void setShellLauncher(ShellLauncher launcher);

}  // namespace QV::host::win
