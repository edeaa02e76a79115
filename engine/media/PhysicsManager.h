#pragma once

#include <cstdint>

namespace QV {

class DisplayObject;

// What a body is made from: its display object, and the body's last
// synchronised position in pixels.
struct BodyDescription {
    DisplayObject* object = nullptr;
    int32_t reserved = 0;
    float x = 0.0f;
    float y = 0.0f;
};

struct PhysicsVector {
    float x = 0.0f;
    float y = 0.0f;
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

extern PhysicsManager* physicsManager;

}  // namespace QV
