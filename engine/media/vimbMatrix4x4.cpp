/*
 * Builds a rotation from yaw, pitch and roll and multiplies full 4x4 matrices, returning out so
 * that calls can be nested.
 */
#include "engine/media/vimbMatrix4x4.h"

#include <cmath>

vimbMatrix4x4* MatrixRotationYawPitchRoll(vimbMatrix4x4* out, float yaw, float pitch, float roll)
{
    float sy = std::sin(yaw), cy = std::cos(yaw);
    float sp = std::sin(pitch), cp = std::cos(pitch);
    float sr = std::sin(roll), cr = std::cos(roll);
    // Rz(roll) Rx(pitch) Ry(yaw) multiplied out.
    *out = {{
        {cr * cy + sr * sp * sy, sr * cp, -cr * sy + sr * sp * cy, 0},
        {-sr * cy + cr * sp * sy, cr * cp, sr * sy + cr * sp * cy, 0},
        {cp * sy, -sp, cp * cy, 0},
        {0, 0, 0, 1},
    }};
    return out;
}

vimbMatrix4x4* MatrixMultiply(vimbMatrix4x4* out, const vimbMatrix4x4* a, const vimbMatrix4x4* b)
{
    // The product is gathered in a local because out may be a or b, whose elements are still
    // needed until the loops end.
    vimbMatrix4x4 r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r.m[i][j] = a->m[i][0] * b->m[0][j] + a->m[i][1] * b->m[1][j] + a->m[i][2] * b->m[2][j] + a->m[i][3] * b->m[3][j];
    *out = r;
    return out;
}
