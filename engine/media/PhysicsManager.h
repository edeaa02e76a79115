#pragma once

#include <cstdint>

#include "engine/display/Event.h"

namespace QV {

class DisplayObject;

// What a body is made from: its display object, and the body's last
// synchronised position in pixels.
struct BodyDescription {
    DisplayObject* object = nullptr;
    float x = 0.0f;
    float y = 0.0f;
};

struct PhysicsVector {
    float x = 0.0f;
    float y = 0.0f;
};

// A point where two bodies touch, in world units (500 pixels each).
struct ContactPoint {
    const void* shape1 = nullptr;  // the two touching shapes, as the physics library knows them
    const void* shape2 = nullptr;
    float normalX = 0.0f;  // from the first shape towards the second
    float normalY = 0.0f;
    float x = 0.0f;
    float y = 0.0f;
    float separation = 0.0f;  // negative while the shapes overlap
    uint32_t id = 0;  // which features of the two shapes touch
};

// Sent (EVENT_BODY_STEPPED) to a body's display object after each step.
struct BodyEvent : Event {
    BodyDescription* body = nullptr;

    BodyEvent(int32_t type, DisplayObject* target, BodyDescription* body) : Event(type, target), body(body) {}
};

// Sent (EVENT_CONTACT) to the display objects of both bodies in a contact.
struct ContactEvent : Event {
    BodyDescription* body = nullptr;   // the receiver's own body
    BodyDescription* other = nullptr;  // the body it touches
    ContactPoint point;

    ContactEvent(DisplayObject* target, BodyDescription* body, BodyDescription* other, const ContactPoint& point)
        : Event(EVENT_CONTACT, target), body(body), other(other), point(point) {}
};

// The engine's physics interface; the defaults do nothing and answer 0.
class PhysicsManager {
public:
    virtual ~PhysicsManager() = default;
    virtual void setStatic(int32_t /*bodyId*/, bool /*isStatic*/) {}
    virtual void setVelocity(int32_t /*bodyId*/, float /*vx*/, float /*vy*/) {}
    virtual void setMass(int32_t /*bodyId*/, float /*mass*/, float /*cx*/, float /*cy*/, float /*inertia*/) {}
    virtual void applyTorque(int32_t /*bodyId*/, float /*degrees*/) {}
    virtual int32_t createBody(const BodyDescription& /*description*/, int32_t /*shapeType*/) { return 0; }
    virtual PhysicsVector getVelocity(int32_t /*bodyId*/) { return {}; }
    // Advances the world one frame; the frame calls it when a manager exists.
    virtual void step() {}
};

}  // namespace QV
