#include "engine/media/vimbTransform.h"

#include <gtest/gtest.h>

namespace {

const float kPi = 3.14159265358979f;

// A point as a row vector times the matrix, as the device applies the world transform.
void Apply(const D3DXMATRIX& m, const float v[3], float out[3])
{
    for (int j = 0; j < 3; ++j) out[j] = v[0] * m.m[0][j] + v[1] * m.m[1][j] + v[2] * m.m[2][j] + m.m[3][j];
}

TEST(vimbTransform, RotationRollsThenPitchesThenYaws)
{
    struct Case {
        const char* what;
        float yaw, pitch, roll;
        float v[3], expected[3];
    } cases[] = {
        {"yaw turns x towards -z", kPi / 2, 0, 0, {1, 0, 0}, {0, 0, -1}},
        {"pitch turns y towards z", 0, kPi / 2, 0, {0, 1, 0}, {0, 0, 1}},
        {"roll turns x towards y", 0, 0, kPi / 2, {1, 0, 0}, {0, 1, 0}},
        {"roll before pitch", 0, kPi / 2, kPi / 2, {1, 0, 0}, {0, 0, 1}},
        {"pitch before yaw", kPi / 2, kPi / 2, 0, {0, 1, 0}, {1, 0, 0}},
        {"all three", kPi / 2, kPi / 2, kPi / 2, {1, 0, 0}, {1, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        vimbTransform t;
        t.SetRotation(c.yaw, c.pitch, c.roll);
        EXPECT_EQ(t.yaw, c.yaw);
        EXPECT_EQ(t.roll, c.roll);
        float out[3];
        Apply(t.BuildWorld(), c.v, out);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(out[i], c.expected[i], 1e-6f);
    }
}

TEST(vimbTransform, WorldScalesThenRotatesThenMoves)
{
    // As a level fish is placed: doubled, rolled half a turn (model y up becomes screen y
    // down), then moved to its screen point and depth.
    vimbTransform t;
    t.SetRotation(0, 0, kPi);
    t.SetScale(2, 2, 2);
    t.SetPosition(512, 384, 100);
    const D3DXMATRIX& w = t.BuildWorld();
    const float v[3] = {1, 3, -1};
    float out[3];
    Apply(w, v, out);
    EXPECT_NEAR(out[0], 510, 1e-4f);
    EXPECT_NEAR(out[1], 378, 1e-4f);
    EXPECT_NEAR(out[2], 98, 1e-4f);
    EXPECT_NEAR(w.m[3][3], 1, 1e-6f);

    t.Reset();
    Apply(t.BuildWorld(), v, out);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(out[i], v[i]);
}

}  // namespace
