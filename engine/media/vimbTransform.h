// Places a model in the scene: scale, then rotation (yaw, pitch, roll), then translation,
// combined into the world matrix that the caller hands to the device.
#pragma once

#include "engine/media/vimbMatrix4x4.h"

class vimbTransform {
public:
    vimbTransform() { Reset(); }

    void Reset();  // every matrix the identity, the angles 0
    void SetPosition(float x, float y, float z);
    void SetRotation(float yaw, float pitch, float roll);
    void SetScale(float x, float y, float z);
    // world = scale x rotation x translation.
    const vimbMatrix4x4& BuildWorld();

    vimbMatrix4x4 translation, rotation, scale, world;
    float yaw, pitch, roll;
};
