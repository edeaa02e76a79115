/*
 * Runs the physics manager on a real Box2D world driven by a fake clock, and checks that bodies
 * and display objects stay in step. A test places objects on the stage, makes bodies for them by
 * id and advances frames; the world moves the bodies, their positions go back to the objects, and
 * contact and step events land in a watcher. One world unit is 500 pixels, so a position of 100
 * becomes 0.2. New bodies are refused during a step and changes of body type wait for its end.
 * Listeners must come off before their object or watcher is gone.
 */
#include <box2d/b2_body.h>
#include <box2d/b2_circle_shape.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_polygon_shape.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/EngineServices.h"
#include "engine/display/Bitmap.h"
#include "engine/display/DeletionQueue.h"
#include "engine/display/DisplayObjectContainer.h"
#include "engine/media/Box2DManager.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestPlatform.h"

namespace QV {
namespace {

// Records the physics events of one display object and may act on them.
struct BodyWatcher {
    // Events are stored by value so that a test can read them after the dispatch has ended; the
    // body and other pointers inside a copy still lead to the descriptions they had then.
    std::vector<ContactEvent> contacts;
    std::vector<BodyEvent> steps;
    // Optional; called during the dispatch, and for contacts that means while the world is
    // stepping.
    std::function<void(ContactEvent*)> onContactDo;

    // The object keeps a pointer to this watcher from here on, so unwatch has to run before either
    // of the two is destroyed.
    void watch(DisplayObject* object) {
        object->addEventListener(EVENT_CONTACT, this, &BodyWatcher::onContact);
        object->addEventListener(EVENT_BODY_STEPPED, this, &BodyWatcher::onStep);
    }
    void unwatch(DisplayObject* object) {
        object->removeEventListener(EVENT_CONTACT, this, &BodyWatcher::onContact);
        object->removeEventListener(EVENT_BODY_STEPPED, this, &BodyWatcher::onStep);
    }
    void onContact(ContactEvent* event) {
        contacts.push_back(*event);
        // The contact is already recorded when the action runs, so an action that removes the
        // object does not lose it.
        if (onContactDo) onContactDo(event);
    }
    void onStep(BodyEvent* event) { steps.push_back(*event); }
};

// A running frame with the physics manager and its world; bodies are made
// from objects on the stage.
class Box2DManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        driver = std::make_unique<test::FrameDriver>();
        physics = std::make_unique<Box2DManager>();
        physics->createWorld();
    }
    // Takes down in the reverse order of SetUp. The watchers leave first, while their objects
    // still exist; then the manager goes, since its bodies refer to objects on the driver's stage.
    void TearDown() override {
        for (auto& [object, watcher] : watchers)
            if (object) watcher->unwatch(object);
        physics.reset();
        driver.reset();
    }

    // Hands the new object to its parent, the stage unless another is given. A test that takes an
    // object off the stage again has to delete it itself.
    template <class T>
    T* place(T* object, const char* name, float x, float y, DisplayObjectContainer* parent = nullptr) {
        object->name = name;
        object->setPosition(x, y);
        (parent ? parent : driver->stage)->addChild(object);
        return object;
    }
    Bitmap* bitmap(const char* name, float x, float y, uint32_t w, uint32_t h) {
        return place(new Bitmap(0, w, h), name, x, y);
    }
    // A container with one child taken as a box of w x h pixels at its origin.
    DisplayObjectContainer* boxOf(const char* name, float x, float y, float w, float h) {
        auto* box = place(new DisplayObjectContainer, name, x, y);
        auto* child = place(new DisplayObject, "side", 0.0f, 0.0f, box);
        // An unscaled plain display object counts as 100 x 100 pixels, so the scale sets the size:
        // a floor of 400 x 20 gets a = 4 and d = 0.2. The child's origin is the middle of the box,
        // which puts the top of a floor at y 300 at 290.
        child->localMatrix.a = w / 100.0f;
        child->localMatrix.d = h / 100.0f;
        return box;
    }
    // Starts the body where the object stands now. The answer is the new body's id, or 0 when none
    // was made.
    int32_t body(DisplayObject* object, int32_t type) {
        BodyDescription d;
        d.object = object;
        d.x = object->localMatrix.tx;
        d.y = object->localMatrix.ty;
        return physics->createBody(d, type);
    }
    // The watcher lives on the heap, so the reference returned stays valid when a later call makes
    // the vector grow.
    BodyWatcher& watch(DisplayObject* object) {
        auto& w = watchers.emplace_back(object, std::make_unique<BodyWatcher>());
        w.second->watch(object);
        return *w.second;
    }
    // Until the predicate holds, at most the frames given; answers whether it did.
    bool framesUntil(const std::function<bool()>& done, int frames, uint32_t ms = 33) {
        // The predicate is asked before each frame, so nothing runs if it already holds, and the
        // world is left in the state of the frame that fulfilled it.
        for (int i = 0; i < frames && !done(); ++i) driver->frame(ms);
        return done();
    }
    // Width and height of a polygon's bounding box.
    static b2Vec2 extent(const b2PolygonShape* p) {
        // Starting from the first vertex rather than from zero matters for shapes set off from the
        // body's origin; a box reaching from 0.1 to 0.3 would otherwise measure 0.3 instead of
        // 0.2.
        b2Vec2 low = p->m_vertices[0], high = p->m_vertices[0];
        for (int i = 1; i < p->m_count; ++i) {
            low = b2Min(low, p->m_vertices[i]);
            high = b2Max(high, p->m_vertices[i]);
        }
        return high - low;
    }
    static std::vector<b2Fixture*> fixtures(b2Body* body) {
        std::vector<b2Fixture*> out;
        for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) out.push_back(f);
        return out;
    }

    std::unique_ptr<test::FrameDriver> driver;
    std::unique_ptr<Box2DManager> physics;
    // The object pointers are not owned. TearDown follows them, so a test that deletes a watched
    // object must clear its entry first.
    std::vector<std::pair<DisplayObject*, std::unique_ptr<BodyWatcher>>> watchers;
};

TEST_F(Box2DManagerTest, EachFrameStepsTheWorldByTheTimeSinceTheLastStep) {
    EXPECT_EQ(services().physicsManager, physics.get());
    Bitmap* ball = bitmap("ball", 100.0f, 100.0f, 40, 40);
    const int32_t id = body(ball, 2);
    // Ids count from 1, which leaves 0 free to mean no body.
    ASSERT_EQ(id, 1);
    EXPECT_EQ(physics->bodyOf(id)->GetType(), b2_dynamicBody) << "a ball has a mass of its own";
    EXPECT_FLOAT_EQ(physics->bodyOf(id)->GetMass(), 20.0f);

    driver->frame(40);
    EXPECT_NEAR(physics->getVelocity(id).y, 0.04f, 1e-5f) << "gravity of one unit a second squared for 0.04 s";
    // Box2D updates the velocity first and then moves by the new one: 0.04 units a second for 0.04
    // s is 0.0016 units, or 0.8 pixels, so the ball ends at 100.8.
    EXPECT_NEAR(ball->localMatrix.ty, 100.0f + 0.04f * 0.04f * 500.0f, 1e-3f);
    driver->frame(20);
    EXPECT_NEAR(physics->getVelocity(id).y, 0.06f, 1e-5f);
    EXPECT_EQ(ball->localMatrix.tx, 100.0f);

    // The clock moves on without a frame and the step is called by hand. The step measures the
    // elapsed time itself, so the whole second adds 1.0 to the velocity of 0.06.
    driver->clock.advance(1000);
    physics->step();
    EXPECT_NEAR(physics->getVelocity(id).y, 1.06f, 1e-4f) << "the time between frames counts too";
}

TEST_F(Box2DManagerTest, BodiesOfEveryShapeAreStaticUntilGivenAMassThenFall) {
    // The objects stand at least 500 pixels apart, so the bodies do not touch while they fall
    // later in the test.
    auto* pair = place(new DisplayObjectContainer, "pair", 0.0f, 0.0f);
    auto* left = place(new DisplayObject, "left", -50.0f, 0.0f, pair);
    left->localMatrix.a = 0.5f;  // 50 x 100
    auto* right = place(new DisplayObject, "right", 50.0f, 10.0f, pair);
    right->localMatrix.a = 2.0f;  // 200 x 100, turned to stand 200 high
    right->localMatrix.setRotation(90.0f);
    Bitmap* coin = bitmap("coin", 1000.0f, 0.0f, 50, 50);
    auto* wrapped = place(new DisplayObjectContainer, "wrapped", 1500.0f, 0.0f);
    place(new Bitmap(0, 30, 30), "inner", 0.0f, 0.0f, wrapped);
    DisplayObjectContainer* wedge = boxOf("wedge", 2000.0f, 0.0f, 200.0f, 100.0f);
    Bitmap* crate = bitmap("crate", 2500.0f, 0.0f, 60, 40);
    Bitmap* plain = bitmap("plain", 3000.0f, 0.0f, 60, 40);
    Bitmap* ghost = bitmap("ghost", 3500.0f, 0.0f, 60, 40);

    // An ASSERT that fails inside check leaves only that function, so the remaining bodies are
    // still made and tested; the trace names the object concerned.
    struct Case {
        DisplayObject* object;
        int32_t type;
        std::function<void(const std::vector<b2Fixture*>&)> check;
    };
    // The cast is unchecked and holds only for polygon fixtures, which is why the circle cases do
    // not use it.
    auto polygon = [](b2Fixture* f) { return static_cast<b2PolygonShape*>(f->GetShape()); };
    // The type chooses the shape: 0 gives a container one box per child, 2 a circle, 3 a triangle,
    // and 1 no fixture here, though a body is still made and counted. Sizes follow the scale, so
    // the coin of 50 pixels has a radius of 50 / 1000 = 0.05.
    const Case cases[] = {
        {pair, 0,
         [&](const std::vector<b2Fixture*>& f) {
             ASSERT_EQ(f.size(), 2u);
             // Box2D lists the newest fixture first.
             const b2PolygonShape* l = polygon(f[1]);
             EXPECT_NEAR(l->m_centroid.x, -0.1f, 1e-5f);
             EXPECT_NEAR(extent(l).x, 0.1f, 1e-5f) << "50 pixels wide, as half extents of size / 1000";
             EXPECT_NEAR(extent(l).y, 0.2f, 1e-5f);
             // The turn swaps the sides: 200 x 100 pixels become 100 wide and 200 high, which is
             // 0.2 by 0.4 units. The looser tolerance leaves room for rounding in the rotation.
             const b2PolygonShape* r = polygon(f[0]);
             EXPECT_NEAR(r->m_centroid.x, 0.1f, 1e-5f);
             EXPECT_NEAR(r->m_centroid.y, 0.02f, 1e-5f);
             EXPECT_NEAR(extent(r).x, 0.2f, 1e-3f) << "turned a quarter";
             EXPECT_NEAR(extent(r).y, 0.4f, 1e-3f);
             EXPECT_FLOAT_EQ(f[0]->GetRestitution(), 0.5f);
             EXPECT_FLOAT_EQ(f[0]->GetDensity(), 0.4f);
         }},
        {ghost, 1, [](const std::vector<b2Fixture*>& f) { EXPECT_TRUE(f.empty()); }},
        {coin, 2,
         [](const std::vector<b2Fixture*>& f) {
             ASSERT_EQ(f.size(), 1u);
             ASSERT_EQ(f[0]->GetType(), b2Shape::e_circle);
             EXPECT_FLOAT_EQ(f[0]->GetShape()->m_radius, 0.05f);
             EXPECT_FLOAT_EQ(f[0]->GetFriction(), 0.7f);
         }},
        {wrapped, 2,
         [](const std::vector<b2Fixture*>& f) {
             ASSERT_EQ(f.size(), 1u);
             EXPECT_FLOAT_EQ(f[0]->GetShape()->m_radius, 0.03f) << "the first child's width";
         }},
        {wedge, 3,
         [&](const std::vector<b2Fixture*>& f) {
             ASSERT_EQ(f.size(), 1u);
             const b2PolygonShape* t = polygon(f[0]);
             // The wedge's box is 200 x 100 pixels, so its corners reach 200 / 1000 = 0.2 to the
             // side and 100 / 1000 = 0.1 in y.
             ASSERT_EQ(t->m_count, 3);
             float top = -1.0f, widest = 0.0f;
             for (int i = 0; i < 3; ++i) {
                 top = std::max(top, t->m_vertices[i].y);
                 widest = std::max(widest, std::fabs(t->m_vertices[i].x));
             }
             EXPECT_NEAR(top, 0.1f, 1e-5f);
             EXPECT_NEAR(widest, 0.2f, 1e-5f);
             EXPECT_FLOAT_EQ(f[0]->GetRestitution(), 1.0f);
         }},
        {crate, 0,
         [&](const std::vector<b2Fixture*>& f) {
             ASSERT_EQ(f.size(), 1u) << "not a container: the default box";
             EXPECT_NEAR(polygon(f[0])->m_centroid.x, 0.22f, 1e-5f);
             EXPECT_NEAR(polygon(f[0])->m_centroid.y, 0.214f, 1e-5f);
             EXPECT_NEAR(extent(polygon(f[0])).x, 0.12f, 1e-5f);
         }},
        {plain, 9,
         [&](const std::vector<b2Fixture*>& f) {
             ASSERT_EQ(f.size(), 1u);
             EXPECT_FLOAT_EQ(f[0]->GetRestitution(), 1.7f);
             EXPECT_FLOAT_EQ(f[0]->GetDensity(), 32.0f);
         }},
    };
    std::vector<int32_t> ids;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.object->name.c_str());
        const int32_t id = body(c.object, c.type);
        ASSERT_NE(id, 0);
        ids.push_back(id);
        b2Body* b = physics->bodyOf(id);
        EXPECT_EQ(b->GetType(), b2_staticBody);
        EXPECT_NEAR(b->GetPosition().x, c.object->localMatrix.tx / 500.0f, 1e-5f);
        // The Box2D user data holds the address of the body's description, and through it the way
        // back from a body to its object.
        EXPECT_EQ(reinterpret_cast<BodyDescription*>(b->GetUserData().pointer)->object, c.object);
        c.check(fixtures(b));
    }
    EXPECT_EQ(physics->bodyCount(), 7);

    // One frame without a mass shows that static bodies ignore gravity, so the fall below is due
    // to setMass alone.
    driver->frame(33);
    for (const Case& c : cases) EXPECT_EQ(c.object->localMatrix.ty, 0.0f) << c.object->name.c_str();
    // Setting a mass turns a body dynamic. It works for the ghost too, which has no fixture from
    // which a mass could be computed.
    for (int32_t id : ids) physics->setMass(id, 2.0f, 0.0f, 0.0f, 0.0f);
    // Ten frames make 0.33 s, in which gravity of one unit a second squared moves a body by about
    // 0.06 units, or 30 pixels, well past the 10 asked for.
    for (int i = 0; i < 10; ++i) driver->frame(33);
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].object->name.c_str());
        EXPECT_EQ(physics->bodyOf(ids[i])->GetType(), b2_dynamicBody);
        EXPECT_FLOAT_EQ(physics->bodyOf(ids[i])->GetMass(), 2.0f);
        EXPECT_GT(cases[i].object->localMatrix.ty, 10.0f) << "fell";
        EXPECT_NEAR(cases[i].object->localMatrix.tx, physics->bodyOf(ids[i])->GetPosition().x * 500.0f, 1e-3f);
    }
}

TEST_F(Box2DManagerTest, ABallLandingOnAFloorTellsBothWithTheContactPoint) {
    DisplayObjectContainer* floor = boxOf("floor", 0.0f, 300.0f, 400.0f, 20.0f);
    Bitmap* ball = bitmap("ball", 0.0f, 200.0f, 40, 40);
    const int32_t floorId = body(floor, 0);
    const int32_t ballId = body(ball, 2);
    BodyWatcher& floorEvents = watch(floor);
    BodyWatcher& ballEvents = watch(ball);

    // The ball's lower edge starts at 220 and the floor's top is at 290. A fall of 70 pixels, or
    // 0.14 units, takes about 0.53 s, some 16 frames of the 60 allowed.
    ASSERT_TRUE(framesUntil([&] { return !ballEvents.contacts.empty(); }, 60));
    const ContactEvent& hit = ballEvents.contacts.front();
    EXPECT_EQ(hit.type, EVENT_CONTACT);
    EXPECT_EQ(hit.target, ball);
    EXPECT_EQ(hit.body->object, ball);
    EXPECT_EQ(hit.other->object, floor);
    EXPECT_NEAR(hit.point.y, 290.0f / 500.0f, 0.01f) << "on the floor's top";
    EXPECT_NEAR(hit.point.x, 0.0f, 0.01f);
    // A Box2D normal points from the first shape to the second, so its sign depends on their
    // order; just its size is compared.
    EXPECT_NEAR(std::fabs(hit.point.normalY), 1.0f, 1e-3f);
    EXPECT_NE(hit.point.shape1, nullptr);
    ASSERT_FALSE(floorEvents.contacts.empty());
    EXPECT_EQ(floorEvents.contacts.front().body->object, floor);
    EXPECT_EQ(floorEvents.contacts.front().other->object, ball);
    // A contact is sent once to each of the two objects but counts as a single point in the
    // listener, so both lists and the point count agree.
    EXPECT_EQ(floorEvents.contacts.size(), ballEvents.contacts.size());
    EXPECT_EQ(physics->contactListener().pointCount(), static_cast<int32_t>(ballEvents.contacts.size()));

    // The stepped event carries the body's synchronised position.
    ASSERT_FALSE(ballEvents.steps.empty());
    EXPECT_EQ(ballEvents.steps.back().body->y, ball->localMatrix.ty);
    EXPECT_EQ(physics->bodyOf(floorId)->GetType(), b2_staticBody);
    EXPECT_LT(ball->localMatrix.ty, 300.0f) << "resting on the floor, not through it";
    (void)ballId;
}

TEST_F(Box2DManagerTest, ObjectsRemovedByAContactListenerLoseTheirBodiesAfterTheStep) {
    DisplayObjectContainer* floor = boxOf("floor", 0.0f, 300.0f, 400.0f, 20.0f);
    // With a radius of 20 pixels the ball's lower edge is at 290, right on the floor's top, so the
    // contact comes within the first frames.
    Bitmap* ball = bitmap("ball", 0.0f, 270.0f, 40, 40);
    // This one shares the ball's name but keeps its body, since bodies belong to objects and not
    // to names.
    Bitmap* other = bitmap("ball", 1000.0f, 0.0f, 40, 40);
    body(floor, 0);
    body(ball, 2);
    const int32_t otherId = body(other, 2);
    BodyWatcher& ballEvents = watch(ball);
    int removals = 0;
    ballEvents.onContactDo = [&](ContactEvent*) {
        // Acts on the first contact only; a second point in the same step would otherwise remove
        // the ball again and queue the floor twice.
        if (removals++) return;
        EXPECT_EQ(physics->createBody(BodyDescription{ball}, 2), 0) << "no body is made while the world steps";
        // Two ways of losing an object during a step: the ball leaves the stage but stays alive,
        // while the floor is queued for deletion. Both bodies are gone once the frame is over.
        ball->removeFromParent();
        deleteLater(floor);
    };
    test::LogCapture log;
    ASSERT_TRUE(framesUntil([&] { return removals > 0; }, 10));
    EXPECT_EQ(physics->bodyCount(), 1);
    EXPECT_NE(physics->bodyOf(otherId), nullptr);
    EXPECT_TRUE(log.contains("Physics: no body is made while the world steps"));
    EXPECT_EQ(ball->listenerCount(EVENT_REMOVED), 0);
    const size_t seen = ballEvents.contacts.size();
    for (int i = 0; i < 5; ++i) driver->frame(33);
    EXPECT_EQ(ballEvents.contacts.size(), seen);
    EXPECT_EQ(ball->localMatrix.ty, ballEvents.steps.empty() ? 270.0f : ball->localMatrix.ty);
    // The ball is still alive and watched, so a body left behind would show up here as movement or
    // above as further contacts.
    const float stoppedAt = ball->localMatrix.ty;
    driver->frame(33);
    EXPECT_EQ(ball->localMatrix.ty, stoppedAt) << "no longer moved by the world";
    // The order matters. The ball must drop its pointers to the watcher before the watcher is
    // destroyed, and the entry must be gone before the ball is, or TearDown would follow a
    // dangling pointer. After the clear, ballEvents is no longer valid.
    ballEvents.unwatch(ball);
    watchers.clear();
    delete ball;
}

TEST_F(Box2DManagerTest, TheGameMovingAnObjectMovesItsBodyAndLocksKeepAxesStill) {
    Bitmap* ball = bitmap("ball", 100.0f, 100.0f, 40, 40);
    const int32_t id = body(ball, 2);
    physics->applyTorque(id, 90.0f);
    driver->frame(33);
    driver->frame(33);
    const float angle = physics->bodyOf(id)->GetAngle();
    ASSERT_NE(angle, 0.0f);
    // The object's rotation lies between 0 and 360 degrees and is computed with pi as 3.14: 0.5
    // radians give 28.66, and -0.5 gives 331.34 after the wrap.
    EXPECT_NEAR(ball->getRotation(), std::fmod(angle * 180.0f / 3.14f + 360.0f, 360.0f), 1e-2f)
        << "a ball turns with its body";

    // Moving the object between frames wins over the body: the next step carries the new place
    // into the world instead of writing the old one back.
    ball->setPosition(600.0f, 50.0f);
    driver->frame(33);
    const b2Body* b = physics->bodyOf(id);
    EXPECT_NEAR(b->GetPosition().x, 600.0f / 500.0f, 1e-5f);
    // The same frame also steps the world, so y may be a little past 50 / 500 = 0.1. Even at the
    // speed gained so far, about 0.1, one frame adds only 0.0033.
    EXPECT_LT(std::fabs(b->GetPosition().y - 0.1f), 0.01f);
    EXPECT_NEAR(b->GetAngle(), 0.0f, 1e-3f) << "placed upright";
    EXPECT_NEAR(ball->localMatrix.tx, 600.0f, 1e-3f);

    physics->setVelocity(id, 1.0f, 0.0f);
    EXPECT_NEAR(physics->getVelocity(id).x, 1.0f, 1e-3f);
    ball->lockY = 1;
    const float y = ball->localMatrix.ty;
    driver->frame(33);
    // One unit a second for 0.033 s is 16.5 pixels, which brings x from 600 to about 616.
    EXPECT_GT(ball->localMatrix.tx, 610.0f) << "x follows the body";
    EXPECT_EQ(ball->localMatrix.ty, y) << "y stays";
    driver->frame(33);
    EXPECT_EQ(ball->localMatrix.ty, y);
}

TEST_F(Box2DManagerTest, StaticOrDynamicAskedDuringTheStepIsMadeAtTheStepsEnd) {
    DisplayObjectContainer* floor = boxOf("floor", 0.0f, 300.0f, 400.0f, 20.0f);
    DisplayObjectContainer* crate = boxOf("crate", 0.0f, 250.0f, 40.0f, 40.0f);
    body(floor, 0);
    const int32_t id = body(crate, 0);
    physics->setMass(id, 3.0f, 0.0f, 0.0f, 0.0f);
    BodyWatcher& crateEvents = watch(crate);
    std::vector<b2BodyType> typesInContact;
    crateEvents.onContactDo = [&](ContactEvent*) {
        physics->setStatic(id, true);
        typesInContact.push_back(physics->bodyOf(id)->GetType());
    };
    // The crate's lower edge is 20 pixels above the floor's top, a fall of about 0.28 s or nine
    // frames.
    ASSERT_TRUE(framesUntil([&] { return !crateEvents.contacts.empty(); }, 30));
    ASSERT_FALSE(typesInContact.empty());
    EXPECT_EQ(typesInContact.front(), b2_dynamicBody) << "the world takes no change while it steps";
    EXPECT_EQ(physics->bodyOf(id)->GetType(), b2_staticBody);
    // The action refers to locals of this test, which are gone before TearDown runs.
    crateEvents.onContactDo = nullptr;

    // Outside a step the change takes effect at once, with no frame in between.
    physics->setStatic(id, false);
    EXPECT_EQ(physics->bodyOf(id)->GetType(), b2_dynamicBody);
    EXPECT_FLOAT_EQ(physics->bodyOf(id)->GetMass(), 3.0f) << "the saved mass comes back";
}

TEST_F(Box2DManagerTest, OnlyTheFirstContactPointsOfARunAreReported) {
    DisplayObjectContainer* floor = boxOf("floor", 0.0f, 300.0f, 400.0f, 20.0f);
    Bitmap* ball = bitmap("ball", 0.0f, 270.0f, 40, 40);
    body(floor, 0);
    body(ball, 2);
    BodyWatcher& ballEvents = watch(ball);
    // A ball resting on the floor yields a contact point per step, so these steps exceed the
    // capacity. Past it points are neither counted nor sent as events, even though the ball still
    // touches the floor.
    for (int i = 0; i < ContactListener::CAPACITY + 100; ++i) {
        driver->clock.advance(16);
        physics->step();
    }
    EXPECT_EQ(physics->contactListener().pointCount(), ContactListener::CAPACITY);
    EXPECT_EQ(ballEvents.contacts.size(), static_cast<size_t>(ContactListener::CAPACITY));
}

TEST_F(Box2DManagerTest, ABodyOutsideTheWorldIsFrozen) {
    Bitmap* ball = bitmap("ball", 0.0f, 0.0f, 40, 40);
    const int32_t id = body(ball, 2);
    BodyWatcher& events = watch(ball);
    driver->frame(33);
    EXPECT_EQ(events.steps.size(), 1u);
    // This puts the body at y = 1300 units. The step that takes the new place over still sends its
    // event, and only then is the body disabled; the object keeps the exact position it was given.
    ball->setPosition(0.0f, 1300.0f * 500.0f);
    driver->frame(33);
    EXPECT_EQ(events.steps.size(), 2u) << "placed out of the world by this step";
    driver->frame(33);
    driver->frame(33);
    EXPECT_EQ(events.steps.size(), 2u) << "a frozen body is skipped";
    EXPECT_EQ(ball->localMatrix.ty, 1300.0f * 500.0f);
    EXPECT_FALSE(physics->bodyOf(id)->IsEnabled());
}

TEST_F(Box2DManagerTest, WithoutObjectOrWorldThereIsNoBodyAndUnknownIdsDoNothing) {
    EXPECT_EQ(physics->createBody(BodyDescription{}, 0), 0);
    // No body exists yet, so 5 is as unknown as the others. Since 0 is what a failed createBody
    // answers, a caller may pass that on to these methods without a check.
    for (int32_t unknown : {0, 5, -1}) {
        physics->setStatic(unknown, true);
        physics->setVelocity(unknown, 1, 1);
        physics->setMass(unknown, 1, 1, 1, 1);
        physics->applyTorque(unknown, 10);
        EXPECT_EQ(physics->getVelocity(unknown).x, 0.0f);
    }
    Bitmap* ball = bitmap("ball", 0.0f, 0.0f, 40, 40);
    body(ball, 2);
    // The manager listens for the object's removal, which is how a body is dropped when its object
    // leaves the stage.
    EXPECT_EQ(ball->listenerCount(EVENT_REMOVED), 1);
    physics->destroyWorld();
    EXPECT_EQ(physics->bodyCount(), 0);
    EXPECT_EQ(ball->listenerCount(EVENT_REMOVED), 0) << "no listener is left on the object";
    test::LogCapture log;
    EXPECT_EQ(body(ball, 2), 0);
    EXPECT_TRUE(log.contains("Physics: no world to make a body in"));
    // A frame without a world must still run through.
    driver->frame(33);
}

}  // namespace
}  // namespace QV
