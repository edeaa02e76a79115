#pragma once

#include <box2d/b2_collision.h>
#include <box2d/b2_shape.h>

#include <cstdint>
#include <map>
#include <memory>

#include "engine/core/Handle.h"
#include "engine/media/ContactListener.h"
#include "engine/media/PhysicsManager.h"

class b2Body;
class b2World;

namespace QV {

class DisplayObject;

// The physics manager over Box2D: rigid bodies made from display objects,
// a world stepped once a frame by the engine time that passed, positions
// copied both ways (the game may move an object; the body then follows it),
// and contacts reported to both display objects (EVENT_CONTACT). 500 pixels
// make one world unit; y points down the screen.
//
// The world refuses changes while it steps, so a body whose display object
// goes during a step (a contact listener removing it, say) is destroyed after
// the step, and a mass change asked for then is made at the next step.
class Box2DManager : public PhysicsManager, public HandleSupported {
public:
    static constexpr float PIXELS_PER_UNIT = 500.0f;

    // Becomes the one `physicsManager`.
    Box2DManager();
    // Destroys the world if that has not happened, and stops being the manager.
    ~Box2DManager() override;
    Box2DManager(const Box2DManager&) = delete;
    Box2DManager& operator=(const Box2DManager&) = delete;

    void createWorld();
    void destroyWorld();
    // Steps the world by the engine time since the last step, then brings
    // every body's display object up to date (EVENT_BODY_STEPPED on each).
    void step() override;

    void setStatic(int32_t bodyId, bool isStatic) override;
    void setVelocity(int32_t bodyId, float vx, float vy) override;
    void setMass(int32_t bodyId, float mass, float cx, float cy, float inertia) override;
    void applyTorque(int32_t bodyId, float degrees) override;
    // The new body's id, or 0: no display object, no world, or asked during a step.
    int32_t createBody(const BodyDescription& description, int32_t shapeType) override;
    PhysicsVector getVelocity(int32_t bodyId) override;

    void onObjectRemoved(Event* event);
    int32_t bodyCount() const { return static_cast<int32_t>(bodies.size()); }
    // The Box2D body of an id, or null; for tests and diagnostics.
    b2Body* bodyOf(int32_t bodyId) const;
    const ContactListener& contactListener() const { return contacts; }

    // From the contact listener: event 6002 to the display objects of both bodies.
    void reportContact(const ContactPoint& point, b2Body* first, b2Body* second);

private:
    struct BodyRecord;
    class BusyGuard;

    BodyRecord* find(int32_t bodyId) const;
    // Inside a step, or inside a Box2D call made for the manager: bodies are
    // then neither made nor changed in type or mass, only marked.
    bool worldBusy() const;
    void addShapes(BodyRecord& record, int32_t shapeType);
    void applyMass(BodyRecord& record, const b2MassData& mass);
    void syncBody(BodyRecord& record);
    // Destroys the bodies whose objects have gone, unless the world is busy.
    void destroyGoneBodies();

    std::unique_ptr<b2World> world;
    double lastStepTime = 0.0;
    std::map<int32_t, std::unique_ptr<BodyRecord>> bodies;
    int32_t lastBodyId = 0;
    ContactListener contacts{*this};
    // Above 0 while bodies must not be destroyed at once.
    int32_t busy = 0;
};

}  // namespace QV
