#pragma once

#include <string>

namespace QV::host::win {

// Asks the user where to save a file: the chosen path, or empty when the user
// cancels or no dialog can be shown. This layer has no dialog toolkit, so it
// always answers empty.
std::string showSaveDialog(const std::string& title, const std::string& defaultName, const std::string& filter);

}  // namespace QV::host::win
