/*
 * Turns display objects a step per frame, with the progress kept in records that belong to the
 * game session. startSpin fills a record and attaches the listeners; spinStep then advances it
 * each frame until the turns are done, detaches itself and sends the completion event. The record
 * outlives the spin, so a later startSpin reuses it, and spinRemoved drops it when the object is
 * removed.
 */
#include "game/app/SpinAnimation.h"

#include <cmath>

#include "game/app/GameSession.h"

namespace {

// The spins of the running game session.
struct Spins {
    QV::Array<std::unique_ptr<SpinRecord>> records;
};

// The first record of the object; records of objects gone are dropped on the way.
SpinRecord* recordOf(const QV::DisplayObject* object) {
    for (int32_t i = 0; i < activeSpins().count();) {
        QV::DisplayObject* target = activeSpins()[i]->target.get();
        if (!target) {
            // The next record moves into this index, so i stays.
            activeSpins().removeAt(i);
            continue;
        }
        if (target == object) return activeSpins()[i].get();
        ++i;
    }
    return nullptr;
}

}  // namespace

QV::Array<std::unique_ptr<SpinRecord>>& activeSpins() { return gameSession().part<Spins>().records; }

void addSpin(std::unique_ptr<SpinRecord> record) {
    if (record) activeSpins().push(std::move(record));
}

void startSpin(QV::DisplayObject* object, float speed, float turns, float targetAngle) {
    if (!object) return;
    const float current = object->getRotation();
    if (SpinRecord* record = recordOf(object)) {
        record->speed = speed;
        record->turns = turns;
        record->travelled = targetAngle > 0.0f ? targetAngle : std::floor(current);
        record->baseAngle = current;
        // A finished spin has removed this listener, so a restart needs it again; the removal
        // listener remains from the first start.
        object->addEventListenerFunction(QV::EVENT_ENTER_FRAME, &spinStep);
        return;
    }
    object->addEventListenerFunction(QV::EVENT_ENTER_FRAME, &spinStep);
    object->addEventListenerFunction(QV::EVENT_REMOVED, &spinRemoved);
    auto record = std::make_unique<SpinRecord>();
    record->target = object;
    record->speed = speed;
    record->turns = turns;
    record->baseAngle = std::floor(targetAngle > 0.0f ? targetAngle : current);
    record->travelled = record->baseAngle;
    addSpin(std::move(record));
}

void spinStep(QV::Event* event) {
    QV::DisplayObject* object = event ? event->target : nullptr;
    SpinRecord* record = object ? recordOf(object) : nullptr;
    if (!record) return;
    object->localMatrix.setRotation(object->getRotation() + record->speed);
    if (record->turns < 0.0f) return;
    record->travelled += record->speed;
    const float speed = record->speed;
    // With base 0, one turn and speed 90 the end is 360. The fourth frame reaches 360, which is
    // not past it, so the fifth, at 450, finishes and snaps back to 360.
    const float endAngle =
        speed > 0.0f ? record->baseAngle + record->turns * 360.0f : record->baseAngle - record->turns * 360.0f;
    const bool finished = speed > 0.0f ? record->travelled > endAngle : record->travelled < endAngle;
    if (!finished) return;
    // Settled before the notice, so that a listener can start the next spin.
    record->speed = 0.0f;
    object->removeEventListenerFunction(QV::EVENT_ENTER_FRAME, &spinStep);
    object->localMatrix.setRotation(endAngle);
    QV::Event complete(QV::EVENT_COMPLETE);
    // The record is not touched after this, as a listener may restart the spin or remove the
    // object.
    object->dispatchEvent(&complete);
}

void spinRemoved(QV::Event* event) {
    QV::DisplayObject* object = event ? event->target : nullptr;
    if (!object) return;
    object->removeEventListenerFunction(QV::EVENT_ENTER_FRAME, &spinStep);
    for (int32_t i = 0; i < activeSpins().count(); ++i) {
        if (activeSpins()[i]->target.get() == object) {
            activeSpins().removeAt(i);
            return;
        }
    }
}
