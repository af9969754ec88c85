// Piecewise-linear curves of a particle effect. A curve runs either over the effect's run
// time or over each particle's lifetime; point times are fractions of that span. Values are
// stepped incrementally: at most one point is passed per update.
#pragma once

#include <cstdint>

constexpr int32_t kCurvePoints = 50;

struct vimbCurvePoint {
    float value, time;
};
static_assert(sizeof(vimbCurvePoint) == 8);

struct vimbColorPoint {
    uint32_t colour;  // ARGB; the alpha byte is unused (opacity has its own curve)
    float time;
};
static_assert(sizeof(vimbColorPoint) == 8);

// Slope between two points; points that share a time have none (the value jumps there).
float CurveSlope(float v0, float t0, float v1, float t1);

struct vimbCurve {
    vimbCurvePoint points[kCurvePoints] = {};
    uint8_t index = 0;
    uint8_t count = 1;
    uint8_t perParticle = 0;  // non-zero: runs over each particle's lifetime
    float value = 0;          // current value at effect level
    float slope = 0;

    void Clear();  // one point (0, 0)
    void Reset();  // back to point 0
    // One update of the effect: age after the advance, span the effect's duration (> 0).
    void StepOverEffect(float age, float dt, float span);
    // One update of a particle's own copy (index, value). While the index is 0, start (when
    // given) stands in for the value of point 0.
    void StepOverLife(uint8_t& idx, float& v, float age, float life, float dt,
                      const float* start = nullptr) const;
};

struct vimbColorCurve {
    vimbColorPoint points[kCurvePoints] = {};
    uint8_t index = 0;
    uint8_t count = 1;
    uint8_t perParticle = 0;
    float red = 0, green = 0, blue = 0;  // 0..255

    void Clear();
    void Reset();
    void StepOverEffect(float age, float dt, float span);
    // rgb: the particle's three channels, 0..255.
    void StepOverLife(uint8_t& idx, float* rgb, float age, float life, float dt) const;
    static void Channels(uint32_t colour, float* rgb);
};
