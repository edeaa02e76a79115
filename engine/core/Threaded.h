#pragma once

#include <cstdint>

namespace QV {

// A worker whose loop runs on a thread of its own.
class Threaded {
public:
    virtual void run(int32_t argument) = 0;
    virtual ~Threaded() = default;
};

}  // namespace QV
