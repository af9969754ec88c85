// Textures, texture objects and the batch breaks of the renderer.
#include <gtest/gtest.h>

#include "Pictures.h"
#include "ScratchFolder.h"
#include "SystemFixture.h"
#include "graphics_helpers.h"

using namespace gfxtest;
using testsupport::Bytes;
using testsupport::SystemGuard;

namespace {

// Loads pictures from memory and from mounted folders, checks sizes, pixels and failures, and then
// counts draw calls to find where the renderer splits its batches. A texture has two sizes, that
// of its surface and that of the picture in its corner, and a bool picks which one is asked for.
// Locked pixels are addressed by surface width, so a row step is 512 for a picture 300 wide. The
// batch tests compare two readings of a running counter, the second taken after EndDraw, which
// sends the last batch.
TEST(Textures, LoadedPictureLiesInTheCornerOfAPowerOfTwoSurface)
{
    SystemGuard sys;
    ASSERT_TRUE(sys.started());
    VIMB_Impl* s = sys.impl();
    Bytes png = testsupport::PatternPicture("png", 300, 200);
    vimbTexture t = s->LoadTexture(png.data(), uint32_t(png.size()), false);
    ASSERT_NE(t, 0u);
    EXPECT_EQ(s->TextureWidth(t, false), 512);
    EXPECT_EQ(s->TextureHeight(t, false), 256);
    EXPECT_EQ(s->TextureWidth(t, true), 300);
    EXPECT_EQ(s->TextureHeight(t, true), 200);
    const uint32_t* p = s->LockTexturePixels(t, true, 0, 0, 0, 0);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p[0], testsupport::PatternPixel(0, 0));
    EXPECT_EQ(p[199 * 512 + 299], testsupport::PatternPixel(299, 199));
    EXPECT_EQ(p[10 * 512 + 300], 0u);  // transparent padding
    EXPECT_EQ(p[200 * 512 + 10], 0u);
    s->UnlockTexturePixels(t);
    // A rectangle starts at its first pixel; rows are still the surface width.
    const uint32_t* r = s->LockTexturePixels(t, true, 10, 20, 5, 5);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r[0], testsupport::PatternPixel(10, 20));
    EXPECT_EQ(r[512 + 1], testsupport::PatternPixel(11, 21));
    s->UnlockTexturePixels(t);

    vimbTexture m = s->LoadTexture(png.data(), uint32_t(png.size()), true);
    ASSERT_NE(m, 0u);
    EXPECT_EQ(s->TextureOf(m)->GetLevelCount(), 10u);

    s->DeleteTexture(t);
    EXPECT_EQ(s->TextureWidth(t, false), 0);
    EXPECT_EQ(s->TextureWidth(t, true), 0);
    EXPECT_EQ(s->TextureWidth(m, true), 300);
}

TEST(Textures, EveryPictureFormatLoads)
{
    SystemGuard sys;
    ASSERT_TRUE(sys.started());
    VIMB_Impl* s = sys.impl();
    Bytes block = {0x00, 0xF8, 0x00, 0xF8, 0, 0, 0, 0};  // all red
    Bytes blocks;
    // A compressed block covers 4 x 4 pixels, so an 8 x 8 picture needs four of them.
    for (int i = 0; i < 4; ++i) blocks.insert(blocks.end(), block.begin(), block.end());
    struct Case {
        const char* name;
        Bytes file;
        int w, h, surfaceW;
    };
    // A 20 pixel wide picture goes on a 32 pixel wide surface, the next power of two; the 8 x 8
    // one already fits exactly.
    const Case cases[] = {
        {"png", testsupport::PatternPicture("png", 20, 10), 20, 10, 32},
        {"jpg", testsupport::PatternPicture("jpg", 20, 10), 20, 10, 32},
        {"bmp", testsupport::PatternPicture("bmp", 20, 10), 20, 10, 32},
        {"tga", testsupport::PatternPicture("tga", 20, 10), 20, 10, 32},
        {"dds", testsupport::DdsCompressed("DXT1", 8, 8, blocks), 8, 8, 8},
    };
    for (const Case& c : cases) {
        vimbTexture t = s->LoadTexture(c.file.data(), uint32_t(c.file.size()), false);
        ASSERT_NE(t, 0u) << c.name;
        EXPECT_EQ(s->TextureWidth(t, true), c.w) << c.name;
        EXPECT_EQ(s->TextureHeight(t, true), c.h) << c.name;
        EXPECT_EQ(s->TextureWidth(t, false), c.surfaceW) << c.name;
        if (std::string(c.name) == "dds") {
            EXPECT_EQ(s->LockTexturePixels(t, true, 0, 0, 0, 0), nullptr);  // compressed: no pixels to lock
            ASSERT_TRUE(s->BeginDraw(nullptr));
            s->ClearTarget(0xFF000000u);
            // Since the pixels cannot be locked, the decoded colour is checked by drawing the
            // texture and reading the screen.
            s->DrawQuad(Quad(0, 0, 64, 64, 0xFFFFFFFFu, t));
            s->EndDraw();
            EXPECT_EQ(ReadBackBuffer(s).at(30, 30), 0xFFFF0000u);
        }
    }
}

TEST(Textures, CorruptOrTruncatedPicturesGiveZero)
{
    SystemGuard sys;
    ASSERT_TRUE(sys.started());
    VIMB_Impl* s = sys.impl();
    Bytes png = testsupport::PatternPicture("png", 64, 64);
    Bytes jpg = testsupport::PatternPicture("jpg", 64, 64);
    // DXT5 uses 16 bytes for each 4 x 4 block, one byte a pixel, so 64 x 64 bytes make a complete
    // file before it is cut.
    Bytes dds = testsupport::DdsCompressed("DXT5", 64, 64, Bytes(64 * 64, 7));
    Bytes flipped = png;
    // Damages one byte behind the signature and header chunk, which fill the first 33 bytes, so
    // the size can still be read and the length is unchanged, but the file is corrupt.
    flipped[40] ^= 0xFF;
    // The two cut DDS files fail at different points: 200 bytes hold the 128 byte header but too
    // few blocks, while 100 bytes end inside the header.
    const Bytes cases[] = {
        Bytes(png.begin(), png.begin() + 60),
        Bytes(jpg.begin(), jpg.begin() + 30),
        Bytes(dds.begin(), dds.begin() + 200),
        Bytes(dds.begin(), dds.begin() + 100),
        flipped,
        Bytes{'D', 'D', 'S', ' ', 1},
        Bytes(1000, 0),
    };
    int i = 0;
    for (const Bytes& b : cases) EXPECT_EQ(s->LoadTexture(b.data(), uint32_t(b.size()), false), 0u) << "case " << i++;
    // The object loader reports the same failure as a null pointer where the handle loader returns
    // 0.
    EXPECT_EQ(s->LoadTextureObject(cases[0].data(), uint32_t(cases[0].size()), false), nullptr);
    // A size of 0 means the first argument is a file name and not picture data; a name that is not
    // found gives 0 as well.
    EXPECT_EQ(s->LoadTexture("no such picture.png", 0, false), 0u);
}

TEST(Textures, ByFileNameThroughTheMountedFolders)
{
    SystemGuard sys;
    ASSERT_TRUE(sys.started());
    VIMB_Impl* s = sys.impl();
    ScratchFolder dir;
    dir.Write("image/fish.png", testsupport::PatternPicture("png", 40, 30));
    // The image folder itself is mounted, so the names below are relative to it and carry no
    // "image/".
    ASSERT_TRUE(s->MountFileSystem((dir / "image").c_str(), nullptr));
    vimbTexture t = s->LoadTexture("fish.png", 0, true);
    ASSERT_NE(t, 0u);
    EXPECT_EQ(s->TextureWidth(t, true), 40);
    // 40 x 30 is rounded up on each side by itself, to 64 x 32.
    EXPECT_EQ(s->TextureHeight(t, false), 32);
    // The file was written as fish.png, so this also shows that the lookup ignores case.
    VIMB_TEX* o = s->LoadTextureObject("FISH.PNG", 0, false);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->Width(false), 64);
    s->DeleteTextureObject(o);
    EXPECT_EQ(s->LoadTexture("shark.png", 0, false), 0u);
}

TEST(Textures, TextureObjectsKeepSurfaceAndPictureSizes)
{
    SystemGuard sys;
    ASSERT_TRUE(sys.started());
    VIMB_Impl* s = sys.impl();
    Bytes png = testsupport::PatternPicture("png", 300, 200);
    VIMB_TEX* o = s->LoadTextureObject(png.data(), uint32_t(png.size()), false);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->Width(false), 512);
    EXPECT_EQ(o->Height(false), 256);
    EXPECT_EQ(o->Width(true), 300);
    EXPECT_EQ(o->Height(true), 200);
    EXPECT_EQ(s->TextureWidth(o->Handle(), true), 0);  // the object keeps the sizes, not a list entry
    uint32_t* p = o->Lock(true, 0, 0, 0, 0);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p[5], testsupport::PatternPixel(5, 0));
    o->Unlock();

    VIMB_TEX* n = s->NewTextureObject(16, 12);
    ASSERT_NE(n, nullptr);
    // A texture made empty has no picture smaller than its surface, so both kinds of size give the
    // numbers asked for.
    EXPECT_EQ(n->Width(false), 16);
    EXPECT_EQ(n->Height(true), 12);
    uint32_t* q = n->Lock(false, 0, 0, 0, 0);
    ASSERT_NE(q, nullptr);
    q[16 * 11 + 15] = 0x12345678u;  // the last texel: rows of the surface width
    n->Unlock();
    // Reads the texel back through the handle: the 1 x 1 rectangle at (15, 11) starts at the same
    // place as index 16 x 11 + 15 = 191, so element 0 is the value just written.
    EXPECT_EQ(s->LockTexturePixels(n->Handle(), true, 15, 11, 1, 1)[0], 0x12345678u);
    s->UnlockTexturePixels(n->Handle());
    // Copied out first, because the object cannot be asked for its handle once it is deleted.
    vimbTexture h = n->Handle();
    s->DeleteTextureObject(n);
    EXPECT_EQ(s->TextureWidth(h, false), 0);
    s->DeleteTextureObject(o);
}

// ---- batch breaks --------------------------------------------------------------------------

struct BatchCase {
    const char* name;
    int32_t type;
    int count;
    uint64_t drawCalls;
};

// Each shape is tested with exactly as many as one batch holds, and then with one more, which must
// cost a second draw call.
class BatchBreaks : public ::testing::TestWithParam<BatchCase> {};

TEST_P(BatchBreaks, AFullBufferStartsANewBatch)
{
    const BatchCase& c = GetParam();
    SystemGuard sys;
    ASSERT_TRUE(sys.started());
    VIMB_Impl* s = sys.impl();
    vimbTexture tex = SolidTexture(s, 4, 4, 0xFFFFFFFFu);
    ASSERT_TRUE(s->BeginDraw(nullptr));
    uint64_t before = platform::DrawCallCount();
    for (int i = 0; i < c.count; ++i) {
        // Wraps at 1000 to keep the shapes on the 1024 wide screen; their position has no effect
        // on batching. Texture and blend stay the same, so only a full buffer can split the batch.
        float x = float(i % 1000);
        if (c.type == BATCH_LINES) s->DrawLine(x, 0, x, 10, 0xFFFFFFFFu, 0);
        else if (c.type == BATCH_QUADS) s->DrawQuad(Quad(x, 0, x + 1, 1, 0xFFFFFFFFu, tex));
        else {
            vimbTrianglePrim t{};
            t.v[0] = {x, 0, 0, 0xFFFFFFFFu, 0, 0};
            t.v[1] = {x + 1, 0, 0, 0xFFFFFFFFu, 1, 0};
            t.v[2] = {x, 1, 0, 0xFFFFFFFFu, 0, 1};
            t.texture = tex;
            t.blend = ALPHABLEND;
            s->DrawTriangle(t);
        }
    }
    s->EndDraw();
    EXPECT_EQ(platform::DrawCallCount() - before, c.drawCalls);
}

// The limits agree with a buffer of 10000 vertices: 2500 quads of 4, 5000 lines of 2, and 3333
// triangles of 3, which use 9999. One more triangle would need 10002.
INSTANTIATE_TEST_SUITE_P(Counts, BatchBreaks,
                         ::testing::Values(BatchCase{"quads", BATCH_QUADS, 2500, 1}, BatchCase{"quads", BATCH_QUADS, 2501, 2},
                                           BatchCase{"lines", BATCH_LINES, 5000, 1}, BatchCase{"lines", BATCH_LINES, 5001, 2},
                                           BatchCase{"triangles", BATCH_TRIANGLES, 3333, 1},
                                           BatchCase{"triangles", BATCH_TRIANGLES, 3334, 2}),
                         [](const auto& info) { return std::string(info.param.name) + std::to_string(info.param.count); });

TEST(Batch, BreaksOnTextureBlendTypeAndStateChangesOnly)
{
    SystemGuard sys;
    ASSERT_TRUE(sys.started());
    VIMB_Impl* s = sys.impl();
    vimbTexture a = SolidTexture(s, 4, 4, 0xFFFFFFFFu), b = SolidTexture(s, 4, 4, 0xFF00FF00u);
    // Returns the draw calls of one frame. EndDraw lies between the two readings because it sends
    // the batch still open; a single batch would otherwise count as 0.
    auto frame = [&](auto draw) {
        EXPECT_TRUE(s->BeginDraw(nullptr));
        uint64_t before = platform::DrawCallCount();
        draw();
        s->EndDraw();
        return platform::DrawCallCount() - before;
    };
    EXPECT_EQ(frame([&] { s->DrawQuad(Quad(0, 0, 8, 8, ~0u, a)); s->DrawQuad(Quad(8, 0, 16, 8, ~0u, a)); }), 1u);
    EXPECT_EQ(frame([&] {
                  s->DrawQuad(Quad(0, 0, 8, 8, ~0u, a));
                  s->DrawQuad(Quad(8, 0, 16, 8, ~0u, b));
                  s->DrawQuad(Quad(16, 0, 24, 8, ~0u, a));
              }),
              3u);  // another texture between two sprites of one texture: two more draws
    // Same texture, but the second quad passes blend 0 where the first has the default ALPHABLEND.
    EXPECT_EQ(frame([&] { s->DrawQuad(Quad(0, 0, 8, 8, ~0u, a)); s->DrawQuad(Quad(8, 0, 16, 8, ~0u, a, 0)); }), 2u);
    // Both use no texture, so only the change from quads to lines can cause the break.
    EXPECT_EQ(frame([&] { s->DrawQuad(Quad(0, 0, 8, 8, ~0u, 0)); s->DrawLine(0, 0, 5, 5, ~0u, 0); }), 2u);
    // The view call sets nothing but the default view, yet it still ends the batch: any state call
    // does so, whether or not the values change.
    EXPECT_EQ(frame([&] {
                  s->DrawQuad(Quad(0, 0, 8, 8, ~0u, a));
                  s->SetViewTransform(0, 0, 0, 0, 0, 0, 0);
                  s->DrawQuad(Quad(8, 0, 16, 8, ~0u, a));
              }),
              2u);
    // A frame without draws sends no empty batch.
    EXPECT_EQ(frame([&] {}), 0u);
}

TEST(Batch, OpenBatchHandsOutTheBufferAndCommitSetsTheCount)
{
    SystemGuard sys;
    ASSERT_TRUE(sys.started());
    VIMB_Impl* s = sys.impl();
    ASSERT_TRUE(s->BeginDraw(nullptr));
    s->ClearTarget(0xFF000000u);
    int32_t max = 0;
    // 7 is none of the batch types, so no buffer is handed out even though drawing has begun.
    EXPECT_EQ(s->OpenBatch(7, 0, ALPHABLEND, &max), nullptr);
    vimbPrimVertex* v = s->OpenBatch(BATCH_TRIANGLES, 0, ALPHABLEND, &max);
    ASSERT_NE(v, nullptr);
    // The limit counts triangles, not vertices: 3333 x 3 = 9999 vertices may be written.
    EXPECT_EQ(max, 3333);
    v[0] = {0, 0, 0, 0xFFFF0000u, 0, 0};
    v[1] = {100, 0, 0, 0xFFFF0000u, 0, 0};
    v[2] = {0, 100, 0, 0xFFFF0000u, 0, 0};
    uint64_t before = platform::DrawCallCount();
    // The count is in triangles as well, so 1 covers the three vertices written above. Without
    // this call the renderer could not know how much of the buffer was filled.
    s->CommitBatch(1);
    s->EndDraw();
    EXPECT_EQ(platform::DrawCallCount() - before, 1u);
    Frame f = ReadBackBuffer(s);
    // The triangle holds the points with x + y below 100, so (10, 10) is red and (90, 90) keeps
    // the clear colour.
    EXPECT_EQ(f.at(10, 10), 0xFFFF0000u);
    EXPECT_EQ(f.at(90, 90), 0xFF000000u);
}

}  // namespace
