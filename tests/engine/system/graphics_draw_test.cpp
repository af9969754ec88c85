// Pixel tests of the renderer on the offscreen driver: letterbox, blend flags, alpha test,
// texel-exact sprites, render targets, clip rectangle, view transform and depth.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "SystemFixture.h"
#include "graphics_helpers.h"
#include "stb_image.h"

using namespace gfxtest;
using testsupport::SystemGuard;

namespace {

// Draws a few plain shapes on a real device and compares single pixels with values worked out by
// hand. A typical test starts a SystemGuard, calls BeginDraw, ClearTarget, some draws and EndDraw,
// and only then reads the back buffer, because queued draws may not reach the surface before
// EndDraw. Positions are in the 1024 x 768 virtual screen unless a clip rectangle is set, and
// colours are written 0xAARRGGBB. Samples sit on both sides of an edge, since right and bottom
// edges are exclusive.
constexpr uint32_t kWhite = 0xFFFFFFFFu, kBlack = 0xFF000000u, kBlue = 0xFF0000FFu, kRed = 0xFFFF0000u,
                   kGreen = 0xFF00FF00u;

struct LetterboxCase {
    int w, h;
    int left, top, right, bottom;  // the virtual screen's pixels, right and bottom exclusive
};

class Letterbox : public ::testing::TestWithParam<LetterboxCase> {};

TEST_P(Letterbox, VirtualScreenFillsTheMiddleAndTallScreensGetBlackBars)
{
    const LetterboxCase& c = GetParam();
    SystemGuard sys(c.w, c.h);
    ASSERT_TRUE(sys.started());
    VIMB_Impl* s = sys.impl();
    int32_t bw = 0, bh = 0;
    s->BackBufferSize(&bw, &bh);
    ASSERT_EQ(bw, c.w);
    ASSERT_EQ(bh, c.h);

    ASSERT_TRUE(s->BeginDraw(nullptr));
    // Blue differs from both the quad and the black bars, so the later checks can tell which step
    // last touched a pixel.
    s->ClearTarget(kBlue);
    s->DrawQuad(Quad(0, 0, 1024, 768, kWhite));
    s->EndDraw();

    // Read back through the screenshot file, as a player's screenshot would be.
    std::string file = testsupport::MakeTempDir("letterbox") + "/shot.bmp";
    s->SaveScreenshot(file.c_str());
    int fw = 0, fh = 0, comp = 0;
    // The 3 makes the loader return three bytes a pixel whatever the file holds, with the top row
    // first and no padding between rows; px relies on that layout.
    unsigned char* rgb = stbi_load(file.c_str(), &fw, &fh, &comp, 3);
    ASSERT_NE(rgb, nullptr);
    ASSERT_EQ(fw, c.w);
    ASSERT_EQ(fh, c.h);
    auto px = [&](int x, int y) {
        const unsigned char* p = rgb + 3 * (size_t(y) * fw + x);
        // The file is read without alpha, so it is filled in as opaque to compare with the
        // constants.
        return 0xFF000000u | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
    };
    // Inside: white up to the edges.
    for (auto [x, y] : {std::pair{c.left, c.top}, {c.right - 1, c.top}, {c.left, c.bottom - 1}, {c.right - 1, c.bottom - 1}})
        EXPECT_EQ(px(x, y), kWhite) << x << "," << y;
    if (c.left > 0) {  // side bars: the clear colour, left for the application to cover
        EXPECT_EQ(px(c.left - 1, c.h / 2), kBlue);
        EXPECT_EQ(px(c.right, c.h / 2), kBlue);
    }
    if (c.top > 0) {  // top and bottom bars: cleared to black at the end of the frame
        EXPECT_EQ(px(c.w / 2, 0), kBlack);
        EXPECT_EQ(px(c.w / 2, c.top - 1), kBlack);
        EXPECT_EQ(px(c.w / 2, c.bottom), kBlack);
        EXPECT_EQ(px(c.w / 2, c.h - 1), kBlack);
    }
    stbi_image_free(rgb);
}

// The scale is the smaller of the two ratios. For 1920 x 1080 it is 1080 / 768 = 1.40625, so the
// picture is 1440 wide and starts at (1920 - 1440) / 2 = 240. For 1280 x 1024 it is 1.25, so the
// picture is 960 high with bars of 32. At 1024 x 768 there are no bars.
INSTANTIATE_TEST_SUITE_P(Sizes, Letterbox,
                         ::testing::Values(LetterboxCase{1920, 1080, 240, 0, 1680, 1080},
                                           LetterboxCase{1280, 1024, 0, 32, 1280, 992},
                                           LetterboxCase{1024, 768, 0, 0, 1024, 768}));

struct BlendCase {
    int32_t flags;
    uint32_t want;
};

class BlendFlags : public ::testing::TestWithParam<BlendCase> {};

// Texture 0x808080 under vertex colour 0x80202020 (half alpha) over a 0x404040 background.
TEST_P(BlendFlags, CombineTextureVertexColourAndBackground)
{
    SystemGuard sys;
    ASSERT_TRUE(sys.started());
    VIMB_Impl* s = sys.impl();
    vimbTexture tex = SolidTexture(s, 4, 4, 0xFF808080u);
    ASSERT_TRUE(s->BeginDraw(nullptr));
    s->ClearTarget(0xFF404040u);
    s->DrawQuad(Quad(100, 100, 200, 200, 0x80202020u, tex, GetParam().flags));
    s->EndDraw();
    Frame f = ReadBackBuffer(s);
    // The hardware may round each step differently, hence the small tolerance; the untouched
    // background below must match exactly.
    EXPECT_TRUE(NearRgb(f.at(150, 150), GetParam().want));
    EXPECT_EQ(f.at(50, 50), 0xFF404040u);
}

// Channels multiply as fractions of 255: 0x80 x 0x20 gives about 0x10. With ALPHABLEND, half of
// that plus half of 0x40 is 0x08 + 0x20 = 0x28; without it the background keeps its full weight,
// 0x08 + 0x40 = 0x48.
INSTANTIATE_TEST_SUITE_P(
    Flags, BlendFlags,
    ::testing::Values(BlendCase{ALPHABLEND, 0xFF282828u},             // 0.5 x (0x80 x 0x20) + 0.5 x 0x40
                      BlendCase{0, 0xFF484848u},                      // additive: 0.5 x 0x10 + 0x40
                      BlendCase{COLORADD | ALPHABLEND, 0xFF707070u},  // 0.5 x (0x80 + 0x20) + 0.5 x 0x40
                      BlendCase{COLORADD, 0xFF909090u}));             // additive: 0.5 x 0xA0 + 0x40

TEST(Graphics, AlphaTestDropsFullyTransparentTexelsOnly)
{
    SystemGuard sys;
    ASSERT_TRUE(sys.started());
    VIMB_Impl* s = sys.impl();
    // Left half alpha 0, right half alpha 1: with blending off only the test can tell them apart.
    vimbTexture tex = s->NewTexture(2, 1);
    uint32_t* p = s->LockTexturePixels(tex, false, 0, 0, 0, 0);
    ASSERT_NE(p, nullptr);
    p[0] = 0x00FFFFFFu;
    p[1] = 0x01FFFFFFu;
    s->UnlockTexturePixels(tex);
    // Without smoothing each pixel takes one texel, so no in-between alpha arises where the two
    // halves meet.
    s->SetOption(OPT_SMOOTH_TEXTURES, 0);
    ASSERT_TRUE(s->BeginDraw(nullptr));
    s->ClearTarget(kBlue);
    s->Direct3DDevice()->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    // Two texels stretched over 200 pixels: the first covers x 0 to 99 and the second 100 to 199,
    // so the samples at 50 and 150 lie in the middle of each.
    s->DrawQuad(Quad(0, 0, 200, 100, kWhite, tex));
    s->EndDraw();
    Frame f = ReadBackBuffer(s);
    EXPECT_EQ(f.at(50, 50), kBlue);
    EXPECT_EQ(f.at(150, 50), kWhite);
}

TEST(Graphics, SpriteAtWholeCoordinatesMapsTexelsToPixelsOneToOne)
{
    SystemGuard sys;
    ASSERT_TRUE(sys.started());
    VIMB_Impl* s = sys.impl();
    vimbTexture tex = s->NewTexture(32, 32);
    uint32_t* p = s->LockTexturePixels(tex, false, 0, 0, 0, 0);
    ASSERT_NE(p, nullptr);
    // Red grows with x, green with y, and blue flips between neighbours like a chessboard, so a
    // shift by one texel, or a blend of two, changes the colour.
    for (uint32_t y = 0; y < 32; ++y)
        for (uint32_t x = 0; x < 32; ++x) p[y * 32 + x] = 0xFF000000u | (x * 8) << 16 | (y * 8) << 8 | ((x ^ y) & 1) * 255;
    s->UnlockTexturePixels(tex);
    // When pixel centres fall exactly on texel centres, smooth filtering has nothing to mix, so
    // both settings must give the same picture.
    for (bool smooth : {true, false}) {
        s->SetOption(OPT_SMOOTH_TEXTURES, smooth);
        ASSERT_TRUE(s->BeginDraw(nullptr));
        s->ClearTarget(kBlack);
        s->DrawQuad(Quad(100, 50, 132, 82, kWhite, tex));
        s->EndDraw();
        Frame f = ReadBackBuffer(s);
        int wrong = 0;
        for (uint32_t y = 0; y < 32; ++y)
            for (uint32_t x = 0; x < 32; ++x) wrong += f.at(100 + x, 50 + y) != p[y * 32 + x];
        EXPECT_EQ(wrong, 0) << "smooth " << smooth;
        // The pixels just outside each side: the sprite covers x 100 to 131 and y 50 to 81, so 132
        // and 82 are already background.
        EXPECT_EQ(f.at(99, 50), kBlack);
        EXPECT_EQ(f.at(132, 50), kBlack);
        EXPECT_EQ(f.at(100, 49), kBlack);
        EXPECT_EQ(f.at(100, 82), kBlack);
    }
}

TEST(Graphics, CapturedFrameDrawnBackAsSpriteStandsUprightAndOpaque)
{
    SystemGuard sys;
    ASSERT_TRUE(sys.started());
    VIMB_Impl* s = sys.impl();
    // As large as the virtual screen, so the captured picture goes back at one pixel to one and
    // the band's edges can be checked exactly.
    vimbRenderTarget* rt = s->NewRenderTarget(1024, 768, false);
    ASSERT_NE(rt, nullptr);
    vimbTexture rtTex = s->RenderTargetTexture(rt);
    EXPECT_EQ(s->TextureWidth(rtTex, false), 1024);
    EXPECT_EQ(s->TextureHeight(rtTex, false), 768);

    ASSERT_TRUE(s->BeginDraw(rt));
    s->ClearTarget(kBlack);
    // The band sits on one side only, so an upside-down picture would put red at the bottom and
    // black at the top.
    s->DrawQuad(Quad(0, 0, 512, 100, kRed));  // a red band at the top left
    s->EndDraw();

    ASSERT_TRUE(s->BeginDraw(nullptr));
    s->ClearTarget(kBlue);
    s->DrawQuad(Quad(0, 0, 1024, 768, kWhite, rtTex));
    s->EndDraw();
    Frame f = ReadBackBuffer(s);
    EXPECT_EQ(f.at(10, 10), kRed);
    EXPECT_EQ(f.at(511, 99), kRed);
    EXPECT_EQ(f.at(512, 99), kBlack);
    EXPECT_EQ(f.at(10, 100), kBlack);
    EXPECT_EQ(f.at(10, 700), kBlack);  // the target has no alpha: its black covers the blue
    s->DeleteRenderTarget(rt);
}

TEST(Graphics, RenderTargetKeepsItsHandleAndBindingAcrossADeviceReset)
{
    SystemGuard sys;
    ASSERT_TRUE(sys.started());
    VIMB_Impl* s = sys.impl();
    vimbTexture picture = SolidTexture(s, 8, 8, kGreen);
    vimbRenderTarget* rt = s->NewRenderTarget(256, 256, true);
    ASSERT_NE(rt, nullptr);
    vimbTexture rtTex = s->RenderTargetTexture(rt);
    // The target is used once before the loss, so the reset meets a target that has already been
    // bound.
    ASSERT_TRUE(s->BeginDraw(rt));
    s->EndDraw();

    platform::SimulateDeviceLost(s->Direct3DDevice());
    ASSERT_TRUE(s->BeginDraw(rt));  // resets, then draws on the target again
    // A target's pixels do not survive a device reset, so it is cleared and painted anew.
    s->ClearTarget(kBlack);
    // Virtual coordinates apply to a render target too: 1024 x 768 fills all of its 256 x 256
    // pixels.
    s->DrawQuad(Quad(0, 0, 1024, 768, kWhite, picture));  // a managed texture survives
    s->EndDraw();

    ASSERT_TRUE(s->BeginDraw(nullptr));
    s->ClearTarget(kBlue);
    s->DrawQuad(Quad(0, 0, 1024, 768, kWhite, rtTex));
    s->EndDraw();
    // The handle taken before the reset must still name the target's texture, as callers keep it.
    EXPECT_EQ(s->RenderTargetTexture(rt), rtTex);
    // Green here proves the whole chain: picture into target, then target into back buffer.
    EXPECT_EQ(ReadBackBuffer(s).at(500, 400), kGreen);
}

TEST(Graphics, ClipRectangleWorksInTargetPixels)
{
    // A letterboxed size makes the two coordinate systems differ: in virtual units x 10 would land
    // near pixel 254, not at pixel 10.
    SystemGuard sys(1920, 1080);
    ASSERT_TRUE(sys.started());
    VIMB_Impl* s = sys.impl();
    ASSERT_TRUE(s->BeginDraw(nullptr));
    s->ClearTarget(kBlack);
    s->SetClipRect(-50, 20, 150, 40);  // x 0..99, y 20..59
    s->ClearTarget(kBlue);              // clears the clip rectangle only
    s->DrawQuad(Quad(10, 30, 20, 40, kRed));
    // Of this quad only x 90 to 99 and y 20 to 24 remain, which the samples at (95, 20), (95, 19)
    // and (100, 20) check.
    s->DrawQuad(Quad(90, 0, 300, 25, kWhite));  // cut by the rectangle
    s->SetClipRect(0, 0, 0, 0);         // the whole target, still in pixels
    // These numbers lie outside 1024 x 768, so the quad is visible only if the coordinates are
    // still read as pixels.
    s->DrawQuad(Quad(1900, 1070, 1920, 1080, kGreen));
    s->EndDraw();
    Frame f = ReadBackBuffer(s);
    EXPECT_EQ(f.at(5, 59), kBlue);
    EXPECT_EQ(f.at(100, 30), kBlack);
    EXPECT_EQ(f.at(5, 60), kBlack);
    EXPECT_EQ(f.at(10, 30), kRed);
    EXPECT_EQ(f.at(19, 39), kRed);
    EXPECT_EQ(f.at(20, 39), kBlue);
    EXPECT_EQ(f.at(95, 20), kWhite);
    EXPECT_EQ(f.at(95, 19), kBlack);
    EXPECT_EQ(f.at(100, 20), kBlack);
    EXPECT_EQ(f.at(1900, 1070), kGreen);
    EXPECT_EQ(f.at(1899, 1069), kBlack);
}

TEST(Graphics, ClipRectangleOutsideTheTargetDrawsNothing)
{
    SystemGuard sys;
    ASSERT_TRUE(sys.started());
    VIMB_Impl* s = sys.impl();
    ASSERT_TRUE(s->BeginDraw(nullptr));
    s->ClearTarget(kBlack);
    // The rectangle starts right of the 1024 pixel target, so nothing is left of it after cutting.
    // That empty result must not be mistaken for the all-zero rectangle, which stands for the
    // whole target.
    s->SetClipRect(2000, 0, 100, 100);
    s->DrawQuad(Quad(0, 0, 1024, 768, kWhite));
    s->EndDraw();
    Frame f = ReadBackBuffer(s);
    EXPECT_EQ(f.at(0, 0), kBlack);
    EXPECT_EQ(f.at(1023, 767), kBlack);
}

TEST(Graphics, ViewTransformZoomsAboutTheCentreAndScaleZeroResets)
{
    SystemGuard sys;
    ASSERT_TRUE(sys.started());
    VIMB_Impl* s = sys.impl();
    ASSERT_TRUE(s->BeginDraw(nullptr));
    s->ClearTarget(kBlack);
    // A point moves to centre + (point - centre) x 2: x 384 becomes 512 - 256 = 256 and y 288
    // becomes 384 - 192 = 192.
    s->SetViewTransform(512, 384, 0, 0, 0, 2, 2);
    s->DrawQuad(Quad(384, 288, 640, 480, kRed));  // becomes 256,192 .. 768,576
    s->SetViewTransform(0, 0, 0, 0, 0, 0, 0);
    // Drawn after the reset, so it must land unscaled at the corner; a view still in force would
    // move it off the screen.
    s->DrawQuad(Quad(0, 0, 10, 10, kWhite));
    s->EndDraw();
    Frame f = ReadBackBuffer(s);
    EXPECT_EQ(f.at(256, 192), kRed);
    EXPECT_EQ(f.at(767, 575), kRed);
    EXPECT_EQ(f.at(255, 192), kBlack);
    EXPECT_EQ(f.at(768, 575), kBlack);
    EXPECT_EQ(f.at(256, 191), kBlack);
    EXPECT_EQ(f.at(0, 0), kWhite);
    EXPECT_EQ(f.at(10, 10), kBlack);

    // The view stays for later frames on the same target.
    s->SetViewTransform(0, 0, 100, 0, 0, 1, 1);
    // The view was set before this BeginDraw and must still apply: the quad at x 0 appears at x
    // 100.
    ASSERT_TRUE(s->BeginDraw(nullptr));
    s->ClearTarget(kBlack);
    s->DrawQuad(Quad(0, 0, 10, 10, kWhite));
    s->EndDraw();
    Frame g = ReadBackBuffer(s);
    EXPECT_EQ(g.at(100, 0), kWhite);
    EXPECT_EQ(g.at(0, 0), kBlack);
}

TEST(Graphics, DepthTestWithWorldTransformAndDepthWrites)
{
    // The false leaves the system unstarted, so the depth buffer option is in place before StartUp
    // creates the device.
    testsupport::SystemGuard sys(1024, 768, false);
    sys->SetOption(OPT_DEPTH_BUFFER, 1);
    ASSERT_TRUE(sys.impl()->StartUp());
    VIMB_Impl* s = sys.impl();
    ASSERT_TRUE(s->BeginDraw(nullptr));
    s->ClearTarget(kBlack);
    s->EnableDepthTest(true);
    // The near quad is drawn first on purpose: without a depth test the later green one would win
    // in the overlap, x 50 to 99.
    s->DrawQuad(Quad(0, 0, 100, 100, kRed, 0, ALPHABLEND | ZWRITE, 100));     // near, writes depth
    s->DrawQuad(Quad(50, 0, 150, 100, kGreen, 0, ALPHABLEND | ZWRITE, 500));  // far: hidden where they overlap
    // The world transform moves what follows; the models place themselves so.
    D3DXMATRIX world;
    D3DXMatrixTranslation(&world, 0, 200, 0);
    // Changing the view ends the open batch, so the quads queued above are drawn before the world
    // matrix changes. The raw SetTransform call goes straight to the device and knows nothing of
    // queued quads.
    s->SetViewTransform(0, 0, 0, 0, 0, 0, 0);
    s->Direct3DDevice()->SetTransform(D3DTS_WORLD, &world);
    s->DrawQuad(Quad(0, 0, 10, 10, kWhite, 0, ALPHABLEND, 0));
    // Ends the batch again, so that the white quad goes out with the moved world matrix before the
    // identity replaces it.
    s->SetViewTransform(0, 0, 0, 0, 0, 0, 0);
    D3DXMATRIX identity;
    // Scaling by 1 on each axis is the identity matrix.
    D3DXMatrixScaling(&identity, 1, 1, 1);
    s->Direct3DDevice()->SetTransform(D3DTS_WORLD, &identity);
    s->EnableDepthTest(false);
    s->EndDraw();
    Frame f = ReadBackBuffer(s);
    EXPECT_EQ(f.at(75, 50), kRed);
    EXPECT_EQ(f.at(125, 50), kGreen);
    EXPECT_EQ(f.at(5, 205), kWhite);
    // The white quad moved from rows 0 to 9 down to rows 200 to 209, so its untransformed place
    // still shows the red one.
    EXPECT_EQ(f.at(5, 5), kRed);
}

TEST(Graphics, SecondBeginDrawWhileABatchIsOpenFailsAndChangesNothing)
{
    SystemGuard sys;
    ASSERT_TRUE(sys.started());
    VIMB_Impl* s = sys.impl();
    vimbRenderTarget* rt = s->NewRenderTarget(64, 64, false);
    ASSERT_TRUE(s->BeginDraw(nullptr));
    s->ClearTarget(kBlack);
    s->DrawQuad(Quad(0, 0, 10, 10, kRed));
    // Refused because the batch on the back buffer is still open. The quad drawn next must still
    // go to the back buffer, not to rt.
    EXPECT_FALSE(s->BeginDraw(rt));
    EXPECT_TRUE(s->BatchOpen());
    s->DrawQuad(Quad(20, 0, 30, 10, kRed));
    s->EndDraw();
    EXPECT_FALSE(s->BatchOpen());
    Frame f = ReadBackBuffer(s);
    EXPECT_EQ(f.at(5, 5), kRed);
    EXPECT_EQ(f.at(25, 5), kRed);
    s->DeleteRenderTarget(rt);
}

TEST(Graphics, DrawsWithoutAnOpenBatchDoNothing)
{
    SystemGuard sys;
    ASSERT_TRUE(sys.started());
    VIMB_Impl* s = sys.impl();
    uint64_t before = platform::DrawCallCount();
    s->DrawQuad(Quad(0, 0, 10, 10, kRed));
    s->DrawLine(0, 0, 10, 10, kRed, 0);
    // Starts at -1 so the check below proves that OpenBatch wrote 0 even though it returned null.
    int32_t max = -1;
    EXPECT_EQ(s->OpenBatch(BATCH_QUADS, 0, ALPHABLEND, &max), nullptr);
    EXPECT_EQ(max, 0);
    // With no batch open the count is ignored; the draw call counter confirms that nothing reached
    // the device.
    s->CommitBatch(5);
    EXPECT_EQ(platform::DrawCallCount(), before);
}

TEST(Graphics, FullScreenSwitchResizesTheBackBufferAndKeepsTextures)
{
    SystemGuard sys(800, 600);
    ASSERT_TRUE(sys.started());
    VIMB_Impl* s = sys.impl();
    vimbTexture tex = SolidTexture(s, 4, 4, kGreen);
    // Full screen takes the size of the current desktop mode, which varies between machines, so
    // the expected size is asked for and not written down.
    D3DDISPLAYMODE mode{};
    ASSERT_TRUE(SUCCEEDED(s->gfx.d3d->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, &mode)));
    s->SetOption(OPT_FULLSCREEN, 1);
    int32_t w = 0, h = 0;
    s->BackBufferSize(&w, &h);
    EXPECT_EQ(w, int32_t(mode.Width));
    EXPECT_EQ(h, int32_t(mode.Height));
    EXPECT_EQ(s->GetOption(OPT_COLOUR_DEPTH), 32);
    s->SetOption(OPT_FULLSCREEN, 0);
    // Leaving full screen must bring back the window size from the start, 800 x 600, not the
    // desktop size.
    s->BackBufferSize(&w, &h);
    EXPECT_EQ(w, 800);
    EXPECT_EQ(h, 600);
    ASSERT_TRUE(s->BeginDraw(nullptr));
    s->ClearTarget(kBlack);
    // The texture was made before both switches, so green here shows that it outlived them.
    s->DrawQuad(Quad(0, 0, 1024, 768, kWhite, tex));
    s->EndDraw();
    EXPECT_EQ(ReadBackBuffer(s).at(400, 300), kGreen);
}

}  // namespace

namespace {

TEST(Graphics, RawVertexBufferDrawsAndRestore2DStateBringsTheBatchBack)
{
    SystemGuard sys;
    ASSERT_TRUE(sys.started());
    VIMB_Impl* s = sys.impl();
    IDirect3DVertexBuffer9* vb = s->NewVertexBuffer(VIMB_PRIM_FVF, 3);
    ASSERT_NE(vb, nullptr);
    auto* v = static_cast<vimbPrimVertex*>(s->LockVertexBuffer(vb));
    ASSERT_NE(v, nullptr);
    // A right triangle with legs of 200 along the top and left edges: a point is inside while x +
    // y is below 200, so (20, 20) is covered and (190, 190) is not.
    v[0] = {0, 0, 0, kGreen, 0, 0};
    v[1] = {200, 0, 0, kGreen, 0, 0};
    v[2] = {0, 200, 0, kGreen, 0, 0};
    s->UnlockVertexBuffer(vb);

    ASSERT_TRUE(s->BeginDrawRaw(nullptr));
    s->ClearEx(kBlack, true, true, true);
    s->Enter3DMode();
    s->DrawVertexBuffer(5, vb, VIMB_PRIM_FVF, 0, 3);  // a triangle list
    // Needed before the next DrawQuad: the raw draw set its own vertex source and 3D states, which
    // the batched quads do not use.
    s->Restore2DState();
    s->DrawQuad(Quad(500, 500, 510, 510, kRed));
    s->EndDrawRaw();
    Frame f = ReadBackBuffer(s);
    EXPECT_EQ(f.at(20, 20), kGreen);
    EXPECT_EQ(f.at(190, 190), kBlack);
    EXPECT_EQ(f.at(505, 505), kRed);

    // A default-pool buffer that is still held keeps the device from being reset, as on
    // the original platform; once it is gone the next frame resets and draws.
    platform::SimulateDeviceLost(s->Direct3DDevice());
    EXPECT_FALSE(s->BeginDraw(nullptr));
    // Releasing the buffer is all that changes between the failed BeginDraw and the one that
    // works.
    s->DeleteVertexBuffer(vb);
    ASSERT_TRUE(s->BeginDraw(nullptr));
    s->ClearTarget(kBlack);
    s->DrawQuad(Quad(0, 0, 10, 10, kRed));
    s->EndDraw();
    EXPECT_EQ(ReadBackBuffer(s).at(5, 5), kRed);
}

TEST(Graphics, VerticalSyncSwitchResetsTheDeviceAndKeepsDrawing)
{
    SystemGuard sys;
    ASSERT_TRUE(sys.started());
    VIMB_Impl* s = sys.impl();
    vimbTexture tex = SolidTexture(s, 4, 4, kGreen);
    // A frame rate of -1 means waiting for the vertical sync; a positive rate such as 60 presents
    // at once. The texture made above has to live through both switches.
    s->SetOption(OPT_FRAME_RATE, -1);
    EXPECT_EQ(s->gfx.current->PresentationInterval, D3DPRESENT_INTERVAL_ONE);
    s->SetOption(OPT_FRAME_RATE, 60);
    EXPECT_EQ(s->gfx.current->PresentationInterval, D3DPRESENT_INTERVAL_IMMEDIATE);
    ASSERT_TRUE(s->BeginDraw(nullptr));
    s->ClearTarget(kBlack);
    s->DrawQuad(Quad(0, 0, 100, 100, kWhite, tex));
    s->EndDraw();
    EXPECT_EQ(ReadBackBuffer(s).at(50, 50), kGreen);
}

}  // namespace
