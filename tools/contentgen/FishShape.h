// The side outline of the sample fish, shared by its picture and its 3D model so that the
// model's texture coordinates land on the painted fish. u runs from the nose (0) to the
// tail tip (1); heights are fractions of the fish's full height.
#pragma once

#include <algorithm>
#include <cmath>

constexpr float kFishBodyEnd = 0.84f;   // where the tail fin starts

// Half the body height at u (0 at the nose, about 0.5 at the deepest point).
inline float FishHalfHeight(float u)
{
    if (u <= 0.f)
        return 0.f;
    if (u >= kFishBodyEnd)
        return 0.075f;
    float peak = 0.36f;
    float k = u < peak ? (peak - u) / peak : (u - peak) / (kFishBodyEnd - peak);
    float h = 0.5f * std::pow(std::max(0.f, 1.f - k * k), 0.6f);
    float nose = std::min(1.f, u / 0.06f);
    return std::max(0.075f * std::min(1.f, u * 20.f), h * (0.55f + 0.45f * nose));
}

// The tail fin outline as (u, height) pairs, clockwise from the upper root.
inline void FishTail(float out[][2], int& n)
{
    const float pts[][2] = {{kFishBodyEnd - 0.02f, -0.075f}, {0.97f, -0.36f}, {1.0f, -0.34f},
                            {0.93f, 0.f}, {1.0f, 0.34f}, {0.97f, 0.36f}, {kFishBodyEnd - 0.02f, 0.075f}};
    n = 7;
    for (int i = 0; i < n; i++)
        out[i][0] = pts[i][0], out[i][1] = pts[i][1];
}
