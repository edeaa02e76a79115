/*
 * Moves numeric properties of display objects from a start value to an end value over time. The
 * running tweens sit in one list that belongs to the engine services. The make functions build a
 * record without starting it, and it runs once addTween has put it on the list. updateTweens then
 * turns the elapsed time of each record into a progress from 0 to 1, writes the values for it and
 * lets finish drop the record and run its callback.
 */
#include "engine/display/Tween.h"

#include <utility>

#include "engine/core/EngineClock.h"
#include "engine/core/EngineServices.h"
#include "engine/display/DisplayObject.h"

namespace QV {

namespace {

using TweenList = Array<std::unique_ptr<TweenRecord>>;

TweenList& tweens() { return services().part<TweenList>(); }

float readProperty(DisplayObject* target, int32_t property) {
    switch (property) {
        case TWEEN_X:
            return target->localMatrix.tx;
        case TWEEN_Y:
            return target->localMatrix.ty;
        case TWEEN_ALPHA:
            return target->alpha;
        case TWEEN_ROTATION:
            return target->getRotation();
        case TWEEN_SCALE_X:
            return target->getScaleX();
        case TWEEN_SCALE_Y:
            return target->getScaleY();
        case TWEEN_SCALE:
            return target->getScaleX() * target->getScaleY();
        case TWEEN_VISIBLE_CHARS:
            return static_cast<float>(target->getVisibleCharacters());
        default:
            // An unknown id starts at 0 and writeProperty ignores it, so such a tween acts as a
            // plain timer for its callback.
            return 0.0f;
    }
}

void writeProperty(DisplayObject* target, int32_t property, float value) {
    switch (property) {
        case TWEEN_X:
            target->setX(value);  // respects lockX
            break;
        case TWEEN_Y:
            target->setY(value);
            break;
        case TWEEN_ALPHA:
            target->setAlpha(value);
            break;
        case TWEEN_ROTATION:
            target->localMatrix.setRotation(value);
            break;
        case TWEEN_SCALE_X:
            target->localMatrix.setScaleX(value);
            break;
        case TWEEN_SCALE_Y:
            target->localMatrix.setScaleY(value);
            break;
        case TWEEN_SCALE:
            target->localMatrix.setScale(value);
            break;
        case TWEEN_VISIBLE_CHARS: {
            int32_t n = static_cast<int32_t>(value);
            // The fraction is cut off, so 4.9 shows 4 characters.
            target->setVisibleCharacters(n == target->getCharacterCount() ? -1 : n);
            break;
        }
        default:
            break;
    }
}

// Back-out at p = 0.5 has u = -0.5 and a factor of 0.25 * 0.35 + 1 = 1.0875, so a tween from 0 to
// 100 is already at 108.75. At p = 0 the factor is 0 and at p = 1 it is 1.
float ease(int32_t easing, const TweenProperty& entry, float p) {
    float distance = entry.end - entry.start;
    if (easing == EASE_BACK_OUT) {
        float u = p - 1.0f;
        return entry.start + distance * (u * u * (2.7f * u + 1.7f) + 1.0f);
    }
    return entry.start + distance * p;
}

float bezier(float p0, float c1, float c2, float p3, float p) {
    return p0 + 3.0f * p * (c1 - p0) + 3.0f * p * p * (p0 - 2.0f * c1 + c2) +
           p * p * p * (p3 - p0 + 3.0f * c1 - 3.0f * c2);
}

// The count guards apply, which takes the first two properties as x and y whatever their ids are.
bool followsArc(const TweenRecord& r) {
    return r.easing == EASE_BEZIER && r.path && r.path->kind == TWEEN_PATH_ARC && r.properties.count() >= 2;
}

void apply(TweenRecord& r, DisplayObject* target, float p) {
    if (followsArc(r)) {
        const TweenProperty& x = r.properties[0];
        const TweenProperty& y = r.properties[1];
        writeProperty(target, TWEEN_X, bezier(x.start, r.path->c1x, r.path->c2x, x.end, p));
        writeProperty(target, TWEEN_Y, bezier(y.start, r.path->c1y, r.path->c2y, y.end, p));
        return;
    }
    for (const TweenProperty& entry : r.properties) writeProperty(target, entry.property, ease(r.easing, entry, p));
}

// Takes the record out of the list first, so its callback may start or kill tweens.
void finish(int32_t index) {
    TweenList& list = tweens();
    std::unique_ptr<TweenRecord> record = std::move(list[index]);
    list.removeAt(index);
    record->callback.call();
}

}  // namespace

void addTween(std::unique_ptr<TweenRecord> record) {
    if (record) tweens().push(std::move(record));
}

std::unique_ptr<TweenRecord> makeTween(DisplayObject* target, float seconds, std::initializer_list<TweenEnd> ends,
                                       int32_t easing, GuardedCallback<> callback) {
    if (!target) return nullptr;
    auto record = std::make_unique<TweenRecord>();
    record->easing = easing;
    // Start values and start time are taken here, not in addTween, so a record added late has
    // already used up part of its duration.
    for (const TweenEnd& e : ends) record->properties.push({e.property, readProperty(target, e.property), e.end});
    record->target = target;
    record->startTime = EngineClock::now();
    record->duration = seconds * 1000.0f;
    record->callback = std::move(callback);
    return record;
}

std::unique_ptr<TweenRecord> makeArcTween(DisplayObject* target, float seconds, float endX, float endY,
                                          GuardedCallback<> callback) {
    // The order of the ends matters: x must be the first property and y the second, both here and
    // in apply.
    auto record = makeTween(target, seconds, {{TWEEN_X, endX}, {TWEEN_Y, endY}}, EASE_BEZIER, std::move(callback));
    if (!record) return nullptr;
    float startX = record->properties[0].start, startY = record->properties[1].start;
    record->path = std::make_unique<TweenPath>();
    // From (0, 0) to (100, 200) the control points are (50, 0) and (100, 100), and halfway through
    // the object is at (68.75, 62.5).
    record->path->c1x = (startX + endX) * 0.5f;
    record->path->c1y = startY;
    record->path->c2x = endX;
    record->path->c2y = (startY + endY) * 0.5f;
    return record;
}

// Earlier tweens of the same property stay on the list; while both run, the one added later writes
// last and its value stands.
void tweenTo(DisplayObject* target, float seconds, int32_t property, float end, int32_t easing) {
    addTween(makeTween(target, seconds, {{property, end}}, easing));
}

void tweenTo2(DisplayObject* target, float seconds, int32_t property1, float end1, int32_t property2, float end2,
              int32_t easing) {
    addTween(makeTween(target, seconds, {{property1, end1}, {property2, end2}}, easing));
}

void tweenArc(DisplayObject* target, float seconds, float endX, float endY) {
    addTween(makeArcTween(target, seconds, endX, endY));
}

bool isTweening(DisplayObject* object) {
    if (!object) return false;
    for (const auto& record : tweens())
        if (record->target.get() == object) return true;
    return false;
}

void killTweensOf(DisplayObject* object) {
    if (!object) return;
    TweenList& list = tweens();
    // The index stays put after a removal, because the next record has moved into that place.
    for (int32_t i = 0; i < list.count();) {
        if (list[i]->target.get() == object)
            list.removeAt(i);
        else
            ++i;
    }
}

void killAllTweens() { tweens().clear(); }

void updateTweens() {
    TweenList& list = tweens();
    for (int32_t i = 0; i < list.count();) {
        // Read again for each record, since a callback may just have added one that started after
        // the pass began.
        double now = EngineClock::now();
        TweenRecord* record = list[i].get();
        double elapsed = now - record->startTime;
        // A tween of no duration is at its end at once rather than at 0 / 0.
        bool finished = elapsed >= record->duration;
        DisplayObject* target = record->target.get();
        // With the target gone nothing is written, but the record still ends through its callback,
        // before its duration is up.
        if (!target) {
            finish(i);
            continue;
        }
        // A late frame is held at 1: 520 ms into a 500 ms tween would otherwise give 1.04 and run
        // past the end.
        float p = finished ? 1.0f : static_cast<float>(elapsed / record->duration);
        apply(*record, target, p);
        if (finished)
            finish(i);
        else
            ++i;
    }
}

}  // namespace QV
