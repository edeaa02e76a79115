/*
 * Keeps a Box2D world in step with display objects. createBody turns an object into a body filed
 * under an id; step advances the world, then walks the records so that syncBody carries positions
 * across. Contacts come back through reportContact as events on the objects. Because their
 * listeners may call in again during a step, the busy counter and the world's lock make type and
 * mass changes wait in a record's pending field, and let-go bodies wait under the gone flag for
 * destroyGoneBodies. createWorld has to come before createBody.
 */
#include "engine/media/Box2DManager.h"

#include <box2d/b2_body.h>
#include <box2d/b2_circle_shape.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_polygon_shape.h>
#include <box2d/b2_world.h>

#include <cmath>
#include <string>

#include "engine/core/DebugLog.h"
#include "engine/core/EngineClock.h"
#include "engine/core/EngineServices.h"
#include "engine/display/DisplayObject.h"
#include "engine/display/DisplayObjectContainer.h"

namespace QV {

namespace {

// Values of BodyRecord::pending: nothing outstanding, or a change of body type asked for while the
// world was busy, which syncBody applies.
constexpr int32_t MASS_APPLIED = -10;
constexpr int32_t MAKE_STATIC = -9;
constexpr int32_t MAKE_DYNAMIC = -8;
constexpr int32_t VELOCITY_ITERATIONS = 10;
constexpr int32_t POSITION_ITERATIONS = 10;
constexpr float MOVED_BY_GAME = 0.01f;  // pixels
// The rounded values of pi the physics code was tuned with.
constexpr float PI_SHAPES = 3.14159f;
constexpr float PI_ROUGH = 3.14f;
// Where bodies live; one that leaves is frozen and no longer synchronised.
const b2AABB WORLD_BOUNDS{{-1200.0f, -1100.0f}, {1200.0f, 1200.0f}};
const b2Vec2 GRAVITY{0.0f, 1.0f};
// Smaller shapes collapse in Box2D (corners closer than this are merged).
constexpr float SMALLEST_EXTENT = b2_linearSlop;

// The name decides two things: a ball's object turns with its body, and a ball made with shape
// type 2 starts out dynamic.
bool isBall(const DisplayObject* object) { return object->name == "ball"; }

// Positions are in world units, so the edge at 1200 lies 600000 pixels out. The edges count as
// inside; a NaN coordinate fails the comparisons and counts as outside.
bool insideWorld(const b2Vec2& p) {
    return p.x >= WORLD_BOUNDS.lowerBound.x && p.x <= WORLD_BOUNDS.upperBound.x &&
           p.y >= WORLD_BOUNDS.lowerBound.y && p.y <= WORLD_BOUNDS.upperBound.y;
}

bool usableExtent(float v) { return std::isfinite(v) && v >= SMALLEST_EXTENT; }

// A child taken as a 100 x 100 pixel box under its matrix: width and height in pixels.
b2Vec2 scaledUnitBox(const DisplayObject* child) {
    // The lengths of (a, b) and (c, d) are the scales whatever the rotation: a = 0, b = 2 gives a
    // width of 200.
    const Matrix& m = child->localMatrix;
    return {100.0f * std::sqrt(m.a * m.a + m.b * m.b), 100.0f * std::sqrt(m.c * m.c + m.d * m.d)};
}

// Passes over empty child slots; null for an object that is no container or holds no child.
DisplayObject* firstChild(DisplayObject* object) {
    DisplayObjectContainer* container = object->asContainer();
    if (!container) return nullptr;
    for (int32_t i = 0; i < container->children.count(); ++i)
        if (DisplayObject* child = container->children[i].get()) return child;
    return nullptr;
}

// CreateFixture clones the shape, so callers may pass one from their stack. The density does not
// settle a dynamic body's mass, since applyMass sets that afterwards.
void addFixture(b2Body* body, const b2Shape& shape, float friction, float restitution, float density) {
    b2FixtureDef def;
    def.shape = &shape;
    def.friction = friction;
    def.restitution = restitution;
    def.density = density;
    body->CreateFixture(&def);
}

void logSkippedShape(int32_t bodyId) {
    debugLog(("Physics: body " + std::to_string(bodyId) + " skips a shape too small to collide").c_str());
}

}  // namespace

// Ties one body to the object it moves. Records are held by unique_ptr so that the description
// Box2D points at keeps its address when the record moves into the map.
struct Box2DManager::BodyRecord {
    int32_t id = 0;
    b2Body* body = nullptr;
    Handle<DisplayObject> object;
    // The body's user data points here; x and y follow the last synchronisation.
    BodyDescription description;
    // The mass to come back to: setStatic(id, true) leaves it alone. Its inertia is about the
    // centre of mass.
    b2MassData mass{};
    int32_t pending = MASS_APPLIED;
    // Set once the object has left. Synchronisation and contact reports pass over the record from
    // then on, until its body can be destroyed.
    bool gone = false;
};

// Marks the manager busy while Box2D runs on its behalf: a change of body
// type or place, or a destruction, ends contacts, and the listeners that hear
// of it must not change the bodies Box2D is walking. What they ask is done
// after; bodies let go meanwhile are destroyed once the last guard ends.
class Box2DManager::BusyGuard {
public:
    explicit BusyGuard(Box2DManager& manager) : manager(manager) { ++manager.busy; }
    ~BusyGuard() {
        if (--manager.busy == 0) manager.destroyGoneBodies();
    }
    BusyGuard(const BusyGuard&) = delete;
    BusyGuard& operator=(const BusyGuard&) = delete;

private:
    Box2DManager& manager;
};

Box2DManager::Box2DManager() { services().physicsManager = this; }

// The lock covers Box2D's own step. The counter also covers the walk over the records after it and
// calls such as SetType, which end contacts while the lock is open.
bool Box2DManager::worldBusy() const { return busy > 0 || (world && world->IsLocked()); }

Box2DManager::~Box2DManager() {
    destroyWorld();
    // The comparison keeps a manager made later registered when an earlier one is destroyed.
    if (services().physicsManager == this) services().physicsManager = nullptr;
}

void Box2DManager::createWorld() {
    if (world) destroyWorld();
    // Time that passed before the world existed must not count towards its first step.
    lastStepTime = EngineClock::now();
    world = std::make_unique<b2World>(GRAVITY);
    world->SetAllowSleeping(true);
    world->SetWarmStarting(true);
    world->SetContinuousPhysics(true);
    // The world keeps a bare pointer, so contacts has to outlive it; the destructor destroys the
    // world first, before the members go.
    world->SetContactListener(&contacts);
}

void Box2DManager::destroyWorld() {
    if (!world) return;
    // Destroying bodies ends their contacts; nobody is told any more.
    world->SetContactListener(nullptr);
    // An object may outlive the world, so its listener is taken off here. The records are cleared
    // after the loop because the bodies' user data points into them.
    for (auto& [id, record] : bodies) {
        if (DisplayObject* object = record->object.get())
            object->removeEventListener(EVENT_REMOVED, this, &Box2DManager::onObjectRemoved);
        world->DestroyBody(record->body);
    }
    bodies.clear();
    world.reset();
}

Box2DManager::BodyRecord* Box2DManager::find(int32_t bodyId) const {
    auto it = bodies.find(bodyId);
    return it == bodies.end() ? nullptr : it->second.get();
}

b2Body* Box2DManager::bodyOf(int32_t bodyId) const {
    BodyRecord* record = find(bodyId);
    return record ? record->body : nullptr;
}

// Sets type and mass together: a mass above 0 makes the body dynamic, while 0, a negative value or
// NaN makes it static.
void Box2DManager::applyMass(BodyRecord& record, const b2MassData& mass) {
    BusyGuard guard(*this);
    if (!(mass.mass > 0.0f)) {
        record.body->SetType(b2_staticBody);
        return;
    }
    // The type has to come first: SetMassData does nothing on a body that is not dynamic, and
    // SetType works out a mass of its own from the fixtures.
    record.body->SetType(b2_dynamicBody);
    // The inertia is given about the centre of mass; Box2D takes it about the body's origin.
    b2MassData data = mass;
    data.I = 0.0f;
    if (mass.I > 0.0f) {
        // With mass 2, centre (0.3, 0.4) and inertia 0.5, this gives 0.5 + 2 * 0.25 = 1.0; Box2D
        // takes the 0.5 off again.
        data.I = mass.I + mass.mass * b2Dot(mass.center, mass.center);
        // A far centre can swallow a small inertia in rounding, and Box2D asserts that what is
        // left after its subtraction is above 0. Passing 0 avoids that; such a body does not
        // respond to torque.
        if (!(data.I - mass.mass * b2Dot(mass.center, mass.center) > 0.0f)) data.I = 0.0f;
    }
    record.body->SetMassData(&data);
}

// Adds fixtures by shape type: 0 is a box per child, 1 none, 2 a circle, 3 a triangle sized by the
// first child, and other values a box sized by the object. Boxes and circles take half sizes,
// hence the division by 1000, twice PIXELS_PER_UNIT: 250 pixels give a half width of 0.25.
void Box2DManager::addShapes(BodyRecord& record, int32_t shapeType) {
    DisplayObject* object = record.object.get();
    b2Body* body = record.body;
    DisplayObjectContainer* container = object->asContainer();
    // Also the fallback for type 0 on an object that is no container and for type 3 without a
    // child. Type 0 on an empty container gets no fixture.
    auto defaultBox = [&] {
        const float hx = object->getWidth() / 1000.0f;
        const float hy = object->getHeight() / 1000.0f;
        if (!usableExtent(hx) || !usableExtent(hy)) return logSkippedShape(record.id);
        b2PolygonShape box;
        box.SetAsBox(hx, hy, b2Vec2(0.22f, 0.214f), 0.0f);
        addFixture(body, box, 1.0f, 1.7f, 32.0f);
    };
    switch (shapeType) {
        case 0: {
            if (!container) return defaultBox();
            for (int32_t i = 0; i < container->children.count(); ++i) {
                DisplayObject* child = container->children[i].get();
                if (!child) continue;
                const b2Vec2 size = scaledUnitBox(child);
                const float hx = size.x / 1000.0f;
                const float hy = size.y / 1000.0f;
                const b2Vec2 centre(child->localMatrix.tx / PIXELS_PER_UNIT, child->localMatrix.ty / PIXELS_PER_UNIT);
                // Drops this child alone; its siblings still get their boxes.
                if (!usableExtent(hx) || !usableExtent(hy) || !centre.IsValid()) {
                    logSkippedShape(record.id);
                    continue;
                }
                b2PolygonShape box;
                box.SetAsBox(hx, hy, centre, child->getRotation() * PI_SHAPES / 180.0f);
                addFixture(body, box, 1.0f, 0.5f, 0.4f);
            }
            return;
        }
        case 1:
            return;
        case 2: {
            float width = object->getWidth();
            // An object that reports no width of its own borrows that of its first child.
            if (width == 0.0f)
                if (DisplayObject* child = firstChild(object)) width = child->getWidth();
            b2CircleShape circle;
            circle.m_radius = width / 1000.0f;
            if (!usableExtent(circle.m_radius)) return logSkippedShape(record.id);
            addFixture(body, circle, 0.7f, 0.3f, 23.0f);
            return;
        }
        case 3: {
            DisplayObject* child = firstChild(object);
            if (!child) return defaultBox();
            const b2Vec2 size = scaledUnitBox(child);
            // Full width and height here, not halves as for the boxes; the corners below halve
            // them.
            const float w = size.x / PIXELS_PER_UNIT;
            const float h = size.y / PIXELS_PER_UNIT;
            if (!usableExtent(w) || !usableExtent(h)) return logSkippedShape(record.id);
            // The corners lie around the body's origin. As y points down the screen, the flat side
            // is on top and the single corner hangs below.
            const b2Vec2 corners[3] = {{0.0f, h / 2}, {-w / 2, -h / 2}, {w / 2, -h / 2}};
            b2PolygonShape triangle;
            triangle.Set(corners, 3);
            addFixture(body, triangle, 0.3f, 1.0f, 0.4f);
            return;
        }
        default:
            return defaultBox();
    }
}

// Makes the body static, attaches its shapes, then lets applyMass choose the final type. The
// checks that return 0 come before anything is registered, so a refused call leaves no listener on
// the object.
int32_t Box2DManager::createBody(const BodyDescription& description, int32_t shapeType) {
    DisplayObject* object = description.object;
    if (!object) return 0;
    if (!world || worldBusy()) {
        debugLog(world ? "Physics: no body is made while the world steps" : "Physics: no world to make a body in");
        return 0;
    }
    const b2Vec2 position(object->localMatrix.tx / PIXELS_PER_UNIT, object->localMatrix.ty / PIXELS_PER_UNIT);
    if (!position.IsValid()) {
        debugLog("Physics: no body for an object at no finite position");
        return 0;
    }
    auto record = std::make_unique<BodyRecord>();
    // The count starts at 1 and goes on across worlds, so 0 stays free to mean failure and an old
    // id does not come to name a new body.
    record->id = ++lastBodyId;
    record->object = object;
    record->description = description;
    object->addEventListener(EVENT_REMOVED, this, &Box2DManager::onObjectRemoved);

    b2BodyDef def;
    def.type = b2_staticBody;
    def.position = position;
    def.angle = 0.0f;
    def.linearDamping = 0.0f;
    def.angularDamping = 0.1f;
    // Overrides the sleeping allowed for the world as a whole, so a resting body stays awake.
    def.allowSleep = false;
    def.fixedRotation = false;
    // reportContact reads this back as a BodyDescription. It points at the record's copy, because
    // the caller's need not last beyond this call.
    def.userData.pointer = reinterpret_cast<uintptr_t>(&record->description);
    record->body = world->CreateBody(&def);
    addShapes(*record, shapeType);

    // Static until given a mass, except a ball.
    record->mass = {0.0f, position, 0.0f};
    if (shapeType == 2 && isBall(object)) record->mass = {20.0f, b2Vec2(0.0f, 0.0f), 0.0065f};
    applyMass(*record, record->mass);
    const int32_t id = record->id;
    bodies[id] = std::move(record);
    return id;
}

// Going static keeps the stored mass, so setStatic(id, false) restores it. A body that was never
// given a mass above 0 stays static either way.
void Box2DManager::setStatic(int32_t bodyId, bool isStatic) {
    BodyRecord* record = find(bodyId);
    if (!record || !world) return;
    if (worldBusy()) {
        // Each request made while busy overwrites the one before, so the last one counts.
        record->pending = isStatic ? MAKE_STATIC : MAKE_DYNAMIC;
        return;
    }
    // This call is newer than a request still waiting, which is dropped.
    record->pending = MASS_APPLIED;
    applyMass(*record, isStatic ? b2MassData{} : record->mass);
}

// World units per second, not pixels: 1 means 500 pixels per second. Box2D ignores the call on a
// static body.
void Box2DManager::setVelocity(int32_t bodyId, float vx, float vy) {
    if (BodyRecord* record = find(bodyId)) record->body->SetLinearVelocity(b2Vec2(vx, vy));
}

PhysicsVector Box2DManager::getVelocity(int32_t bodyId) {
    BodyRecord* record = find(bodyId);
    if (!record) return {};
    const b2Vec2 v = record->body->GetLinearVelocity();
    return {v.x, v.y};
}

// Stores the values in the record before applying them, so a later setStatic(id, false) finds
// them. An inertia of 0 keeps the stored one; a mass of 0 or less makes the body static.
void Box2DManager::setMass(int32_t bodyId, float mass, float cx, float cy, float inertia) {
    BodyRecord* record = find(bodyId);
    if (!record || !world) return;
    b2MassData data{mass, record->mass.center, inertia};
    if (cx != 0.0f && cy != 0.0f) data.center = b2Vec2(cx, cy);
    if (inertia == 0.0f) data.I = record->mass.I;
    record->mass = data;
    // The world takes no mass while it steps: the next step gives it.
    if (worldBusy())
        record->pending = MAKE_DYNAMIC;
    else
        applyMass(*record, data);
}

// Torques add up until the next step, which uses and clears them. The last argument wakes the
// body.
void Box2DManager::applyTorque(int32_t bodyId, float degrees) {
    if (BodyRecord* record = find(bodyId)) record->body->ApplyTorque(degrees * PI_ROUGH / 180.0f, true);
}

// Marks first and destroys afterwards, because the removal may come from a listener while step is
// walking the same map. One object can have several bodies, so the search goes on after a match.
void Box2DManager::onObjectRemoved(Event* event) {
    DisplayObject* target = event->target;
    if (!target) return;
    bool found = false;
    for (auto& [id, record] : bodies) {
        if (record->gone || record->object.get() != target) continue;
        record->object.release();
        // A contact partner may still be handed this description, which must not lead to the
        // departed object.
        record->description.object = nullptr;
        record->gone = true;
        found = true;
    }
    if (!found) return;
    target->removeEventListener(EVENT_REMOVED, this, &Box2DManager::onObjectRemoved);
    destroyGoneBodies();
}

void Box2DManager::destroyGoneBodies() {
    if (worldBusy() || !world) return;
    // Raised by hand, since a BusyGuard would call this method again when it ends.
    ++busy;
    // Destroying a body ends its contacts, whose listeners may let further objects go.
    for (auto it = bodies.begin(); it != bodies.end();) {
        if (!it->second->gone) {
            ++it;
            continue;
        }
        // The record leaves the map first, so contact reports no longer find it, but lives until
        // its body is destroyed, because the body's user data points into it.
        std::unique_ptr<BodyRecord> record = std::move(it->second);
        bodies.erase(it);
        world->DestroyBody(record->body);
        // Starts over, as a record already passed may have been marked during the call.
        it = bodies.begin();
    }
    --busy;
}

// Gives each of the two bodies an event of its own, carrying its own description first and the
// partner's second. A body being destroyed has already left the map, so its partner alone hears.
// Objects removed by a listener are merely marked here, which keeps this walk over the map valid.
void Box2DManager::reportContact(const ContactPoint& point, b2Body* first, b2Body* second) {
    auto descriptionOf = [](b2Body* body) {
        return reinterpret_cast<BodyDescription*>(body->GetUserData().pointer);
    };
    for (auto& [id, record] : bodies) {
        b2Body* other = record->body == first ? second : record->body == second ? first : nullptr;
        DisplayObject* object = record->object.get();
        if (!other || !object || record->gone) continue;
        ContactEvent event(object, &record->description, descriptionOf(other), point);
        object->dispatchEvent(&event);
    }
}

// Works in two directions, game to body first: the other way round, the body's position would
// overwrite a move made by the game before it was noticed.
void Box2DManager::syncBody(BodyRecord& record) {
    DisplayObject* object = record.object.get();
    b2Body* body = record.body;
    BodyDescription& description = record.description;
    if (!world->IsLocked()) {
        const float x = object->localMatrix.tx;
        const float y = object->localMatrix.ty;
        // The description holds what the last pass wrote, so a larger difference is a move by the
        // game: 250 written and 300 found places the body at 0.6.
        if (std::fabs(x - description.x) > MOVED_BY_GAME || std::fabs(y - description.y) > MOVED_BY_GAME) {
            const b2Vec2 placed(x / PIXELS_PER_UNIT, y / PIXELS_PER_UNIT);
            if (placed.IsValid()) {
                BusyGuard guard(*this);
                // Placing the body also turns it back to angle 0; its velocity is kept.
                body->SetTransform(placed, 0.0f);
            }
        }
    }
    const b2Vec2 position = body->GetPosition();
    if (isBall(object)) object->localMatrix.setRotation(body->GetAngle() * 180.0f / PI_ROUGH);
    if (!object->lockX) object->setX(position.x * PIXELS_PER_UNIT);
    if (!object->lockY) object->setY(position.y * PIXELS_PER_UNIT);
    description.x = position.x * PIXELS_PER_UNIT;
    description.y = position.y * PIXELS_PER_UNIT;
    if (!world->IsLocked()) {
        // A change asked for by a contact listener during the step takes effect here, before
        // EVENT_BODY_STEPPED goes out.
        if (record.pending == MAKE_STATIC)
            applyMass(record, b2MassData{});
        else if (record.pending == MAKE_DYNAMIC)
            applyMass(record, record.mass);
    }
    BodyEvent stepped(EVENT_BODY_STEPPED, object, &description);
    object->dispatchEvent(&stepped);
}

void Box2DManager::step() {
    if (!world) return;
    const double now = EngineClock::now();
    const float seconds = static_cast<float>((now - lastStepTime) * 0.001);
    // Held over the walk as well as the step, so that listeners called from syncBody cannot cause
    // a record to be erased under the loop.
    ++busy;
    // A clock that stood still or ran backwards gives a step of 0 seconds, not a negative one.
    world->Step(seconds > 0.0f ? seconds : 0.0f, VELOCITY_ITERATIONS, POSITION_ITERATIONS);
    for (auto& [id, record] : bodies) {
        if (record->gone) continue;
        if (!record->object.get()) {
            // Deleted without being removed first: nothing to synchronise any more.
            record->gone = true;
            continue;
        }
        // Box2D has no world bounds: a body that left them is frozen here instead.
        if (!insideWorld(record->body->GetPosition())) {
            // Nothing in this class enables the body again, even if the game moves its object
            // back.
            if (record->body->IsEnabled()) {
                BusyGuard guard(*this);
                record->body->SetEnabled(false);
            }
            continue;
        }
        syncBody(*record);
    }
    lastStepTime = EngineClock::now();
    --busy;
    destroyGoneBodies();
}

}  // namespace QV
