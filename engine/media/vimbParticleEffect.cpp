// Construction, loading of the mask and path inputs, placement and the emitter paths.
#include "engine/media/vimbParticleEffect.h"

#include <cmath>

#include "engine/media/vimbAnimation.h"
#include "engine/media/vimbFileReader.h"
#include "engine/media/vimbPathFile.h"

namespace {

constexpr float kTwoPi = 6.2831853f;
// A fast path image could otherwise ask for any number of pixel steps in one update.
constexpr int32_t kMaxWalkerStepsPerUpdate = 4096;

// Copies the pixels of a 32-bit texture surface; false when it cannot be read as such
// (a compressed picture, say).
bool CopySurface(c_VIMB* system, vimbTexture tex, std::vector<uint32_t>& out, int32_t& w, int32_t& h)
{
    // Rows of the locked pixels run at surface width, so the whole surface is measured and not
    // just the picture in it.
    w = system->TextureWidth(tex, false);
    h = system->TextureHeight(tex, false);
    if (w <= 0 || h <= 0) return false;
    const uint32_t* px = system->LockTexturePixels(tex, true, 0, 0, 0, 0);
    if (!px) return false;
    out.assign(px, px + size_t(w) * size_t(h));
    system->UnlockTexturePixels(tex);
    return true;
}

}  // namespace

// The description has to be loaded before the other steps, because frame, blend, the file names
// and pathKind steer them. Reset runs ahead of the path image load, and FindPathStart then puts
// the walker on its start by itself.
vimbParticleEffect::vimbParticleEffect(const char* fileName, const vimbAnimation* anim)
    : particles(kEffectParticles)
{
    ClearDescription();
    Load(fileName);
    if (anim) {
        // The effect keeps its own copy because updating and drawing change the frame, timer and
        // colour, which would otherwise show in the caller's animation.
        animation = new vimbAnimation(*anim);
        animation->SetFrame(frame);
        animation->quad.blend = blend;
    }
    bounds.clean = true;
    Reset();
    LoadTexture();
    if (pathKind == PATH_IMAGE) LoadPathImage();
    if (pathKind == PATH_SPLINE) LoadSplinePath();
}

vimbParticleEffect::~vimbParticleEffect()
{
    delete animation;
    FreeTexture();
    FreePathImage();
    spline.Clear();
}

// Restarts the clock and drops the live particles through Reset, but leaves curX and curY alone.
// An endless effect keeps age at -1, so Update neither advances nor ends it.
void vimbParticleEffect::Start()
{
    age = duration == EFFECT_ENDLESS ? EFFECT_ENDLESS : 0.0f;
    Reset();
}

void vimbParticleEffect::StartAt(float x, float y)
{
    // The path goes back to its start before the emitter is placed, so a restart lands
    // where the first start did.
    Stop(false);
    // Stop(false) has set age to EFFECT_STOPPED, so MoveTo makes the previous position equal to
    // the new one. With the path back at phase 0, an ellipse starts at x plus its x radius.
    Reset();
    MoveTo(x, y, false);
    Start();
}

void vimbParticleEffect::Stop(bool kill)
{
    age = EFFECT_STOPPED;
    if (kill) {
        liveCount = 0;
        bounds.clean = true;
        Reset();
    }
}

void vimbParticleEffect::Reset()
{
    liveCount = 0;  // spawning writes every field of a record, so the rest need no clearing
    ResetCurves();
    ResetPath();
}

void vimbParticleEffect::ResetPath()
{
    swing = 0;
    swingSign = 1;
    oscX = oscY = 0;
    pathPhase = 0;
    walker.stepX = walker.stepY = 0;
    walker.repeatPending = false;
    walker.x = walker.startX;
    walker.y = walker.startY;
}

void vimbParticleEffect::LoadTexture()
{
    FreeTexture();
    if (!textureName[0]) return;
    vimbTexture tex = system->LoadTexture(textureName, 0, false);
    if (!tex) return;
    std::vector<uint32_t> px;
    int32_t w = 0, h = 0;
    if (!CopySurface(system, tex, px, w, h)) {
        system->DeleteTexture(tex);
        return;
    }
    // Stores the index of each pixel whose alpha is not zero. FreeTexture has emptied the list
    // above, so indices of an earlier mask cannot mix in, and maskTexture is set only once the
    // list is known to hold something.
    for (size_t i = 0; i < px.size(); ++i)
        if (px[i] >> 24) maskOpaque.push_back(uint32_t(i));
    if (maskOpaque.empty()) {  // nothing to spawn on: no mask
        system->DeleteTexture(tex);
        return;
    }
    maskTexture = tex;
    maskSurfaceWidth = w;
    maskImageWidth = system->TextureWidth(tex, true);
    maskImageHeight = system->TextureHeight(tex, true);
}

void vimbParticleEffect::FreeTexture()
{
    if (maskTexture) system->DeleteTexture(maskTexture);
    maskTexture = 0;
    maskOpaque.clear();
    maskSurfaceWidth = maskImageWidth = maskImageHeight = 0;
}

void vimbParticleEffect::LoadPathImage()
{
    FreePathImage();
    if (!pathName[0] || pathKind != PATH_IMAGE) return;
    vimbTexture tex = system->LoadTexture(pathName, 0, false);
    if (!tex) return;
    if (!CopySurface(system, tex, walker.pixels, walker.width, walker.height)) {
        system->DeleteTexture(tex);
        walker.Clear();
        return;
    }
    walker.texture = tex;
    // The search reads the pixels just copied, so it must follow CopySurface.
    walker.FindPathStart();
}

void vimbParticleEffect::FreePathImage()
{
    if (walker.texture) system->DeleteTexture(walker.texture);
    walker.Clear();
}

void vimbParticleEffect::LoadSplinePath()
{
    if (!pathName[0] || pathKind != PATH_SPLINE) {
        spline.Clear();
        return;
    }
    FreePathImage();
    vimbFileReader in;
    if (!in.Open(pathName)) return;
    ReadPathFile(in, spline);  // a refused file leaves the spline empty
}

// Gives the emitter's distance from its placed point for the current path state. PathStep takes
// the old offset out and puts the new one in, so curX and curY follow the path without the placed
// point being stored.
void vimbParticleEffect::PathOffset(float& dx, float& dy) const
{
    dx = dy = 0;
    switch (pathKind) {
    case PATH_ELLIPSE:
        dx = std::cos(pathPhase) * pathRadiusX.value;
        dy = std::sin(pathPhase) * pathRadiusY.value;
        break;
    case PATH_OSCILLATE:
        dx = oscX;
        dy = oscY;
        break;
    case PATH_IMAGE:
        dx = float(walker.x - walker.startX);
        dy = float(walker.y - walker.startY);
        break;
    case PATH_SPLINE:
        dx = float(splinePoint.x);
        dy = float(splinePoint.y);
        break;
    default: break;
    }
}

void vimbParticleEffect::MoveTo(float x, float y, bool moveParticles)
{
    if (moveParticles) {
        float dx = x - curX, dy = y - curY;
        for (int32_t i = 0; i < liveCount; ++i) {
            particles[size_t(i)].x += dx;
            particles[size_t(i)].y += dy;
        }
        prevX += dx;
        prevY += dy;
    } else {
        // The old position is kept as the previous one, so the next spawns spread over the
        // distance covered.
        prevX = curX;
        prevY = curY;
    }
    // PathOffset reads splinePoint and does not evaluate the curve itself, so the point must be
    // refreshed first.
    if (pathKind == PATH_SPLINE) splinePoint = spline.Evaluate(pathPhase);
    float ox, oy;
    PathOffset(ox, oy);
    curX = x + ox;
    curY = y + oy;
    // A stopped effect starts afresh at the new place: nothing streaks from the old one.
    if (!moveParticles && age == EFFECT_STOPPED) {
        prevX = curX;
        prevY = curY;
    }
}

void vimbParticleEffect::PathStep(float dt)
{
    float v = pathSpeed.value;
    float ox, oy;
    switch (pathKind) {
    case PATH_ELLIPSE:
        PathOffset(ox, oy);
        curX -= ox;
        curY -= oy;
        // The speed is in radians per second here. One turn is taken off after passing 2 pi, so a
        // phase of 6.5 goes on at about 0.217.
        pathPhase += v * dt;
        if (pathPhase > kTwoPi) pathPhase -= kTwoPi;
        PathOffset(ox, oy);
        curX += ox;
        curY += oy;
        break;
    case PATH_OSCILLATE: {
        // One swing along pathAngle between -R and +R at pathSpeed.
        float r = std::fabs(pathRadiusX.value);
        curX -= oscX;
        curY -= oscY;
        // With r = 10, swing = 9 and a step of 3, the sum 12 is held at 10 and the sign flips, so
        // the next equal step gives 7.
        swing += float(swingSign) * v * dt;
        if (swing > r) {
            swing = r;
            swingSign = -1;
        } else if (swing < -r) {
            swing = -r;
            swingSign = 1;
        }
        // A NaN passes both comparisons above, so it is caught here before it reaches the emitter
        // position.
        if (!std::isfinite(swing)) swing = 0;
        oscX = swing * std::cos(pathAngle.value);
        oscY = swing * std::sin(pathAngle.value);
        curX += oscX;
        curY += oscY;
        break;
    }
    case PATH_IMAGE: {
        // Each whole unit of phase buys one walker step and the fraction is carried over: a speed
        // of 50 for 0.05 s gives 2.5, so two steps now and 0.5 kept.
        pathPhase += v * dt;
        int32_t steps = 0;
        while (pathPhase >= 1 && steps < kMaxWalkerStepsPerUpdate) {
            walker.Step();
            curX += float(walker.stepX);
            curY += float(walker.stepY);
            pathPhase -= 1;
            ++steps;
        }
        if (pathPhase >= 1 || !std::isfinite(pathPhase)) pathPhase = 0;  // drop what cannot be walked
        break;
    }
    case PATH_SPLINE:
        curX -= float(splinePoint.x);
        curY -= float(splinePoint.y);
        pathPhase += v * dt;
        // Past the end the path restarts at arc length 0 and the overshoot is dropped.
        if (pathPhase > spline.totalLength) pathPhase = 0;
        splinePoint = spline.Evaluate(pathPhase);
        curX += float(splinePoint.x);
        curY += float(splinePoint.y);
        break;
    default: break;
    }
}
