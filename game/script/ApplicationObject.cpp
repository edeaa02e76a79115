/*
 * Gives scripts the platform's stage, or null without a platform instance, and the pointer
 * position in whole pixels.
 */
#include "game/script/ApplicationObject.h"

#include <cstdint>

#include "engine/core/System.h"
#include "engine/display/PointerPosition.h"

QV::DisplayObjectContainer* applicationObject() {
    return QV::platformInstance ? QV::platformInstance->getStage() : nullptr;
}

QV::Point wholePointer() {
    QV::Point p = QV::getPointerPosition();
    // The casts cut toward zero: 10.9 becomes 10 and -0.5 becomes 0.
    return QV::Point{static_cast<float>(static_cast<int32_t>(p.x)), static_cast<float>(static_cast<int32_t>(p.y))};
}
