// A sprite-based emitter of at most 500 particles described by a 128-byte ".psi" file. The
// particles live inside the object; one sprite (not owned) draws them all.
#pragma once

#include <cstdint>

#include "engine/system/c_VIMB.h"
#include "engine/system/vimbGeometry.h"

class vimbSprite;

// The ".psi" file: 32 little-endian words.
struct vimbParticleInfo {
    uint32_t unused;          // the file's word 0; the constructor's sprite stands in for it
    int32_t emission;         // particles per second
    float lifetime;           // seconds the system emits; -1 = endless
    float lifeMin, lifeMax;   // particle life, seconds
    float direction;          // radians, 0 points up
    float spread;             // radians
    uint32_t relative;        // first byte: the direction turns with the emitter's movement
    float speedMin, speedMax;
    float gravityMin, gravityMax;
    float radialMin, radialMax;
    float tangentialMin, tangentialMax;
    float sizeStart, sizeEnd, sizeVar;
    float spinStart, spinEnd, spinVar;
    float colourStart[4];     // r, g, b, a in 0..1; a start red below 0 keeps the sprite's colour
    float colourEnd[4];
    float colourVar;
    float alphaVar;
};
static_assert(sizeof(vimbParticleInfo) == 128);

// The description in a file image; false when it is shorter than 128 bytes.
bool ReadParticleInfo(const uint8_t* data, int32_t size, vimbParticleInfo* out);

struct vimbParticle {
    float x, y;
    float vx, vy;
    float gravity;
    float radial;
    float tangential;
    float spin, spinRate;
    float size, sizeRate;
    float colour[4];      // r, g, b, a
    float colourRate[4];
    float age, life;
};
static_assert(sizeof(vimbParticle) == 21 * 4);

class vimbParticleSystem {
public:
    static constexpr int32_t kMaxParticles = 500;

    // A file that is missing or shorter than 128 bytes leaves the description zero: the
    // system never emits.
    vimbParticleSystem(const char* psiFile, vimbSprite* sprite);
    vimbParticleSystem(const vimbParticleSystem&) = delete;
    vimbParticleSystem& operator=(const vimbParticleSystem&) = delete;
    ~vimbParticleSystem();

    void Update(float dt);
    void Render();
    // New particles are spread along the line from the previous position to this one.
    void MoveTo(float x, float y, bool moveParticles = false);
    void Start();
    void Stop(bool killParticles = false);
    void StartAt(float x, float y);

    vimbParticleInfo info{};
    vimbSprite* sprite = nullptr;
    float age = -2;  // -2 stopped, -1 running endlessly, else seconds since Start
    float residue = 0;
    float prevX = 0, prevY = 0;
    float x = 0, y = 0;
    float offsetX = 0, offsetY = 0;
    float scale = 1.0f;
    int32_t count = 0;
    vimbRect bounds;
    bool trackBounds = false;
    vimbParticle particles[kMaxParticles] = {};

private:
    void Emit();

    c_VIMB* system;
};
