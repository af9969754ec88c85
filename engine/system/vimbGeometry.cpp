/*
 * Converts packed colours, does plane and space vector arithmetic and tests rectangles. The
 * functions work on the values handed to them and keep no state between calls. MoveToward steers
 * by the heading from AngleTo, and Angle gets its lengths from FastInvSqrt, so its result is
 * approximate.
 */
#include "engine/system/vimbGeometry.h"

#include <bit>
#include <cmath>

namespace {

constexpr float kPi = 3.1415927f;

}  // namespace

int32_t TruncToInt32(float v)
{
    // NaN is the one value unequal to itself.
    if (!(v == v)) return 0;
    // This is the largest float below 2^31, so the cast below only sees values that fit.
    if (v >= 2147483520.0f) return INT32_MAX;
    if (v <= -2147483648.0f) return INT32_MIN;
    return int32_t(v);
}

void vimbColor::SetARGB(uint32_t v)
{
    a = float(v >> 24) / 255.0f;
    r = float((v >> 16) & 255) / 255.0f;
    g = float((v >> 8) & 255) / 255.0f;
    b = float(v & 255) / 255.0f;
}

uint32_t vimbColor::ToARGB() const
{
    uint32_t v = uint32_t(TruncToInt32(a * 255.0f));
    // Adding instead of or-ing carries an overflow upward: blue 2.0 gives 510, which adds 1 to
    // green and leaves 254 in blue.
    v = v * 256 + uint32_t(TruncToInt32(r * 255.0f));
    v = v * 256 + uint32_t(TruncToInt32(g * 255.0f));
    return v * 256 + uint32_t(TruncToInt32(b * 255.0f));
}

vimbColor& vimbColor::Lerp(vimbColor& out, const vimbColor& other, float t) const
{
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    float s = 1 - t;
    out.r = r * s + other.r * t;
    out.g = g * s + other.g * t;
    out.b = b * s + other.b * t;
    out.a = a * s + other.a * t;
    return out;
}

float vimbVec2::DistanceTo(float tx, float ty) const
{
    float dx = tx - x, dy = ty - y;
    return std::sqrt(dx * dx + dy * dy);
}

float vimbVec2::AngleTo(float tx, float ty) const
{
    if (tx == x && ty == y) return -1;
    float dx = tx - x, dy = ty - y;
    // A vertical target: the slope is infinite and its arc tangent +-90 degrees.
    float slope = dx == 0 ? (dy > 0 ? 90.0f : -90.0f) : std::atan(dy / dx) * 180.0f / kPi;
    // Example with y growing downward: a target at (+1, +1) has slope 45, a = 135, and the result
    // is 225, between down (180) and right (270).
    float a = 180.0f - slope;
    return tx >= x ? a + 90.0f : a - 90.0f;
}

void vimbVec2::MoveToward(float step, float tx, float ty)
{
    // With a step of zero or more, a target equal to the point takes the other branch, so the -1
    // of AngleTo never reaches the sine.
    if (step < DistanceTo(tx, ty)) {
        float r = AngleTo(tx, ty) * 0.017453292f;
        // Heading 270 (right) has sine -1, so subtracting moves x up by step.
        x -= step * std::sin(r);
        y -= step * std::cos(r);
    } else {
        x = tx;
        y = ty;
    }
}

void vimbVec2::Rotate(float angle)
{
    float c = std::cos(angle), s = std::sin(angle);
    // The new x is held back because the next line still needs the old one.
    float nx = c * x - s * y;
    y = s * x + c * y;
    x = nx;
}

float vimbVec2::Angle(const vimbVec2* other) const
{
    if (!other) return std::atan2(y, x);
    float ka = FastInvSqrt(x * x + y * y);
    float kb = FastInvSqrt(other->x * other->x + other->y * other->y);
    float dot = (x * ka) * (other->x * kb) + (y * ka) * (other->y * kb);
    // The approximate lengths can push parallel vectors just past +-1.
    dot = dot > 1 ? 1 : (dot < -1 ? -1 : dot);
    return std::acos(dot);
}

vimbVec3& vimbVec3::Normalize(vimbVec3& out)
{
    float len = std::sqrt(x * x + y * y + z * z);
    if (len == 0) len = 1;
    x /= len;
    y /= len;
    z /= len;
    out = *this;
    return out;
}

void vimbRect::GrowToPoint(float x, float y)
{
    // The first point leaves a rectangle of zero size, for which ContainsPoint is false
    // everywhere.
    if (clean) {
        x1 = x2 = x;
        y1 = y2 = y;
        clean = false;
        return;
    }
    if (x < x1) x1 = x;
    if (x > x2) x2 = x;
    if (y < y1) y1 = y;
    if (y > y2) y2 = y;
}

bool vimbRect::ContainsPoint(float x, float y) const
{
    return x1 <= x && x < x2 && y1 <= y && y < y2;
}

bool vimbRect::Overlaps(const vimbRect& o) const
{
    // Both sides are doubled, which avoids halving: spans 0..10 and 10..20 give 20 > |10 - 30|,
    // false, so touching is no overlap.
    return (x2 - x1) + (o.x2 - o.x1) > std::fabs((x1 + x2) - (o.x1 + o.x2)) &&
           (y2 - y1) + (o.y2 - o.y1) > std::fabs((y1 + y2) - (o.y1 + o.y2));
}

float FastInvSqrt(float x)
{
    // Shifting the bits right halves the exponent; the subtraction negates it and gives the first
    // guess.
    float y = std::bit_cast<float>(0x5F3759DFu - (std::bit_cast<uint32_t>(x) >> 1));
    return y * (1.5f - x * 0.4999f * y * y);
}

bool TrueBody0()
{
    return true;
}

void EmptyBody0() {}
