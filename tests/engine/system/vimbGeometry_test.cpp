/*
 * Checks the colour, vector and rectangle types and the fast inverse square root against values
 * worked out by hand or by the standard library. Most tests run a small table through one method,
 * with the edge cases in the table: clamped factors, shared edges, zero lengths. Results that come
 * from rounding arithmetic are compared within a tolerance, while those that must land on a given
 * value are compared exactly.
 */
#include "engine/system/vimbGeometry.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(vimbColor, ArgbRoundTrip)
{
    vimbColor c;
    auto roundTrip = [&](uint32_t v) {
        c.SetARGB(v);
        return c.ToARGB();
    };
    for (uint32_t v = 0; v < 256; ++v) {
        // The first value puts the same byte in all four channels; the second makes them differ,
        // so swapped channels would show.
        for (uint32_t w : {v * 0x01010101u, v << 24 | (255 - v) << 16 | v << 8 | (v ^ 0x5A)})
            ASSERT_EQ(roundTrip(w), w) << std::hex << w;
    }
    // The counter has 64 bits because a 32-bit one could never exceed the limit and the loop would
    // not end.
    for (uint64_t v = 0; v <= 0xFFFFFFFFull; v += 65521) ASSERT_EQ(roundTrip(uint32_t(v)), v);

    c.SetARGB(0x80FF4000u);
    EXPECT_FLOAT_EQ(c.a, 128 / 255.0f);
    EXPECT_FLOAT_EQ(c.r, 1.0f);
    EXPECT_FLOAT_EQ(c.g, 64 / 255.0f);
    EXPECT_FLOAT_EQ(c.b, 0.0f);
}

TEST(vimbColor, ChannelAboveOneSpillsIntoNextByte)
{
    vimbColor c{2.0f, 0, 0, 0};  // r * 255 = 510
    // 510 is 0x1FE. Shifted to red's place it gives 0x01FE0000, so the ninth bit lands in alpha:
    // channels are not clamped to 255.
    EXPECT_EQ(c.ToARGB(), 0x01FE0000u);
    vimbColor huge{1e30f, 0, 0, 1};  // saturates instead of overflowing the conversion
    huge.ToARGB();
}

TEST(vimbColor, LerpClampsT)
{
    vimbColor from{0, 0.5f, 1, 1}, to{1, 1, 0, 0}, out;
    // Factors outside 0 to 1 act like the nearest end, so -1 gives the start colour and 3 the
    // target.
    struct Case {
        float t, r;
    } cases[] = {{-1, 0}, {0, 0}, {0.25f, 0.25f}, {1, 1}, {3, 1}};
    for (const Case& k : cases) {
        EXPECT_EQ(&from.Lerp(out, to, k.t), &out);
        EXPECT_FLOAT_EQ(out.r, k.r) << k.t;
    }
    from.Lerp(out, to, 0.5f);
    EXPECT_FLOAT_EQ(out.g, 0.75f);
    EXPECT_FLOAT_EQ(out.b, 0.5f);
    EXPECT_FLOAT_EQ(out.a, 0.5f);
}

// The heading is compass-like with y pointing down; the full range is (0, 360], so the
// upper-left quadrant lies below 90.
TEST(vimbVec2, AngleToTable)
{
    struct Case {
        float x, y, deg;
    } cases[] = {
        {5, 0, 270},   {0, 5, 180},  {-5, 0, 90},   {0, -5, 360},
        {3, 3, 225},   {-3, 3, 135}, {-3, -3, 45},  {3, -3, 315},
        {0, 0, -1},
    };
    // A start away from the origin shows that the angle depends on the difference of the points.
    // The same point has no heading and gives -1.
    vimbVec2 from{10, 20};
    for (const Case& c : cases)
        EXPECT_NEAR(from.AngleTo(from.x + c.x, from.y + c.y), c.deg, 1e-3f) << c.x << "," << c.y;
}

TEST(vimbVec2, MoveTowardStepsAlongTheLineAndLandsExactly)
{
    // The targets lie on all sides, some nearer to the x axis, some to the y axis and some on
    // diagonals, and each is more than one step away.
    const float targets[][2] = {{7.3f, 1.1f},  {1.0f, 9.9f}, {-4.4f, 1.0f}, {1.0f, -6.2f},
                                {5.5f, 6.5f},  {-2.5f, 8.0f}, {-3.0f, -3.5f}, {6.0f, -2.0f}};
    for (const auto& t : targets) {
        vimbVec2 p{1.0f, 1.0f};
        float d0 = p.DistanceTo(t[0], t[1]);
        p.MoveToward(1.0f, t[0], t[1]);
        EXPECT_NEAR(p.DistanceTo(t[0], t[1]), d0 - 1.0f, 1e-4f) << t[0] << "," << t[1];
        // One unit nearer to the target and one unit from the start can both hold only on the
        // straight line between them.
        EXPECT_NEAR(p.DistanceTo(1.0f, 1.0f), 1.0f, 1e-4f);

        vimbVec2 q{1.0f, 1.0f};
        q.MoveToward(d0, t[0], t[1]);  // a step of exactly the distance
        // Exact equality is meant: a step that reaches the target must leave no rounding error,
        // and a further step must not move off it or divide by the zero distance.
        EXPECT_EQ(q.x, t[0]);
        EXPECT_EQ(q.y, t[1]);
        q.MoveToward(0.5f, t[0], t[1]);  // already there
        EXPECT_EQ(q.x, t[0]);
        EXPECT_EQ(q.y, t[1]);
    }
}

TEST(vimbVec2, RotateAndAngle)
{
    vimbVec2 v{1, 0};
    v.Rotate(3.1415927f / 2);
    EXPECT_NEAR(v.x, 0, 1e-6f);
    EXPECT_NEAR(v.y, 1, 1e-6f);
    // With no second vector the angle is measured from the x axis.
    EXPECT_NEAR(v.Angle(nullptr), 3.1415927f / 2, 1e-6f);

    vimbVec2 a{3, 4}, same{6, 8}, right{-4, 3}, back{-3, -4};
    EXPECT_NEAR(a.Angle(&same), 0, 0.1f);  // the approximate lengths cost some accuracy
    EXPECT_NEAR(a.Angle(&right), 3.1415927f / 2, 0.01f);
    EXPECT_NEAR(a.Angle(&back), 3.1415927f, 0.1f);
    // For some lengths the approximation overshoots and the cosine of a vector with itself
    // lands just above 1: the angle must still be a number.
    for (float x = 0.01f; x < 100; x *= 1.013f) {
        vimbVec2 b{x, 0};
        ASSERT_FALSE(std::isnan(b.Angle(&b))) << x;
    }
}

TEST(vimbVec3, Normalize)
{
    vimbVec3 v{3, 0, -4}, out;
    EXPECT_EQ(&v.Normalize(out), &out);
    EXPECT_FLOAT_EQ(v.x, 0.6f);
    EXPECT_FLOAT_EQ(v.z, -0.8f);
    EXPECT_FLOAT_EQ(out.x, 0.6f);
    EXPECT_FLOAT_EQ(out.z, -0.8f);
    // A zero vector has no direction; it must come out as zeros and not as a division by zero.
    vimbVec3 zero;
    zero.Normalize(out);
    EXPECT_EQ(out.x, 0);
    EXPECT_EQ(out.y, 0);
    EXPECT_EQ(out.z, 0);
}

TEST(vimbRect, ContainsPointEdges)
{
    // Left and top edges belong to the rectangle, right and bottom do not, so rectangles side by
    // side never share a point.
    vimbRect r{10, 20, 30, 40};
    struct Case {
        float x, y;
        bool in;
    } cases[] = {
        {10, 20, true},  {10, 39.9f, true}, {29.9f, 20, true}, {20, 30, true},
        {30, 30, false}, {20, 40, false},   {30, 40, false},   {9.9f, 30, false},
        {20, 19.9f, false},
    };
    for (const Case& c : cases) EXPECT_EQ(r.ContainsPoint(c.x, c.y), c.in) << c.x << "," << c.y;
}

TEST(vimbRect, OverlapsIsStrict)
{
    vimbRect r{0, 0, 10, 10};
    struct Case {
        vimbRect o;
        bool hit;
    } cases[] = {
        {{10, 0, 20, 10}, false},  // touching on the right
        {{0, 10, 10, 20}, false},  // touching below
        {{9, 9, 20, 20}, true},
        {{2, 2, 3, 3}, true},      // inside
        {{-5, -5, 15, 15}, true},  // around
        {{11, 0, 20, 10}, false},
        {{0, -20, 10, -1}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(r.Overlaps(c.o), c.hit) << c.o.x1 << "," << c.o.y1;
        // The answer must be the same whichever rectangle is asked.
        EXPECT_EQ(c.o.Overlaps(r), c.hit);
    }
}

TEST(vimbRect, GrowToPointRestartsWhenClean)
{
    vimbRect r{-100, -100, 100, 100};
    // While clean is set the old corners do not count: the first point replaces them, and later
    // points only widen the rectangle.
    r.clean = true;
    r.GrowToPoint(5, 6);
    EXPECT_FALSE(r.clean);
    EXPECT_EQ(r.x1, 5);
    EXPECT_EQ(r.x2, 5);
    EXPECT_EQ(r.y1, 6);
    EXPECT_EQ(r.y2, 6);
    r.GrowToPoint(-1, 8);
    r.GrowToPoint(3, -2);
    EXPECT_EQ(r.x1, -1);
    EXPECT_EQ(r.x2, 5);
    EXPECT_EQ(r.y1, -2);
    EXPECT_EQ(r.y2, 8);
}

TEST(FastInvSqrt, CloseToTheExactValue)
{
    for (float x : {0.01f, 0.5f, 1.0f, 2.0f, 25.0f, 1e4f, 3e7f}) {
        float exact = 1.0f / std::sqrt(x);
        // Dividing by the exact value makes this a relative error, at most 0.2 percent for small
        // and large inputs alike.
        EXPECT_NEAR(FastInvSqrt(x) / exact, 1.0f, 2e-3f) << x;
    }
}
