// A smooth 2D curve through integer control points, open (natural cubic) or closed
// (periodic), evaluated by distance travelled along it. Effects use it as an emitter path.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/system/vimbBasic.h"

struct vimbCubic {
    float a = 0, b = 0, c = 0, d = 0;  // a + b t + c t^2 + d t^3, t in 0..1

    float At(float t) const { return ((d * t + c) * t + b) * t + a; }
};

struct vimbSplinePoint {
    double x = 0, y = 0;
};

class vimbSpline : public vimbBasic {
public:
    struct Point {
        int32_t x, y;
    };

    std::vector<vimbCubic> yCubics;
    std::vector<vimbCubic> xCubics;
    std::vector<float> xValues;
    std::vector<float> yValues;
    std::vector<Point> points;
    std::vector<vimbSplinePoint> samples;
    std::vector<float> segmentLengths;
    float totalLength = 0;
    int32_t samplesPerSegment = 24;  // users set these two directly, then Rebuild
    bool closed = false;

    // Rebuilds the whole curve unless told not to (a loader adding many points rebuilds
    // once at the end).
    void AddPoint(int32_t x, int32_t y, bool rebuild = true);
    void Clear();
    void Rebuild();
    // The point at distance s from the start: the first point below 0, the last one past
    // the end, (0, 0) without points and the last point while there is no curve (fewer
    // than three points).
    vimbSplinePoint Evaluate(float s) const;

    // One cubic per segment from the slopes of the (open or periodic) spline through v;
    // nothing with fewer than three values.
    static void SolveNatural(const std::vector<float>& v, std::vector<vimbCubic>& out);
    static void SolveClosed(const std::vector<float>& v, std::vector<vimbCubic>& out);
};
