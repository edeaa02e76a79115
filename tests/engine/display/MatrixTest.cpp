/*
 * Checks the 3 by 3 matrix that places display objects: products, inverses, blends, reading and
 * setting of scale and rotation, and the mapping of points. Points act as row vectors, x' = a*x +
 * c*y + tx, so in a product the first matrix is applied first. Small helpers turn calls with an
 * output parameter and changes in place into expressions, which lets one table hold most cases as
 * pairs of actual and expected matrices.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/display/Matrix.h"

using namespace QV;

namespace {

// Elements are given row by row: a, b, u, then c, d, v, then tx, ty, w. The six-argument
// constructor has no place for u, v and w, so they are assigned here.
Matrix full(const float (&e)[9]) {
    Matrix m;
    m.a = e[0], m.b = e[1], m.u = e[2];
    m.c = e[3], m.d = e[4], m.v = e[5];
    m.tx = e[6], m.ty = e[7], m.w = e[8];
    return m;
}

// A positive angle turns the x axis towards positive y: 90 degrees gives a 0, b 1, c -1, d 0. The
// scale applies to both axes but not to tx and ty.
Matrix rotated(float degrees, float scale = 1.0f, float tx = 0.0f, float ty = 0.0f) {
    float r = degrees * PI / 180.0f;
    return Matrix(scale * std::cos(r), scale * std::sin(r), -scale * std::sin(r), scale * std::cos(r), tx, ty);
}

void expectNear(const Matrix& actual, const Matrix& expected, const std::string& what) {
    const float got[9] = {actual.a, actual.b, actual.u, actual.c, actual.d, actual.v, actual.tx, actual.ty, actual.w};
    const float want[9] = {expected.a, expected.b,  expected.u,  expected.c, expected.d,
                           expected.v, expected.tx, expected.ty, expected.w};
    // Exact comparison would fail on rotations, since the float cosine of 90 degrees is a tiny
    // number and not 0. The index in a failure message counts row by row.
    for (int i = 0; i < 9; ++i) EXPECT_NEAR(got[i], want[i], 1e-5f) << what << ", element " << i;
}

Matrix product(const Matrix& m1, const Matrix& m2) {
    Matrix out;
    Matrix::multiply(out, m1, m2);
    return out;
}

Matrix inverse(const Matrix& m) {
    Matrix out;
    Matrix::invert(out, m);
    return out;
}

// The weight t belongs to a, not to b. With t 0.25, an element that is 10 in a and 1 in b becomes
// 2.5 + 0.75 = 3.25.
Matrix mix(const Matrix& a, const Matrix& b, float t) {
    Matrix out;
    Matrix::lerp(out, a, b, t);
    return out;
}

// Takes the matrix by value, so a shared constant can be the starting point of several rows.
template <class Change>
Matrix changed(Matrix m, Change change) {
    change(m);
    return m;
}

}  // namespace

TEST(MatrixTest, OperationTable) {
    // The last element is 10 because the numbers 1 to 9 in order give a determinant of 0 and no
    // inverse; with 10 it is -3.
    const Matrix general = full({1, 2, 3, 4, 5, 6, 7, 8, 10});
    // These two do not commute, so they expose a swapped order: moving first gives tx 10 * 2 = 20,
    // scaling first leaves it at 10.
    const Matrix moveX(1, 0, 0, 1, 10, 0), double2(2, 0, 0, 2, 0, 0);
    // In the nine-element product the first element is 1*2 + 2*1 + 3*0 = 4 and the last 7*1 + 8*0
    // + 10*2 = 27, so the third row and column take part. The zero-row cases matter because such
    // an axis has no direction to keep: setScaleX(3) then puts 3 in a and 0 in b, and setScaleY(4)
    // puts 4 in d, instead of dividing by a zero length. The third column is left alone.
    const struct {
        const char* what;
        Matrix actual;
        Matrix expected;
    } cases[] = {
        {"translate then scale", product(moveX, double2), Matrix(2, 0, 0, 2, 20, 0)},
        {"scale then translate", product(double2, moveX), Matrix(2, 0, 0, 2, 10, 0)},
        {"multiply uses all nine elements", product(general, full({2, 0, 1, 1, 3, 0, 0, 1, 2})),
         full({4, 9, 7, 13, 21, 16, 22, 34, 27})},
        {"multiply into its own operand", changed(moveX, [&](Matrix& m) { Matrix::multiply(m, m, double2); }),
         Matrix(2, 0, 0, 2, 20, 0)},
        {"concat multiplies on the right", changed(moveX, [&](Matrix& m) { m.concat(double2); }),
         Matrix(2, 0, 0, 2, 20, 0)},
        {"invert scale and translation", inverse(Matrix(2, 0, 0, 2, 10, 0)), Matrix(0.5f, 0, 0, 0.5f, -5, 0)},
        {"a general matrix times its inverse", product(general, inverse(general)), Matrix::IDENTITY},
        {"lerp at 1 gives the first", mix(general, Matrix::IDENTITY, 1), general},
        {"lerp at 0 gives the second", mix(general, Matrix::IDENTITY, 0), Matrix::IDENTITY},
        {"lerp at a quarter, all nine elements", mix(general, Matrix::IDENTITY, 0.25f),
         full({1, 0.5f, 0.75f, 1, 2, 1.5f, 1.75f, 2, 3.25f})},
        {"rotate the identity to 90", changed(Matrix(1, 0, 0, 1, 5, 7), [](Matrix& m) { m.setRotation(90); }),
         Matrix(0, 1, -1, 0, 5, 7)},
        {"rotate to the angle it has", changed(rotated(30, 2, 4, 9), [](Matrix& m) { m.setRotation(30); }),
         rotated(30, 2, 4, 9)},
        {"rotation keeps scale", changed(Matrix(2, 0, 0, 3, 0, 0), [](Matrix& m) { m.setRotation(90); }),
         Matrix(0, 2, -3, 0, 0, 0)},
        {"rotate across 0 degrees", changed(rotated(350), [](Matrix& m) { m.setRotation(10); }), rotated(10)},
        {"setScale keeps the rotation", changed(rotated(30), [](Matrix& m) { m.setScale(2); }), rotated(30, 2)},
        {"setScale sets, it does not multiply", changed(Matrix(3, 0, 0, 5, 0, 0), [](Matrix& m) { m.setScale(2); }),
         double2},
        {"setScaleX on a zero first row", changed(Matrix(0, 0, 0.5f, 1, 0, 0), [](Matrix& m) { m.setScaleX(3); }),
         Matrix(3, 0, 0.5f, 1, 0, 0)},
        {"setScaleY on a zero second row", changed(Matrix(1, 0.5f, 0, 0, 0, 0), [](Matrix& m) { m.setScaleY(4); }),
         Matrix(1, 0.5f, 0, 4, 0, 0)},
        {"setScaleX keeps the direction of the axis", changed(rotated(30), [](Matrix& m) { m.setScaleX(2); }),
         Matrix(2 * std::cos(PI / 6), 2 * std::sin(PI / 6), -std::sin(PI / 6), std::cos(PI / 6), 0, 0)},
    };
    for (const auto& c : cases) expectNear(c.actual, c.expected, c.what);
}

TEST(MatrixTest, ReadsScaleAndRotation) {
    // Angles are read from 0 upwards, so a quarter turn backwards is 270, not -90. Scales come out
    // positive: the matrix with -2 and -3 reads as a turn of 180 with scales 2 and 3.
    struct Reading {
        Matrix m;
        float rotation, scaleX, scaleY;
    } readings[] = {
        {Matrix::IDENTITY, 0, 1, 1},
        {Matrix(0, 1, -1, 0, 0, 0), 90, 1, 1},
        {Matrix(0, -1, 1, 0, 0, 0), 270, 1, 1},
        {Matrix(-2, 0, 0, -3, 0, 0), 180, 2, 3},
        {rotated(30, 2), 30, 2, 2},
    };
    for (const Reading& r : readings) {
        // The tolerance is wider than for scales because floats near 270 are already about 0.00003
        // apart.
        EXPECT_NEAR(r.m.getRotation(), r.rotation, 1e-4f);
        EXPECT_NEAR(r.m.getScaleX(), r.scaleX, 1e-6f);
        EXPECT_NEAR(r.m.getScaleY(), r.scaleY, 1e-6f);
    }
}

TEST(MatrixTest, TransformsPointsAndRects) {
    Point corners[4];
    // The rectangle is x, y, width, height. The corners go round it from its origin, along x
    // first, and callers that index them depend on that order.
    Matrix(1, 0, 0, 1, 5, 5).transformRect({0, 0, 10, 20}, corners);
    const Point expected[4] = {{5, 5}, {15, 5}, {15, 25}, {5, 25}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(corners[i].x, expected[i].x) << i;
        EXPECT_FLOAT_EQ(corners[i].y, expected[i].y) << i;
    }

    Matrix inverse;
    Matrix::invert(inverse, Matrix(2, 0, 0, 2, 10, 0));
    // The matrix takes 10 to 10 * 2 + 10 = 30, and its inverse takes 30 back to 30 * 0.5 - 5 = 10.
    Point back = inverse.transformPoint(30, 0);
    EXPECT_FLOAT_EQ(back.x, 10);
    EXPECT_FLOAT_EQ(back.y, 0);

    // Seven points: one group of four and three left over, also in place.
    const Matrix m = rotated(30, 2, 3, -4);
    Point source[7], out[7], inPlace[7];
    for (int i = 0; i < 7; ++i) source[i] = inPlace[i] = {float(i), float(10 - i)};
    m.transformPoints(source, out, 7);
    m.transformPoints(inPlace, inPlace, 7);
    for (int i = 0; i < 7; ++i) {
        // Worked out from source, which neither call changes. In place, y' still needs the old x,
        // so storing x' too early would show up here.
        Point want = {m.a * source[i].x + m.c * source[i].y + m.tx, m.b * source[i].x + m.d * source[i].y + m.ty};
        EXPECT_FLOAT_EQ(out[i].x, want.x) << i;
        EXPECT_FLOAT_EQ(out[i].y, want.y) << i;
        EXPECT_FLOAT_EQ(inPlace[i].x, want.x) << i;
        EXPECT_FLOAT_EQ(inPlace[i].y, want.y) << i;
    }
}

TEST(MatrixTest, PointAndRect) {
    EXPECT_FLOAT_EQ((Point{3, 4}).distanceTo(0, 0), 5);
    // The far edges lie at 10 + 30 = 40 and 20 + 40 = 60.
    Rect r{10, 20, 30, 40};
    EXPECT_TRUE(r.contains(10, 20));
    EXPECT_TRUE(r.contains(40, 60));  // right and bottom edges are inside
    EXPECT_FALSE(r.contains(40.01f, 30));
    EXPECT_FALSE(r.contains(20, 19.99f));
}
