// A particle effect whose every quantity is a curve read from a ".psfv" file. Users start
// it with StartAt, move it with MoveTo, call Update and Render once per frame and end it
// with Stop(false), after which its particles run out by themselves.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/media/vimbEffectDescription.h"
#include "engine/media/vimbEffectParticle.h"
#include "engine/media/vimbPathWalker.h"
#include "engine/media/vimbSpline.h"
#include "engine/system/vimbBasic.h"
#include "engine/system/vimbGeometry.h"

class vimbAnimation;

constexpr int32_t kEffectParticles = 10000;

// Values of age below 0.
constexpr float EFFECT_ENDLESS = -1;
constexpr float EFFECT_STOPPED = -2;

class vimbParticleEffect : public vimbBasic, public vimbEffectDescription {
public:
    // A missing or refused file leaves the cleared description: the effect never emits. A
    // null animation draws nothing.
    vimbParticleEffect(const char* fileName, const vimbAnimation* animation);
    ~vimbParticleEffect() override;
    vimbParticleEffect(const vimbParticleEffect&) = delete;
    vimbParticleEffect& operator=(const vimbParticleEffect&) = delete;

    void Start();
    void StartAt(float x, float y);
    void Stop(bool kill);
    void MoveTo(float x, float y, bool moveParticles);
    void Update(float dt);
    void Render();
    void Reset();

    void LoadTexture();
    void LoadPathImage();
    void LoadSplinePath();
    void FreeTexture();
    void FreePathImage();

    vimbAnimation* animation = nullptr;  // owned copy
    float emissionRemainder = 0;
    float age = EFFECT_STOPPED;  // seconds since Start, or EFFECT_ENDLESS / EFFECT_STOPPED
    float prevX = 0, prevY = 0;  // emitter at the end of the last update
    float curX = 0, curY = 0;    // emitter, path offset included
    float renderOffsetX = 0, renderOffsetY = 0;
    float renderScale = 1;
    int32_t liveCount = 0;
    vimbRect bounds;
    bool boundsTracking = false;
    std::vector<vimbEffectParticle> particles;  // kEffectParticles records; the first liveCount live

    // Emitter path state. The oscillating path swings along pathAngle: swing is its
    // distance from the placed point, oscX, oscY the offset that adds to the position.
    float swing = 0;
    int32_t swingSign = 1;
    float oscX = 0, oscY = 0;
    float pathPhase = 0;  // angle (ellipse), step credit (path image) or arc length (spline)
    vimbSplinePoint splinePoint;

    // The mask keeps where its opaque pixels are (indices into rows of maskSurfaceWidth):
    // spawning picks one of them.
    vimbTexture maskTexture = 0;
    std::vector<uint32_t> maskOpaque;
    int32_t maskSurfaceWidth = 0;
    int32_t maskImageWidth = 0, maskImageHeight = 0;

    vimbPathWalker walker;
    vimbSpline spline;

private:
    void ResetPath();
    void PathOffset(float& dx, float& dy) const;
    void PathStep(float dt);
    void Spawn();
    void SpawnArea(float& x, float& y);
    void AdvanceParticleCurves(vimbEffectParticle& p, float dt);
    void EffectAnimationStep(float dt);
    void ParticleFrame(vimbEffectParticle& p);
};
