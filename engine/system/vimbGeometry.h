// Small value types shared by the whole program: colour, 2D and 3D vectors, rectangle,
// the fast inverse square root, and the "return true" / "do nothing" bodies that several
// classes use as default virtual operations.
#pragma once

#include <cstdint>

// Colour channels meant to lie in 0..1.
struct vimbColor {
    float r = 0, g = 0, b = 0, a = 0;

    void SetARGB(uint32_t v);
    // A channel above 1.0 spills into the next byte up.
    uint32_t ToARGB() const;
    // t is clamped to 0..1.
    vimbColor& Lerp(vimbColor& out, const vimbColor& other, float t) const;
};

struct vimbVec2 {
    float x = 0, y = 0;

    float DistanceTo(float tx, float ty) const;
    // Compass-style heading in degrees, 0..360: right 270, down 180, left 90, up 360, up-left 45.
    // -1 for the point itself.
    float AngleTo(float tx, float ty) const;
    // Moves step units toward the target; lands on it exactly when the step reaches it.
    void MoveToward(float step, float tx, float ty);
    // Radians, in place.
    void Rotate(float angle);
    // Radians: atan2(y, x) for null, else the angle between the two vectors.
    float Angle(const vimbVec2* other) const;
};

struct vimbVec3 {
    float x = 0, y = 0, z = 0;

    // Divides in place (a zero vector stays zero) and copies the result to out.
    vimbVec3& Normalize(vimbVec3& out);
};

struct vimbRect {
    float x1 = 0, y1 = 0;  // left, top
    float x2 = 0, y2 = 0;  // right, bottom
    bool clean = false;    // the next point added sets all four sides

    void GrowToPoint(float x, float y);
    // Left and top edges inside, right and bottom edges outside.
    bool ContainsPoint(float x, float y) const;
    // Rectangles that only touch do not overlap.
    bool Overlaps(const vimbRect& other) const;
};

// Truncates toward zero like a plain cast, but without undefined behaviour for values that
// do not fit (they saturate; NaN gives 0).
int32_t TruncToInt32(float v);

// One Newton step; the factor 0.4999 (not 0.5) is deliberate.
float FastInvSqrt(float x);

bool TrueBody0();
void EmptyBody0();
