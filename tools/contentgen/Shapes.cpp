/*
 * Supplies outlines and tells how far a point lies from them, negative inside and positive
 * outside. UnitShape and UnitStroke build named shapes around the origin, roughly within -1 to 1
 * and with y pointing down. Transformed brings a polygon to its size, angle and place. Finish then
 * derives the bounds and the edge list from the points, and Sd and MakeField work from these
 * alone, so it has to run after each change to the points. Strokes need no such step and are
 * measured straight from their points.
 */
#include "Shapes.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr float kPi = 3.14159265f;
}

// Measures to a box shrunk by r and then takes r off, which rounds the corners. The radius is held
// to the shorter half side. With hw = 10, hh = 5, r = 2 around 0, 0, the point 12, 0 gives qx = 4,
// qy = -3 and 4 - 2 = 2 outside; the centre gives -3 - 2 = -5.
float SdRoundBox(float px, float py, float cx, float cy, float hw, float hh, float r)
{
    r = std::min(r, std::min(hw, hh));
    float qx = std::fabs(px - cx) - hw + r, qy = std::fabs(py - cy) - hh + r;
    float ox = std::max(qx, 0.f), oy = std::max(qy, 0.f);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.f) - r;
}

namespace {

// Returns the squared distance, so that callers take one root after finding the smallest. Clamping
// t keeps the nearest point between the ends; a segment of no length counts as a point.
float SegmentDist2(float px, float py, Pt a, Pt b)
{
    float vx = b.x - a.x, vy = b.y - a.y, wx = px - a.x, wy = py - a.y;
    float len2 = vx * vx + vy * vy;
    float t = len2 > 0 ? std::clamp((wx * vx + wy * vy) / len2, 0.f, 1.f) : 0.f;
    float dx = wx - vx * t, dy = wy - vy * t;
    return dx * dx + dy * dy;
}

}  // namespace

void Polygon::Finish()
{
    bounds = {1e9f, 1e9f, -1e9f, -1e9f};
    for (const Pt& p : pts) {
        bounds.x0 = std::min(bounds.x0, p.x), bounds.y0 = std::min(bounds.y0, p.y);
        bounds.x1 = std::max(bounds.x1, p.x), bounds.y1 = std::max(bounds.y1, p.y);
    }
    edges.clear();
    size_t n = pts.size();
    // j trails i and starts at the last point, so the closing edge is included and shapes need not
    // repeat their first point.
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
        const Pt &a = pts[i], &b = pts[j];
        float vx = b.x - a.x, vy = b.y - a.y, len2 = vx * vx + vy * vy;
        const float r = kPolygonReach;
        // Keeps the start, the vector to the other end, the inverse squared length (0 for doubled
        // points, which makes them act as a point) and a box widened by kPolygonReach for quick
        // rejection.
        edges.push_back({a.x, a.y, vx, vy, len2 > 0 ? 1.f / len2 : 0.f, std::min(a.x, b.x) - r, std::min(a.y, b.y) - r,
                         std::max(a.x, b.x) + r, std::max(a.y, b.y) + r});
    }
}

float Polygon::Sd(float px, float py) const
{
    // The search starts at the reach, so results never go beyond plus or minus kPolygonReach;
    // farther points all get that value.
    float best = kPolygonReach * kPolygonReach;
    bool inside = false;
    for (const Edge& e : edges) {
        // Each edge crossed to the right of the point flips the side. Comparing both ends with >
        // counts a shared corner once and leaves out level edges, so vy is not zero in the
        // division.
        if ((e.ay > py) != (e.ay + e.vy > py) && px < e.vx * (py - e.ay) / e.vy + e.ax)
            inside = !inside;
        // Edges out of reach cannot lower best. This must stay below the crossing test, which
        // needs the far edges too.
        if (px < e.x0 || px > e.x1 || py < e.y0 || py > e.y1)
            continue;
        float wx = px - e.ax, wy = py - e.ay;
        float t = std::clamp((wx * e.vx + wy * e.vy) * e.inv, 0.f, 1.f);
        float dx = wx - e.vx * t, dy = wy - e.vy * t;
        best = std::min(best, dx * dx + dy * dy);
    }
    best = std::sqrt(best);
    return inside ? -best : best;
}

// Gives the same distances as Sd, sampled at pixel centres, but sorts out the edges once per row
// instead of testing all of them for each pixel.
SdField MakeField(const Polygon& p, float margin)
{
    SdField f;
    // One spare pixel on each side: bounds from 10.3 to 20.6 with a margin of 2 give x0 = 7 and w
    // = 25 - 7 = 18.
    f.x0 = int(std::floor(p.bounds.x0 - margin)) - 1;
    f.y0 = int(std::floor(p.bounds.y0 - margin)) - 1;
    f.w = int(std::ceil(p.bounds.x1 + margin)) + 2 - f.x0;
    f.h = int(std::ceil(p.bounds.y1 + margin)) + 2 - f.y0;
    f.d.assign(size_t(f.w) * f.h, kPolygonReach);
    std::vector<float> xs;
    std::vector<const Polygon::Edge*> near;
    for (int r = 0; r < f.h; r++) {
        float py = float(f.y0 + r) + 0.5f;
        xs.clear();
        near.clear();
        for (const Polygon::Edge& e : p.edges) {
            if ((e.ay > py) != (e.ay + e.vy > py))
                xs.push_back(e.vx * (py - e.ay) / e.vy + e.ax);
            if (py >= e.y0 && py <= e.y1)
                near.push_back(&e);
        }
        std::sort(xs.begin(), xs.end());
        size_t k = 0;
        for (int c = 0; c < f.w; c++) {
            float px = float(f.x0 + c) + 0.5f;
            // k counts the crossings at or left of the pixel centre, and an odd count means
            // inside. With crossings at 3.2 and 8.9, the centre 2.5 has k = 0, 3.5 has 1 and 9.5
            // has 2. k only moves forward, which is why xs has to be sorted.
            while (k < xs.size() && xs[k] <= px)
                k++;
            float best = kPolygonReach * kPolygonReach;
            for (const Polygon::Edge* e : near) {
                if (px < e->x0 || px > e->x1)
                    continue;
                float wx = px - e->ax, wy = py - e->ay;
                float t = std::clamp((wx * e->vx + wy * e->vy) * e->inv, 0.f, 1.f);
                float dx = wx - e->vx * t, dy = wy - e->vy * t;
                best = std::min(best, dx * dx + dy * dy);
            }
            best = std::sqrt(best);
            f.d[size_t(r) * f.w + c] = (k % 2) ? -best : best;
        }
    }
    return f;
}

// The distance to the nearest segment less half the width, which makes ends and joints round. A
// single point becomes a round dot; without points the result is huge, so nothing is covered.
float Stroke::Sd(float px, float py) const
{
    float best = 1e18f;
    for (size_t i = 0; i + 1 < pts.size(); i++)
        best = std::min(best, SegmentDist2(px, py, pts[i], pts[i + 1]));
    if (pts.size() == 1)
        best = (px - pts[0].x) * (px - pts[0].x) + (py - pts[0].y) * (py - pts[0].y);
    return std::sqrt(best) - width * 0.5f;
}

Box Stroke::Bounds() const
{
    Box b{1e9f, 1e9f, -1e9f, -1e9f};
    for (const Pt& p : pts) {
        b.x0 = std::min(b.x0, p.x), b.y0 = std::min(b.y0, p.y);
        b.x1 = std::max(b.x1, p.x), b.y1 = std::max(b.y1, p.y);
    }
    // Half the width plus one pixel to spare around the line.
    float m = width * 0.5f + 1;
    return {b.x0 - m, b.y0 - m, b.x1 + m, b.y1 + m};
}

// points counts for star and shell only, inner for star only. An unknown name returns false with
// the points emptied and Finish not run.
bool UnitShape(const std::string& name, int points, float inner, Polygon& out)
{
    out.pts.clear();
    auto ring = [&](int n, float r, float start) {
        for (int i = 0; i < n; i++) {
            float a = start + 2 * kPi * i / n;
            out.pts.push_back({r * std::cos(a), r * std::sin(a)});
        }
    };
    if (name == "circle") {
        ring(96, 1.f, 0);
    } else if (name == "square") {
        // Softly rounded, so that it reads as a tile rather than a hole.
        for (int i = 0; i < 64; i++) {
            float a = 2 * kPi * i / 64, c = std::cos(a), s = std::sin(a);
            // Pushes the point out until x^6 + y^6 = 1. Along an axis k is 1, giving 0.92; at 45
            // degrees k is about 1.26, giving about 0.82 for both x and y.
            float k = 1.f / std::pow(std::pow(std::fabs(c), 6.f) + std::pow(std::fabs(s), 6.f), 1.f / 6.f);
            out.pts.push_back({0.92f * c * k, 0.92f * s * k});
        }
    } else if (name == "diamond") {
        out.pts = {{0, -1}, {0.78f, 0}, {0, 1}, {-0.78f, 0}};
    } else if (name == "triangle") {
        // Starts at the top. The shift below moves the span from -1 .. 0.5 to -0.8 .. 0.7, closer
        // to the middle.
        ring(3, 1.f, -kPi / 2);
        for (Pt& p : out.pts) p.y += 0.2f;
    } else if (name == "hexagon") {
        ring(6, 1.f, 0);
    } else if (name == "star") {
        // Fewer than 3 points fall back to 5, and an inner radius of 0 or less to 0.45.
        int n = points > 2 ? points : 5;
        float in = inner > 0 ? inner : 0.45f;
        for (int i = 0; i < 2 * n; i++) {
            // Even steps are tips and odd ones notches, so n tips take 2 * n points; the first tip
            // is at the top.
            float a = -kPi / 2 + kPi * i / n, r = (i % 2) ? in : 1.f;
            out.pts.push_back({r * std::cos(a), r * std::sin(a) + 0.08f});
        }
    } else if (name == "heart") {
        for (int i = 0; i < 96; i++) {
            float t = 2 * kPi * i / 96, s = std::sin(t);
            // This curve has y pointing up, hence the minus below. It reaches down to -17 at t =
            // pi, so dividing by 17 brings it to unit size.
            float x = 16 * s * s * s, y = 13 * std::cos(t) - 5 * std::cos(2 * t) - 2 * std::cos(3 * t) - std::cos(4 * t);
            out.pts.push_back({x / 17.f, -y / 17.f + 0.05f});
        }
    } else if (name == "drop") {
        for (int i = 0; i < 96; i++) {
            float t = 2 * kPi * i / 96;
            // The factor sin(t / 2) vanishes at t = 0 and draws the top to a point, leaving the
            // widest part in the lower half.
            float x = std::sin(t) * std::pow(std::sin(t / 2), 1.2f) * 0.85f;
            float y = -std::cos(t);
            out.pts.push_back({x, y});
        }
    } else if (name == "shell") {
        // A scallop: a fan with ribbed edge above a small hinge.
        int ribs = points > 2 ? points : 7;
        for (int i = 0; i <= 120; i++) {
            float t = float(i) / 120;
            float a = kPi * (1.1f + 0.8f * t);
            // The radius dips by up to 7 percent once per rib and is back at 1 where two ribs
            // meet.
            float r = 1.f - 0.07f * std::fabs(std::sin(t * ribs * kPi));
            out.pts.push_back({r * std::cos(a), 0.55f + r * std::sin(a) * 1.25f});
        }
        out.pts.push_back({0.28f, 0.8f});
        out.pts.push_back({0.28f, 1.f});
        out.pts.push_back({-0.28f, 1.f});
        out.pts.push_back({-0.28f, 0.8f});
    } else if (name == "clam") {
        // One half of a clam seen from the side: a ribbed dome over a gently curved lip,
        // hinged at its left end (-1, 0).
        for (int i = 0; i <= 96; i++) {
            float t = float(i) / 96, a = kPi + kPi * t;
            float r = 1.f - 0.035f * std::fabs(std::sin(t * 11 * kPi));
            out.pts.push_back({r * std::cos(a), 0.62f * r * std::sin(a)});
        }
        // Runs back from right to left; both end points are left out because the dome already
        // holds them.
        for (int i = 1; i < 24; i++) {
            float x = 1.f - 2.f * i / 24;
            out.pts.push_back({x, 0.07f * (1 - x * x)});
        }
    } else if (name == "leaf") {
        for (int i = 0; i < 96; i++) {
            float t = 2 * kPi * i / 96;
            out.pts.push_back({0.55f * std::sin(t) * (1 + 0.2f * std::cos(t)), -std::cos(t)});
        }
    } else if (name == "arrow") {
        out.pts = {{1, 0}, {0.1f, -0.85f}, {0.1f, -0.38f}, {-0.95f, -0.38f},
                   {-0.95f, 0.38f}, {0.1f, 0.38f}, {0.1f, 0.85f}};
    } else if (name == "pointer") {
        // A mouse pointer with its tip at (-1, -1).
        out.pts = {{-1, -1}, {-1, 0.62f}, {-0.58f, 0.24f}, {-0.26f, 0.98f}, {0.04f, 0.86f},
                   {-0.27f, 0.12f}, {0.3f, 0.12f}};
    } else if (name == "crescent") {
        for (int i = 0; i <= 48; i++) {
            float a = kPi * (0.3f + 1.4f * i / 48);
            out.pts.push_back({std::cos(a), std::sin(a)});
        }
        // The inner arc is walked backwards, so the outline goes round once without crossing
        // itself. At a = pi the outer edge is at -1 and the inner one at -0.4.
        for (int i = 48; i >= 0; i--) {
            float a = kPi * (0.3f + 1.4f * i / 48);
            out.pts.push_back({0.35f + 0.75f * std::cos(a), 0.75f * std::sin(a)});
        }
        // A quarter turn: the thick part moves from the left (-1, 0) to the top (0, -1).
        for (Pt& p : out.pts) std::swap(p.x, p.y), p.x = -p.x;
    } else if (name == "clover") {
        for (int i = 0; i < 128; i++) {
            float a = 2 * kPi * i / 128;
            // The radius peaks four times per turn, between 0.55 and 1; the added kPi / 4 puts the
            // leaves on the diagonals.
            float r = 0.55f + 0.45f * std::fabs(std::cos(2 * a));
            out.pts.push_back({r * std::cos(a + kPi / 4), r * std::sin(a + kPi / 4)});
        }
    } else {
        return false;
    }
    // Shared by all shapes above, so a new branch only has to fill pts.
    out.Finish();
    return true;
}

// Each inner list is one unbroken line, so cross and plus need two. The width is not set here.
bool UnitStroke(const std::string& name, std::vector<std::vector<Pt>>& out)
{
    out.clear();
    if (name == "check")
        out.push_back({{-0.7f, 0.05f}, {-0.2f, 0.55f}, {0.75f, -0.6f}});
    else if (name == "cross")
        out = {{{-0.6f, -0.6f}, {0.6f, 0.6f}}, {{0.6f, -0.6f}, {-0.6f, 0.6f}}};
    else if (name == "plus")
        out = {{{-0.7f, 0}, {0.7f, 0}}, {{0, -0.7f}, {0, 0.7f}}};
    else if (name == "bar")
        out = {{{-0.1f, -0.8f}, {-0.1f, 0.8f}}};
    else if (name == "chevron")
        out.push_back({{-0.3f, -0.7f}, {0.35f, 0}, {-0.3f, 0.7f}});
    else
        return false;
    return true;
}

// Scales along the shape's own axes, then turns, then moves. With y pointing down, positive
// degrees turn clockwise: 1, 0 at 90 degrees goes to 0, 1.
Polygon Transformed(const Polygon& p, float cx, float cy, float sx, float sy, float degrees)
{
    Polygon out;
    float a = degrees * kPi / 180.f, c = std::cos(a), s = std::sin(a);
    for (const Pt& q : p.pts) {
        float x = q.x * sx, y = q.y * sy;
        out.pts.push_back({cx + x * c - y * s, cy + x * s + y * c});
    }
    // The edges hold lengths and boxes of the old size, so they are built anew and not carried
    // over.
    out.Finish();
    return out;
}
