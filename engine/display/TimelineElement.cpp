#include "engine/display/TimelineElement.h"

#include <cmath>
#include <limits>

#include "engine/display/DeletionQueue.h"
#include "engine/display/DisplayObjectContainer.h"
#include "engine/display/SymbolLibrary.h"

namespace QV {

namespace {

// The whole frame a position lies in, kept in range for any float.
int64_t wholeFrame(float position) {
    if (!std::isfinite(position)) return 0;
    double f = std::floor(static_cast<double>(position));
    constexpr double limit = static_cast<double>(std::numeric_limits<int32_t>::max());
    if (f > limit) return static_cast<int64_t>(limit);
    if (f < -limit) return static_cast<int64_t>(-limit);
    return static_cast<int64_t>(f);
}

// Floats hold every whole number up to this exactly.
constexpr int64_t kExactWholeFloats = int64_t{1} << 24;

// The whole frame of a position when every whole-numbered key end compares
// with it as with its frame, else kNoHeldFrame.
int64_t exactFrame(float position) {
    if (!std::isfinite(position) || std::fabs(position) >= static_cast<float>(kExactWholeFloats))
        return TimelineElement::kNoHeldFrame;
    return static_cast<int64_t>(std::floor(position));
}

}  // namespace

bool TimelineElement::TimelineElementItem::hasExactEnds() const {
    return static_cast<int64_t>(start) + static_cast<int64_t>(length) < kExactWholeFloats;
}

bool TimelineElement::TimelineElementItem::inRange(float position) const {
    // The end is summed wide: a length near the top of the range must not wrap.
    float end = static_cast<float>(static_cast<uint64_t>(start) + length);
    return static_cast<float>(start) <= position && position < end;
}

TimelineElement::TimelineElementItem* TimelineElement::TimelineElementFrame::clone() const {
    return new TimelineElementFrame(matrix, start, length, alpha);
}

void TimelineElement::TimelineElementFrame::apply(DisplayObject* object, float position) {
    int64_t frame = wholeFrame(position);
    if (frame == lastAppliedFrame) return;
    applied = true;
    lastAppliedFrame = frame;
    object->setAlpha(alpha);
    object->localMatrix = matrix;
}

void TimelineElement::TimelineElementTween::apply(DisplayObject* object, float position) {
    float progress = position - static_cast<float>(start);
    float span = static_cast<float>(length);
    object->setAlpha(alphaFrom + progress * (alphaTo - alphaFrom) / span);
    Matrix::lerp(object->localMatrix, to, from, progress / span);
}

TimelineElement::~TimelineElement() {
    for (TimelineElementItem* key : keys) delete key;
    keys.clear();
}

void TimelineElement::addTween(const Matrix& from, const Matrix& to, uint32_t keyStart, uint32_t keyLength,
                               float alphaFrom, float alphaTo) {
    heldFrame = kNoHeldFrame;
    keys.push(new TimelineElementTween(from, to, keyStart, keyLength, alphaFrom, alphaTo));
}

void TimelineElement::addFrame(const Matrix& matrix, uint32_t keyStart, uint32_t keyLength, float alpha) {
    heldFrame = kNoHeldFrame;
    keys.push(new TimelineElementFrame(matrix, keyStart, keyLength, alpha));
}

void TimelineElement::attachLibrary(SymbolLibrary* source) { library = source; }

bool TimelineElement::inRange(uint32_t frame) const {
    return start <= frame && frame < static_cast<uint64_t>(start) + length;
}

void TimelineElement::poseFromKeys(DisplayObject* object, float position) {
    if (repeatsHeldPose(position)) return;
    int64_t held = exactFrame(position);
    for (TimelineElementItem* key : keys) {
        if (!key->hasExactEnds()) held = kNoHeldFrame;
        if (key->inRange(position)) {
            key->apply(object, position);
            if (!key->holdsWithinFrame()) held = kNoHeldFrame;
        } else if (key->applied) {
            key->reset();
        }
    }
    heldFrame = held;
}

// Within the frame the keys in range are the same ones; each held pose
// applies once a frame and the keys out of range are reset already.
bool TimelineElement::repeatsHeldPose(float position) const {
    return heldFrame != kNoHeldFrame && exactFrame(position) == heldFrame;
}

void TimelineElement::resetAppliedKeys() {
    heldFrame = kNoHeldFrame;
    for (TimelineElementItem* key : keys)
        if (key->applied) key->reset();
}

void TimelineElement::copyKeysTo(TimelineElement& copy) const {
    copy.heldFrame = kNoHeldFrame;
    for (const TimelineElementItem* key : keys) copy.keys.push(key->clone());
}

void TimelineElement::discard(DisplayObject* object) {
    if (!object) return;
    object->removeFromParent();
    deleteLater(object);
}

}  // namespace QV
