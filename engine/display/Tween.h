#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>

#include "engine/core/Array.h"
#include "engine/core/Handle.h"
#include "engine/display/GuardedCallback.h"

namespace QV {

class DisplayObject;

// What a tween drives. Other ids are carried along and write nothing.
constexpr int32_t TWEEN_X = 10;
constexpr int32_t TWEEN_Y = 11;
constexpr int32_t TWEEN_ALPHA = 12;
constexpr int32_t TWEEN_ROTATION = 13;  // degrees
constexpr int32_t TWEEN_SCALE_X = 14;
constexpr int32_t TWEEN_SCALE_Y = 15;
// Both scales; starts from scaleX * scaleY, so an object scaled 2 starts from 4.
constexpr int32_t TWEEN_SCALE = 16;
// A text field's visible characters; reaching the whole text stores -1 (all).
constexpr int32_t TWEEN_VISIBLE_CHARS = 17;

// Every easing other than back-out and Bezier is linear.
constexpr int32_t EASE_LINEAR = 0;
// Overshoots the end by about a tenth of the distance, then settles on it.
constexpr int32_t EASE_BACK_OUT = 1;
// x and y follow the record's path; without an arc path it is linear.
constexpr int32_t EASE_BEZIER = 2;

constexpr int32_t TWEEN_PATH_ARC = 30;

struct TweenProperty {
    int32_t property = 0;
    float start = 0.0f;
    float end = 0.0f;
};

// The two inner control points of a cubic curve from the x and y starts to their ends.
struct TweenPath {
    int32_t kind = TWEEN_PATH_ARC;
    float c1x = 0.0f, c1y = 0.0f, c2x = 0.0f, c2y = 0.0f;
};

struct TweenRecord {
    int32_t easing = EASE_LINEAR;
    // One or two.
    Array<TweenProperty> properties;
    Handle<DisplayObject> target;
    // Engine milliseconds.
    double startTime = 0.0;
    float duration = 0.0f;
    // Called once when the tween ends or its target is found gone, unless its
    // handle-supported object has gone.
    GuardedCallback<> callback;
    std::unique_ptr<TweenPath> path;
};

// Appends a prepared record; null is ignored.
void addTween(std::unique_ptr<TweenRecord> record);

// A record for the target starting now, with the start values read from the
// target; null for a null target.
struct TweenEnd {
    int32_t property;
    float end;
};
std::unique_ptr<TweenRecord> makeTween(DisplayObject* target, float seconds, std::initializer_list<TweenEnd> ends,
                                       int32_t easing, GuardedCallback<> callback = {});
// x and y to the end point along a curve that leaves horizontally and arrives vertically.
std::unique_ptr<TweenRecord> makeArcTween(DisplayObject* target, float seconds, float endX, float endY,
                                          GuardedCallback<> callback = {});

// Each does nothing for a null target. Durations are in seconds.
void tweenTo(DisplayObject* target, float seconds, int32_t property, float end, int32_t easing = EASE_LINEAR);
void tweenTo2(DisplayObject* target, float seconds, int32_t property1, float end1, int32_t property2, float end2,
              int32_t easing = EASE_LINEAR);
void tweenArc(DisplayObject* target, float seconds, float endX, float endY);

// The callback runs after the last values are written and the tween has left
// the list. A handle-supported callback object that has gone is not called;
// any other callback object must outlive its tweens or kill them first.
template <class C, class M>
void tweenToCallback(DisplayObject* target, float seconds, int32_t property, float end, C* object, void (M::*method)(),
                     int32_t easing = EASE_LINEAR) {
    addTween(
        makeTween(target, seconds, {{property, end}}, easing, Callback<>::member(static_cast<M*>(object), method)));
}

template <class C, class M>
void tweenTo2Callback(DisplayObject* target, float seconds, int32_t property1, float end1, int32_t property2,
                      float end2, C* object, void (M::*method)(), int32_t easing = EASE_LINEAR) {
    addTween(makeTween(target, seconds, {{property1, end1}, {property2, end2}}, easing,
                       Callback<>::member(static_cast<M*>(object), method)));
}

template <class C, class M>
void tweenArcCallback(DisplayObject* target, float seconds, float endX, float endY, C* object, void (M::*method)()) {
    addTween(makeArcTween(target, seconds, endX, endY, Callback<>::member(static_cast<M*>(object), method)));
}

bool isTweening(DisplayObject* object);

// Removes and frees every tween whose target is the object; no callback runs.
// Every display object calls it first when it is destroyed.
void killTweensOf(DisplayObject* object);

// Frees every tween; no callback runs.
void killAllTweens();

// Advances every tween to the engine clock once per frame, in creation order;
// a tween started by a callback during the pass is advanced in it at its start.
void updateTweens();

}  // namespace QV
