#include "engine/media/vimbTransform.h"

namespace {

const vimbMatrix4x4 kIdentity = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};

}  // namespace

void vimbTransform::Reset()
{
    translation = rotation = scale = world = kIdentity;
    yaw = pitch = roll = 0;
}

void vimbTransform::SetPosition(float x, float y, float z)
{
    translation.m[3][0] = x;
    translation.m[3][1] = y;
    translation.m[3][2] = z;
    translation.m[3][3] = 1;
}

void vimbTransform::SetRotation(float y, float p, float r)
{
    yaw = y, pitch = p, roll = r;
    MatrixRotationYawPitchRoll(&rotation, y, p, r);
}

void vimbTransform::SetScale(float x, float y, float z)
{
    scale.m[0][0] = x;
    scale.m[1][1] = y;
    scale.m[2][2] = z;
    scale.m[3][3] = 1;
}

const vimbMatrix4x4& vimbTransform::BuildWorld()
{
    MatrixMultiply(&world, &scale, &rotation);
    MatrixMultiply(&world, &world, &translation);
    return world;
}
