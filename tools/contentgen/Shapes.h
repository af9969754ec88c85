// Outlines and signed distances for the drawing routines: rounded boxes, circles,
// polygons and the glyph shapes of pieces and icons.
#pragma once

#include <cmath>
#include <string>
#include <vector>

struct Pt {
    float x = 0, y = 0;
};

struct Box {
    float x0, y0, x1, y1;
};

float SdRoundBox(float px, float py, float cx, float cy, float hw, float hh, float r);

// A closed outline with its bounding box. Distances are exact up to kPolygonReach pixels
// from the outline and that value beyond (which is all that coverage and edges need); the
// sign comes from crossings.
constexpr float kPolygonReach = 8.f;
struct Polygon {
    std::vector<Pt> pts;
    Box bounds{0, 0, 0, 0};
    void Finish();
    float Sd(float px, float py) const;

    struct Edge { float ax, ay, vx, vy, inv, x0, y0, x1, y1; };
    std::vector<Edge> edges;   // made by Finish
};

// Signed distances of a polygon at the pixel centres of a box, computed row by row (the
// crossings of a row once, and only the edges near it); far faster than asking per pixel.
struct SdField {
    int x0 = 0, y0 = 0, w = 0, h = 0;
    std::vector<float> d;
    float At(float px, float py) const
    {
        int x = int(std::floor(px)) - x0, y = int(std::floor(py)) - y0;
        if (x < 0 || y < 0 || x >= w || y >= h)
            return kPolygonReach;
        return d[size_t(y) * w + x];
    }
};
SdField MakeField(const Polygon& p, float margin);

// A polyline drawn with round ends and joins.
struct Stroke {
    std::vector<Pt> pts;
    float width = 1;
    float Sd(float px, float py) const;
    Box Bounds() const;
};

// Glyph shapes in a unit square (-1..1, y down); strokes for check marks and crosses.
// Known names: circle, square, diamond, triangle, hexagon, star, heart, drop, shell,
// clam, leaf, arrow, pointer, crescent, clover. Returns false for an unknown name.
bool UnitShape(const std::string& name, int points, float inner, Polygon& out);
bool UnitStroke(const std::string& name, std::vector<std::vector<Pt>>& out);

Polygon Transformed(const Polygon& p, float cx, float cy, float sx, float sy, float degrees);
