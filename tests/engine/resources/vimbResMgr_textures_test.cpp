// Resource items over real textures on the offscreen driver.
#include <gtest/gtest.h>

#include <vector>

#include "engine/media/vimbAnimation.h"
#include "engine/media/vimbBitmapFont.h"
#include "engine/media/vimbSprite.h"
#include "engine/resources/vimbResMgr.h"
#include "support/MediaFiles.h"
#include "support/Pictures.h"
#include "support/SystemFixture.h"

namespace {

// The pixels are all 0xFFFFFFFF, so only the size of the picture matters. The sides are widened to
// size_t before they are multiplied.
testmedia::Bytes Solid(int w, int h)
{
    return testsupport::EncodePicture("png", w, h, std::vector<uint32_t>(size_t(w) * size_t(h), 0xFFFFFFFFu));
}

// The system guard is declared before the mounted folder, so the folder goes away first and the
// system outlives it.
class ResTextures : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(sys.started());
        ASSERT_TRUE(files.mounted);
        files.Write("strip.png", Solid(100, 20));
        files.Write("font.vfnt", testmedia::VfntFile({{'A', {0, 0, 4, 4, 0, 0}}}));
        files.Write("font.png", Solid(8, 8));
        // The strip is 100 wide, which the rectangles play on: right ends at 90 + 10 = 100, walk
        // has 5 frames of 20, and wide asks for a frame of 128.
        files.Write("res.vrc", R"(TEXTURE strip { FILENAME = strip.png MIPMAP = TRUE }
SPRITE left { TEXTURE = strip RECT = 0, 0, 10, 10 }
SPRITE right { TEXTURE = strip RECT = 90, 0, 10, 10 }
ANIMATION walk { TEXTURE = strip RECT = 0, 0, 20, 20 FRAMES = 5 FPS = 10 MODE = REV }
ANIMATION wide { TEXTURE = strip RECT = 0, 0, 128, 20 FRAMES = 2 FPS = 10 }
ANIMATION thin { TEXTURE = strip RECT = 0, 0, 0.5, 20 FRAMES = 2 FPS = 10 }
FONT font { FILENAME = font.vfnt }
)");
    }
    testsupport::SystemGuard sys;
    testmedia::MountedFolder files;
};

TEST_F(ResTextures, SpritesShareTheTextureOfTheirItemLoadedOnce)
{
    vimbResMgr m("res.vrc");
    vimbSprite* left = m.GetSprite("left");
    vimbSprite* right = m.GetSprite("right");
    ASSERT_NE(left, nullptr);
    ASSERT_NE(right, nullptr);
    vimbTexture t = m.GetTexture("strip");
    ASSERT_NE(t, 0u);
    EXPECT_EQ(left->Texture(), t);
    EXPECT_EQ(right->Texture(), t);
    EXPECT_FALSE(left->ownsTexture);
    // The picture is 100 wide but its texture is 128, the next power of two.
    EXPECT_EQ(left->texWidth, 128);
    EXPECT_GT(sys.impl()->TextureOf(t)->GetLevelCount(), 1u);  // MIPMAP
    EXPECT_EQ(m.GetTexture("strip"), t);
}

TEST_F(ResTextures, AnimationsNeedAFrameLayout)
{
    vimbResMgr m("res.vrc");
    vimbAnimation* walk = m.GetAnimation("walk");
    ASSERT_NE(walk, nullptr);
    EXPECT_EQ(walk->imageWidth, 100);
    EXPECT_EQ(walk->mode, REV);
    // REV runs backwards, so of 5 frames the start is index 4.
    EXPECT_EQ(walk->currentFrame, 4);  // the mode's first frame
    EXPECT_FALSE(walk->playing);
    EXPECT_FLOAT_EQ(walk->frameTime, 0.1f);
    // Wider than the picture, or narrower than a unit: refused, and tried once by LoadNext.
    EXPECT_EQ(m.GetAnimation("wide"), nullptr);
    EXPECT_EQ(m.GetAnimation("thin"), nullptr);
    // The strip and walk were made by the calls above and do not count here. The limit of 10 stops
    // a LoadNext that never runs out.
    int made = 0;
    while (m.LoadNext(-1)) ASSERT_LT(++made, 10);
    EXPECT_EQ(made, 3);  // the two sprites and the font; the refused ones are passed over
    vimbBitmapFont* font = m.GetFont("font");
    ASSERT_NE(font, nullptr);
    EXPECT_NE(font->texture, 0u);
    // Two glyphs of width 4.
    EXPECT_FLOAT_EQ(font->MeasureText("AA", false), 8);
}

TEST_F(ResTextures, TheManagerFreesWhatItMade)
{
    // The handles are kept outside the block so they can still be queried once the manager is
    // destroyed.
    vimbTexture t = 0, f = 0;
    {
        vimbResMgr m("res.vrc");
        while (m.LoadNext(-1)) {
        }
        t = m.GetTexture("strip");
        f = m.GetFont("font")->texture;
        EXPECT_EQ(sys->TextureWidth(t, false), 128);
    }
    // A width of 0 means the driver no longer knows the handle.
    EXPECT_EQ(sys->TextureWidth(t, false), 0);
    EXPECT_EQ(sys->TextureWidth(f, false), 0);
}

}  // namespace
