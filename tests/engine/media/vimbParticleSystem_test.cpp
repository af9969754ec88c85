// The ".psi" particle system: emission with its carried remainder, the cap of 500, the
// lifetime, stopping, and the emitter's movement.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/media/vimbParticleSystem.h"
#include "engine/media/vimbSprite.h"
#include "support/MediaFiles.h"

namespace {

vimbParticleInfo Description()
{
    vimbParticleInfo d{};
    d.emission = 100;
    d.lifetime = -1;
    d.lifeMin = d.lifeMax = 10;
    d.speedMin = d.speedMax = 0;
    d.sizeStart = d.sizeEnd = 1;
    for (int c = 0; c < 4; ++c) d.colourStart[c] = d.colourEnd[c] = 1;
    return d;
}

class Particles : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(files.mounted); }
    std::unique_ptr<vimbParticleSystem> Make(const vimbParticleInfo& d)
    {
        std::string name = "p" + std::to_string(++made) + ".psi";
        files.Write(name, testmedia::PsiFile(d));
        return std::make_unique<vimbParticleSystem>(name.c_str(), &sprite);
    }
    testmedia::MountedFolder files;
    vimbSprite sprite{vimbTexture(0), 0, 0, 4, 4};
    int made = 0;
};

TEST_F(Particles, ReadsTheDescriptionAndStartsStopped)
{
    vimbParticleInfo d = Description();
    d.spread = 0.5f;
    d.alphaVar = 0.25f;
    auto ps = Make(d);
    EXPECT_EQ(ps->info.emission, 100);
    EXPECT_EQ(ps->info.spread, 0.5f);
    EXPECT_EQ(ps->info.alphaVar, 0.25f);
    EXPECT_EQ(ps->sprite, &sprite);
    EXPECT_EQ(ps->age, -2);
    EXPECT_EQ(ps->scale, 1);
    EXPECT_TRUE(ps->bounds.clean);
    ps->Update(1);
    EXPECT_EQ(ps->count, 0);  // stopped systems do not emit

    // Missing or short files leave a description that never emits.
    files.Write("short.psi", testmedia::Bytes(127, 0x40));
    for (const char* name : {"short.psi", "missing.psi"}) {
        vimbParticleSystem none(name, &sprite);
        EXPECT_EQ(none.info.emission, 0);
        none.Start();
        none.Update(1);
        EXPECT_EQ(none.count, 0);
    }
}

TEST_F(Particles, EmissionCarriesTheRemainderToTheNextFrame)
{
    auto ps = Make(Description());
    ps->Start();
    EXPECT_EQ(ps->age, -1);
    struct Step {
        float dt;
        int count;
        float residue;
    };
    const Step steps[] = {{0.016f, 1, 0.6f}, {0.016f, 3, 0.2f}, {0.016f, 4, 0.8f}, {0.004f, 5, 0.2f}, {0, 5, 0.2f}};
    for (const Step& s : steps) {
        ps->Update(s.dt);
        EXPECT_EQ(ps->count, s.count);
        EXPECT_NEAR(ps->residue, s.residue, 1e-4f);
    }
    // Endless until Stop; then the particles live out their life.
    for (int i = 0; i < 30; ++i) ps->Update(0.01f);
    EXPECT_EQ(ps->count, 35);
    ps->Stop();
    ps->Update(5);
    EXPECT_EQ(ps->count, 35);
    ps->Update(5);
    EXPECT_EQ(ps->count, 0);
}

TEST_F(Particles, NeverMoreThanFiveHundred)
{
    vimbParticleInfo d = Description();
    d.emission = 2000000000;
    auto ps = Make(d);
    ps->Start();
    ps->Update(0.1f);
    EXPECT_EQ(ps->count, 500);
    ps->Update(100);  // a huge count of new particles is no huge loop
    EXPECT_EQ(ps->count, 500);

    d.emission = 3000;
    auto slow = Make(d);
    slow->Start();
    for (int i = 0; i < 20; ++i) {
        slow->Update(0.05f);
        EXPECT_LE(slow->count, 500);
    }
    EXPECT_EQ(slow->count, 500);
    slow->Stop(true);
    EXPECT_EQ(slow->count, 0);
    EXPECT_TRUE(slow->bounds.clean);
}

TEST_F(Particles, LifetimeEndsEmissionAndDeadParticlesMakeRoom)
{
    vimbParticleInfo d = Description();
    d.lifetime = 0.05f;
    d.lifeMin = 0.021f;
    d.lifeMax = 0.03f;
    auto ps = Make(d);
    ps->Start();
    EXPECT_EQ(ps->age, 0);
    ps->Update(0.02f);
    EXPECT_EQ(ps->count, 2);
    ps->Update(0.02f);  // the first two live at least 0.021
    EXPECT_EQ(ps->count, 4);
    ps->Update(0.02f);  // age 0.06: stopped; the first two have died
    EXPECT_EQ(ps->age, -2);
    EXPECT_EQ(ps->count, 2);
    ps->Update(0.03f);
    EXPECT_EQ(ps->count, 0);
}

TEST_F(Particles, NewParticlesTrailAlongTheEmittersPath)
{
    vimbParticleInfo d = Description();
    d.emission = 1000;
    d.gravityMin = d.gravityMax = 10;
    auto ps = Make(d);
    ps->StartAt(100, 50);
    EXPECT_EQ(ps->prevX, 100);
    ps->MoveTo(300, 50);
    EXPECT_EQ(ps->prevX, 100);  // running: the previous position is where it was
    ps->trackBounds = true;
    ps->Update(0.1f);
    ASSERT_EQ(ps->count, 100);
    float lo = 1e9f, hi = -1e9f;
    for (int i = 0; i < ps->count; ++i) {
        const vimbParticle& p = ps->particles[i];
        EXPECT_GE(p.x, 98);
        EXPECT_LE(p.x, 302);
        EXPECT_GE(p.y, 48);
        EXPECT_LE(p.y, 52);
        lo = std::min(lo, p.x);
        hi = std::max(hi, p.x);
    }
    EXPECT_LT(lo, 150);  // spread over the whole path, not bunched at one end
    EXPECT_GT(hi, 250);
    EXPECT_FALSE(ps->bounds.clean);
    EXPECT_GE(ps->bounds.x1, 98);
    EXPECT_LE(ps->bounds.x2, 302);
    EXPECT_EQ(ps->prevX, 300);

    // Gravity adds to the velocity from the next update on.
    float y0 = ps->particles[0].y;
    ps->Stop();
    ps->Update(0.1f);
    EXPECT_FLOAT_EQ(ps->particles[0].vy, 1.0f);
    EXPECT_FLOAT_EQ(ps->particles[0].y, y0 + 0.1f);

    // Moving the particles with the emitter shifts them all.
    float x0 = ps->particles[5].x;
    ps->MoveTo(310, 60, true);
    EXPECT_FLOAT_EQ(ps->particles[5].x, x0 + 10);
    EXPECT_EQ(ps->x, 310);
}

TEST_F(Particles, DrawingKeepsTheSpritesColour)
{
    vimbParticleInfo d = Description();
    d.emission = 10;
    d.colourStart[0] = -1;  // keep the sprite's colour, vary only the alpha
    d.colourStart[3] = d.colourEnd[3] = 5000.0f;  // far out of range, safely packed
    auto ps = Make(d);
    sprite.SetColor(0x12345678u);
    ps->offsetX = 7;
    ps->scale = 2;
    ps->StartAt(10, 20);
    ps->Update(0.2f);
    ASSERT_EQ(ps->count, 2);
    ps->Render();
    EXPECT_EQ(sprite.Color(0), 0x12345678u);
    EXPECT_EQ(sprite.Color(3), 0x12345678u);
    // The last particle drawn: size 1 x scale 2 about the sprite's top-left.
    const vimbParticle& p = ps->particles[1];
    EXPECT_FLOAT_EQ(sprite.quad.v[0].x, 7 + 2 * p.x);
    EXPECT_FLOAT_EQ(sprite.quad.v[2].x, 7 + 2 * p.x + 8);

    vimbParticleSystem bare("missing.psi", nullptr);
    bare.Render();
}

}  // namespace
