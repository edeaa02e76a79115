/*
 * Turns each Box2D contact callback into one ContactPoint per manifold point, keeps it, and hands
 * it to the manager while Box2D is still inside the callback.
 */
#include "engine/media/ContactListener.h"

#include <box2d/b2_collision.h>
#include <box2d/b2_contact.h>
#include <box2d/b2_fixture.h>

#include <algorithm>

#include "engine/media/Box2DManager.h"

namespace QV {

// Reserving everything up front keeps the reference passed to reportContact valid if a listener's
// action records further points during the call.
ContactListener::ContactListener(Box2DManager& manager) : manager(manager) { points.reserve(CAPACITY); }

void ContactListener::record(b2Contact* contact) {
    const b2Manifold* manifold = contact->GetManifold();
    b2WorldManifold world;
    contact->GetWorldManifold(&world);
    // An ending contact may have no points left; it is still one report.
    const int32_t count = std::max(manifold->pointCount, 1);
    for (int32_t i = 0; i < count; ++i) {
        if (pointCount() >= CAPACITY) return;
        ContactPoint entry;
        entry.shape1 = contact->GetFixtureA();
        entry.shape2 = contact->GetFixtureB();
        // Without manifold points there are the two fixtures to report and no position or normal
        // to read.
        if (i < manifold->pointCount) {
            entry.normalX = world.normal.x;
            entry.normalY = world.normal.y;
            entry.x = world.points[i].x;
            entry.y = world.points[i].y;
            entry.separation = world.separations[i];
            entry.id = manifold->points[i].id.key;
        }
        points.push_back(entry);
        manager.reportContact(points.back(), contact->GetFixtureA()->GetBody(), contact->GetFixtureB()->GetBody());
    }
}

}  // namespace QV
