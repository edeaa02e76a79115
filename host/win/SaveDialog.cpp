/*
 * Every request for a save path gets an empty string.
 */
#include "host/win/SaveDialog.h"

namespace QV::host::win {

std::string showSaveDialog(const std::string&, const std::string&, const std::string&) { return {}; }

}  // namespace QV::host::win
