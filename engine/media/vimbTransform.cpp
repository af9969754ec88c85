/*
 * Keeps scale, rotation and translation in separate matrices, so each setter can replace its part
 * without disturbing the others. The setters leave world alone, so it shows their changes only
 * after BuildWorld.
 */
#include "engine/media/vimbTransform.h"

void vimbTransform::Reset()
{
    D3DXMATRIX identity = {};
    identity._11 = identity._22 = identity._33 = identity._44 = 1;
    translation = rotation = scale = world = identity;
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
    D3DXMatrixRotationYawPitchRoll(&rotation, y, p, r);
}

void vimbTransform::SetScale(float x, float y, float z)
{
    scale.m[0][0] = x;
    scale.m[1][1] = y;
    scale.m[2][2] = z;
    scale.m[3][3] = 1;
}

const D3DXMATRIX& vimbTransform::BuildWorld()
{
    // With row vectors the left factor acts first, so the translation is neither scaled nor
    // rotated.
    D3DXMatrixMultiply(&world, &scale, &rotation);
    D3DXMatrixMultiply(&world, &world, &translation);
    return world;
}
