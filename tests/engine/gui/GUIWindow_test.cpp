// Window effects stepped at a fixed delta.
#include "engine/gui/GUIWindow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "SystemFixture.h"

namespace {

constexpr float kDt = 0.01f;

class Window : public ::testing::Test {
protected:
    void SetUp() override
    {
        sys = std::make_unique<testsupport::SystemGuard>(1024, 768, false);
        w = std::make_unique<GUIWindow>(4200, 512, 384, 400, 300);
    }
    // Steps until the effect ends; the time it took, or -1 after 5 s.
    float RunToEnd()
    {
        for (int i = 1; i <= 500; ++i) {
            w->Update(kDt);
            if (w->effect == WINFX_NONE) return float(i) * kDt;
            EXPECT_FALSE(w->enabled) << "disabled while the effect runs";
        }
        return -1;
    }

    std::unique_ptr<testsupport::SystemGuard> sys;
    std::unique_ptr<GUIWindow> w;
};

}  // namespace

TEST_F(Window, EveryEffectEndsInPlace)
{
    struct Case {
        int effect;
        float p1, p2;
        float x, y;        // target
        float endX, endY;  // where the window ends
        float scale, alpha;
        bool visible;
        float minTime, maxTime;
        float tolerance = 1e-3f;  // of the end position
    } cases[] = {
        {WINFX_SLIDE, 5, 0, 712, 384, 712, 384, 1, 1, true, 0.3f, 0.45f},
        {WINFX_FADE_JUMP, 4, 4, 300, 300, 300, 300, 1, 1, true, 0.45f, 0.55f},
        {WINFX_FADE_JUMP, 4, 0, 300, 300, 512, 384, 1, 1, true, 0, 0.011f},  // ends at once, unmoved
        {WINFX_ZOOM_IN, 6, 2, 400, 300, 400, 300, 1, 1, true, 0.25f, 0.4f},
        {WINFX_POP_OUT, 6, 1, 0, 0, 512, 384, 0, 0, false, 0.38f, 0.45f},
        // Stops where it was when it had grown fully, a little short of the target.
        {WINFX_SLIDE_POP, 0, 0, 600, 400, 600, 400, 1, 1, true, 0.4f, 0.6f, 4},
        {WINFX_DROP_WOBBLE, 0, 0, 500, 300, 500, 300, 1, 1, true, 0.3f, 0.4f},
        {WINFX_SLIDE, 5, 0, 2000, 384, 2000, 384, 1, 1, false, 2.5f, 3.2f},  // slid off the screen
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.effect);
        w->SetPosition(512, 384);
        w->Update(kDt);
        w->StartEffect(c.x, c.y, c.effect, c.p1, c.p2);
        EXPECT_FALSE(w->enabled);
        float t = RunToEnd();
        EXPECT_GE(t, c.minTime);
        EXPECT_LE(t, c.maxTime);
        EXPECT_TRUE(w->enabled);
        EXPECT_NEAR(w->centreX, c.endX, c.tolerance);
        EXPECT_NEAR(w->centreY, c.endY, c.tolerance);
        EXPECT_NEAR(w->scaleX, c.scale, 1e-3);
        EXPECT_NEAR(w->scaleY, c.scale, 1e-3);
        EXPECT_NEAR(w->alpha, c.alpha, 1e-3);
        EXPECT_EQ(w->visible, c.visible);
    }
}

// Pop out: grows to 1.2 in about 0.2 s, then shrinks to nothing in about 0.2 s.
TEST_F(Window, PopOutTiming)
{
    w->StartEffect(512, 384, WINFX_POP_OUT, 6, 1);
    float peak = 0, peakAt = 0;
    for (int i = 1; i <= 100 && w->effect != WINFX_NONE; ++i) {
        w->Update(kDt);
        if (w->scaleX > peak) {
            peak = w->scaleX;
            peakAt = float(i) * kDt;
        }
    }
    EXPECT_NEAR(peak, 1.2f, 0.011f);
    EXPECT_NEAR(peakAt, 0.2f, 0.011f);
    EXPECT_EQ(w->scaleX, 0);
    EXPECT_FALSE(w->visible);
    EXPECT_EQ(w->rect.x1, w->rect.x2);
}

// Drop and wobble: rises, falls back onto the target, wobbles with a shrinking amplitude;
// fully opaque after a third of a second.
TEST_F(Window, DropWobble)
{
    w->StartEffect(500, 300, WINFX_DROP_WOBBLE, 0, 0);
    EXPECT_EQ(w->alpha, 0);
    float highest = 300;
    bool landed = false;
    float landedAt = 0, wobblePeak = 0;
    for (int i = 1; i <= 100 && w->effect != WINFX_NONE; ++i) {
        w->Update(kDt);
        float t = float(i) * kDt;
        highest = std::fmin(highest, w->centreY);
        if (!landed && w->phase == 2) {
            landed = true;
            landedAt = t;
            EXPECT_EQ(w->centreY, 300);
        }
        if (landed) {
            EXPECT_EQ(w->centreY, 300);
        }
        wobblePeak = std::fmax(wobblePeak, w->wobble);
        if (t < 0.32f) {
            EXPECT_LT(w->alpha, 1) << t;
        } else if (t > 0.34f) {
            EXPECT_EQ(w->alpha, 1) << t;
        }
    }
    EXPECT_TRUE(landed);
    EXPECT_LT(highest, 300 - 60);  // rose about 80 units first
    EXPECT_NEAR(landedAt, 0.27f, 0.02f);
    EXPECT_GT(wobblePeak, 0.1f);
    EXPECT_EQ(w->wobble, 0);
    EXPECT_EQ(w->effect, WINFX_NONE);
}

TEST_F(Window, UnknownEffectOnlyDisables)
{
    w->StartEffect(100, 100, 42, 1, 1);
    w->Update(kDt);
    EXPECT_FALSE(w->enabled);
    EXPECT_EQ(w->centreX, 512);
    w->SetPosition(700.7f, 300.2f);
    EXPECT_EQ(w->centreX, 700);
    EXPECT_EQ(w->centreY, 300);
    EXPECT_EQ(w->effect, WINFX_NONE);
    EXPECT_EQ(w->bubbleEffect, nullptr);  // no resources: no "bubbles" to copy
}
