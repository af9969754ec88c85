// Frame layout across rows and frame stepping in every play mode. The animations here have
// no texture, so texture coordinates read as texels and the picture width is set by hand.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "engine/media/vimbAnimation.h"

namespace {

// Frames of 30 x 20 starting at (10, 5) in a picture 100 wide: three fit into the first
// row after x 10, three into each further row from x 0.
vimbAnimation MakeStrip(int frames = 10)
{
    vimbAnimation a(0, frames, 10, 10, 5, 30, 20);
    a.imageWidth = 100;
    a.SetFrame(0);
    return a;
}

TEST(Animation, FramesWrapIntoFurtherRowsAtXZero)
{
    struct Case {
        int n;
        int shown;
        float u, v;
    };
    const Case cases[] = {
        {0, 0, 10, 5},  {1, 1, 40, 5},   {2, 2, 70, 5},   // fits: 70 + 30 = 100
        {3, 3, 0, 25},  {4, 4, 30, 25},  {5, 5, 60, 25},
        {6, 6, 0, 45},  {9, 9, 0, 65},
        {-1, 9, 0, 65}, {10, 0, 10, 5},  {23, 3, 0, 25},  {-11, 9, 0, 65},
    };
    vimbAnimation a = MakeStrip();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        a.frameTimer = 0.05f;
        a.SetFrame(c.n);
        EXPECT_EQ(a.currentFrame, c.shown);
        EXPECT_EQ(a.quad.v[0].u, c.u);
        EXPECT_EQ(a.quad.v[0].v, c.v);
        EXPECT_EQ(a.quad.v[2].u, c.u + 30);
        EXPECT_EQ(a.quad.v[2].v, c.v + 20);
        EXPECT_EQ(a.frameTimer, 0);
        EXPECT_EQ(a.texX, 10);  // the first frame's position stays
    }
    // Flips stay in force from frame to frame.
    a.SetMirror(true, false, false);
    a.SetFrame(4);
    EXPECT_EQ(a.quad.v[0].u, 60);
    EXPECT_EQ(a.quad.v[1].u, 30);
}

TEST(Animation, WithoutAFrameLayoutNothingIsDividedAndTheFrameStays)
{
    struct Case {
        int imageWidth;
        float w;
        int frames;
    };
    const Case cases[] = {{0, 30, 4}, {20, 30, 4}, {100, 0.5f, 4}, {100, 30, 0}, {100, 30, -3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.imageWidth);
        EXPECT_FALSE(vimbAnimation::HasLayout(c.imageWidth, c.w, c.frames));
        vimbAnimation a(0, c.frames, 10, 0, 0, c.w, 20);
        a.imageWidth = c.imageWidth;
        a.SetFrame(3);
        EXPECT_EQ(a.currentFrame, 0);
        a.Play();
        a.Update(1);
        EXPECT_EQ(a.currentFrame, 0);
    }
    EXPECT_TRUE(vimbAnimation::HasLayout(30, 30, 1));
}

// The frames shown after each update of one frame time, from Play; "." once stopped.
std::string Frames(int mode, int updates)
{
    vimbAnimation a = MakeStrip(4);
    a.SetMode(mode);
    a.Play();
    std::string out = std::to_string(a.currentFrame) + ":";
    for (int i = 0; i < updates; ++i) {
        a.Update(a.frameTime);
        out += std::to_string(a.currentFrame);
        if (!a.playing) return out + ".";
    }
    return out;
}

TEST(Animation, EveryPlayModeStepsAndStopsAsItShould)
{
    struct Case {
        int mode;
        const char* frames;
    };
    const Case cases[] = {
        {0, "0:1233."},                       // forwards once, holds the last
        {REV, "3:2100."},                     // backwards once, holds the first
        {PINGPONG, "0:1232100."},             // there and back, holds the first
        {REV | PINGPONG, "3:2101233."},       // back and there, holds the last
        {LOOP, "0:1230123012"},
        {LOOP | REV, "3:2103210321"},
        {LOOP | PINGPONG, "0:1232101232"},
        {LOOP | PINGPONG | REV, "3:2101232101"},
    };
    for (const Case& c : cases) EXPECT_EQ(Frames(c.mode, 10), c.frames) << "mode " << c.mode;
}

TEST(Animation, UpdatesStepAtMostOneFrame)
{
    vimbAnimation a = MakeStrip(4);
    EXPECT_EQ(a.mode, LOOP);
    EXPECT_FLOAT_EQ(a.frameTime, 0.1f);
    a.Update(1);  // not playing
    EXPECT_EQ(a.currentFrame, 0);
    a.Play();
    a.Update(0.05f);
    EXPECT_EQ(a.currentFrame, 0);
    a.Update(0.05f);
    EXPECT_EQ(a.currentFrame, 1);
    a.Update(5.0f);  // fifty frame times
    EXPECT_EQ(a.currentFrame, 2);
    EXPECT_EQ(a.frameTimer, 0);
    a.Update(1e30f);
    EXPECT_EQ(a.currentFrame, 3);

    // Clearing the flag stops it where it is; SetMode and SetFrame do not start it.
    a.playing = false;
    a.SetMode(PINGPONG);
    a.SetFrame(2);
    a.Update(1);
    EXPECT_EQ(a.currentFrame, 2);
}

TEST(Animation, HugeDeltasAndFrameTimesOfZeroOrBelowEndTheUpdate)
{
    // Stopping at the end leaves the loop at once, however much time was gathered.
    vimbAnimation once = MakeStrip(2);
    once.SetMode(0);
    once.Play();
    once.Update(1e30f);
    once.Update(1e30f);
    EXPECT_FALSE(once.playing);
    EXPECT_EQ(once.currentFrame, 1);

    for (float ft : {0.0f, -0.5f, std::numeric_limits<float>::quiet_NaN()}) {
        vimbAnimation a = MakeStrip(4);
        a.Play();
        a.frameTime = ft;
        a.Update(0.1f);
        EXPECT_EQ(a.currentFrame, 0);
    }
    // Zero frames per second never steps.
    vimbAnimation still(0, 4, 0, 10, 5, 30, 20);
    still.imageWidth = 100;
    still.Play();
    still.Update(1e30f);
    EXPECT_EQ(still.currentFrame, 0);
}

TEST(Animation, CopyTakesTheAnimationState)
{
    vimbAnimation a = MakeStrip(6);
    a.SetMode(REV);
    a.Play();
    a.Update(a.frameTime);
    vimbAnimation c(a);
    EXPECT_EQ(c.currentFrame, 4);
    EXPECT_EQ(c.direction, -1);
    EXPECT_TRUE(c.playing);
    c.Update(c.frameTime);
    EXPECT_EQ(c.currentFrame, 3);
    EXPECT_EQ(a.currentFrame, 4);
}

}  // namespace
