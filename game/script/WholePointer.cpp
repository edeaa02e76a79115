/*
 * Cuts both pointer coordinates toward zero: 10.9 becomes 10 and -0.5 becomes 0.
 */
#include "game/script/WholePointer.h"

#include <cstdint>

#include "engine/display/PointerPosition.h"

QV::Point wholePointer() {
    QV::Point p = QV::getPointerPosition();
    return QV::Point{static_cast<float>(static_cast<int32_t>(p.x)), static_cast<float>(static_cast<int32_t>(p.y))};
}
