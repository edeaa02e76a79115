/*
 * Composes, inverts, blends and applies 2D transforms held as nine floats. The whole-matrix
 * operations copy their inputs into 3x3 arrays with load, compute there and write back with store.
 * The scale and rotation accessors work on the rows (a, b) and (c, d), which are the images of the
 * x and y axes.
 */
#include "engine/display/Matrix.h"

#include <cmath>

namespace QV {

const Matrix Matrix::IDENTITY;

namespace {

using Elements = float[3][3];

void load(Elements& e, const Matrix& m) {
    e[0][0] = m.a, e[0][1] = m.b, e[0][2] = m.u;
    e[1][0] = m.c, e[1][1] = m.d, e[1][2] = m.v;
    e[2][0] = m.tx, e[2][1] = m.ty, e[2][2] = m.w;
}

void store(Matrix& m, const Elements& e) {
    m.a = e[0][0], m.b = e[0][1], m.u = e[0][2];
    m.c = e[1][0], m.d = e[1][1], m.v = e[1][2];
    m.tx = e[2][0], m.ty = e[2][1], m.w = e[2][2];
}

// Picks the two rows and two columns left after striking out the given ones: row 1, column 1
// leaves 0 and 2 of each. The sign alternates like a chessboard, so (0, 1) is negated.
float cofactor(const Elements& e, int row, int col) {
    int r0 = row == 0 ? 1 : 0, r1 = row == 2 ? 1 : 2;
    int c0 = col == 0 ? 1 : 0, c1 = col == 2 ? 1 : 2;
    float minor = e[r0][c0] * e[r1][c1] - e[r0][c1] * e[r1][c0];
    return (row + col) % 2 == 0 ? minor : -minor;
}

}  // namespace

void Matrix::multiply(Matrix& out, const Matrix& m1, const Matrix& m2) {
    // Results gather in r and are stored last, so out may alias an input.
    Elements x, y, r;
    load(x, m1);
    load(y, m2);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) r[i][j] = x[i][0] * y[0][j] + x[i][1] * y[1][j] + x[i][2] * y[2][j];
    store(out, r);
}

void Matrix::invert(Matrix& out, const Matrix& m) {
    Elements e, r;
    load(e, m);
    float cof[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) cof[i][j] = cofactor(e, i, j);
    // Expands along the first column. For a = 2, d = 4 and the rest as in identity, det is 8 and
    // cof[0][0] is 4, so the inverse's a is 0.5.
    float det = e[0][0] * cof[0][0] + e[1][0] * cof[1][0] + e[2][0] * cof[2][0];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) r[i][j] = cof[j][i] / det;
    store(out, r);
}

void Matrix::lerp(Matrix& out, const Matrix& a, const Matrix& b, float t) {
    Elements x, y, r;
    load(x, a);
    load(y, b);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) r[i][j] = t * x[i][j] + (1.0f - t) * y[i][j];
    store(out, r);
}

void Matrix::transformPoints(const Point* source, Point* destination, int32_t count) const {
    int32_t i = 0;
    for (; i + 4 <= count; i += 4) {
        // All four points are read before any is written, which keeps an in-place call correct.
        // With count 6, four go here and two in the loop below.
        Point p0 = source[i], p1 = source[i + 1], p2 = source[i + 2], p3 = source[i + 3];
        destination[i] = transformPoint(p0);
        destination[i + 1] = transformPoint(p1);
        destination[i + 2] = transformPoint(p2);
        destination[i + 3] = transformPoint(p3);
    }
    for (; i < count; ++i) destination[i] = transformPoint(source[i]);
}

void Matrix::transformRect(const Rect& rect, Point out[4]) const {
    out[0] = transformPoint(rect.x, rect.y);
    out[1] = transformPoint(rect.x + rect.width, rect.y);
    out[2] = transformPoint(rect.x + rect.width, rect.y + rect.height);
    out[3] = transformPoint(rect.x, rect.y + rect.height);
}

float Matrix::getScaleX() const { return std::sqrt(a * a + b * b); }
float Matrix::getScaleY() const { return std::sqrt(c * c + d * d); }

float Matrix::getRotation() const {
    // atan2 answers -180 to 180 degrees, so a = 0, b = -1 gives -90 and becomes 270.
    float degrees = radiansToDegrees(std::atan2(b, a));
    return degrees < 0.0f ? degrees + 360.0f : degrees;
}

void Matrix::setRotation(float degrees) {
    float r = degreesToRadians(degrees - getRotation());
    float savedX = tx, savedY = ty;
    // concat would swing the translation round the origin too, so it is zeroed for the turn and
    // put back after.
    tx = 0.0f;
    ty = 0.0f;
    float cosR = std::cos(r), sinR = std::sin(r);
    concat(Matrix(cosR, sinR, -sinR, cosR, 0.0f, 0.0f));
    tx = savedX;
    ty = savedY;
}

void Matrix::setScaleX(float s) {
    // The length is taken once, before a changes, so both elements get the same factor: (3, 4) set
    // to 10 is doubled to (6, 8).
    float sx = getScaleX();
    if (sx != 0.0f) {
        a *= s / sx;
        b *= s / sx;
    } else {
        a = s;
        b = 0.0f;
    }
}

void Matrix::setScaleY(float s) {
    float sy = getScaleY();
    if (sy != 0.0f) {
        c *= s / sy;
        d *= s / sy;
    } else {
        c = 0.0f;
        d = s;
    }
}

}  // namespace QV
