/*
 * Steps curves by adding small increments instead of evaluating them at an age, so the results
 * depend on regular updates after a Reset. Effect-level curves keep their index and current value
 * in the curve itself, while StepOverLife is const and works on state the caller owns.
 */
#include "engine/media/vimbCurve.h"

float CurveSlope(float v0, float t0, float v1, float t1)
{
    float dt = t1 - t0;
    return dt != 0 ? (v1 - v0) / dt : 0;
}

void vimbCurve::Clear()
{
    *this = vimbCurve();
}

void vimbCurve::Reset()
{
    index = 0;
    value = points[0].value;
    // Set here because StepOverEffect recomputes the slope just when it passes a point.
    slope = count > 1 ? CurveSlope(points[0].value, points[0].time, points[1].value, points[1].time) : 0;
}

void vimbCurve::StepOverEffect(float age, float dt, float span)
{
    // The negated test also turns away NaN and the -1 of an endless effect, whose curves therefore
    // stay at point 0.
    if (count <= 1 || !(span > 0)) return;
    if (index < count - 1 && points[index + 1].time * span <= age) {
        ++index;
        value = points[index].value;
        slope = index < count - 1
                    ? CurveSlope(points[index].value, points[index].time, points[index + 1].value, points[index + 1].time)
                    : 0;
    }
    if (index < count - 1) value += slope * dt / span;
}

void vimbCurve::StepOverLife(uint8_t& idx, float& v, float age, float life, float dt, const float* start) const
{
    if (count <= 1 || idx >= count - 1) return;
    const vimbCurvePoint& next = points[idx + 1];
    if (next.time * life <= age) {
        ++idx;
        v = next.value;
        return;
    }
    // With start 6, a next point of 10 at time 0.5 and a life of 4, the span is 2 seconds, so a dt
    // of 0.1 adds 0.2 and v climbs from 6 to 10.
    float from = (idx == 0 && start) ? *start : points[idx].value;
    float span = life * (next.time - points[idx].time);
    if (span != 0) v += dt * (next.value - from) / span;
}

void vimbColorCurve::Channels(uint32_t colour, float* rgb)
{
    rgb[0] = float((colour >> 16) & 255);
    rgb[1] = float((colour >> 8) & 255);
    rgb[2] = float(colour & 255);
}

void vimbColorCurve::Clear()
{
    *this = vimbColorCurve();
}

void vimbColorCurve::Reset()
{
    index = 0;
    float rgb[3];
    Channels(points[0].colour, rgb);
    red = rgb[0];
    green = rgb[1];
    blue = rgb[2];
}

void vimbColorCurve::StepOverEffect(float age, float dt, float span)
{
    if (count <= 1 || !(span > 0)) return;
    float rgb[3] = {red, green, blue};
    // The effect's span takes the place of a lifetime, so both levels share one stepping rule.
    StepOverLife(index, rgb, age, span, dt);
    red = rgb[0];
    green = rgb[1];
    blue = rgb[2];
}

void vimbColorCurve::StepOverLife(uint8_t& idx, float* rgb, float age, float life, float dt) const
{
    if (count <= 1 || idx >= count - 1) return;
    const vimbColorPoint& next = points[idx + 1];
    if (next.time * life <= age) {
        ++idx;
        Channels(next.colour, rgb);
        return;
    }
    float span = life * (next.time - points[idx].time);
    if (span == 0) return;
    float a[3], b[3];
    Channels(points[idx].colour, a);
    Channels(next.colour, b);
    for (int i = 0; i < 3; ++i) rgb[i] += dt * (b[i] - a[i]) / span;
}
