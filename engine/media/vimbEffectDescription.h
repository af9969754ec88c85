// What a ".psfv" file describes: the header fields and the curves of a particle effect.
// The reader is strict: a file that is short, names a version other than 10 or 11, holds a
// curve with more points than a curve has room for or a name longer than its field is
// refused as a whole and leaves the description as it was.
#pragma once

#include <cstdint>

#include "engine/media/vimbCurve.h"

class vimbFileReader;

enum : uint8_t { AREA_RING = 0, AREA_RECT = 1, AREA_MASK = 2 };
enum : uint8_t { PATH_ELLIPSE = 1, PATH_OSCILLATE = 2, PATH_IMAGE = 3, PATH_SPLINE = 4 };

constexpr int32_t kEffectNameSize = 64;

struct vimbEffectDescription {
    int16_t frame = 0;
    uint8_t blend = 0;
    vimbCurve lifeMin, lifeMax;
    uint8_t immortal = 0;
    vimbCurve speedOverLife;
    vimbCurve gravityMin, gravityMax, gravityOverLife;
    vimbCurve radialMin, radialMax, radialOverLife;
    vimbCurve tangentialMin, tangentialMax, tangentialOverLife;
    vimbCurve size, sizeVariation, sizeFactor;
    vimbCurve spin, spinVariation;
    vimbColorCurve color;
    vimbCurve opacity;
    vimbCurve frameRate;
    vimbCurve emissionRate;
    float duration = 0;  // seconds of one run; -1 endless
    uint8_t looping = 0;
    int16_t maxParticles = 0;
    uint8_t angleSteps = 0;
    vimbCurve angleOffset, spread;
    vimbCurve speedMin, speedMax;
    uint8_t areaKind = 0;
    vimbCurve areaA, areaB, areaArc;
    uint8_t pathKind = 0;
    vimbCurve pathRadiusX, pathRadiusY, pathAngle, pathSpeed;
    char textureName[kEffectNameSize] = {};
    char pathName[kEffectNameSize] = {};

    void ClearDescription();
    // False for a missing or refused file; the description then keeps what it had.
    bool Load(const char* fileName);
    bool Read(vimbFileReader& in);
    void ResetCurves();
    // Steps every curve that runs over the effect by one update.
    void StepEffectCurves(float age, float dt);
};
