// Spline path files: samples per segment (int32), closed flag (uint8), origin x0, y0
// (float32), then absolute points as int32 pairs, stored relative to the origin.
#pragma once

#include <cstdint>

class vimbFileReader;
class vimbSpline;

constexpr int32_t kMaxPathSamples = 256;  // samples per segment
constexpr int32_t kMaxPathPoints = 4096;

// Clears the spline and fills it from the file. A short header, a sampling outside
// 1..kMaxPathSamples, more than kMaxPathPoints points or a point that does not fit leaves
// the spline empty and returns false. A trailing partial pair is ignored.
bool ReadPathFile(vimbFileReader& in, vimbSpline& spline);
