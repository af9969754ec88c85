// The drawables over real textures on the offscreen driver: ownership, normalising sizes,
// picture widths, and which files the frame animations and fonts load.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/media/vimbAnimVAF.h"
#include "engine/media/vimbAnimation.h"
#include "engine/media/vimbBitmapFont.h"
#include "engine/media/vimbSprite.h"
#include "support/MediaFiles.h"
#include "support/Pictures.h"
#include "support/SystemFixture.h"

namespace {

using testmedia::Bytes;

// Encodes a w x h PNG whose pixels are all argb. Widening both factors to size_t before they
// multiply keeps the pixel count out of int arithmetic.
Bytes Solid(int w, int h, uint32_t argb)
{
    return testsupport::EncodePicture("png", w, h, std::vector<uint32_t>(size_t(w) * size_t(h), argb));
}

// A failed ASSERT in SetUp skips the test body, so the tests may count on a started system and a
// mounted folder. Since files is declared after sys, it is destroyed first, while the system
// object still exists.
class Textured : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(sys.started());
        ASSERT_TRUE(files.mounted);
    }
    testsupport::SystemGuard sys;
    testmedia::MountedFolder files;
};

TEST_F(Textured, SpritesOwnWhatTheyLoadAndCopiesDoNot)
{
    files.Write("fish.png", Solid(100, 60, 0xFF336699u));
    vimbTexture t = 0;
    {
        vimbSprite s("fish.png", 10, 20);
        t = s.Texture();
        ASSERT_NE(t, 0u);
        EXPECT_TRUE(s.ownsTexture);
        EXPECT_EQ(s.width, 100);  // the picture's size, not the surface's
        EXPECT_EQ(s.height, 60);
        EXPECT_EQ(s.texWidth, 128);
        EXPECT_EQ(s.texHeight, 64);
        // The region starts at (10, 20) and takes the picture's 100 x 60, so its far corner is
        // texel (110, 80). Dividing by the 128 x 64 surface gives a v above 1, which is kept as it
        // is.
        EXPECT_FLOAT_EQ(s.quad.v[2].u, 110.0f / 128);
        EXPECT_FLOAT_EQ(s.quad.v[2].v, 80.0f / 64);
        {
            vimbSprite copy(s);
            EXPECT_EQ(copy.Texture(), t);
            EXPECT_FALSE(copy.ownsTexture);
        }
        // Passing false asks for the surface's width and true for the picture's. A handle whose
        // texture is gone gives 0, which is how these tests see that a texture was freed.
        EXPECT_EQ(sys->TextureWidth(t, false), 128);  // the copy left it alive

        vimbSprite part("fish.png", 4, 5, 6, 7);
        EXPECT_TRUE(part.ownsTexture);
        EXPECT_EQ(part.width, 6);
        EXPECT_FLOAT_EQ(part.quad.v[1].u, 10.0f / 128);
        // A sprite made from a handle only borrows it. At the end of the block borrowed goes
        // first, then part with a texture of its own, and last s, which frees t.
        vimbSprite borrowed(t, 0, 0, 8, 8);
        EXPECT_FALSE(borrowed.ownsTexture);
        EXPECT_EQ(borrowed.texWidth, 128);
    }
    EXPECT_EQ(sys->TextureWidth(t, false), 0);  // freed with its owner
}

TEST_F(Textured, AnotherSurfaceSizeKeepsTheSameTexelsSelected)
{
    files.Write("small.png", Solid(30, 30, 0xFFFFFFFFu));
    files.Write("large.png", Solid(100, 100, 0xFFFFFFFFu));
    vimbTexture small = sys->LoadTexture("small.png", 0, false);  // 32 x 32
    vimbTexture large = sys->LoadTexture("large.png", 0, false);  // 128 x 128
    vimbSprite s(small, 8, 4, 16, 8);
    s.SetMirror(true, false, false);
    // The region covers texels 8 to 24 across and 4 to 12 down. Moving from a 32 to a 128 texel
    // surface must rescale the coordinates: the mirrored left edge goes from 24/32 to 24/128,
    // still texel 24.
    s.SetTexture(large);
    EXPECT_EQ(s.texWidth, 128);
    EXPECT_FLOAT_EQ(s.quad.v[0].u, 24.0f / 128);  // still mirrored
    EXPECT_FLOAT_EQ(s.quad.v[1].u, 8.0f / 128);
    EXPECT_FLOAT_EQ(s.quad.v[2].v, 12.0f / 128);
    // Without a texture the size counts as 1, so the coordinates become plain texel numbers.
    s.SetTexture(0);
    EXPECT_FLOAT_EQ(s.quad.v[0].u, 24.0f);
    // The sprite was given handles and owns neither, so the test has to delete both.
    sys->DeleteTexture(small);
    sys->DeleteTexture(large);
}

TEST_F(Textured, AnimationsWrapAtThePicturesWidth)
{
    files.Write("strip.png", Solid(100, 60, 0xFFFFFFFFu));  // a 128 x 64 surface
    vimbTexture t = sys->LoadTexture("strip.png", 0, false);
    vimbAnimation a(t, 6, 10, 0, 0, 30, 20);
    EXPECT_EQ(a.imageWidth, 100);
    // Frames are 30 wide and 100 / 30 leaves room for three in a row, so frame 3 starts the second
    // row at v = 20. Counting by the 128 wide surface would fit a fourth and put frame 3 at u =
    // 90.
    a.SetFrame(3);  // three fit into the first row
    EXPECT_FLOAT_EQ(a.quad.v[0].u, 0);
    EXPECT_FLOAT_EQ(a.quad.v[0].v, 20.0f / 64);
    a.SetFrame(2);
    EXPECT_FLOAT_EQ(a.quad.v[0].u, 60.0f / 128);
    sys->DeleteTexture(t);
}

TEST_F(Textured, FrameAnimationsLoadEachNamedTextureOnceInOrder)
{
    files.Write("anim/walk0.png", Solid(8, 8, 0xFFFF0000u));
    files.Write("anim/walk1.png", Solid(16, 8, 0xFF00FF00u));
    files.Write("anim/walk2.png", Solid(24, 8, 0xFF0000FFu));
    // Builds a script with one RECT line for each number; that number selects the texture file, so
    // 2 means anim/walk2.png.
    auto script = [](std::vector<int> numbers) {
        std::string s = "ANIMATION { TEXTURE = \"anim/walk\" FPS = 10 FRAMES = " + std::to_string(numbers.size());
        for (int n : numbers) s += " RECT = " + std::to_string(n) + ", 0, 0, 0, 0, 4, 4";
        return s + " }\n";
    };
    files.Write("shared.vaf", script({0, 0, 1, 1, 2}));
    // Three RECT lines are needed here, because a texture number must be below the count of RECT
    // lines for the script to be accepted.
    files.Write("skipped.vaf", script({0, 0, 2}));
    files.Write("missing.vaf", script({0, 1, 2, 3}));

    vimbAnimVAF shared("shared.vaf");
    ASSERT_EQ(shared.textures.Count(), 3);
    // The pictures are 8, 16 and 24 wide, so the width tells which file ended up in which slot.
    for (int n = 0; n < 3; ++n) EXPECT_EQ(sys->TextureWidth(shared.textures.items[n], true), 8 * (n + 1)) << n;
    EXPECT_LT(shared.textures.items[0], shared.textures.items[1]);  // loaded in rising order
    EXPECT_LT(shared.textures.items[1], shared.textures.items[2]);
    shared.SetFrame(3);
    EXPECT_EQ(shared.Texture(), shared.textures.items[1]);
    EXPECT_EQ(shared.texWidth, 16);

    // A number that no frame names is not loaded, even when its file is there.
    vimbAnimVAF skipped("skipped.vaf");
    // The unused number keeps an empty slot, so a frame's texture number still works as the index
    // into the list.
    ASSERT_EQ(skipped.textures.Count(), 3);
    EXPECT_EQ(skipped.textures.items[1], 0u);
    skipped.SetFrame(2);
    EXPECT_EQ(sys->TextureWidth(skipped.Texture(), true), 24);

    // A texture that does not load draws untextured.
    vimbAnimVAF missing("missing.vaf");
    ASSERT_EQ(missing.textures.Count(), 4);
    EXPECT_EQ(missing.textures.items[3], 0u);
    missing.SetFrame(3);
    EXPECT_EQ(missing.Texture(), 0u);
    EXPECT_EQ(missing.texWidth, 1);

    vimbTexture t = shared.textures.items[0];
    {
        vimbAnimVAF gone("shared.vaf");
        // This object loaded its own set of textures, so its handle can be checked after the block
        // without touching those of shared.
        t = gone.textures.items[2];
    }
    EXPECT_EQ(sys->TextureWidth(t, false), 0);  // the animation frees its textures
}

TEST_F(Textured, FontsTakeTheTextureNamedAfterTheirFile)
{
    const Bytes font = testmedia::VfntFile({{'A', {0, 0, 4, 4, 0, 0}}});
    files.Write("font/a.b/plain.vfnt", font);
    files.Write("font/a.b/plain.png", Solid(20, 10, 0xFFFFFFFFu));
    files.Write("font/nodot", font);
    files.Write("font/nodot.png", Solid(40, 10, 0xFFFFFFFFu));
    files.Write("font/a.b.vfnt", font);
    files.Write("font/a.b.png", Solid(80, 10, 0xFFFFFFFFu));
    struct Case {
        const char* file;
        int textureWidth;
    };
    // The texture name swaps whatever follows the last dot of the file name for .png, or appends
    // .png when there is no dot. The dot in the folder a.b must not count as the start of an
    // extension. The three pictures differ in width, so loading the wrong one shows.
    const Case cases[] = {{"font/a.b/plain.vfnt", 20}, {"font/nodot", 40}, {"font/a.b.vfnt", 80}};
    for (const Case& c : cases) {
        vimbBitmapFont f(c.file);
        ASSERT_NE(f.glyphs['A'], nullptr) << c.file;
        EXPECT_EQ(sys->TextureWidth(f.texture, true), c.textureWidth) << c.file;
        EXPECT_EQ(f.glyphs['A']->Texture(), f.texture);
        // The glyph divides its coordinates by the surface's width, not by the 20, 40 or 80 of the
        // picture.
        EXPECT_EQ(f.glyphs['A']->texWidth, sys->TextureWidth(f.texture, false));
    }
}

}  // namespace
