// Places a model in the scene: scale, then rotation (yaw, pitch, roll), then translation,
// combined into the world matrix that the caller hands to the device.
#pragma once

#include "platform/d3dx9.h"

class vimbTransform {
public:
    vimbTransform() { Reset(); }

    void Reset();  // every matrix the identity, the angles 0
    void SetPosition(float x, float y, float z);
    void SetRotation(float yaw, float pitch, float roll);
    void SetScale(float x, float y, float z);
    // world = scale x rotation x translation.
    const D3DXMATRIX& BuildWorld();

    D3DXMATRIX translation, rotation, scale, world;  // Direct3D layout: row vectors
    float yaw, pitch, roll;
};
