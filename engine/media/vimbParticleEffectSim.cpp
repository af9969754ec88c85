// The life of a particle effect: emission, the per-frame update of the effect and of
// every particle, and drawing.
#include <cmath>

#include "engine/media/vimbAnimation.h"
#include "engine/media/vimbParticleEffect.h"

namespace {

constexpr float kHalfPi = 1.5707964f;

// A start value drawn between the curve's current value and the way to its next point.
float Varied(c_VIMB* system, const vimbCurve& c, float variation, float& start)
{
    // The draw runs from the first point towards the second by the given share: points 10 and 30
    // with a variation of 0.5 give a value in 10..20. start records it for the later StepOverLife
    // calls.
    if (c.perParticle) {
        float p0 = c.points[0].value;
        start = c.count >= 2 ? system->RandomFloatBetween(p0, p0 + (c.points[1].value - p0) * variation) : p0;
        return start;
    }
    float v = c.value;
    start = 0;
    // An effect-wide curve uses its current value and the point after index instead. At the last
    // point there is nothing to vary towards, so the value is returned as it is.
    return c.index + 1 < c.count ? system->RandomFloatBetween(v, v + (c.points[c.index + 1].value - v) * variation) : v;
}

}  // namespace

// Advances the clock and the effect curves, then the emitter path, then the live particles, and
// spawns last. The order matters: radial forces use the emitter's new position, and new particles
// are neither aged nor moved until the next update.
void vimbParticleEffect::Update(float dt)
{
    if (age >= 0) {
        age += dt;
        if (age >= duration && !looping) age = EFFECT_STOPPED;
    }
    // An endless effect holds its curves at their first values.
    if (age >= 0) StepEffectCurves(age, dt);
    // A stopped effect keeps running until its last particle is gone; from then on an update
    // changes nothing.
    if (age == EFFECT_STOPPED && liveCount == 0) return;
    if (age >= 0 && duration > 0 && age >= duration && looping) {
        // Taking off the duration, not zeroing the age, lets the overshoot count towards the next
        // round: a duration of 2 and an age of 2.05 go on at 0.05.
        age -= duration;
        ResetCurves();
    }
    if (boundsTracking) bounds.clean = true;
    PathStep(dt);
    if (!frameRate.perParticle) EffectAnimationStep(dt);

    for (int32_t i = 0; i < liveCount;) {
        vimbEffectParticle& p = particles[size_t(i)];
        p.age += dt;
        if (p.age >= p.lifetime && !immortal) {
            p = particles[size_t(--liveCount)];
            continue;  // the moved particle is updated in this pass as well
        }
        // With a per-particle angle offset, only the over-life speed follows the turning angle;
        // the start speed keeps the heading fixed at spawn.
        if (angleOffset.perParticle) {
            float a = p.baseAngle + p.angleOffset;
            p.x += (p.headingX * p.speed + p.speedOverLife * std::cos(a)) * dt;
            p.y += (p.headingY * p.speed + p.speedOverLife * std::sin(a)) * dt;
        } else {
            p.x += p.headingX * (p.speed + p.speedOverLife) * dt;
            p.y += p.headingY * (p.speed + p.speedOverLife) * dt;
        }
        float ux = p.x - curX, uy = p.y - curY;
        float d2 = ux * ux + uy * uy;
        // Makes the offset from the emitter a unit vector: (3, 4) has d2 = 25 and becomes about
        // (0.6, 0.8), with (-0.8, 0.6) as the tangential direction. A particle exactly on the
        // emitter has no direction and gets neither force.
        if (d2 > 0) {
            float k = FastInvSqrt(d2);
            ux *= k;
            uy *= k;
        } else {
            ux = uy = 0;
        }
        float radial = p.radialBase + p.radialOverLife;
        float tangential = p.tangentialBase + p.tangentialOverLife;
        float gravity = p.gravityBase + p.gravityOverLife;
        p.velocityX += (ux * radial - uy * tangential) * dt;
        p.velocityY += (uy * radial + ux * tangential + gravity) * dt;
        p.x += p.velocityX * dt;
        p.y += p.velocityY * dt;
        AdvanceParticleCurves(p, dt);
        if (boundsTracking) bounds.GrowToPoint(p.x, p.y);
        ++i;
    }

    if (age != EFFECT_STOPPED) {
        // Fractions of a particle are carried over: 100 a second at 0.016 s gives 1.6, so one is
        // spawned and 0.6 kept, and the next update has 2.2. Whole particles refused by the limit
        // are not carried.
        float e = dt * emissionRate.value + emissionRemainder;
        if (!std::isfinite(e)) e = 0;
        float whole = std::trunc(e);
        emissionRemainder = e - whole;
        // The vector holds kEffectParticles records, so a larger maxParticles must be cut before
        // Spawn indexes with liveCount.
        int32_t limit = maxParticles < kEffectParticles ? maxParticles : kEffectParticles;
        for (int32_t n = TruncToInt32(whole); n > 0 && liveCount < limit; --n) Spawn();
    }
    // Set after spawning, which still needs the old position to spread particles over the
    // emitter's movement.
    prevX = curX;
    prevY = curY;
}

void vimbParticleEffect::SpawnArea(float& x, float& y)
{
    switch (areaKind) {
    case AREA_RING: {
        // With angleSteps the angle falls on one of that many even divisions: 4 steps over an arc
        // of 2 pi give 0, pi/2, pi and 3pi/2.
        float angle = angleSteps ? float(system->RandomIntBetween(0, angleSteps - 1)) * areaArc.value / float(angleSteps)
                                 : system->RandomFloatBetween(0, areaArc.value);
        x += std::cos(angle) * system->RandomFloatBetween(areaB.value, areaA.value);
        y += std::sin(angle) * system->RandomFloatBetween(areaB.value, areaA.value);
        break;
    }
    case AREA_RECT:
        x += system->RandomFloatBetween(-areaA.value / 2, areaA.value / 2);
        y += system->RandomFloatBetween(-areaB.value / 2, areaB.value / 2);
        break;
    case AREA_MASK: {
        // One draw among the opaque pixels: the same spread as drawing pixels until an
        // opaque one turns up, without an unbounded search.
        if (!maskTexture || maskOpaque.empty() || maskSurfaceWidth <= 0) break;
        int32_t last = int32_t(maskOpaque.size()) - 1;
        uint32_t at = maskOpaque[size_t(system->RandomIntBetween(0, last))];
        // The index counts along surface rows, while centring uses the image size: with a surface
        // width of 64, index 130 is column 2, row 2, and a 50 by 50 image makes that (-23, -23).
        // The result is turned by areaB and scaled by areaA.
        float u = float(int32_t(at % uint32_t(maskSurfaceWidth)) - maskImageWidth / 2);
        float w = float(int32_t(at / uint32_t(maskSurfaceWidth)) - maskImageHeight / 2);
        float theta = areaB.value, k = areaA.value;
        x += (std::cos(theta) * u - std::sin(theta) * w) * k;
        y += (std::sin(theta) * u + std::cos(theta) * w) * k;
        break;
    }
    default: break;
    }
}

// Fills the record at liveCount and counts it only at the end; the caller must have checked that
// the slot exists.
void vimbParticleEffect::Spawn()
{
    vimbEffectParticle& p = particles[size_t(liveCount)];
    // The slot may hold a dead particle, whose curve indices and velocity must not carry over.
    p = vimbEffectParticle();
    p.lifetime = system->RandomFloatBetween(lifeMin.value, lifeMax.value);
    p.x = prevX + (curX - prevX) * system->RandomFloatBetween(0, 1);
    p.y = prevY + (curY - prevY) * system->RandomFloatBetween(0, 1);
    if (frameRate.perParticle) p.frameRate = frameRate.points[0].value;
    SpawnArea(p.x, p.y);

    // Outside a ring, angleSteps picks even directions counted from 0. Otherwise the draw is
    // centred on -pi/2, so a spread of pi/2 runs from -3pi/4 to -pi/4.
    float s = spread.value;
    if (angleSteps && areaKind != AREA_RING)
        p.baseAngle = float(system->RandomIntBetween(0, angleSteps - 1)) * s / float(angleSteps);
    else
        p.baseAngle = system->RandomFloatBetween(0, s) - s * 0.5f - kHalfPi;
    p.angleOffset = angleOffset.perParticle ? angleOffset.points[0].value : angleOffset.value;
    p.headingX = std::cos(p.baseAngle + p.angleOffset);
    p.headingY = std::sin(p.baseAngle + p.angleOffset);

    p.speed = system->RandomFloatBetween(speedMin.value, speedMax.value);
    p.speedOverLife = speedOverLife.points[0].value;
    p.gravityBase = system->RandomFloatBetween(gravityMin.value, gravityMax.value);
    p.radialBase = system->RandomFloatBetween(radialMin.value, radialMax.value);
    p.tangentialBase = system->RandomFloatBetween(tangentialMin.value, tangentialMax.value);
    p.gravityOverLife = gravityOverLife.points[0].value;
    p.radialOverLife = radialOverLife.points[0].value;
    p.tangentialOverLife = tangentialOverLife.points[0].value;

    p.size = Varied(system, size, sizeVariation.points[0].value, p.sizeStart);
    p.spin = Varied(system, spin, spinVariation.points[0].value, p.spinStart);

    if (color.perParticle) {
        vimbColorCurve::Channels(color.points[0].colour, p.rgb255);
        p.colour.r = p.rgb255[0] / 255;
        p.colour.g = p.rgb255[1] / 255;
        p.colour.b = p.rgb255[2] / 255;
    } else {
        // Channels are cut to whole numbers before packing, so 255, 128, 0 becomes 0xFF8000 and
        // green comes out as 128/255.
        uint32_t c = (uint32_t(TruncToInt32(color.red)) * 256 + uint32_t(TruncToInt32(color.green))) * 256 + uint32_t(TruncToInt32(color.blue));
        p.colour.r = float((c >> 16) & 255) / 255;
        p.colour.g = float((c >> 8) & 255) / 255;
        p.colour.b = float(c & 255) / 255;
    }
    if (opacity.perParticle) {
        p.alpha255 = opacity.points[0].value;
        p.colour.a = p.alpha255 / 255;
    } else {
        p.colour.a = opacity.value / 255;
    }
    if (boundsTracking) bounds.GrowToPoint(p.x, p.y);
    ++liveCount;
}

// The curves are shared, so each particle carries its own index and value for them. Effect-wide
// size, spin, colour and opacity are skipped, as the particle keeps what it got at spawn; the four
// over-life curves at the end run regardless.
void vimbParticleEffect::AdvanceParticleCurves(vimbEffectParticle& p, float dt)
{
    float a = p.age, life = p.lifetime;
    if (frameRate.perParticle) frameRate.StepOverLife(p.frameRateIndex, p.frameRate, a, life, dt);
    if (color.perParticle) {
        color.StepOverLife(p.colourIndex, p.rgb255, a, life, dt);
        p.colour.r = p.rgb255[0] / 255;
        p.colour.g = p.rgb255[1] / 255;
        p.colour.b = p.rgb255[2] / 255;
    }
    if (opacity.perParticle) {
        opacity.StepOverLife(p.opacityIndex, p.alpha255, a, life, dt);
        p.colour.a = p.alpha255 / 255;
    }
    if (spin.perParticle) spin.StepOverLife(p.spinIndex, p.spin, a, life, dt, &p.spinStart);
    if (size.perParticle) size.StepOverLife(p.sizeIndex, p.size, a, life, dt, &p.sizeStart);
    if (angleOffset.perParticle) angleOffset.StepOverLife(p.angleOffsetIndex, p.angleOffset, a, life, dt);
    speedOverLife.StepOverLife(p.speedOverLifeIndex, p.speedOverLife, a, life, dt);
    gravityOverLife.StepOverLife(p.gravityIndex, p.gravityOverLife, a, life, dt);
    radialOverLife.StepOverLife(p.radialIndex, p.radialOverLife, a, life, dt);
    tangentialOverLife.StepOverLife(p.tangentialIndex, p.tangentialOverLife, a, life, dt);
    if (frameRate.perParticle) ParticleFrame(p);
}

void vimbParticleEffect::EffectAnimationStep(float dt)
{
    if (!animation) return;
    animation->frameTime = 1 / frameRate.value;
    animation->Update(dt);
}

// Uses the shared animation as a calculator: it is rewound to frame 0 with the particle's age as
// its timer, updated once, and the resulting frame is stored in the particle. The animation is
// left changed, so Render sets each particle's frame again. A zero, negative or NaN rate keeps the
// last frame.
void vimbParticleEffect::ParticleFrame(vimbEffectParticle& p)
{
    if (!animation || !(p.frameRate > 0)) return;
    animation->SetFrame(0);
    animation->frameTime = 1 / p.frameRate;
    animation->frameTimer = p.age;
    animation->Update(system->FrameTime());
    p.frame = animation->currentFrame;
}

void vimbParticleEffect::Render()
{
    if (!animation) return;
    float factor = renderScale * sizeFactor.value;
    for (int32_t i = 0; i < liveCount; ++i) {
        const vimbEffectParticle& p = particles[size_t(i)];
        if (frameRate.perParticle) animation->SetFrame(p.frame);
        animation->SetColor(p.colour.ToARGB());
        animation->RenderTransformed(p.x * renderScale + renderOffsetX, p.y * renderScale + renderOffsetY,
                                     p.age * p.spin, p.size * factor, 0);
    }
}
