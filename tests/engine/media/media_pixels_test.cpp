// A sprite, an animation frame and lines of text from a VFNT font, all named in a resource
// script, drawn on the offscreen driver and found where they belong in the back buffer.
#include <gtest/gtest.h>

#include <vector>

#include "engine/media/vimbAnimation.h"
#include "engine/media/vimbBitmapFont.h"
#include "engine/media/vimbSprite.h"
#include "engine/resources/vimbResMgr.h"
#include "engine/system/graphics_helpers.h"
#include "support/MediaFiles.h"
#include "support/Pictures.h"
#include "support/SystemFixture.h"

namespace {

constexpr uint32_t kBlack = 0xFF000000u, kRed = 0xFFFF0000u, kGreen = 0xFF00FF00u, kBlue = 0xFF0000FFu,
                   kYellow = 0xFFFFFF00u, kMagenta = 0xFFFF00FFu, kCyan = 0xFF00FFFFu, kWhite = 0xFFFFFFFFu,
                   kClear = 0x00000000u;

// w x h picture of cell x cell blocks, coloured row by row.
testmedia::Bytes Blocks(int w, int h, int cell, const std::vector<uint32_t>& colours)
{
    std::vector<uint32_t> px(size_t(w) * size_t(h));
    const int perRow = w / cell;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) px[size_t(y) * size_t(w) + size_t(x)] = colours[size_t((y / cell) * perRow + x / cell)];
    return testsupport::EncodePicture("png", w, h, px);
}

TEST(MediaPixels, SpriteAnimationFrameAndTextLandWhereTheyBelong)
{
    testsupport::SystemGuard sys;
    ASSERT_TRUE(sys.started());
    testmedia::MountedFolder files;
    ASSERT_TRUE(files.mounted);

    files.Write("image/pair.png", Blocks(32, 16, 16, {kRed, kGreen}));
    // Six frames of 16 x 16, three to a row in a picture 48 wide (a 64 x 32 surface).
    files.Write("image/frames.png", Blocks(48, 32, 16, {kRed, kGreen, kBlue, kYellow, kMagenta, kCyan}));
    // White glyph shapes on a clear ground: "H" a block of 8 x 12 at x 0, "I" 4 x 12 at x 10.
    std::vector<uint32_t> glyphs(16 * 12, kClear);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 16; ++x)
            if (x < 8 || (x >= 10 && x < 14)) glyphs[size_t(y * 16 + x)] = kWhite;
    files.Write("font/text.png", testsupport::EncodePicture("png", 16, 12, glyphs));
    files.Write("font/text.vfnt", testmedia::VfntFile({{'H', {0, 0, 8, 12, 0, 2}}, {'I', {10, 0, 4, 12, 0, 0}}}));
    files.Write("media.vrc", R"(TEXTURE pair { FILENAME = "image/pair.png" }
TEXTURE frames { FILENAME = "image/frames.png" }
SPRITE green { TEXTURE = pair RECT = 16, 0, 16, 16 HOTSPOT = 8, 8 }
ANIMATION colours { TEXTURE = frames RECT = 0, 0, 16, 16 FRAMES = 6 FPS = 10 MODE = LOOP }
FONT text { FILENAME = "font/text.vfnt" }
)");
    vimbResMgr res("media.vrc");
    vimbSprite* green = res.GetSprite("green");
    vimbAnimation* shared = res.GetAnimation("colours");
    vimbBitmapFont* font = res.GetFont("text");
    ASSERT_TRUE(green && shared && font);
    ASSERT_NE(green->Texture(), 0u);
    ASSERT_NE(font->texture, 0u);
    vimbAnimation colours(*shared);  // game code steps its own copy
    colours.SetFrame(4);             // second frame of the second row: magenta

    VIMB_Impl* s = sys.impl();
    ASSERT_TRUE(s->BeginDraw(nullptr));
    s->ClearTarget(kBlack);
    green->Render(100, 100);  // 92 .. 107
    colours.Render(300, 100);
    font->SetColor(kCyan);
    font->Render(500, 300, FONT_ALIGN_LEFT, "HI");   // H 500 .. 507, I 510 .. 513
    font->Render(700, 400, FONT_ALIGN_RIGHT, "IH");  // I 686 .. 689, H 690 .. 697
    s->EndDraw();
    gfxtest::Frame f = gfxtest::ReadBackBuffer(s);
    ASSERT_EQ(f.w, 1024u);

    struct Probe {
        int x, y;
        uint32_t want;
    };
    const Probe probes[] = {
        {92, 92, kGreen},    {107, 107, kGreen},  {100, 100, kGreen},  {91, 100, kBlack},  {108, 100, kBlack},
        {100, 91, kBlack},   {100, 108, kBlack},
        {300, 100, kMagenta}, {315, 115, kMagenta}, {299, 108, kBlack}, {316, 108, kBlack}, {308, 116, kBlack},
        {500, 300, kCyan},   {507, 311, kCyan},   {504, 306, kCyan},   {499, 306, kBlack},  {508, 306, kBlack},
        {509, 306, kBlack},  {510, 306, kCyan},   {513, 311, kCyan},   {514, 306, kBlack},  {504, 312, kBlack},
        {686, 406, kCyan},   {689, 406, kCyan},   {690, 406, kCyan},   {697, 406, kCyan},   {698, 406, kBlack},
        {685, 406, kBlack},
    };
    for (const Probe& p : probes)
        EXPECT_TRUE(gfxtest::NearRgb(f.at(p.x, p.y), p.want)) << "at " << p.x << "," << p.y;
}

}  // namespace
