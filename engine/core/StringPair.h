#pragma once

#include <utility>

#include "engine/core/String.h"

namespace QV {

// Two strings side by side: a folder listing's {file name, ""}, a profile's {path, name}.
using StringPair = std::pair<String, String>;

}  // namespace QV
