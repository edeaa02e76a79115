#pragma once

#include <cstdint>
#include <vector>

namespace QV::bench {

// A size x size RGBA soft disc: opaque centre, fading edge, transparent
// corners; variant shifts its colours.
std::vector<uint8_t> softDisc(int size, int variant);

// A width x height RGB picture with detail everywhere (no flat areas).
std::vector<uint8_t> busyPicture(int width, int height);

}  // namespace QV::bench
