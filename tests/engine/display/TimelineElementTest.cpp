/*
 * Plays timelines whose tracks create, pose and delete display objects on a host sprite. An
 * instance track asks its library for an object when the timeline enters its frame range; its keys
 * then set the object's matrix and alpha, and on leaving the range the object is detached and
 * queued until flushDeletions. Held keys pose once per frame number, tweens again on repeated
 * updates. Later tests clone timelines and tracks and follow the library's use count. Ranges are
 * half open: start 2 and length 3 cover frames 2, 3 and 4.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/display/DeletionQueue.h"
#include "engine/display/Graphics.h"
#include "engine/display/Sprite.h"
#include "engine/display/Timeline.h"
#include "engine/display/TimelineInstanceElement.h"
#include "engine/display/TimelineParticleElement.h"
#include "engine/display/TimelineShapeElement.h"
#include "tests/support/DisplayFixture.h"
#include "tests/support/FakeSymbolLibrary.h"

using namespace QV;
using QV::test::childNames;
using QV::test::DisplayFixture;
using QV::test::FakeParticleEffect;
using QV::test::FakeSymbolLibrary;
using QV::test::Probe;

namespace {

// Milliseconds of one whole frame, so update(FRAME) moves a playing timeline on by exactly one
// frame.
const auto FRAME = static_cast<float>(FRAME_MS);

class TimelineElementTest : public DisplayFixture {
protected:
    void SetUp() override {
        library.addProbe("probe");
        host = make<Sprite>("host");
        // Borrowed from the host sprite, which owns it, so the pointer is good only while the host
        // lives.
        timeline = host->timeline.get();
        timeline->frameCount = 30;
        timeline->library = &library;
    }

    // Attached the way the loader attaches its elements.
    template <class E = TimelineInstanceElement>
    E* addTrack(const char* symbol, uint32_t start, uint32_t length, int32_t depth = 0, const char* name = "track") {
        auto* element = new E(symbol, start, length, depth, name);
        element->attachLibrary(&library);
        // The timeline takes the element over, so tests use the returned pointer but do not delete
        // it.
        timeline->addElement(element);
        return element;
    }

    FakeSymbolLibrary library;
    Sprite* host = nullptr;
    Timeline* timeline = nullptr;
};

}  // namespace

// The track covers frames 2 to 4, so it is empty at 1, filled at 2 and empty again at 5.
TEST_F(TimelineElementTest, EnteringTheRangeCreatesTheObjectAndLeavingItDeletesIt) {
    TimelineInstanceElement* track = addTrack("probe", 2, 3, 4, "door");
    timeline->gotoAndStop(1);
    EXPECT_FALSE(track->object);
    EXPECT_EQ(host->children.count(), 0);

    timeline->gotoAndStop(2);
    DisplayObject* first = track->object.get();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getParent(), host);
    EXPECT_STREQ(first->name.c_str(), "door");
    EXPECT_EQ(first->depth, 4);
    EXPECT_EQ(library.requests, (std::vector<std::string>{"instance probe"}));
    // A handle turns false once its object is destroyed, which lets the test tell detached from
    // deleted.
    Handle<DisplayObject> firstHandle(first);

    timeline->gotoAndStop(4);
    EXPECT_EQ(track->object.get(), first) << "made on entering only";
    timeline->gotoAndStop(5);
    EXPECT_FALSE(track->object);
    EXPECT_EQ(host->children.count(), 0);
    EXPECT_TRUE(firstHandle) << "deleted after the frame";
    flushDeletions();
    EXPECT_FALSE(firstHandle);

    // Entering in the middle of the range counts as entering too. The earlier object is gone, so
    // the library is asked a second time.
    timeline->gotoAndStop(3);
    ASSERT_TRUE(track->object);
    EXPECT_EQ(library.requests.size(), 2u);
}

TEST_F(TimelineElementTest, ObjectsTakeTheirTracksDepths) {
    addTrack("probe", 0, 30, 3, "three");
    addTrack("probe", 0, 30, 1, "one");
    addTrack("probe", 0, 30, 2, "two");
    timeline->update(0.0f);
    EXPECT_EQ(childNames(host), "one,two,three");
    EXPECT_EQ(timeline->activeElements.count(), 3);
    // Children are sorted by depth, but the active list keeps the order in which the tracks were
    // added.
    EXPECT_EQ(timeline->activeElements[0], timeline->elements[0]);
}

// A track that gets no object is still entered and left like any other, so the active count goes
// to 1 within its range and back to 0 at frame 6.
TEST_F(TimelineElementTest, ATrackWithoutItsObjectStaysActiveAndHarmless) {
    struct Case {
        const char* what;
        const char* symbol;
        bool attach;
    } cases[] = {
        {"unknown symbol", "missing", true},
        {"no library", "probe", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Sprite* owner = make<Sprite>("owner");
        Timeline* t = owner->timeline.get();
        t->frameCount = 10;
        auto* track = new TimelineInstanceElement(c.symbol, 0, 5, 0, "x");
        // The key makes the updates go through posing with no object to pose.
        track->addFrame(Matrix(), 0, 5, 0.5f);
        if (c.attach) track->attachLibrary(&library);
        t->addElement(track);
        t->update(0.0f);
        t->update(40.0f);
        EXPECT_EQ(t->activeElements.count(), 1);
        EXPECT_FALSE(track->object);
        EXPECT_EQ(owner->children.count(), 0);
        t->gotoAndStop(6);
        EXPECT_EQ(t->activeElements.count(), 0);
    }
    {
        SCOPED_TRACE("library gone");
        auto* gone = new FakeSymbolLibrary();
        gone->addProbe("probe");
        TimelineInstanceElement* track = addTrack("probe", 0, 5);
        track->attachLibrary(gone);
        // The track refers to the library without owning it. After this delete the reference must
        // read as empty, so the update finds no library and creates nothing.
        delete gone;
        timeline->update(0.0f);
        EXPECT_EQ(timeline->activeElements.count(), 1);
        EXPECT_FALSE(track->object);
    }
}

// The key covers frames 0 to 4 and sets the pose again on each new frame number, not on each
// update. Probe counts the calls to setAlpha, which makes a repeated pose visible even when the
// value is the same.
TEST_F(TimelineElementTest, AHeldKeyPosesOncePerWholeFrame) {
    TimelineInstanceElement* track = addTrack("probe", 0, 30);
    Matrix pose(2.0f, 0.0f, 0.0f, 2.0f, 10.0f, 20.0f);
    track->addFrame(pose, 0, 5, 0.5f);
    timeline->update(0.0f);
    auto* probe = static_cast<Probe*>(track->object.get());
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(probe->alphaSets, 1);
    EXPECT_EQ(probe->alpha, 0.5f);
    EXPECT_EQ(probe->localMatrix.tx, 10.0f);
    EXPECT_EQ(probe->localMatrix.a, 2.0f);

    // Overwritten by hand so that another pose would show: tx would jump back to 10.
    probe->localMatrix = Matrix();
    timeline->update(10.0f);
    timeline->update(10.0f);
    EXPECT_EQ(timeline->currentFrame, 0u);
    EXPECT_EQ(probe->alphaSets, 1);
    EXPECT_EQ(probe->localMatrix.tx, 0.0f) << "not posed again within the frame";

    // The updates add up to 40 ms, which passes the end of frame 0; the two before it, 20 ms
    // together, did not.
    timeline->update(20.0f);
    EXPECT_EQ(timeline->currentFrame, 1u);
    EXPECT_EQ(probe->alphaSets, 2);
    EXPECT_EQ(probe->localMatrix.tx, 10.0f);
}

namespace {

// A held key that counts the times it is asked to pose.
struct CountedFrame : TimelineElement::TimelineElementFrame {
    explicit CountedFrame(uint32_t keyStart, uint32_t keyLength, float keyAlpha)
        : TimelineElementFrame(Matrix(), keyStart, keyLength, keyAlpha) {}
    void apply(DisplayObject* object, float position) override {
        // Counts the request before the base class decides whether to act on it, so the count
        // shows how often the track asks, not how often the pose is set.
        ++asked;
        TimelineElementFrame::apply(object, position);
    }
    int32_t asked = 0;
};

}  // namespace

// A standing timeline poses its tracks every frame; a track whose keys in
// range all hold their pose is not asked again within the frame, while a
// tween in range is, and the keys pose again once the frame changes.
TEST_F(TimelineElementTest, AStandingTrackOfHeldKeysIsNotPosedAgainWithinItsFrame) {
    TimelineInstanceElement* track = addTrack("probe", 0, 30);
    auto* early = new CountedFrame(0, 5, 0.5f);
    auto* late = new CountedFrame(5, 5, 0.75f);
    // Pushed directly because addFrame would create a plain key that does not count. The track
    // owns the keys from here on.
    track->keys.push(early);
    track->keys.push(late);
    timeline->gotoAndStop(2);
    // The timeline is stopped, so these updates stay on frame 2, where only the key for frames 0
    // to 4 is in range.
    for (int32_t i = 0; i < 5; ++i) timeline->update(FRAME);
    auto* probe = static_cast<Probe*>(track->object.get());
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(early->asked, 1);
    EXPECT_EQ(late->asked, 0);
    EXPECT_EQ(probe->alphaSets, 1);

    // A script's change stays, as it did when the key was asked and held.
    probe->setAlpha(0.1f);
    timeline->update(FRAME);
    EXPECT_EQ(probe->alpha, 0.1f);

    // Frame 6 is outside the early key's range and inside the late one's, so the early key is
    // reset and the late one is asked for the first time.
    timeline->gotoAndStop(6);
    timeline->update(FRAME);
    EXPECT_EQ(late->asked, 1);
    EXPECT_EQ(probe->alpha, 0.75f);
    timeline->gotoAndStop(2);
    EXPECT_EQ(early->asked, 2);
    EXPECT_EQ(probe->alpha, 0.5f) << "reset out of range, so posed again";

    // At frame 2 of 5 the tween is 2 / 5 of the way, so tx is 30 * 0.4 = 12.
    track->addTween(Matrix(), Matrix(1.0f, 0.0f, 0.0f, 1.0f, 30.0f, 0.0f), 0, 5, 0.0f, 1.0f);
    for (int32_t i = 0; i < 3; ++i) {
        // Cleared in each round, so 12 can only come from the update that follows.
        probe->localMatrix = Matrix();
        timeline->update(FRAME);
        EXPECT_FLOAT_EQ(probe->localMatrix.tx, 12.0f) << "a tween poses on every update";
    }
    // Two requests before the tween plus three with it: once a tween is in range, the held key
    // beside it is asked on each update as well.
    EXPECT_EQ(early->asked, 5);
}

// A playing timeline that stays on its frame activates its tracks once; a
// track added meanwhile still comes in on the next update.
TEST_F(TimelineElementTest, ATrackAddedToAPlayingOneFrameTimelineComesInOnTheNextUpdate) {
    // With one frame the timeline keeps playing but its frame number never changes, so a new track
    // cannot rely on a frame change to be noticed.
    timeline->frameCount = 1;
    TimelineInstanceElement* first = addTrack("probe", 0, 1, 0, "first");
    for (int32_t i = 0; i < 3; ++i) timeline->update(FRAME);
    ASSERT_TRUE(first->object);
    EXPECT_TRUE(timeline->playing);
    TimelineInstanceElement* second = addTrack("probe", 0, 1, 0, "second");
    timeline->update(FRAME);
    ASSERT_TRUE(second->object);
    EXPECT_EQ(childNames(host), "first,second");
    EXPECT_EQ(timeline->activeElements.count(), 2);
}

// The track covers both frames, so one object lives through the whole loop. Each key must forget
// that it was applied while the other frame shows, or the second pass would keep the alpha of the
// key before it.
TEST_F(TimelineElementTest, HeldKeysResetOutOfRangeSoALoopPosesThemAgain) {
    timeline->frameCount = 2;
    TimelineInstanceElement* track = addTrack("probe", 0, 2);
    track->addFrame(Matrix(), 0, 1, 0.25f);
    track->addFrame(Matrix(), 1, 1, 0.75f);
    timeline->update(0.0f);
    DisplayObject* object = track->object.get();
    ASSERT_NE(object, nullptr);
    std::vector<float> alphas;
    for (int32_t i = 0; i < 4; ++i) {
        // Read before the update, so the first entry is the pose of frame 0 and the list
        // alternates from there.
        alphas.push_back(object->alpha);
        timeline->update(FRAME);
    }
    EXPECT_EQ(alphas, (std::vector<float>{0.25f, 0.75f, 0.25f, 0.75f}));
}

TEST_F(TimelineElementTest, LeavingTheRangeResetsTheKeysForTheNextObject) {
    // The track lives on frame 0 of a two-frame loop, so its key's frame
    // recurs with a new object that must be posed again.
    timeline->frameCount = 2;
    TimelineInstanceElement* track = addTrack("probe", 0, 1);
    track->addFrame(Matrix(1.0f, 0.0f, 0.0f, 1.0f, 7.0f, 0.0f), 0, 1, 0.5f);
    timeline->update(0.0f);
    timeline->update(FRAME);
    EXPECT_FALSE(track->object);
    // Wraps round to frame 0. The key last posed on this same frame number, so without a reset on
    // leaving, the new object would keep its default alpha and matrix.
    timeline->update(FRAME);
    ASSERT_TRUE(track->object);
    EXPECT_EQ(track->object->alpha, 0.5f);
    EXPECT_EQ(track->object->localMatrix.tx, 7.0f);
}

// The key starts at frame 2 and lasts 10 frames. At position 4.5 it is (4.5 - 2) / 10 = 0.25 of
// the way, so a is 1 + 2 * 0.25 = 1.5 and ty is -40 * 0.25 = -10.
TEST_F(TimelineElementTest, ATweenKeyInterpolatesAlphaAndTheWholeMatrix) {
    TimelineInstanceElement* track = addTrack("probe", 0, 30);
    Matrix from(1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f);
    Matrix to(3.0f, 1.0f, -1.0f, 3.0f, 100.0f, -40.0f);
    track->addTween(from, to, 2, 10, 0.0f, 1.0f);
    timeline->gotoAndPlay(4);
    timeline->update(FRAME / 2.0f);
    // Checked first because the expected values below hold for this position alone; half a frame
    // is added to frame 4.
    ASSERT_FLOAT_EQ(timeline->position, 4.5f);
    DisplayObject* object = track->object.get();
    ASSERT_NE(object, nullptr);
    EXPECT_FLOAT_EQ(object->alpha, 0.25f);
    EXPECT_FLOAT_EQ(object->localMatrix.a, 1.5f);
    EXPECT_FLOAT_EQ(object->localMatrix.b, 0.25f);
    EXPECT_FLOAT_EQ(object->localMatrix.c, -0.25f);
    EXPECT_FLOAT_EQ(object->localMatrix.tx, 25.0f);
    EXPECT_FLOAT_EQ(object->localMatrix.ty, -10.0f);
    // A tween does not mark itself as applied, which is why it goes on posing within a frame.
    EXPECT_FALSE(track->keys[0]->applied);

    // A stopped timeline keeps posing its tracks.
    timeline->gotoAndStop(7);
    // Overwritten so that the next update has to restore it: at frame 7 the tween is (7 - 2) / 10
    // = 0.5 of the way.
    object->setAlpha(1.0f);
    timeline->update(16.0f);
    EXPECT_FLOAT_EQ(object->alpha, 0.5f);
}

TEST_F(TimelineElementTest, NegativeTimesPoseNothing) {
    TimelineInstanceElement* track = addTrack("probe", 0, 30);
    track->addTween(Matrix(), Matrix(), 0, 10, 0.0f, 1.0f);
    timeline->update(0.0f);
    auto* probe = static_cast<Probe*>(track->object.get());
    ASSERT_NE(probe, nullptr);
    int32_t sets = probe->alphaSets;
    // A negative time must not pose even though the tween is in range; the positive update after
    // it then adds exactly one pose.
    timeline->update(-1.0f);
    EXPECT_EQ(probe->alphaSets, sets);
    timeline->update(1.0f);
    EXPECT_EQ(probe->alphaSets, sets + 1);
}

TEST_F(TimelineElementTest, AParticleTrackShowsTheEffectAndDrivesItsTime) {
    auto* track = addTrack<TimelineParticleElement>("fx/pyro_sparks", 0, 30, 2, "burst");
    track->addFrame(Matrix(1.0f, 0.0f, 0.0f, 1.0f, 5.0f, 6.0f), 0, 30, 0.8f);
    // Made away from frame 0: a first position of exactly 0 is taken as no
    // position yet.
    timeline->gotoAndStop(1);
    // The effect name is what follows "pyro_" in the symbol; the folder in front is dropped, and
    // the library is asked for an effect, not an instance.
    EXPECT_EQ(library.requests, (std::vector<std::string>{"effect sparks"}));
    auto* effect = dynamic_cast<FakeParticleEffect*>(track->object.get());
    ASSERT_NE(effect, nullptr);
    // The effect's time comes from the track, so it moves with the timeline. Nothing is pending
    // right after creation, because there is no earlier position to measure from.
    EXPECT_TRUE(effect->trackDriven);
    EXPECT_EQ(effect->pendingTime, 0.0f);
    EXPECT_STREQ(effect->name.c_str(), "burst");
    EXPECT_EQ(effect->depth, 2);
    EXPECT_EQ(effect->getParent(), host);
    EXPECT_EQ(effect->localMatrix.tx, 5.0f);

    // The steps build on each other, and pending is the running total. Standing on frame 1, 10 ms
    // pass and are added; going from frame 1 to 4 adds three frames; going back to 2 adds nothing,
    // as an effect is not run backwards.
    struct Step {
        const char* what;
        bool stop;
        uint32_t frame;
        float ms;
        float pending;
    } steps[] = {
        {"held: the elapsed time", false, 0, 10.0f, 10.0f},
        {"three frames on: their time", true, 4, 0.0f, 10.0f + 3.0f * FRAME},
        {"back: nothing", true, 2, 0.0f, 10.0f + 3.0f * FRAME},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        if (s.stop)
            timeline->gotoAndStop(s.frame);
        else
            timeline->update(s.ms);
        EXPECT_FLOAT_EQ(effect->pendingTime, s.pending);
    }
}

// Without "pyro_" in the symbol the whole symbol, folder included, is requested as an instance.
// The second update shows that an object which is no effect can stand on a particle track without
// being given time.
TEST_F(TimelineElementTest, AParticleTrackWithoutAnEffectNameShowsAnInstance) {
    library.addProbe("fx/glow");
    auto* track = addTrack<TimelineParticleElement>("fx/glow", 0, 30);
    timeline->update(0.0f);
    timeline->update(20.0f);
    EXPECT_EQ(library.requests, (std::vector<std::string>{"instance fx/glow"}));
    EXPECT_NE(dynamic_cast<Probe*>(track->object.get()), nullptr);
}

// The shape lives on frame 3 alone. Its drawing is copied to a new sprite on entering, so deleting
// that sprite on leaving does not touch the track's own graphics.
TEST_F(TimelineElementTest, AShapeTrackShowsACopyOfItsGraphicsOnASpriteOfItsOwn) {
    addTrack("probe", 0, 30, 0, "under");
    auto* shape = new TimelineShapeElement(3, 1);
    shape->graphics->paths[0]->points.push({1.0f, 2.0f});
    shape->graphics->paths[0]->fill = 1;
    timeline->addElement(shape);

    timeline->gotoAndStop(3);
    Sprite* sprite = shape->object.get();
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(host->getChildIndex(sprite), 1) << "on top";
    Graphics* drawing = sprite->graphics.get();
    ASSERT_NE(drawing, nullptr);
    // A different object with equal contents, so the path and its point were copied, not shared.
    EXPECT_NE(drawing, shape->graphics.get());
    ASSERT_EQ(drawing->paths.count(), 1);
    EXPECT_EQ(drawing->paths[0]->fill, 1);
    ASSERT_EQ(drawing->paths[0]->points.count(), 1);
    EXPECT_EQ(drawing->paths[0]->points[0].y, 2.0f);

    Handle<Sprite> handle(sprite);
    Timeline* own = sprite->timeline.get();
    timeline->gotoAndStop(4);
    // The sprite is detached and its timeline stopped at once, but it exists until the flush, so
    // own may still be read here.
    EXPECT_FALSE(own->playing);
    EXPECT_EQ(sprite->getParent(), nullptr);
    flushDeletions();
    EXPECT_FALSE(handle);
    EXPECT_EQ(shape->graphics->paths[0]->points.count(), 1) << "the track keeps its own";
}

// The library keeps one master timeline per sprite symbol, and createInstance gives each sprite a
// clone of it. Playing one instance must move neither the other nor the master, and each clone
// counts as a use of the library.
TEST_F(TimelineElementTest, InstancesOfASpriteSymbolPlayTheirOwnClones) {
    Timeline* master = library.addSprite("walker", 10);
    master->addLabel(0, "walk");
    master->addAction(FrameAction{9, FrameAction::STOP, 0});
    auto* legs = new TimelineInstanceElement("probe", 0, 5, 0, "legs");
    legs->attachLibrary(&library);
    legs->addFrame(Matrix(), 0, 5, 0.5f);
    master->addElement(legs);
    master->addElement(new TimelineShapeElement(6, 1));

    auto* a = static_cast<Sprite*>(library.createInstance("walker"));
    auto* b = static_cast<Sprite*>(library.createInstance("walker"));
    host->addChild(a);
    host->addChild(b);
    EXPECT_EQ(library.useCount, 2);
    // The clone and its tracks must name the new sprite as owner; a track still pointing elsewhere
    // would put its object on the wrong sprite.
    for (Sprite* s : {a, b}) {
        Timeline* t = s->timeline.get();
        EXPECT_STREQ(t->name.c_str(), "walker");
        EXPECT_EQ(t->owner.get(), s);
        EXPECT_EQ(t->library.get(), &library);
        ASSERT_EQ(t->elements.count(), 2);
        EXPECT_EQ(t->elements[0]->owner.get(), s);
        EXPECT_EQ(t->elements[0]->library.get(), &library);
        EXPECT_EQ(childNames(s), "legs") << "posed at frame 0 when made";
        EXPECT_EQ(s->getChildByName("legs", true)->alpha, 0.5f);
        EXPECT_EQ(t->getCurrentLabel(), String("walk"));
    }

    // Seven frames take the first sprite past the legs, which end before frame 5, and past the
    // shape on frame 6, so it has no children left. The stop action at frame 9 is not reached.
    for (int32_t i = 0; i < 7; ++i) a->update(FRAME);
    EXPECT_EQ(a->timeline->currentFrame, 7u);
    EXPECT_EQ(b->timeline->currentFrame, 0u);
    EXPECT_EQ(a->children.count(), 0);
    EXPECT_EQ(childNames(b), "legs");
    EXPECT_EQ(master->currentFrame, 0u);
    // The master was never entered, so it has no active tracks, no owner and no object of its own.
    EXPECT_EQ(master->activeElements.count(), 0);
    EXPECT_FALSE(master->owner.isSet());
    EXPECT_FALSE(legs->object);

    deleteLater(a);
    flushDeletions();
    EXPECT_EQ(library.useCount, 1);
    deleteLater(b);
    flushDeletions();
    EXPECT_EQ(library.useCount, 0);
}

TEST_F(TimelineElementTest, NestedSpritesPlayInsideTheirHost) {
    Timeline* master = library.addSprite("wheel", 4);
    addTrack("wheel", 0, 30, 0, "wheel");
    timeline->update(0.0f);
    auto* wheel = static_cast<Sprite*>(host->getChildByName("wheel", true));
    ASSERT_NE(wheel, nullptr);
    // One update of the host moves both timelines by one frame, so the nested sprite is updated
    // through its parent exactly once.
    host->update(FRAME);
    EXPECT_EQ(timeline->currentFrame, 1u);
    EXPECT_EQ(wheel->timeline->currentFrame, 1u);
    EXPECT_EQ(master->currentFrame, 0u);
}

// The use count goes up when a timeline with a library is cloned and must go down only when such a
// clone is deleted. If other timelines gave back a use as well, the count would reach 0 while the
// door still existed.
TEST_F(TimelineElementTest, OnlyClonesGiveBackAUseOfTheLibrary) {
    library.addSprite("door", 2);
    DisplayObject* door = library.createInstance("door");
    EXPECT_EQ(library.useCount, 1);

    // A master attached to the library never counted.
    auto* master = new Timeline();
    master->library = &library;
    // The library pointer was set by hand and no use was counted, so this delete must leave the
    // count at 1.
    delete master;
    EXPECT_EQ(library.useCount, 1);

    // Neither does a clone of a timeline without a library.
    Timeline* loose = Timeline().clone(nullptr);
    // The temporary it was cloned from is already destroyed, so the clone must stand on its own.
    delete loose;
    EXPECT_EQ(library.useCount, 1);

    deleteLater(door);
    flushDeletions();
    EXPECT_EQ(library.useCount, 0);
}

TEST_F(TimelineElementTest, DeletingTheSpriteTakesItsTracksObjectsAway) {
    Sprite* owner = make<Sprite>("owner");
    Timeline* t = owner->timeline.get();
    t->frameCount = 5;
    auto* track = new TimelineInstanceElement("probe", 0, 5, 0, "leaf");
    track->attachLibrary(&library);
    t->addElement(track);
    t->update(0.0f);
    Handle<DisplayObject> leaf(track->object.get());
    ASSERT_TRUE(leaf);
    Handle<Timeline> timelineHandle(t);

    deleteLater(owner);
    // A single flush is enough for the sprite, its timeline and the object its track had made;
    // none of them may wait for a later one.
    flushDeletions();
    EXPECT_FALSE(timelineHandle);
    EXPECT_FALSE(leaf);
}

// The tracks here are not added to a timeline, so the test itself owns them and deletes them at
// the end; the copies are held by unique_ptr.
TEST_F(TimelineElementTest, ClonedTracksCopyTheirKeysAndStartUnposed) {
    auto* track = new TimelineInstanceElement("probe", 1, 4, 6, "named");
    track->attachLibrary(&library);
    track->addFrame(Matrix(), 1, 4, 0.5f);
    track->addTween(Matrix(), Matrix(), 1, 4, 0.0f, 1.0f);
    // Makes the original key look as if it had posed on frame 2. The copy has to start at -1 and
    // not applied, or a new object's first pose on that frame could be skipped.
    static_cast<TimelineElement::TimelineElementFrame*>(track->keys[0])->lastAppliedFrame = 2;
    track->keys[0]->applied = true;

    std::unique_ptr<TimelineElement> copy(track->clone());
    auto* instance = dynamic_cast<TimelineInstanceElement*>(copy.get());
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(instance->symbol, String("probe"));
    EXPECT_EQ(instance->instanceName, String("named"));
    EXPECT_EQ(instance->start, 1u);
    EXPECT_EQ(instance->length, 4u);
    EXPECT_EQ(instance->depth, 6);
    EXPECT_EQ(instance->library.get(), &library);
    ASSERT_EQ(instance->keys.count(), 2);
    EXPECT_NE(instance->keys[0], track->keys[0]);
    auto* frameKey = dynamic_cast<TimelineElement::TimelineElementFrame*>(instance->keys[0]);
    ASSERT_NE(frameKey, nullptr);
    EXPECT_FALSE(frameKey->applied);
    EXPECT_EQ(frameKey->lastAppliedFrame, -1);
    EXPECT_EQ(frameKey->alpha, 0.5f);
    // Keys keep their order and their kind, so the second copy is still a tween.
    EXPECT_NE(dynamic_cast<TimelineElement::TimelineElementTween*>(instance->keys[1]), nullptr);

    auto* particle = new TimelineParticleElement("pyro_x", 0, 1, 0, "p");
    std::unique_ptr<TimelineElement> particleCopy(particle->clone());
    EXPECT_NE(dynamic_cast<TimelineParticleElement*>(particleCopy.get()), nullptr);

    auto* shape = new TimelineShapeElement(8, 1);
    shape->addFrame(Matrix(), 8, 1, 1.0f);
    std::unique_ptr<TimelineElement> shapeCopy(shape->clone());
    auto* shapeClone = dynamic_cast<TimelineShapeElement*>(shapeCopy.get());
    ASSERT_NE(shapeClone, nullptr);
    EXPECT_EQ(shapeClone->start, 8u);
    // Unlike an instance track, a shape track does not copy its keys; it copies its range and its
    // graphics.
    EXPECT_EQ(shapeClone->keys.count(), 0);
    EXPECT_NE(shapeClone->graphics.get(), shape->graphics.get());

    // The base element cannot be copied and answers with null, so a caller of clone has to check
    // for that.
    TimelineElement plain(0, 1, 0);
    EXPECT_EQ(plain.clone(), nullptr);
    delete track;
    delete particle;
    delete shape;
}

// The plain element comes first and yields no copy. The timeline's clone must leave it out without
// storing a null entry and still copy the track behind it.
TEST_F(TimelineElementTest, ATimelineCloneSkipsTracksThatCannotBeCopied) {
    timeline->addElement(new TimelineElement(0, 30, 0));
    addTrack("probe", 0, 30);
    Sprite* other = make<Sprite>("other");
    // The clone is made for the sprite that receives it, and setTimeline hands it over.
    other->setTimeline(timeline->clone(other));
    ASSERT_EQ(other->timeline->elements.count(), 1);
    EXPECT_NE(dynamic_cast<TimelineInstanceElement*>(other->timeline->elements[0]), nullptr);
    // The source timeline has a library, so its clone counts as one use even though no instance
    // was requested.
    EXPECT_EQ(library.useCount, 1);
}
