/*
 * Builds, combines and applies rigid transforms, and converts Euler angles to quaternions so that
 * rotations can be blended. A blended rotation goes from EulerToQuaternion through QuaternionSlerp
 * to QuaternionToMatrix, after which the caller supplies column 3. The functions keep no state.
 */
#include "engine/media/vimbMath3D.h"

#include <cmath>

void EulerToMatrix(const float angles[3], vimbMatrix3x4& out)
{
    float sr = std::sin(angles[0]), cr = std::cos(angles[0]);
    float sp = std::sin(angles[1]), cp = std::cos(angles[1]);
    float sy = std::sin(angles[2]), cy = std::cos(angles[2]);

    // The product is Rz Ry Rx for column vectors. Angles (0, 0, pi/2) give m[1][0] = 1 and m[0][1]
    // = -1, which turns (1, 0, 0) into (0, 1, 0).
    out.m[0][0] = cp * cy;
    out.m[1][0] = cp * sy;
    out.m[2][0] = -sp;
    out.m[0][1] = sr * sp * cy - cr * sy;
    out.m[1][1] = sr * sp * sy + cr * cy;
    out.m[2][1] = sr * cp;
    out.m[0][2] = cr * sp * cy + sr * sy;
    out.m[1][2] = cr * sp * sy - sr * cy;
    out.m[2][2] = cr * cp;
    out.m[0][3] = out.m[1][3] = out.m[2][3] = 0.0f;
}

void MultiplyMatrix(const vimbMatrix3x4& a, const vimbMatrix3x4& b, vimbMatrix3x4& out)
{
    vimbMatrix3x4 r;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 4; ++j)
            r.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j];
        // The implied fourth row of b is (0, 0, 0, 1), so a's translation enters column 3 alone.
        r.m[i][3] += a.m[i][3];
    }
    out = r;
}

void RotatePoint(const float v[3], const vimbMatrix3x4& m, float out[3])
{
    // The local result lets out be the same array as v.
    float r[3];
    for (int i = 0; i < 3; ++i)
        r[i] = v[0] * m.m[0][i] + v[1] * m.m[1][i] + v[2] * m.m[2][i];
    out[0] = r[0], out[1] = r[1], out[2] = r[2];
}

void TransformPoint(const float v[3], const vimbMatrix3x4& m, float out[3])
{
    float r[3];
    for (int i = 0; i < 3; ++i)
        r[i] = m.m[i][0] * v[0] + m.m[i][1] * v[1] + m.m[i][2] * v[2] + m.m[i][3];
    out[0] = r[0], out[1] = r[1], out[2] = r[2];
}

void InverseTransformPoint(const float v[3], const vimbMatrix3x4& m, float out[3])
{
    float d[3] = {v[0] - m.m[0][3], v[1] - m.m[1][3], v[2] - m.m[2][3]};
    RotatePoint(d, m, out);
}

void EulerToQuaternion(const float angles[3], vimbQuat& out)
{
    float sr = std::sin(angles[0] * 0.5f), cr = std::cos(angles[0] * 0.5f);
    float sp = std::sin(angles[1] * 0.5f), cp = std::cos(angles[1] * 0.5f);
    float sy = std::sin(angles[2] * 0.5f), cy = std::cos(angles[2] * 0.5f);

    out.x = sr * cp * cy - cr * sp * sy;
    out.y = cr * sp * cy + sr * cp * sy;
    out.z = cr * cp * sy - sr * sp * cy;
    out.w = cr * cp * cy + sr * sp * sy;
}

void QuaternionToMatrix(const vimbQuat& q, vimbMatrix3x4& out)
{
    // No normalising is done: q must have unit length, or the columns will not be orthonormal.
    float x = q.x, y = q.y, z = q.z, w = q.w;
    out.m[0][0] = 1.0f - 2.0f * y * y - 2.0f * z * z;
    out.m[1][0] = 2.0f * x * y + 2.0f * w * z;
    out.m[2][0] = 2.0f * x * z - 2.0f * w * y;
    out.m[0][1] = 2.0f * x * y - 2.0f * w * z;
    out.m[1][1] = 1.0f - 2.0f * x * x - 2.0f * z * z;
    out.m[2][1] = 2.0f * y * z + 2.0f * w * x;
    out.m[0][2] = 2.0f * x * z + 2.0f * w * y;
    out.m[1][2] = 2.0f * y * z - 2.0f * w * x;
    out.m[2][2] = 1.0f - 2.0f * x * x - 2.0f * y * y;
}

void QuaternionSlerp(const vimbQuat& p, const vimbQuat& qIn, float t, vimbQuat& out)
{
    vimbQuat q = qIn;
    float sx = p.x + q.x, sy = p.y + q.y, sz = p.z + q.z, sw = p.w + q.w;
    float dx = p.x - q.x, dy = p.y - q.y, dz = p.z - q.z, dw = p.w - q.w;
    // q and -q are the same rotation, and the nearer one gives the shorter arc. For unit
    // quaternions with dot product -0.5 the squared lengths are 1 and 3, so q is negated.
    if (sx * sx + sy * sy + sz * sz + sw * sw < dx * dx + dy * dy + dz * dz + dw * dw)
        q = {-q.x, -q.y, -q.z, -q.w};

    float c = p.x * q.x + p.y * q.y + p.z * q.z + p.w * q.w;
    if (1.0f + c > 1e-8f) {
        float a, b;
        // Near c = 1 the sine approaches 0 and the division would fail, so linear weights are
        // used. This also keeps a c rounded above 1 away from acos.
        if (1.0f - c > 1e-8f) {
            float omega = std::acos(c);
            float s = std::sin(omega);
            a = std::sin((1.0f - t) * omega) / s;
            b = std::sin(t * omega) / s;
        } else {
            a = 1.0f - t;
            b = t;
        }
        out = {a * p.x + b * q.x, a * p.y + b * q.y, a * p.z + b * q.z, a * p.w + b * q.w};
        return;
    }

    // p and q opposite: turn through a quaternion perpendicular to p.
    const float halfPi = 1.5707963267948966f;
    vimbQuat r = {-p.y, p.x, -p.w, p.z};
    float a = std::sin((1.0f - t) * halfPi);
    float b = std::sin(t * halfPi);
    out = {a * p.x + b * r.x, a * p.y + b * r.y, a * p.z + b * r.z, r.w};
}
