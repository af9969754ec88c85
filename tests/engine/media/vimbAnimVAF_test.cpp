// The frame-animation script reader and the frames it gives.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/media/vimbAnimVAF.h"
#include "support/MediaFiles.h"

namespace {

// Runs the reader on a copy of the text and returns whether the script was accepted.
bool Read(std::string text, VAFScript* out)
{
    text += "\n";  // the reader's last byte is never read
    // The buffer has no terminating zero, so the reader must stop by the length it is given.
    std::vector<char> buf(text.begin(), text.end());
    return ReadVAFScript(buf.data(), int32_t(buf.size()), out);
}

// A RECT line holds the texture number, the frame's offset x and y, then the region's x, y, width
// and height. The frames have different offsets and sizes, so mixed-up fields show in the tests
// that use this script.
const char* kWalk = R"(// a walking cycle
ANIMATION {
    TEXTURE = "anim/walk"
    HOTSPOT = 20, 30
    FRAMES = 3
    FPS = 8
    RECT = 0, 2, 4, 0, 0, 16, 24
    RECT = 0, 3, 5, 16, 0, 16, 24
    RECT = 1, 0, 0, 0, 32, 20, 26
    COLOR = FF80FF80
    BLEND = ALPHABLEND, ZWRITE
    MODE = PINGPONG, LOOP
}
)";

TEST(VafScript, ReadsEveryKey)
{
    VAFScript s;
    ASSERT_TRUE(Read(kWalk, &s));
    EXPECT_STREQ(s.texturePrefix, "anim/walk");
    EXPECT_EQ(s.hotX, 20);
    EXPECT_EQ(s.hotY, 30);
    EXPECT_EQ(s.frameCount, 3);
    // The time for one frame is 1 / FPS, here 1 / 8.
    EXPECT_FLOAT_EQ(s.frameTime, 0.125f);
    EXPECT_EQ(s.colour, 0xFF80FF80u);
    EXPECT_EQ(s.blend, ALPHABLEND | ZWRITE);
    EXPECT_EQ(s.mode, PINGPONG | LOOP);
    // The highest texture number plus one, not the number of frames.
    EXPECT_EQ(s.textureCount, 2);
    ASSERT_EQ(s.frames.Count(), 3);
    const VAFFrame& f = s.frames.items[2];
    EXPECT_EQ(f.texture, 1);
    EXPECT_EQ(f.y, 32);
    EXPECT_EQ(f.width, 20);
    EXPECT_EQ(f.height, 26);
    EXPECT_EQ(s.frames.items[1].offsetX, 3);
}

TEST(VafScript, ListsFlagsAndBlocks)
{
    struct Case {
        const char* text;
        int32_t mode, blend;
        float frameTime;
    };
    const char* frames = " FRAMES = 1 RECT = 0, 0, 0, 0, 0, 4, 4 ";
    // The first four texts leave their block open, and the frames appended below must still be
    // read. In the second, NOLOOP and FWD take back the LOOP and REV before them, so the mode ends
    // at 0 instead of the default LOOP.
    const Case cases[] = {
        // Lists start from 0; the token that ends one is read as the next key.
        {"ANIMATION { MODE = REV, PINGPONG FPS = 4", REV | PINGPONG, 2, 0.25f},
        {"ANIMATION { MODE = LOOP, NOLOOP, REV, FWD, NOPINGPONG FPS = 2", 0, 2, 0.5f},
        {"ANIMATION { BLEND = ALPHAADD, COLORADD, NOZWRITE FPS = 1", LOOP, COLORADD, 1},
        {"ANIMATION { BLEND = ALPHABLEND, COLORADD, COLORMUL, ZWRITE, something FPS = 1", LOOP, 6, 1},
        // Defaults, tokens outside the blocks skipped, later blocks fill the same object.
        {"FPS = 99 ANIMATION { FPS = 5 } FPS = 99", LOOP, 2, 0.2f},
        {"ANIMATION { FPS = 5 } ANIMATION { MODE = REV }", REV, 2, 0.2f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        VAFScript s;
        // A script without frames is refused, so each case gets a further block with one frame.
        // That block sets no mode, blend or FPS and leaves the values under test alone.
        ASSERT_TRUE(Read(std::string(c.text) + " ANIMATION {" + frames + "}", &s));
        EXPECT_EQ(s.mode, c.mode);
        EXPECT_EQ(s.blend, c.blend);
        EXPECT_FLOAT_EQ(s.frameTime, c.frameTime);
        EXPECT_EQ(s.frameCount, 1);
    }
}

TEST(VafScript, RefusesScriptsWhoseFramesCannotBeShown)
{
    const std::string rect0 = " RECT = 0, 0, 0, 0, 0, 4, 4";
    const std::string prefix58(58, 'p');  // + "9.png" makes 63 characters
    // Has FPS and two RECT lines but no FRAMES, so each case can supply its own count or none.
    const std::string body = " FPS = 10" + rect0 + rect0;
    std::string tenRects;
    for (int i = 0; i < 10; ++i) tenRects += " RECT = " + std::to_string(i) + ", 0, 0, 0, 0, 4, 4";
    struct Case {
        std::string text;
        bool ok;
    };
    // Texture numbers are checked against the RECT lines, not against FRAMES: with FRAMES = 1 and
    // two RECT lines, number 1 is accepted. The prefix limit covers the whole file name: 58
    // characters plus "9.png" make 63 and pass, while 59 plus "0.png" make 64 and are refused.
    const Case cases[] = {
        {"FRAMES = 2" + body, true},
        {"FRAMES = 3" + body, false},  // more frames than RECT lines
        {"FRAMES = 0" + body, false},
        {"FRAMES = -1" + body, false},
        {body, false},  // no FRAMES
        {"FRAMES = 2 FPS = 0" + rect0 + rect0, false},
        {"FRAMES = 2 FPS = -4" + rect0 + rect0, false},
        {"FRAMES = 2" + rect0 + rect0, false},  // no FPS
        {"FRAMES = 1 FPS = 10 RECT = -1, 0, 0, 0, 0, 4, 4", false},
        {"FRAMES = 1 FPS = 10 RECT = 1, 0, 0, 0, 0, 4, 4", false},  // past the RECT lines
        {"FRAMES = 1 FPS = 10 RECT = 99999999999, 0, 0, 0, 0, 4, 4", false},
        {"FRAMES = 1 FPS = 10 RECT = 0, 0, 0, 0, 0, 4, 4 RECT = 1, 0, 0, 0, 0, 4, 4", true},
        {"TEXTURE = " + prefix58 + " FRAMES = 10 FPS = 10" + tenRects, true},
        {"TEXTURE = " + prefix58 + "x FRAMES = 2 FPS = 10 RECT = 0, 0, 0, 0, 0, 4, 4" + rect0, false},
        {"TEXTURE = " + std::string(64, 'p') + " FRAMES = 2" + body, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        VAFScript s;
        EXPECT_EQ(Read("ANIMATION {" + c.text + " }", &s), c.ok);
        // A refused script must leave no half-read frames behind, so the object can be used as an
        // empty animation.
        if (!c.ok) {
            EXPECT_EQ(s.frameCount, 0);
            EXPECT_EQ(s.frames.Count(), 0);
        }
    }
    VAFScript s;
    EXPECT_FALSE(Read("", &s));
}

class VafFile : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(files.mounted); }
    testmedia::MountedFolder files;
};

// No pictures are written, so the frames are untextured and the coordinates below are plain texel
// numbers.
TEST_F(VafFile, FramesTakeTheirRegionAndHotSpotFlippedOrNot)
{
    files.Write("walk.vaf", kWalk);
    vimbAnimVAF a("walk.vaf");
    EXPECT_EQ(a.frameCount, 3);
    EXPECT_EQ(a.mode, PINGPONG | LOOP);
    EXPECT_FALSE(a.playing);
    EXPECT_EQ(a.textures.Count(), 2);
    EXPECT_EQ(a.quad.blend, ALPHABLEND | ZWRITE);
    for (const vimbPrimVertex& v : a.quad.v) {
        EXPECT_EQ(v.z, 0);
        EXPECT_EQ(v.colour, 0xFF80FF80u);
    }
    struct Case {
        int n;
        bool flipX, flipY;
        float w, h, hotX, hotY, u0, v0;
    };
    // Unflipped, the hot spot is the script's minus the frame's offset: 20 - 2 = 18 and 30 - 4 =
    // 26 for frame 0. Flipped, it is offset + size - hot spot, and the coordinates start from the
    // region's far edge. Frame -1 wraps to frame 2, so flipped both ways it gives 0 + 20 - 20 = 0,
    // 0 + 26 - 30 = -4 and v = 32 + 26 = 58.
    const Case cases[] = {
        {0, false, false, 16, 24, 18, 26, 0, 0},
        {1, false, false, 16, 24, 17, 25, 16, 0},
        {2, false, false, 20, 26, 20, 30, 0, 32},
        {1, true, false, 16, 24, 3 + 16 - 20, 25, 32, 0},
        {0, false, true, 16, 24, 18, 4 + 24 - 30, 0, 24},
        {-1, true, true, 20, 26, 0, -4, 20, 58},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        // The object is reused, so both flips are set for each case; otherwise those of the case
        // before would carry over.
        a.SetMirror(c.flipX, c.flipY, false);
        a.SetFrame(c.n);
        EXPECT_EQ(a.width, c.w);
        EXPECT_EQ(a.height, c.h);
        EXPECT_EQ(a.hotX, c.hotX);
        EXPECT_EQ(a.hotY, c.hotY);
        EXPECT_EQ(a.quad.v[0].u, c.u0);
        EXPECT_EQ(a.quad.v[0].v, c.v0);
    }

    a.SetMirror(false, false, false);
    a.Play();
    EXPECT_EQ(a.currentFrame, 0);
    // Each step is exactly one frame time, so the frames run 0, 1, 2, 1.
    a.Update(0.125f);
    a.Update(0.125f);
    a.Update(0.125f);
    EXPECT_EQ(a.currentFrame, 1);  // ping-pong turned at the last frame
}

TEST_F(VafFile, RefusedOrMissingScriptsGiveAnAnimationWithoutFrames)
{
    files.Write("bad.vaf", "ANIMATION { FRAMES = 5 FPS = 10 RECT = 0, 0, 0, 0, 0, 4, 4 }\n");
    for (const char* name : {"bad.vaf", "missing.vaf"}) {
        vimbAnimVAF a(name);
        EXPECT_EQ(a.frameCount, 0);
        EXPECT_EQ(a.textures.Count(), 0);
        a.SetFrame(3);
        a.Play();
        // With no frames there is nothing to step through, so even a huge time must return at once
        // and leave the current frame at 0.
        a.Update(1e30f);
        EXPECT_EQ(a.currentFrame, 0);
        EXPECT_EQ(a.Texture(), 0u);
    }
}

}  // namespace
