#pragma once

#include <cstdint>

#include "engine/display/Geometry.h"

namespace QV {

// The engine's value of pi for every conversion between degrees and radians.
constexpr float PI = 3.1415927f;

inline float radiansToDegrees(float radians) { return radians * 180.0f / PI; }
inline float degreesToRadians(float degrees) { return degrees == 0.0f ? 0.0f : PI / (180.0f / degrees); }

// 2D affine transform, row-major {a, b, u, c, d, v, tx, ty, w} with u = v = 0
// and w = 1 in practice. Points are row vectors: (x, y) maps to
// (a*x + c*y + tx, b*x + d*y + ty). Every operation computes all nine elements.
struct Matrix {
    float a = 1.0f, b = 0.0f, u = 0.0f;
    float c = 0.0f, d = 1.0f, v = 0.0f;
    float tx = 0.0f, ty = 0.0f, w = 1.0f;

    static const Matrix IDENTITY;

    constexpr Matrix() = default;
    constexpr Matrix(float a, float b, float c, float d, float tx, float ty) : a(a), b(b), c(c), d(d), tx(tx), ty(ty) {}

    // out := m1 x m2: transforming by out equals transforming by m1, then by m2.
    // out may be m1 or m2.
    static void multiply(Matrix& out, const Matrix& m1, const Matrix& m2);
    // this := this x r.
    void concat(const Matrix& r) { multiply(*this, *this, r); }
    // out := adjugate(m) / det(m). A singular m is not detected: the result holds
    // infinities or NaNs, so callers that use it must check what comes out.
    static void invert(Matrix& out, const Matrix& m);
    // Element-wise out := t * a + (1 - t) * b, so t = 1 gives a.
    static void lerp(Matrix& out, const Matrix& a, const Matrix& b, float t);

    Point transformPoint(float x, float y) const { return {a * x + c * y + tx, b * x + d * y + ty}; }
    Point transformPoint(const Point& p) const { return transformPoint(p.x, p.y); }
    // source and destination may be the same array.
    void transformPoints(const Point* source, Point* destination, int32_t count) const;
    // The corners (x, y), (x + width, y), (x + width, y + height), (x, y + height).
    void transformRect(const Rect& rect, Point out[4]) const;

    float getScaleX() const;
    float getScaleY() const;
    // Degrees in [0, 360); positive turns the x axis towards +y.
    float getRotation() const;

    // Turns by the difference to the target, about the origin, keeping scale,
    // skew and translation.
    void setRotation(float degrees);
    // Sets the length of one axis; an axis of length 0 becomes the plain axis.
    void setScaleX(float s);
    void setScaleY(float s);
    void setScale(float s) {
        setScaleX(s);
        setScaleY(s);
    }
};

}  // namespace QV
