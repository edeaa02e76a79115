#pragma once

#include <memory>

#include "engine/core/Array.h"
#include "engine/core/Handle.h"
#include "engine/display/DisplayObject.h"
#include "engine/display/Event.h"

// A display object turning a fixed number of degrees a frame for a number of
// whole turns; then it snaps to its base angle and sends event 2. A record
// stays, idle with speed 0, until its object leaves the display list.
struct SpinRecord {
    QV::Handle<QV::DisplayObject> target;
    // Degrees a frame; above 0 turns one way, 0 or below the other.
    float speed = 0.0f;
    // Whole turns; below 0 the spin never ends.
    float turns = 0.0f;
    float baseAngle = 0.0f;
    // The running sum of the speed, from the start value.
    float travelled = 0.0f;
};

// Every object's spin, one record an object, in the running game session.
QV::Array<std::unique_ptr<SpinRecord>>& activeSpins();

// Starts or restarts a spin; nothing for a null object. A target angle of 0
// or less ends the spin where it started.
void startSpin(QV::DisplayObject* object, float speed, float turns, float targetAngle);
// The spinning object's enter-frame listener.
void spinStep(QV::Event* event);
// The spinning object's removal listener: the spin stops and its record goes.
void spinRemoved(QV::Event* event);
void addSpin(std::unique_ptr<SpinRecord> record);
