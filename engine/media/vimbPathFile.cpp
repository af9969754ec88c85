/*
 * Turns a spline path file into a cleared spline: the header is checked first, then points are
 * added until the data runs out, and Rebuild runs once when all are in.
 */
#include "engine/media/vimbPathFile.h"

#include <cmath>

#include "engine/media/vimbFileReader.h"
#include "engine/media/vimbSpline.h"

namespace {

bool Fits(int64_t v) { return v >= INT32_MIN && v <= INT32_MAX; }

}  // namespace

bool ReadPathFile(vimbFileReader& in, vimbSpline& spline)
{
    spline.Clear();
    int32_t samples = 0;
    uint8_t closed = 0;
    float x0 = 0, y0 = 0;
    if (!in.ReadValue(samples) || !in.ReadValue(closed) || !in.ReadValue(x0) || !in.ReadValue(y0))
        return false;
    if (samples < 1 || samples > kMaxPathSamples) return false;
    // Written negated so that NaN is refused too; within this range the casts below are defined.
    if (!(std::fabs(x0) < 2147483648.0f) || !(std::fabs(y0) < 2147483648.0f)) return false;
    // The origin is cut towards zero, so an x0 of 10.7 turns a point at 15 into 5. The 64-bit
    // difference cannot overflow before Fits checks it.
    int64_t ox = int64_t(x0), oy = int64_t(y0);
    spline.samplesPerSegment = samples;
    spline.closed = closed != 0;
    for (;;) {
        int32_t pair[2];
        if (!in.ReadValue(pair)) break;
        int64_t x = int64_t(pair[0]) - ox, y = int64_t(pair[1]) - oy;
        if (spline.points.size() >= size_t(kMaxPathPoints) || !Fits(x) || !Fits(y)) {
            spline.Clear();
            return false;
        }
        spline.AddPoint(int32_t(x), int32_t(y), false);
    }
    spline.Rebuild();
    return true;
}
