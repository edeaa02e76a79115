#pragma once

#include <cstdint>

#include "engine/core/Array.h"
#include "engine/core/Handle.h"
#include "engine/display/Matrix.h"

namespace QV {

class DisplayObject;
class DisplayObjectContainer;
class SymbolLibrary;

// One track of a timeline: while the playhead is within its frames it keeps
// an object alive under the timeline's owner and poses it from its keys.
// Owned by its timeline; the object belongs to the owner container.
class TimelineElement {
public:
    // A key: a pose over a range of positions.
    class TimelineElementItem {
    public:
        TimelineElementItem(uint32_t start, uint32_t length) : start(start), length(length) {}
        virtual ~TimelineElementItem() = default;

        virtual TimelineElementItem* clone() const = 0;
        virtual void apply(DisplayObject* object, float position) = 0;
        virtual void reset() = 0;

        // start <= position < start + length, as floats.
        bool inRange(float position) const;
        // True when applying it again within the whole frame it was last
        // applied in changes nothing.
        virtual bool holdsWithinFrame() const { return false; }
        // Both ends whole numbers a float holds exactly: the key is then in
        // range for the whole of a frame or for none of it.
        bool hasExactEnds() const;

        bool applied = false;
        uint32_t start = 0;
        uint32_t length = 0;
    };

    // A held pose, set once per whole frame.
    class TimelineElementFrame : public TimelineElementItem {
    public:
        TimelineElementFrame(const Matrix& matrix, uint32_t start, uint32_t length, float alpha)
            : TimelineElementItem(start, length), matrix(matrix), alpha(alpha) {}

        TimelineElementItem* clone() const override;
        void apply(DisplayObject* object, float position) override;
        bool holdsWithinFrame() const override { return true; }
        // Forgets the frame it was applied on, so the next apply poses again;
        // the applied flag stays set.
        void reset() override { lastAppliedFrame = -1; }

        int64_t lastAppliedFrame = -1;
        Matrix matrix;
        float alpha = 1.0f;
    };

    // A pose interpolated over the key's range, element by element over the
    // whole matrix. Never marks itself applied.
    class TimelineElementTween : public TimelineElementItem {
    public:
        TimelineElementTween(const Matrix& from, const Matrix& to, uint32_t start, uint32_t length, float alphaFrom,
                             float alphaTo)
            : TimelineElementItem(start, length), from(from), to(to), alphaFrom(alphaFrom), alphaTo(alphaTo) {}

        TimelineElementItem* clone() const override { return new TimelineElementTween(*this); }
        void apply(DisplayObject* object, float position) override;
        void reset() override { applied = false; }

        Matrix from;
        Matrix to;
        float alphaFrom = 1.0f;
        float alphaTo = 1.0f;
    };

    TimelineElement(uint32_t start, uint32_t length, int32_t depth) : depth(depth), start(start), length(length) {}
    TimelineElement(const TimelineElement&) = delete;
    TimelineElement& operator=(const TimelineElement&) = delete;

    // Deletes every key.
    virtual ~TimelineElement();
    virtual void addTween(const Matrix& from, const Matrix& to, uint32_t keyStart, uint32_t keyLength, float alphaFrom,
                          float alphaTo);
    virtual void addFrame(const Matrix& matrix, uint32_t keyStart, uint32_t keyLength, float alpha);
    // Poses the object at the playhead position.
    virtual void update(float /*position*/, float /*elapsedMs*/) {}
    // Takes the object away.
    virtual void deactivate() {}
    // Makes the object.
    virtual void activate() {}
    virtual void attachLibrary(SymbolLibrary* source);
    // A copy for another timeline, or null for a track that cannot be copied.
    virtual TimelineElement* clone() const { return nullptr; }

    // start <= frame < start + length.
    bool inRange(uint32_t frame) const;

    // The display depth given to the object.
    int32_t depth = 0;
    uint32_t start = 0;
    uint32_t length = 0;
    Handle<DisplayObjectContainer> owner;
    Handle<SymbolLibrary> library;
    Array<TimelineElementItem*> keys;
    // No frame whose pose is held.
    static constexpr int64_t kNoHeldFrame = INT64_MIN;

private:
    friend class Timeline;
    // In its timeline's active list: kept by the timeline with the list, so
    // that activation need not search the list for every element.
    bool listed = false;
    // The whole frame of the last pose from the keys when posing again
    // anywhere in that frame would change nothing (every key then in range
    // held its pose), else kNoHeldFrame. A stopped timeline poses its tracks
    // every frame; most keys are held poses, each a cold object by then.
    int64_t heldFrame = kNoHeldFrame;

protected:
    // Each key in range applies; each applied key out of range resets.
    void poseFromKeys(DisplayObject* object, float position);
    // True when a pose from the keys at the position would change nothing:
    // the last one was in the same whole frame and held.
    bool repeatsHeldPose(float position) const;
    void resetAppliedKeys();
    void copyKeysTo(TimelineElement& copy) const;
    // Detaches the object and queues it for deletion.
    static void discard(DisplayObject* object);
};

}  // namespace QV
