// One live particle of a vimbParticleEffect. The values of curves that run per particle
// (their index and current value) live here; effect-level values are read from the effect.
#pragma once

#include <cstdint>

#include "engine/system/vimbGeometry.h"

struct vimbEffectParticle {
    float x = 0, y = 0;  // before the effect's render offset and scale
    float headingX = 0, headingY = 0;
    float velocityX = 0, velocityY = 0;
    float speed = 0;
    float speedOverLife = 0;
    float angleOffset = 0;
    float baseAngle = 0;
    uint8_t speedOverLifeIndex = 0, angleOffsetIndex = 0;
    float frameRate = 0;
    int32_t frame = 0;
    uint8_t frameRateIndex = 0;
    float radialBase = 0, radialOverLife = 0;
    float tangentialBase = 0, tangentialOverLife = 0;
    float gravityBase = 0, gravityOverLife = 0;
    uint8_t radialIndex = 0, tangentialIndex = 0, gravityIndex = 0;
    float spin = 0, spinStart = 0;
    float size = 0, sizeStart = 0;
    uint8_t spinIndex = 0, sizeIndex = 0;
    vimbColor colour;
    float alpha255 = 0, rgb255[3] = {};  // kept by the per-particle colour and opacity curves
    uint8_t colourIndex = 0, opacityIndex = 0;
    float age = 0;
    float lifetime = 0;
};
