// Rigid 3D maths for the bone animation: 3x4 affine matrices, Euler angles and
// quaternions. A matrix has rows 0-2 and columns 0-3; columns 0-2 hold the rotation R,
// column 3 the translation t, and a point v (column vector) maps to R v + t. Angles are
// radians; a quaternion is (x, y, z, w).
#pragma once

struct vimbMatrix3x4 {
    float m[3][4];
};

struct vimbQuat {
    float x, y, z, w;
};

// Rotation about x, then y, then z by angles (x, y, z); column 3 zero.
void EulerToMatrix(const float angles[3], vimbMatrix3x4& out);
// out = a b as affine transforms (b applied first). out may be a or b.
void MultiplyMatrix(const vimbMatrix3x4& a, const vimbMatrix3x4& b, vimbMatrix3x4& out);
// out = transpose(R) v: the inverse rotation of an orthonormal R.
void RotatePoint(const float v[3], const vimbMatrix3x4& m, float out[3]);
// out = R v + t.
void TransformPoint(const float v[3], const vimbMatrix3x4& m, float out[3]);
// out = transpose(R) (v - t).
void InverseTransformPoint(const float v[3], const vimbMatrix3x4& m, float out[3]);

// The same rotation as EulerToMatrix, as a unit quaternion.
void EulerToQuaternion(const float angles[3], vimbQuat& out);
// Writes the rotation columns 0-2; column 3 is left as it is.
void QuaternionToMatrix(const vimbQuat& q, vimbMatrix3x4& out);
// Spherical interpolation from p (t = 0) to q (t = 1) along the shorter arc.
void QuaternionSlerp(const vimbQuat& p, const vimbQuat& q, float t, vimbQuat& out);
