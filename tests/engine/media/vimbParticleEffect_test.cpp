#include "engine/media/vimbParticleEffect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "Pictures.h"
#include "PsfvWriter.h"
#include "ScratchFolder.h"
#include "SystemFixture.h"
#include "engine/media/vimbAnimation.h"

namespace {

constexpr float kPi = 3.14159265f;

void SetCurve(vimbCurve& c, std::initializer_list<vimbCurvePoint> pts, uint8_t flag = 0)
{
    c.Clear();
    c.count = 0;
    for (vimbCurvePoint p : pts) c.points[c.count++] = p;
    c.perParticle = flag;
}

// An effect with no file, set up in code: long-lived particles that stand still where they
// spawn, no spawn area, no path.
class Effect : public ::testing::Test {
protected:
    void SetUp() override
    {
        sys = std::make_unique<testsupport::SystemGuard>(1024, 768, false);
        (*sys)->SeedRandom(12345);
        fx = std::make_unique<vimbParticleEffect>(nullptr, nullptr);
        fx->duration = 100;
        fx->maxParticles = 10000;
        fx->areaKind = 9;
        SetCurve(fx->lifeMin, {{100, 0}});
        SetCurve(fx->lifeMax, {{100, 0}});
        SetCurve(fx->opacity, {{255, 0}});
        SetCurve(fx->sizeFactor, {{1, 0}});
    }

    void Run(int updates, float dt)
    {
        for (int i = 0; i < updates; ++i) fx->Update(dt);
    }

    std::vector<vimbEffectParticle> Live() const
    {
        return {fx->particles.begin(), fx->particles.begin() + fx->liveCount};
    }

    std::unique_ptr<testsupport::SystemGuard> sys;
    std::unique_ptr<vimbParticleEffect> fx;
};

}  // namespace

TEST_F(Effect, EmissionCarriesFractions)
{
    struct Case {
        float rate, dt;
        std::vector<int> live;  // after each update
    } cases[] = {
        {2, 0.25f, {0, 1, 1, 2, 2, 3}},
        {3, 0.5f, {1, 3, 4, 6}},
        {0.5f, 0.5f, {0, 0, 0, 1}},
        {0, 0.5f, {0, 0}},
        {-4, 0.5f, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SetCurve(fx->emissionRate, {{c.rate, 0}});
        fx->StartAt(0, 0);
        fx->emissionRemainder = 0;
        std::vector<int> live;
        for (size_t i = 0; i < c.live.size(); ++i) {
            fx->Update(c.dt);
            live.push_back(fx->liveCount);
        }
        EXPECT_EQ(live, c.live) << c.rate << " per s at " << c.dt;
    }
}

TEST_F(Effect, ParticleLimits)
{
    SetCurve(fx->emissionRate, {{100, 0}});
    for (int16_t limit : {0, -5, 3}) {
        fx->maxParticles = limit;
        fx->StartAt(0, 0);
        Run(3, 0.5f);
        EXPECT_EQ(fx->liveCount, std::max<int>(limit, 0)) << limit;
    }
    fx->maxParticles = 32767;  // the engine's own limit holds as well
    SetCurve(fx->emissionRate, {{1e30f, 0}});
    fx->StartAt(0, 0);
    Run(2, 0.5f);
    EXPECT_EQ(fx->liveCount, kEffectParticles);
}

// A run ends in the update in which its age reaches the duration, before its curves move
// on; a looping run passes to the last point and starts again before emitting.
TEST_F(Effect, StopOrLoop)
{
    SetCurve(fx->emissionRate, {{0, 0}, {10, 1}});
    fx->duration = 2;
    for (uint8_t looping : {0, 1}) {
        SCOPED_TRACE(int(looping));
        fx->looping = looping;
        fx->StartAt(0, 0);
        Run(4, 0.25f);
        EXPECT_NEAR(fx->emissionRate.value, 5, 1e-4);
        Run(3, 0.25f);
        float before = fx->emissionRate.value;
        fx->Update(0.25f);  // age reaches 2 s
        if (looping) {
            EXPECT_EQ(fx->age, 0);
            EXPECT_EQ(fx->emissionRate.index, 0);
            EXPECT_EQ(fx->emissionRate.value, 0);
        } else {
            EXPECT_EQ(fx->age, EFFECT_STOPPED);
            EXPECT_EQ(fx->emissionRate.value, before);
        }
        int live = fx->liveCount;
        Run(8, 0.25f);
        if (looping)
            EXPECT_GT(fx->liveCount, live);  // still emitting
        else
            EXPECT_EQ(fx->liveCount, live);  // stopped: the particles carry on, no more come
    }

    // An endless effect keeps age -1 and holds its curves where they start.
    fx->duration = -1;
    fx->looping = 1;
    SetCurve(fx->emissionRate, {{4, 0}, {0, 1}});
    fx->StartAt(0, 0);
    EXPECT_EQ(fx->age, EFFECT_ENDLESS);
    Run(40, 0.25f);
    EXPECT_EQ(fx->age, EFFECT_ENDLESS);
    EXPECT_EQ(fx->emissionRate.value, 4);
    EXPECT_EQ(fx->liveCount, 40);
}

TEST_F(Effect, ParticlesExpire)
{
    SetCurve(fx->lifeMin, {{0.5f, 0}});
    SetCurve(fx->lifeMax, {{0.5f, 0}});
    SetCurve(fx->speedMin, {{8, 0}});
    SetCurve(fx->speedMax, {{8, 0}});
    SetCurve(fx->emissionRate, {{8, 0}});
    fx->StartAt(0, 0);
    fx->Update(0.25f);  // two particles
    ASSERT_EQ(fx->liveCount, 2);
    fx->emissionRate.value = 4;
    fx->Update(0.25f);  // one more; the first two are 0.25 s old and moved up by 2
    ASSERT_EQ(fx->liveCount, 3);
    EXPECT_NEAR(fx->particles[0].y, -2, 1e-5);
    fx->emissionRate.value = 0;
    fx->Update(0.25f);  // the first two reach their lifetime together
    ASSERT_EQ(fx->liveCount, 1);
    EXPECT_EQ(fx->particles[0].age, 0.25f);  // the survivor moved into slot 0 was updated once
    EXPECT_NEAR(fx->particles[0].y, -2, 1e-5);

    // Immortal particles carry on past their lifetime with their curves held at the end.
    fx->immortal = 1;
    SetCurve(fx->speedOverLife, {{0, 0}, {4, 1}});
    fx->StartAt(0, 0);
    fx->emissionRate.value = 4;
    fx->Update(0.25f);
    fx->emissionRate.value = 0;
    Run(12, 0.25f);
    ASSERT_EQ(fx->liveCount, 1);
    EXPECT_EQ(fx->particles[0].speedOverLife, 4);
    EXPECT_EQ(fx->particles[0].speedOverLifeIndex, 1);
    float y = fx->particles[0].y;
    fx->Update(0.25f);
    EXPECT_NEAR(fx->particles[0].y, y - 0.25f * (8 + 4), 1e-4);
}

TEST_F(Effect, SpawnAreas)
{
    SetCurve(fx->emissionRate, {{400, 0}});
    struct Case {
        const char* what;
        uint8_t kind, steps;
        float a, b, arc;
        bool (*inside)(float dx, float dy);
    } cases[] = {
        {"ring", AREA_RING, 0, 50, 20, 2 * kPi,
         [](float dx, float dy) { float d = std::hypot(dx, dy); return d >= 19.99f && d <= 50.01f; }},
        {"quarter ring", AREA_RING, 0, 50, 20, kPi / 2, [](float dx, float dy) { return dx >= -1e-3f && dy >= -1e-3f; }},
        {"ring in four steps", AREA_RING, 4, 30, 30, 2 * kPi,
         [](float dx, float dy) { return std::fabs(dx) < 1e-3f || std::fabs(dy) < 1e-3f; }},
        {"rectangle", AREA_RECT, 0, 40, 10, 0, [](float dx, float dy) { return std::fabs(dx) <= 20 && std::fabs(dy) <= 5; }},
        {"no area", 7, 0, 40, 10, 0, [](float dx, float dy) { return dx == 0 && dy == 0; }},
    };
    for (const Case& c : cases) {
        fx->areaKind = c.kind;
        fx->angleSteps = c.steps;
        SetCurve(fx->areaA, {{c.a, 0}});
        SetCurve(fx->areaB, {{c.b, 0}});
        SetCurve(fx->areaArc, {{c.arc, 0}});
        fx->StartAt(300, 200);
        fx->Update(0.5f);
        ASSERT_EQ(fx->liveCount, 200) << c.what;
        float spanX = 0;
        for (const vimbEffectParticle& p : Live()) {
            ASSERT_TRUE(c.inside(p.x - 300, p.y - 200)) << c.what << ": " << p.x << ", " << p.y;
            spanX = std::max(spanX, std::fabs(p.x - 300));
        }
        if (c.kind == AREA_RECT) {
            EXPECT_GT(spanX, 15) << c.what;  // spread over the area
        }
    }
}

// Spawn headings fan out around straight up; gravity pulls down the screen and radial
// acceleration pushes away from the emitter.
TEST_F(Effect, ParticleMotion)
{
    SetCurve(fx->emissionRate, {{2, 0}});
    SetCurve(fx->speedMin, {{10, 0}});
    SetCurve(fx->speedMax, {{10, 0}});
    fx->StartAt(0, 0);
    fx->Update(0.5f);
    ASSERT_EQ(fx->liveCount, 1);
    EXPECT_NEAR(fx->particles[0].headingX, 0, 1e-6);
    EXPECT_NEAR(fx->particles[0].headingY, -1, 1e-6);
    fx->emissionRate.value = 0;
    fx->Update(0.5f);
    EXPECT_NEAR(fx->particles[0].y, -5, 1e-5);

    SetCurve(fx->speedMin, {{0, 0}});
    SetCurve(fx->speedMax, {{0, 0}});
    SetCurve(fx->gravityMin, {{20, 0}});
    SetCurve(fx->gravityMax, {{20, 0}});
    SetCurve(fx->radialMin, {{40, 0}});
    SetCurve(fx->radialMax, {{40, 0}});
    SetCurve(fx->emissionRate, {{2, 0}});
    fx->areaKind = AREA_RECT;
    SetCurve(fx->areaA, {{20, 0}});
    SetCurve(fx->areaB, {{0, 0}});
    fx->StartAt(0, 0);
    fx->Update(0.5f);
    ASSERT_EQ(fx->liveCount, 1);
    fx->emissionRate.value = 0;
    vimbEffectParticle before = fx->particles[0];
    fx->Update(0.5f);
    const vimbEffectParticle& p = fx->particles[0];
    EXPECT_NEAR(p.velocityY, 10, 1e-3);  // gravity 20 for 0.5 s
    EXPECT_GT(std::fabs(p.x), std::fabs(before.x));  // pushed away
    EXPECT_NEAR(std::fabs(p.velocityX), 20, 0.1);  // radial 40 for 0.5 s
}

// StartAt clears what was there and places the emitter (and its path) as the first start
// did; the first particles of the new run come from the new place.
TEST_F(Effect, StartAtRestartsCleanly)
{
    fx->pathKind = PATH_ELLIPSE;
    SetCurve(fx->pathRadiusX, {{30, 0}});
    SetCurve(fx->pathRadiusY, {{30, 0}});
    SetCurve(fx->pathSpeed, {{1, 0}});
    SetCurve(fx->emissionRate, {{40, 0}});
    fx->StartAt(100, 100);
    EXPECT_EQ(fx->curX, 130);
    EXPECT_EQ(fx->curY, 100);
    Run(6, 0.25f);
    ASSERT_GT(fx->liveCount, 0);
    EXPECT_GT(fx->pathPhase, 1);

    for (int round = 0; round < 2; ++round) {
        fx->StartAt(600, 400);
        EXPECT_EQ(fx->liveCount, 0);
        EXPECT_EQ(fx->curX, 630) << round;
        EXPECT_EQ(fx->curY, 400) << round;
        fx->Update(0.25f);
        ASSERT_EQ(fx->liveCount, 10);
        for (const vimbEffectParticle& p : Live())
            ASSERT_LT(std::hypot(p.x - 630, p.y - 400), 10) << p.x << ", " << p.y;
        Run(3, 0.25f);
    }

    // A running effect moved with MoveTo spreads the next spawns along the way.
    fx->pathKind = 0;
    fx->StartAt(0, 0);
    fx->Update(0.25f);
    fx->MoveTo(100, 0, false);
    int from = fx->liveCount;
    fx->Update(0.25f);
    float lo = 1e9f, hi = -1e9f;
    for (int i = from; i < fx->liveCount; ++i) {
        lo = std::min(lo, fx->particles[size_t(i)].x);
        hi = std::max(hi, fx->particles[size_t(i)].x);
    }
    EXPECT_GE(lo, 0);
    EXPECT_LE(hi, 100);
    EXPECT_GT(hi - lo, 30);
}

TEST_F(Effect, EmitterPaths)
{
    // Oscillation: a swing between -R and +R along the path angle.
    fx->pathKind = PATH_OSCILLATE;
    SetCurve(fx->pathRadiusX, {{10, 0}});
    SetCurve(fx->pathAngle, {{kPi / 2, 0}});
    SetCurve(fx->pathSpeed, {{40, 0}});
    fx->StartAt(50, 50);
    float lo = 1e9f, hi = -1e9f;
    for (int i = 0; i < 40; ++i) {
        fx->Update(0.05f);
        ASSERT_NEAR(fx->curX, 50, 1e-4);
        lo = std::min(lo, fx->curY);
        hi = std::max(hi, fx->curY);
    }
    EXPECT_NEAR(lo, 40, 1e-3);
    EXPECT_NEAR(hi, 60, 1e-3);

    // Spline: the emitter rides the curve, relative to its place, and wraps at the end.
    fx->pathKind = PATH_SPLINE;
    fx->spline.Clear();
    for (auto [x, y] : {std::pair{0, 0}, {10, 0}, {20, 0}}) fx->spline.AddPoint(x, y);
    SetCurve(fx->pathSpeed, {{7, 0}});
    fx->StartAt(100, 100);
    EXPECT_EQ(fx->curX, 100);
    fx->Update(0.5f);
    EXPECT_NEAR(fx->curX, 103.5f, 1e-3);
    Run(5, 0.5f);  // 21 units: past the end, back to the start
    EXPECT_NEAR(fx->curX, 100, 1e-3);

    // Path image: one pixel per unit of phase; a huge speed walks a bounded number of steps.
    fx->pathKind = PATH_IMAGE;
    fx->walker.Clear();
    fx->walker.width = 6;
    fx->walker.height = 1;
    fx->walker.pixels = {kPathMagenta, kPathRed, kPathRed, kPathRed, kPathRed, kPathRed};
    fx->walker.FindPathStart();
    SetCurve(fx->pathSpeed, {{2, 0}});
    fx->StartAt(10, 10);
    fx->Update(0.5f);
    EXPECT_EQ(fx->curX, 11);
    fx->Update(0.5f);
    EXPECT_EQ(fx->curX, 12);
    SetCurve(fx->pathSpeed, {{1e30f, 0}});
    fx->StartAt(10, 10);
    fx->Update(0.5f);
    EXPECT_EQ(fx->pathPhase, 0);

    // A stopped effect with live particles keeps its emitter moving while they run out.
    fx->pathKind = PATH_ELLIPSE;
    SetCurve(fx->pathRadiusX, {{30, 0}});
    SetCurve(fx->pathRadiusY, {{30, 0}});
    SetCurve(fx->pathSpeed, {{1, 0}});
    SetCurve(fx->emissionRate, {{4, 0}});
    fx->StartAt(0, 0);
    fx->Update(0.25f);
    fx->Stop(false);
    float x = fx->curX;
    fx->Update(0.25f);
    EXPECT_NE(fx->curX, x);
    EXPECT_EQ(fx->liveCount, 1);
    fx->Stop(true);
    EXPECT_EQ(fx->liveCount, 0);
    x = fx->curX;
    fx->Update(0.25f);  // nothing left: the update does nothing at all
    EXPECT_EQ(fx->curX, x);
}

TEST_F(Effect, SizeAndColour)
{
    SetCurve(fx->emissionRate, {{200, 0}});
    fx->duration = 10;
    SetCurve(fx->size, {{2, 0}, {6, 1}});
    for (float variation : {0.0f, 1.0f}) {
        SetCurve(fx->sizeVariation, {{variation, 0}});
        fx->StartAt(0, 0);
        fx->Update(0.5f);
        float v = fx->size.value, lo = 1e9f, hi = -1e9f;
        for (const vimbEffectParticle& p : Live()) {
            lo = std::min(lo, p.size);
            hi = std::max(hi, p.size);
        }
        EXPECT_GE(lo, v) << variation;
        if (variation == 0)
            EXPECT_EQ(hi, v);
        else
            EXPECT_GT(hi, v + 3);
    }

    // The colour curve's alpha byte plays no part: alpha comes from the opacity.
    SetCurve(fx->opacity, {{128, 0}});
    fx->color.Clear();
    fx->color.points[0] = {0xAA102030u, 0};
    fx->StartAt(0, 0);
    fx->Update(0.5f);
    ASSERT_GT(fx->liveCount, 0);
    EXPECT_EQ(fx->particles[0].colour.ToARGB(), 0x80102030u);

    // Per particle: the colour runs over each life.
    fx->color.count = 2;
    fx->color.perParticle = 1;
    fx->color.points[1] = {0x00FFFFFFu, 1};
    SetCurve(fx->lifeMin, {{1, 0}});
    SetCurve(fx->lifeMax, {{1, 0}});
    SetCurve(fx->emissionRate, {{2, 0}});
    fx->StartAt(0, 0);
    fx->Update(0.5f);
    fx->emissionRate.value = 0;
    ASSERT_EQ(fx->liveCount, 1);
    EXPECT_EQ(fx->particles[0].colour.ToARGB(), 0x80102030u);
    fx->Update(0.5f);
    EXPECT_NEAR(fx->particles[0].rgb255[0], 0x10 + 0.5f * (255 - 0x10), 1e-3);
}

// An effect read from a file through the mounts; a file that is refused leaves an effect
// that starts, stops at once and shows nothing.
TEST_F(Effect, LoadsFromAFile)
{
    ScratchFolder dir;
    testsupport::PsfvContent content;
    content.duration = 3;
    content.maxParticles = 7;
    content.Set(testsupport::PsfvContent::EmissionRate, {{100, 0}});
    content.Set(testsupport::PsfvContent::LifeMin, {{5, 0}});
    content.Set(testsupport::PsfvContent::LifeMax, {{5, 0}});
    dir.Write("good.psfv", content.Build());
    dir.Write("bad.psfv", std::string("PSFV\x0c\x00 and then nothing useful", 30));
    ASSERT_TRUE((*sys)->MountFileSystem(dir.Path().c_str(), nullptr));

    vimbParticleEffect good("good.psfv", nullptr);
    EXPECT_EQ(good.duration, 3);
    EXPECT_EQ(good.age, EFFECT_STOPPED);
    good.StartAt(5, 5);
    good.Update(0.5f);
    EXPECT_EQ(good.liveCount, 7);

    for (const char* name : {"bad.psfv", "missing.psfv"}) {
        vimbParticleEffect bad(name, nullptr);
        EXPECT_EQ(bad.duration, 0) << name;
        bad.StartAt(5, 5);
        bad.Update(0.5f);
        EXPECT_EQ(bad.age, EFFECT_STOPPED) << name;
        EXPECT_EQ(bad.liveCount, 0) << name;
    }
    (*sys)->UnmountFileSystem(dir.Path().c_str());
}

// Mask and path images go through real textures: the spawn offsets land on the mask's
// opaque pixels only, turned and scaled; a mask without opaque pixels or one that cannot
// be read as 32-bit pixels is no mask.
TEST(EffectImages, MaskAndPathImages)
{
    testsupport::SystemGuard sys;
    ASSERT_TRUE(sys.started());
    sys->SeedRandom(99);
    ScratchFolder dir;
    std::vector<uint32_t> mask(8 * 4, 0x00FFFFFFu);
    mask[1 * 8 + 6] = 0xFF000000u;
    mask[3 * 8 + 2] = 0x01FFFFFFu;
    dir.Write("mask.png", testsupport::EncodePicture("png", 8, 4, mask));
    dir.Write("empty.png", testsupport::EncodePicture("png", 8, 4, std::vector<uint32_t>(32, 0x00FFFFFFu)));
    dir.Write("dxt.dds", testsupport::DdsCompressed("DXT1", 4, 4, testsupport::Bytes(8, 0xFF)));
    std::vector<uint32_t> path(8 * 4, 0);
    for (int x = 2; x < 7; ++x) path[2 * 8 + size_t(x)] = kPathRed;
    path[2 * 8 + 2] = kPathMagenta;
    dir.Write("path.png", testsupport::EncodePicture("png", 8, 4, path));
    ASSERT_TRUE(sys->MountFileSystem(dir.Path().c_str(), nullptr));

    auto fx = std::make_unique<vimbParticleEffect>(nullptr, nullptr);
    fx->duration = 100;
    fx->maxParticles = 1000;
    fx->areaKind = AREA_MASK;
    SetCurve(fx->lifeMin, {{100, 0}});
    SetCurve(fx->lifeMax, {{100, 0}});
    SetCurve(fx->emissionRate, {{200, 0}});
    SetCurve(fx->areaA, {{2, 0}});

    std::strcpy(fx->textureName, "mask.png");
    fx->LoadTexture();
    ASSERT_NE(fx->maskTexture, 0u);
    EXPECT_EQ(fx->maskImageWidth, 8);
    EXPECT_EQ(fx->maskImageHeight, 4);
    for (float turn : {0.0f, kPi / 2}) {
        SetCurve(fx->areaB, {{turn, 0}});
        fx->StartAt(100, 100);
        fx->Update(0.5f);
        ASSERT_EQ(fx->liveCount, 100);
        // Pixels (6, 1) and (2, 3) lie at (2, -1) and (-2, 1) from the centre (4, 2).
        int seen[2] = {};
        for (const vimbEffectParticle& p : std::vector<vimbEffectParticle>(fx->particles.begin(), fx->particles.begin() + 100)) {
            float dx = p.x - 100, dy = p.y - 100;
            float u = turn == 0 ? dx : dy, w = turn == 0 ? dy : -dx;  // undo the turn
            if (std::fabs(u - 4) < 1e-3f && std::fabs(w + 2) < 1e-3f) ++seen[0];
            else if (std::fabs(u + 4) < 1e-3f && std::fabs(w - 2) < 1e-3f) ++seen[1];
            else ADD_FAILURE() << "off the mask: " << dx << ", " << dy << " turned " << turn;
        }
        EXPECT_GT(seen[0], 20);
        EXPECT_GT(seen[1], 20);
    }

    for (const char* name : {"empty.png", "dxt.dds", "missing.png"}) {
        std::strcpy(fx->textureName, name);
        fx->LoadTexture();
        EXPECT_EQ(fx->maskTexture, 0u) << name;
        fx->StartAt(100, 100);
        fx->Update(0.5f);
        for (int i = 0; i < fx->liveCount; ++i) {
            ASSERT_EQ(fx->particles[size_t(i)].x, 100) << name;
            ASSERT_EQ(fx->particles[size_t(i)].y, 100) << name;
        }
    }

    fx->pathKind = PATH_IMAGE;
    std::strcpy(fx->pathName, "path.png");
    fx->LoadPathImage();
    ASSERT_NE(fx->walker.texture, 0u);
    EXPECT_EQ(fx->walker.startX, 2);
    EXPECT_EQ(fx->walker.startY, 2);
    SetCurve(fx->pathSpeed, {{4, 0}});
    fx->StartAt(50, 50);
    fx->Update(0.5f);
    EXPECT_EQ(fx->curX, 52);
    fx->Update(0.5f);
    EXPECT_EQ(fx->curX, 54);  // the end of the line
    fx->Update(0.5f);
    EXPECT_EQ(fx->curX, 53);  // one step stays put at the end, the next turns back
    fx.reset();
    sys->UnmountFileSystem(dir.Path().c_str());
}

// With a per-particle frame rate each particle shows the first frame until its age (plus
// the frame's delta) reaches one frame time, then the next one, and only while the
// animation given to the effect was playing.
TEST(EffectImages, PerParticleFrames)
{
    testsupport::SystemGuard sys;
    ASSERT_TRUE(sys.started());
    ASSERT_LT(sys->FrameTime(), 0.02f);
    ScratchFolder dir;
    dir.Write("frames.png", testsupport::PatternPicture("png", 32, 8));
    ASSERT_TRUE(sys->MountFileSystem(dir.Path().c_str(), nullptr));
    vimbTexture tex = sys->LoadTexture("frames.png", 0, false);
    ASSERT_NE(tex, 0u);
    vimbAnimation anim(tex, 4, 10, 0, 0, 8, 8);

    for (bool playing : {true, false}) {
        anim.playing = playing;
        auto fx = std::make_unique<vimbParticleEffect>(nullptr, &anim);
        fx->duration = 10;
        fx->maxParticles = 10;
        SetCurve(fx->lifeMin, {{5, 0}});
        SetCurve(fx->lifeMax, {{5, 0}});
        SetCurve(fx->frameRate, {{10, 0}}, 1);
        SetCurve(fx->emissionRate, {{25, 0}});
        fx->StartAt(0, 0);
        fx->Update(0.04f);
        ASSERT_EQ(fx->liveCount, 1);
        fx->emissionRate.value = 0;
        std::vector<int> frames;
        for (int i = 0; i < 3; ++i) {
            fx->Update(0.04f);
            frames.push_back(fx->particles[0].frame);
        }
        EXPECT_EQ(frames, (playing ? std::vector<int>{0, 0, 1} : std::vector<int>{0, 0, 0})) << playing;
        fx->Render();  // sets each particle's frame on the shared copy
    }
    sys->DeleteTexture(tex);
    sys->UnmountFileSystem(dir.Path().c_str());
}
