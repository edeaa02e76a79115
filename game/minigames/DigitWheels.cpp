/*
 * Stepping goes through the same wrap as setting, so a stored position stays in range whichever
 * way a wheel is moved.
 */
#include "game/minigames/DigitWheels.h"

DigitWheels::DigitWheels(int32_t count, int32_t positions)
    : positions(positions > 0 ? positions : 0), values(static_cast<size_t>(count > 0 ? count : 0), 0) {}

int32_t DigitWheels::value(int32_t wheel) const { return has(wheel) ? values[static_cast<size_t>(wheel)] : 0; }

void DigitWheels::step(int32_t wheel, bool up) {
    if (has(wheel)) set(wheel, value(wheel) + (up ? 1 : -1));
}

void DigitWheels::set(int32_t wheel, int32_t position) {
    if (!has(wheel)) return;
    // The remainder keeps the dividend's sign, so positions is added before a second remainder:
    // with 10 positions, -1 gives -1, then 9, then 9.
    int32_t wrapped = positions > 0 ? ((position % positions) + positions) % positions : 0;
    values[static_cast<size_t>(wheel)] = wrapped;
}

std::string DigitWheels::code() const {
    std::string out;
    for (int32_t v : values) out += std::to_string(v);
    return out;
}
