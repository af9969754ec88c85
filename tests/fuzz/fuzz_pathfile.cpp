// Reads arbitrary bytes as a spline path file and walks the resulting curve.
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "engine/media/vimbFileReader.h"
#include "engine/media/vimbPathFile.h"
#include "engine/media/vimbSpline.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 16)) return 0;
    // The spline is kept between inputs, so the check after a failed read also catches points left
    // over from an earlier file.
    static vimbSpline spline;
    vimbFileReader in;
    in.OpenBytes(data, uint32_t(size));
    bool ok = ReadPathFile(in, spline);
    if (!ok && !spline.points.empty()) std::abort();
    if (spline.points.size() > size_t(kMaxPathPoints)) std::abort();
    // One starting sample plus a full set per segment: 3 segments of 10 samples make 31.
    if (!spline.samples.empty() &&
        spline.samples.size() != 1 + spline.segmentLengths.size() * size_t(spline.samplesPerSegment))
        std::abort();
    // Distances before the start and past the end are tried as well.
    for (float s : {-1.0f, 0.0f, 0.37f * spline.totalLength, spline.totalLength, spline.totalLength + 1}) {
        vimbSplinePoint p = spline.Evaluate(s);
        (void)p;
    }
    return 0;
}
