#pragma once

#include <box2d/b2_world_callbacks.h>

#include <cstdint>
#include <vector>

#include "engine/media/PhysicsManager.h"

namespace QV {

class Box2DManager;

// Hears the world's contacts: a contact that starts, one that goes on
// through a step and one that ends are all recorded alike, one point per
// point of contact, and reported to the manager. Only the first CAPACITY
// points of a run are kept and reported; later ones are dropped.
class ContactListener : public b2ContactListener {
public:
    static constexpr int32_t CAPACITY = 2048;

    explicit ContactListener(Box2DManager& manager);

    void BeginContact(b2Contact* contact) override { Add(contact); }
    void PreSolve(b2Contact* contact, const b2Manifold* /*oldManifold*/) override { Persist(contact); }
    void EndContact(b2Contact* contact) override { Remove(contact); }

    void Add(b2Contact* contact) { record(contact); }
    void Persist(b2Contact* contact) { record(contact); }
    void Remove(b2Contact* contact) { record(contact); }

    int32_t pointCount() const { return static_cast<int32_t>(points.size()); }
    const ContactPoint& point(int32_t index) const { return points[static_cast<size_t>(index)]; }

private:
    void record(b2Contact* contact);

    Box2DManager& manager;
    std::vector<ContactPoint> points;
};

}  // namespace QV
