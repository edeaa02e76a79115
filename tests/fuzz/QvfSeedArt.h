#pragma once

#include <string>
#include <vector>

namespace QV::fuzz {

// Well-formed art files that between them hold every kind of record in every
// version band: the starting points for mutation.
std::vector<std::string> qvfSeeds();

}  // namespace QV::fuzz
