/*
 * Checks the rotation, affine and quaternion functions against each other and against turns worked
 * out by hand. Euler angles go to a matrix directly and by way of a quaternion, and both routes
 * must agree. Products and inverses are judged by where they move a point, slerp by comparing its
 * result with quaternions from AxisAngle. Matrices have three rows, with the rotation in columns 0
 * to 2 and the translation in column 3.
 */
#include "engine/media/vimbMath3D.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

const float kPi = 3.14159265358979f;

// Leaves out column 3; the Euler test compares the translation with 0 itself, without a tolerance.
void ExpectRotationNear(const vimbMatrix3x4& a, const vimbMatrix3x4& b, float eps = 1e-5f)
{
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_NEAR(a.m[i][j], b.m[i][j], eps) << "row " << i << " column " << j;
}

// Compares component by component, so q and -q count as different although they are the same
// rotation. The slerp tests rely on this to pin down which sign comes out.
void ExpectQuatNear(const vimbQuat& a, const vimbQuat& b, float eps = 1e-5f)
{
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
    EXPECT_NEAR(a.w, b.w, eps);
}

// The axis must have length 1, as (0.6, 0, 0.8) has: 0.36 + 0.64 = 1. Half the angle goes in, so a
// quarter turn about z gives about (0, 0, 0.7071, 0.7071).
vimbQuat AxisAngle(float ax, float ay, float az, float angle)
{
    float s = std::sin(angle / 2);
    return {ax * s, ay * s, az * s, std::cos(angle / 2)};
}

TEST(vimbMath3D, EulerMatrixMatchesQuaternionRoute)
{
    // Single quarter turns first, then mixed angles. The last row goes beyond half a turn on each
    // axis, so angles need not be reduced before the call.
    const float table[][3] = {
        {0, 0, 0},        {kPi / 2, 0, 0},   {0, kPi / 2, 0},    {0, 0, kPi / 2},
        {0.3f, -1.2f, 2.5f}, {-2.9f, 0.7f, -0.4f}, {kPi, kPi / 3, -kPi / 5}, {5.0f, -7.0f, 11.0f},
    };
    for (const auto& angles : table) {
        SCOPED_TRACE(testing::Message() << angles[0] << ", " << angles[1] << ", " << angles[2]);
        vimbMatrix3x4 direct, viaQuat;
        EulerToMatrix(angles, direct);
        vimbQuat q;
        EulerToQuaternion(angles, q);
        EXPECT_NEAR(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w, 1.0f, 1e-5f);
        QuaternionToMatrix(q, viaQuat);
        ExpectRotationNear(direct, viaQuat);
        EXPECT_EQ(direct.m[0][3], 0.0f);
        EXPECT_EQ(direct.m[1][3], 0.0f);
        EXPECT_EQ(direct.m[2][3], 0.0f);
    }
}

TEST(vimbMath3D, EulerAnglesTurnAboutXThenYThenZ)
{
    // The x axis, turned a quarter about y, points down z; a following quarter turn about z
    // leaves it there. Turned about z first, it would end up on y.
    const float angles[3] = {0, kPi / 2, kPi / 2};
    vimbMatrix3x4 m;
    EulerToMatrix(angles, m);
    const float x[3] = {1, 0, 0};
    float out[3];
    TransformPoint(x, m, out);
    EXPECT_NEAR(out[0], 0, 1e-6f);
    EXPECT_NEAR(out[1], 0, 1e-6f);
    EXPECT_NEAR(out[2], -1, 1e-6f);

    // A quarter about x takes y to z.
    const float ax[3] = {kPi / 2, 0, 0};
    EulerToMatrix(ax, m);
    const float y[3] = {0, 1, 0};
    TransformPoint(y, m, out);
    EXPECT_NEAR(out[1], 0, 1e-6f);
    EXPECT_NEAR(out[2], 1, 1e-6f);
}

TEST(vimbMath3D, AffineProductAppliesRightFirstAndInverseUndoes)
{
    const float ra[3] = {0.4f, -0.9f, 1.7f}, rb[3] = {-1.1f, 0.2f, 0.6f};
    vimbMatrix3x4 a, b, ab;
    EulerToMatrix(ra, a);
    EulerToMatrix(rb, b);
    // Set after EulerToMatrix, which writes zeros into column 3 and would wipe these values if it
    // ran later.
    a.m[0][3] = 3, a.m[1][3] = -2, a.m[2][3] = 5;
    b.m[0][3] = -7, b.m[1][3] = 1, b.m[2][3] = 0.5f;
    MultiplyMatrix(a, b, ab);

    const float v[3] = {1.5f, -4, 2.25f};
    float viaB[3], expected[3], got[3];
    TransformPoint(v, b, viaB);
    TransformPoint(viaB, a, expected);
    TransformPoint(v, ab, got);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(got[i], expected[i], 1e-4f);

    float back[3];
    InverseTransformPoint(got, ab, back);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(back[i], v[i], 1e-4f);

    // The result may be written over an operand.
    vimbMatrix3x4 alias = a;
    // Each entry of the product needs a whole row of the left operand. Storing results straight
    // into alias would spoil entries that later sums still read. Column 3 is compared too, as the
    // translation depends on the same row.
    MultiplyMatrix(alias, b, alias);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 4; ++j) EXPECT_FLOAT_EQ(alias.m[i][j], ab.m[i][j]);
}

TEST(vimbMath3D, SlerpOfEqualAndNegatedQuaternionsStaysPut)
{
    const vimbQuat p = AxisAngle(0.6f, 0.0f, 0.8f, 1.3f);
    // The dot product with p is -1. Without a sign flip the angle between the two would be half a
    // circle and its sine 0, leaving slerp's usual formula with a division by zero.
    const vimbQuat negated = {-p.x, -p.y, -p.z, -p.w};
    for (float t : {0.0f, 0.25f, 0.5f, 1.0f}) {
        SCOPED_TRACE(t);
        vimbQuat out;
        QuaternionSlerp(p, p, t, out);
        ExpectQuatNear(out, p);
        QuaternionSlerp(p, negated, t, out);  // the same rotation: no motion at all
        ExpectQuatNear(out, p);
    }
}

TEST(vimbMath3D, SlerpTurnsAtConstantRateAlongTheShortArc)
{
    const vimbQuat identity = {0, 0, 0, 1};
    const vimbQuat quarter = AxisAngle(0, 0, 1, kPi / 2);
    // Its dot product with the identity is about -0.7071, so slerp has to flip a sign to take the
    // short arc. A quarter of the way must then be the same pi/8 turn as for the plain quarter.
    const vimbQuat quarterNegated = {-quarter.x, -quarter.y, -quarter.z, -quarter.w};
    // Opposite rotations: a half turn about x lies as far from the identity as any can
    // (both arcs are equally long, so no sign is flipped).
    const vimbQuat halfTurn = {1, 0, 0, 0};
    struct Case {
        vimbQuat p, q;
        float t;
        vimbQuat expected;
    } cases[] = {
        {identity, quarter, 0.25f, AxisAngle(0, 0, 1, kPi / 8)},
        {identity, quarter, 0.5f, AxisAngle(0, 0, 1, kPi / 4)},
        {identity, quarterNegated, 0.25f, AxisAngle(0, 0, 1, kPi / 8)},
        {identity, halfTurn, 0.5f, AxisAngle(1, 0, 0, kPi / 2)},
        {identity, halfTurn, 1.0f, halfTurn},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        vimbQuat out;
        // For the half turn the dot product is 0. At t = 0.5 both ends weigh the same, which gives
        // about (0.7071, 0, 0, 0.7071), a quarter turn about x.
        QuaternionSlerp(c.p, c.q, c.t, out);
        ExpectQuatNear(out, c.expected);
    }
}

}  // namespace
