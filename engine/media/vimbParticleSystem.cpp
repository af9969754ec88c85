/*
 * Runs a particle emitter from a fixed 128-byte description and draws its particles with one
 * shared sprite. Start and Stop only switch the state held in age; Update acts on it, moving the
 * live particles first and then emitting new ones between the previous and the current position.
 * Live particles fill the first count slots of the array, and updating, emitting and drawing all
 * rely on that. Each particle gets its rates of change at birth, so moving it later does not
 * consult the description.
 */
#include "engine/media/vimbParticleSystem.h"

#include <bit>
#include <cmath>

#include "engine/media/vimbSprite.h"
#include "engine/system/vimbBytes.h"

namespace {

constexpr float kPi = 3.1415927f;

// trunc(a x 255) in the top byte, as a plain cast would give for alphas in 0..1; values far
// outside must not reach an undefined conversion.
uint32_t AlphaByte(float a)
{
    // An alpha of 0.5 gives 127.5, cut to 127, so the result is 0x7F000000.
    return uint32_t(TruncToInt32(a * 255.0f)) << 24;
}

}  // namespace

bool ReadParticleInfo(const uint8_t* data, int32_t size, vimbParticleInfo* out)
{
    if (!data || size < int32_t(sizeof(vimbParticleInfo))) return false;
    uint32_t words[32];
    // Assembling each word from little-endian bytes keeps the result independent of the machine's
    // byte order.
    for (int i = 0; i < 32; ++i) words[i] = ReadLE32(data + 4 * i);
    *out = std::bit_cast<vimbParticleInfo>(words);
    return true;
}

vimbParticleSystem::vimbParticleSystem(const char* psiFile, vimbSprite* s) : system(AcquireSystem(1))
{
    int32_t size = 0;
    char* data = psiFile ? system->LoadFile(psiFile, &size) : nullptr;
    if (data) {
        // With a zero description the lifetime is 0, so the first Update after Start stops the
        // system before it can emit.
        if (!ReadParticleInfo(reinterpret_cast<const uint8_t*>(data), size, &info)) info = {};
        system->FreeFile(data);
    }
    info.unused = 0;
    sprite = s;
    bounds.clean = true;
}

vimbParticleSystem::~vimbParticleSystem()
{
    system->ReleaseRef();
}

void vimbParticleSystem::Start()
{
    age = info.lifetime == -1 ? -1 : 0;
}

void vimbParticleSystem::Stop(bool killParticles)
{
    age = -2;
    if (killParticles) {
        count = 0;
        bounds.clean = true;
    }
}

void vimbParticleSystem::StartAt(float px, float py)
{
    // Stopping first makes MoveTo set the previous position to the new one, so the first particles
    // do not spread from the old place.
    Stop(false);
    MoveTo(px, py, false);
    Start();
}

void vimbParticleSystem::MoveTo(float px, float py, bool moveParticles)
{
    if (moveParticles) {
        float dx = px - x, dy = py - y;
        for (int32_t i = 0; i < count; ++i) {
            particles[i].x += dx;
            particles[i].y += dy;
        }
        prevX += dx;
        prevY += dy;
    } else if (age == -2) {
        prevX = px;
        prevY = py;
    } else {
        prevX = x;
        prevY = y;
    }
    x = px;
    y = py;
}

void vimbParticleSystem::Update(float dt)
{
    if (age >= 0) {
        age += dt;
        // The clock is checked before emission, so the update that reaches the lifetime emits
        // nothing.
        if (age >= info.lifetime) age = -2;
    }
    if (trackBounds) bounds.clean = true;

    for (int32_t i = 0; i < count;) {
        vimbParticle& p = particles[i];
        p.age += dt;
        if (p.age >= p.life) {
            // The last particle fills the gap, which keeps the array dense but can change the
            // drawing order; i stays put so that the moved one is updated too.
            p = particles[--count];
            continue;
        }
        float ux = p.x - x, uy = p.y - y;
        float d2 = ux * ux + uy * uy;
        if (d2 != 0) {
            float k = FastInvSqrt(d2);
            ux *= k;
            uy *= k;
        }
        float ax = p.radial * ux + p.tangential * -uy;
        float ay = p.radial * uy + p.tangential * ux;
        p.vx += ax * dt;
        p.vy += ay * dt;
        p.vy += p.gravity * dt;
        p.x += p.vx * dt;
        p.y += p.vy * dt;
        p.spin += p.spinRate * dt;
        p.size += p.sizeRate * dt;
        for (int c = 0; c < 4; ++c) p.colour[c] += p.colourRate[c] * dt;
        if (trackBounds) bounds.GrowToPoint(p.x, p.y);
        ++i;
    }

    if (age != -2) {
        float n = float(info.emission) * dt + residue;
        float k = std::trunc(n);
        residue = n - k;
        // Particles beyond the cap are dropped; their share of the residue is not kept.
        for (float made = 0; made < k && count < kMaxParticles; ++made) Emit();
    }
    prevX = x;
    prevY = y;
}

void vimbParticleSystem::Emit()
{
    auto rnd = [this](float a, float b) { return system->RandomFloatBetween(a, b); };
    const vimbParticleInfo& d = info;
    vimbParticle& p = particles[count];
    p.age = 0;
    p.life = rnd(d.lifeMin, d.lifeMax);
    // One t for both coordinates keeps the point on the line of movement, before the scatter of up
    // to 2 units each way.
    float t = rnd(0, 1);
    p.x = prevX + (x - prevX) * t;
    p.y = prevY + (y - prevY) * t;
    p.x += rnd(-2, 2);
    p.y += rnd(-2, 2);
    float angle = rnd(0, d.spread) + d.direction - kPi / 2 - d.spread * 0.5f;
    // The atan2 term points back to the previous position: moving right yields pi, and with
    // direction and spread at 0 the angle is -pi/2 + pi + pi/2 = pi, so the particles trail to the
    // left.
    if (d.relative & 0xFF) angle += std::atan2(prevY - y, prevX - x) + kPi / 2;
    float speed = rnd(d.speedMin, d.speedMax);
    p.vx = std::cos(angle) * speed;
    p.vy = std::sin(angle) * speed;
    p.gravity = rnd(d.gravityMin, d.gravityMax);
    p.radial = rnd(d.radialMin, d.radialMax);
    p.tangential = rnd(d.tangentialMin, d.tangentialMax);
    p.size = rnd(d.sizeStart, d.sizeStart + (d.sizeEnd - d.sizeStart) * d.sizeVar);
    // The rates make each value reach its end as the particle dies: size 1 going to 3 over 2 s
    // grows by 1 a second.
    p.sizeRate = (d.sizeEnd - p.size) / p.life;
    p.spin = rnd(d.spinStart, d.spinStart + (d.spinEnd - d.spinStart) * d.spinVar);
    p.spinRate = (d.spinEnd - p.spin) / p.life;
    for (int c = 0; c < 3; ++c)
        p.colour[c] = rnd(d.colourStart[c], d.colourStart[c] + (d.colourEnd[c] - d.colourStart[c]) * d.colourVar);
    p.colour[3] = rnd(d.colourStart[3], d.colourStart[3] + (d.colourEnd[3] - d.colourStart[3]) * d.alphaVar);
    for (int c = 0; c < 4; ++c) p.colourRate[c] = (d.colourEnd[c] - p.colour[c]) / p.life;
    if (trackBounds) bounds.GrowToPoint(p.x, p.y);
    ++count;
}

void vimbParticleSystem::Render()
{
    if (!sprite) return;
    // The sprite is not owned and may be drawn elsewhere, so its colour is put back after the
    // loop.
    const uint32_t kept = sprite->Color(0);
    for (int32_t i = 0; i < count; ++i) {
        const vimbParticle& p = particles[i];
        uint32_t c;
        if (info.colourStart[0] < 0) {
            c = AlphaByte(p.colour[3]) | (kept & 0xFFFFFFu);
        } else {
            vimbColor col;
            col.r = p.colour[0];
            col.g = p.colour[1];
            col.b = p.colour[2];
            col.a = p.colour[3];
            c = col.ToARGB();
        }
        sprite->SetColor(c);
        sprite->RenderTransformed(offsetX + scale * p.x, offsetY + scale * p.y, p.spin * p.age, p.size * scale);
    }
    sprite->SetColor(kept);
}
