#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// A row of code wheels, as on a dial lock: each wheel turns through its
// positions 0 to positions - 1 and wraps at both ends, and the code they
// show is their positions written in decimal one after another.
class DigitWheels {
public:
    // `count` wheels of `positions` positions each, all at 0. A wheel of no
    // position stays at 0.
    DigitWheels(int32_t count, int32_t positions);

    int32_t count() const { return static_cast<int32_t>(values.size()); }
    // 0 for a wheel that does not exist.
    int32_t value(int32_t wheel) const;
    // One position up (from the last to 0) or down (from 0 to the last);
    // a wheel that does not exist is left alone.
    void step(int32_t wheel, bool up);
    // Puts the wheel at the position, brought into its range.
    void set(int32_t wheel, int32_t position);

    std::string code() const;
    bool shows(std::string_view wanted) const { return code() == wanted; }

private:
    bool has(int32_t wheel) const { return wheel >= 0 && wheel < count(); }

    int32_t positions;
    std::vector<int32_t> values;
};
