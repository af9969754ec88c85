#include "engine/media/vimbCurve.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

vimbCurve Make(std::initializer_list<vimbCurvePoint> pts)
{
    vimbCurve c;
    c.count = 0;
    for (vimbCurvePoint p : pts) c.points[c.count++] = p;
    c.Reset();
    return c;
}

}  // namespace

// (0, 0) to (10, 1) over 2 s: halfway after 1 s, the last point from the update that
// reaches 2 s, at most one point passed per update.
TEST(vimbCurve, StepsOverTheEffect)
{
    vimbCurve c = Make({{0, 0}, {10, 1}});
    float age = 0;
    for (int i = 0; i < 10; ++i) {
        age += 0.1f;
        c.StepOverEffect(age, 0.1f, 2);
    }
    EXPECT_NEAR(c.value, 5, 1e-4);
    for (int i = 0; i < 10; ++i) {
        age += 0.1f;
        c.StepOverEffect(age, 0.1f, 2);
    }
    EXPECT_EQ(c.index, 1);
    EXPECT_EQ(c.value, 10);

    vimbCurve steps = Make({{1, 0}, {2, 0.1f}, {3, 0.2f}, {4, 0.3f}});
    steps.StepOverEffect(100, 0.01f, 1);
    EXPECT_EQ(steps.index, 1);
    steps.StepOverEffect(100, 0.01f, 1);
    EXPECT_EQ(steps.index, 2);
}

// Points sharing a time make the value jump, never infinite or NaN; neither does a span
// of zero.
TEST(vimbCurve, SharedTimesStayFinite)
{
    vimbCurve c = Make({{0, 0}, {5, 0.5f}, {9, 0.5f}, {1, 1}});
    for (float age = 0.05f; age < 1.2f; age += 0.05f) {
        c.StepOverEffect(age, 0.05f, 1);
        ASSERT_TRUE(std::isfinite(c.value)) << age;
        ASSERT_TRUE(std::isfinite(c.slope)) << age;
    }
    EXPECT_EQ(c.value, 1);

    vimbCurve same = Make({{0, 0.3f}, {8, 0.3f}});
    EXPECT_EQ(same.slope, 0);
    uint8_t idx = 0;
    float v = 0;
    same.StepOverLife(idx, v, 0.1f, 1, 0.1f);  // before the shared time: no increment
    EXPECT_EQ(v, 0);
    same.StepOverLife(idx, v, 0.3f, 1, 0.1f);
    EXPECT_EQ(v, 8);
    vimbCurve ramp = Make({{0, 0}, {8, 1}});
    idx = 0;
    v = 0;
    ramp.StepOverLife(idx, v, 0, 0, 0.1f);  // a particle with no lifetime
    EXPECT_TRUE(std::isfinite(v));
    ramp.StepOverEffect(0.5f, 0.1f, 0);
    EXPECT_EQ(ramp.value, 0);
}

// Over a particle's life the jump and the increment exclude each other; the start value
// stands in for point 0.
TEST(vimbCurve, StepsOverALife)
{
    vimbCurve c = Make({{0, 0}, {10, 0.5f}, {0, 1}});
    uint8_t idx = 0;
    float v = 0;
    c.StepOverLife(idx, v, 0.5f, 2, 0.5f);  // life 2: the next point is due at 1 s
    EXPECT_NEAR(v, 5, 1e-6);
    c.StepOverLife(idx, v, 1.0f, 2, 0.5f);
    EXPECT_EQ(idx, 1);
    EXPECT_EQ(v, 10);  // jumped, no increment on top
    c.StepOverLife(idx, v, 1.5f, 2, 0.5f);
    EXPECT_NEAR(v, 5, 1e-6);
    c.StepOverLife(idx, v, 2.0f, 2, 0.5f);
    c.StepOverLife(idx, v, 9.0f, 2, 0.5f);  // held at the last point
    EXPECT_EQ(idx, 2);
    EXPECT_EQ(v, 0);

    float start = 4;
    idx = 0;
    v = start;
    c.StepOverLife(idx, v, 0.5f, 2, 0.5f, &start);
    EXPECT_NEAR(v, 4 + 0.5f * (10 - 4) / 1, 1e-6);
}

TEST(vimbColorCurve, ChannelsIgnoreAlpha)
{
    vimbColorCurve c;
    c.count = 2;
    c.points[0] = {0xFF000000u, 0};
    c.points[1] = {0x00FF8040u, 1};
    c.Reset();
    EXPECT_EQ(c.red, 0);
    c.StepOverEffect(0.5f, 0.5f, 1);
    EXPECT_NEAR(c.red, 127.5f, 1e-4);
    EXPECT_NEAR(c.green, 64, 1e-4);
    EXPECT_NEAR(c.blue, 32, 1e-4);
    c.StepOverEffect(1, 0.5f, 1);
    EXPECT_EQ(c.red, 255);
    EXPECT_EQ(c.green, 128);
    EXPECT_EQ(c.blue, 64);
}
