#include "engine/media/vimbSpline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <utility>

namespace {

void Build(vimbSpline& s, std::initializer_list<std::pair<int, int>> pts, bool closed = false,
           int samples = 24)
{
    s.Clear();
    s.closed = closed;
    s.samplesPerSegment = samples;
    for (auto [x, y] : pts) s.AddPoint(x, y);
}

}  // namespace

// Lengths and positions for a straight line, a closed square and a coarse sampling.
TEST(vimbSpline, LengthsAndPositions)
{
    vimbSpline s;
    Build(s, {{0, 0}, {10, 0}, {20, 0}});
    ASSERT_EQ(s.segmentLengths.size(), 2u);
    EXPECT_NEAR(s.segmentLengths[0], 10, 1e-4);
    EXPECT_NEAR(s.segmentLengths[1], 10, 1e-4);
    EXPECT_NEAR(s.totalLength, 20, 1e-4);
    vimbSplinePoint mid = s.Evaluate(s.totalLength / 2);
    EXPECT_NEAR(mid.x, 10, 1e-3);
    EXPECT_NEAR(mid.y, 0, 1e-6);

    Build(s, {{0, 0}, {100, 0}, {100, 100}, {0, 100}}, true);
    ASSERT_EQ(s.segmentLengths.size(), 4u);
    EXPECT_GE(s.totalLength, 400);
    EXPECT_LT(s.totalLength, 500);  // bulges, but stays a rounded square
    vimbSplinePoint start = s.Evaluate(0);
    EXPECT_NEAR(start.x, 0, 1e-6);
    EXPECT_NEAR(start.y, 0, 1e-6);
    // By symmetry every side of the closed square has the same length.
    for (float len : s.segmentLengths) EXPECT_NEAR(len, s.segmentLengths[0], 1e-2);
    // Just before the end the closed curve is back near its first corner.
    vimbSplinePoint end = s.Evaluate(s.totalLength - 0.01f);
    EXPECT_NEAR(end.x, 0, 0.1);
    EXPECT_NEAR(end.y, 0, 0.1);

    // One sample per segment: each length is the chord between its end points.
    Build(s, {{0, 0}, {30, 40}, {30, 0}, {90, 80}}, false, 1);
    ASSERT_EQ(s.segmentLengths.size(), 3u);
    EXPECT_NEAR(s.segmentLengths[0], 50, 1e-4);
    EXPECT_NEAR(s.segmentLengths[1], 40, 1e-4);
    EXPECT_NEAR(s.segmentLengths[2], 100, 1e-4);
}

TEST(vimbSpline, ClampsAndDegenerateCurves)
{
    vimbSpline s;
    EXPECT_EQ(s.samplesPerSegment, 24);
    EXPECT_FALSE(s.closed);
    struct Case {
        bool closed;
        float at;
        double x, y;
    } cases[] = {
        {false, -1, 5, 7}, {false, 1e9f, 50, 20}, {false, NAN, 50, 20},
        {true, -1, 5, 7},  {true, 1e9f, 50, 20},
    };
    for (const Case& c : cases) {
        Build(s, {{5, 7}, {20, 30}, {50, 20}}, c.closed);
        float at = c.at == 1e9f ? s.totalLength + 1 : c.at;
        vimbSplinePoint p = s.Evaluate(at);
        EXPECT_EQ(p.x, c.x) << c.closed << " " << c.at;
        EXPECT_EQ(p.y, c.y) << c.closed << " " << c.at;
    }

    // Fewer than three points: no curve, the last point; after Clear: the origin.
    Build(s, {{3, 4}, {8, 9}});
    EXPECT_TRUE(s.samples.empty());
    EXPECT_EQ(s.Evaluate(1).x, 8);
    EXPECT_EQ(s.Evaluate(1).y, 9);
    s.Clear();
    EXPECT_EQ(s.Evaluate(0).x, 0);
    EXPECT_EQ(s.Evaluate(0).y, 0);
    EXPECT_EQ(s.totalLength, 0);

    // Repeated points give zero-length segments, which are never chosen.
    Build(s, {{4, 4}, {4, 4}, {4, 4}});
    ASSERT_EQ(s.segmentLengths.size(), 2u);
    EXPECT_EQ(s.totalLength, 0);
    EXPECT_EQ(s.Evaluate(0).x, 4);
    EXPECT_EQ(s.Evaluate(0).y, 4);
}

// The slopes of both solvers satisfy their systems, and the curves join with matching
// positions and slopes.
TEST(vimbSpline, SolversMeetTheirEquations)
{
    std::vector<float> v = {3, -2, 7, 7, 1, 12, -5};
    size_t n = v.size() - 1;

    std::vector<vimbCubic> open;
    vimbSpline::SolveNatural(v, open);
    ASSERT_EQ(open.size(), n);
    std::vector<float> D(n + 1);
    for (size_t i = 0; i < n; ++i) D[i] = open[i].b;
    D[n] = open[n - 1].b + 2 * open[n - 1].c + 3 * open[n - 1].d;
    EXPECT_NEAR(2 * D[0] + D[1], 3 * (v[1] - v[0]), 1e-3);
    for (size_t i = 1; i < n; ++i)
        EXPECT_NEAR(D[i - 1] + 4 * D[i] + D[i + 1], 3 * (v[i + 1] - v[i - 1]), 1e-3) << i;
    EXPECT_NEAR(D[n - 1] + 2 * D[n], 3 * (v[n] - v[n - 1]), 1e-3);
    for (size_t i = 0; i < n; ++i) {
        EXPECT_NEAR(open[i].At(0), v[i], 1e-4);
        EXPECT_NEAR(open[i].At(1), v[i + 1], 1e-3);
    }

    std::vector<vimbCubic> closed;
    vimbSpline::SolveClosed(v, closed);
    ASSERT_EQ(closed.size(), n + 1);
    size_t m = n + 1;
    for (size_t i = 0; i < m; ++i) {
        float prev = closed[(i + m - 1) % m].b, cur = closed[i].b, next = closed[(i + 1) % m].b;
        EXPECT_NEAR(prev + 4 * cur + next, 3 * (v[(i + 1) % m] - v[(i + m - 1) % m]), 1e-3) << i;
        const vimbCubic& c = closed[i];
        EXPECT_NEAR(c.At(1), v[(i + 1) % m], 1e-3) << i;
        EXPECT_NEAR(c.b + 2 * c.c + 3 * c.d, next, 1e-3) << i;
    }

    vimbSpline::SolveNatural({1, 2}, open);
    EXPECT_TRUE(open.empty());
}
