/*
 * Fits a separate cubic per segment to x and to y, then measures the curve as a chain of short
 * straight steps. AddPoint collects the points, Rebuild solves the slopes and refills the samples
 * and lengths, and Evaluate uses those lengths to turn a distance into a segment and a t. Changing
 * closed or samplesPerSegment does not reshape the curve until Rebuild runs.
 */
#include "engine/media/vimbSpline.h"

#include <cmath>

namespace {

vimbCubic Segment(float from, float to, float dFrom, float dTo)
{
    // These coefficients make the cubic pass through from at t = 0 and to at t = 1 with the given
    // slopes there. From 0 to 10 with both slopes 10, c and d come out 0 and the segment is a
    // straight line.
    return {from, dFrom, 3 * (to - from) - 2 * dFrom - dTo, 2 * (from - to) + dFrom + dTo};
}

}  // namespace

void vimbSpline::AddPoint(int32_t x, int32_t y, bool rebuild)
{
    points.push_back({x, y});
    xValues.push_back(float(x));
    yValues.push_back(float(y));
    if (rebuild) Rebuild();
}

void vimbSpline::Clear()
{
    points.clear();
    xValues.clear();
    yValues.clear();
    xCubics.clear();
    yCubics.clear();
    samples.clear();
    segmentLengths.clear();
    totalLength = 0;
}

void vimbSpline::SolveNatural(const std::vector<float>& v, std::vector<vimbCubic>& out)
{
    out.clear();
    if (v.size() < 3) return;
    size_t n = v.size() - 1;
    // Forward elimination of the tridiagonal system for the slopes D, then back substitution.
    std::vector<float> g(n + 1), r(n + 1), D(n + 1);
    // The end rows are 2 D[0] + D[1] = 3 (v[1] - v[0]) and its mirror image, which make the
    // curvature zero at both ends. For v = 0, 10, 20 all three slopes come out as 10.
    g[0] = 0.5f;
    for (size_t i = 1; i < n; ++i) g[i] = 1 / (4 - g[i - 1]);
    g[n] = 1 / (2 - g[n - 1]);
    r[0] = 3 * (v[1] - v[0]) * g[0];
    for (size_t i = 1; i < n; ++i) r[i] = (3 * (v[i + 1] - v[i - 1]) - r[i - 1]) * g[i];
    r[n] = (3 * (v[n] - v[n - 1]) - r[n - 1]) * g[n];
    D[n] = r[n];
    for (size_t i = n; i-- > 0;) D[i] = r[i] - g[i] * D[i + 1];
    for (size_t i = 0; i < n; ++i) out.push_back(Segment(v[i], v[i + 1], D[i], D[i + 1]));
}

void vimbSpline::SolveClosed(const std::vector<float>& v, std::vector<vimbCubic>& out)
{
    out.clear();
    if (v.size() < 3) return;
    size_t n = v.size() - 1;
    // Cyclic tridiagonal system D[i-1] + 4 D[i] + D[i+1] = 3 (v[i+1] - v[i-1]), indices
    // modulo n + 1. Eliminate rows 0..n-1 as an ordinary tridiagonal system while carrying
    // the column of the corner term D[n] (w); the last row collects what it owes (F, G, H).
    std::vector<float> diag(n + 1), w(n + 1), r(n + 1), D(n + 1);
    float z = 0.25f;
    diag[1] = w[1] = z;
    r[0] = z * 3 * (v[1] - v[n]);
    float H = 4, F = 3 * (v[0] - v[n - 1]), G = 1;
    for (size_t k = 1; k < n; ++k) {
        diag[k + 1] = z = 1 / (4 - diag[k]);
        w[k + 1] = -z * w[k];
        r[k] = z * (3 * (v[k + 1] - v[k - 1]) - r[k - 1]);
        H -= G * w[k];
        F -= G * r[k - 1];
        G = -diag[k] * G;
    }
    // In row n-1 the next unknown and the corner term are both D[n], so diag[n] and w[n] are
    // added; likewise the last row's own 1 for D[n-1] joins the carried G.
    H -= (G + 1) * (diag[n] + w[n]);
    r[n] = F - (G + 1) * r[n - 1];
    D[n] = r[n] / H;
    D[n - 1] = r[n - 1] - (diag[n] + w[n]) * D[n];
    for (size_t k = n - 1; k-- > 0;) D[k] = r[k] - diag[k + 1] * D[k + 1] - w[k + 1] * D[n];
    for (size_t i = 0; i < n; ++i) out.push_back(Segment(v[i], v[i + 1], D[i], D[i + 1]));
    // The extra segment leads from the last point back to the first, so n + 1 points give n + 1
    // cubics here but n when open.
    out.push_back(Segment(v[n], v[0], D[n], D[0]));
}

void vimbSpline::Rebuild()
{
    if (closed) {
        SolveClosed(xValues, xCubics);
        SolveClosed(yValues, yCubics);
    } else {
        SolveNatural(xValues, xCubics);
        SolveNatural(yValues, yCubics);
    }
    samples.clear();
    segmentLengths.clear();
    if (xCubics.empty()) return;

    samples.push_back({xCubics[0].At(0), yCubics[0].At(0)});
    double total = 0;
    for (size_t k = 0; k < xCubics.size(); ++k) {
        double length = 0;
        for (int32_t i = 1; i <= samplesPerSegment; ++i) {
            float t = float(i) / float(samplesPerSegment);
            vimbSplinePoint p{xCubics[k].At(t), yCubics[k].At(t)};
            const vimbSplinePoint& q = samples.back();
            // q refers into samples, so it must be read before push_back, which may move the
            // storage.
            length += std::hypot(p.x - q.x, p.y - q.y);
            samples.push_back(p);
        }
        segmentLengths.push_back(float(length));
        total += length;
    }
    totalLength = float(total);
}

vimbSplinePoint vimbSpline::Evaluate(float s) const
{
    if (points.empty()) return {};
    vimbSplinePoint first{double(points.front().x), double(points.front().y)};
    vimbSplinePoint last{double(points.back().x), double(points.back().y)};
    if (samples.empty()) return last;
    if (s < 0) return first;
    if (s > totalLength) return last;
    for (size_t k = 0; k < segmentLengths.size(); ++k) {
        float len = segmentLengths[k];
        // With lengths 10 and 30, s = 25 leaves 15 for the second segment, so t = 0.5.
        if (s - len < 0) {
            float t = s / len;  // len > s >= 0 here, so a segment of length 0 is never taken
            return {xCubics[k].At(t), yCubics[k].At(t)};
        }
        s -= len;
    }
    // Reached when s uses up every length, for example when it equals totalLength.
    return last;
}
