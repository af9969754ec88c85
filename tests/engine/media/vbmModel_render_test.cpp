// Models drawn on the offscreen driver, placed and depth-tested the way the fish draw them.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/media/vbmModel.h"
#include "engine/media/vimbTransform.h"
#include "platform/d3d9.h"
#include "support/Pictures.h"
#include "support/ScratchFolder.h"
#include "support/SystemFixture.h"
#include "support/vbmFileBuilder.h"

namespace {

const float kPi = 3.14159265358979f;
const uint32_t kBlack = 0xFF000000u;

// A square of side 20 about the origin of model space, all four corners on bone 0, which
// moves 20 along x between frames 0 and 10.
vbmtest::File MovingSquare()
{
    vbmtest::File f;
    f.fps = 10;
    f.materials.push_back({.name = "no such texture.png"});
    f.groups.push_back({.material = 0, .triangles = {0, 1}});
    vbmtest::Triangle a, b;
    a.vertices[0] = 0, a.vertices[1] = 1, a.vertices[2] = 2;
    b.vertices[0] = 0, b.vertices[1] = 2, b.vertices[2] = 3;
    f.triangles = {a, b};
    const float corners[4][2] = {{-10, -10}, {10, -10}, {10, 10}, {-10, 10}};
    for (const auto& c : corners) f.vertices.push_back({.x = c[0], .y = c[1], .bones = {0, -1, -1, -1}});
    f.bones.push_back({.keys = {{.time = 0}, {.time = 1, .position = {20, 0, 0}}}});
    return f;
}

bool Prepare(vbmModel& m, const vbmtest::File& f)
{
    std::vector<uint8_t> bytes = f.Bytes();
    if (!m.ParseMemory(bytes.data(), bytes.size())) return false;
    m.BindPose();
    m.SetTime(-1);
    m.ComputeKeyTangents();
    return true;
}

// As a fish swimming along +x draws itself: view reset, rolled half a turn, scaled by
// twice its depth scale (1 here), placed at its screen point and depth + 64, depth test on
// while the model draws.
void DrawLikeAFish(c_VIMB* sys, vbmModel& model, float time, float x, float screenY, float z)
{
    sys->SetViewTransform(0, 0, 0, 0, 0, 0, 0);
    vimbTransform t;
    t.SetRotation(-std::atan2(0.0f, 1.0f), 0.1f * std::sin(0.0f), std::atan(-0.0f) + kPi);
    t.SetScale(2, 2, 2);
    t.SetPosition(x, screenY, z + 64);
    IDirect3DDevice9* device = sys->Direct3DDevice();
    device->SetTransform(D3DTS_WORLD, &t.BuildWorld());
    sys->EnableDepthTest(true);
    model.Render(time);
    sys->SetViewTransform(0, 0, 0, 0, 0, 0, 0);
    D3DMATRIX identity = {};
    identity._11 = identity._22 = identity._33 = identity._44 = 1;
    device->SetTransform(D3DTS_WORLD, &identity);
    sys->EnableDepthTest(false);
}

struct Frame {
    std::vector<uint32_t> pixels;
    UINT w = 0, h = 0;
    uint32_t At(int x, int y) const { return pixels[size_t(y) * w + size_t(x)]; }
};

Frame ReadBackBuffer(c_VIMB* sys)
{
    Frame f;
    IDirect3DSurface9* s = nullptr;
    if (SUCCEEDED(sys->Direct3DDevice()->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &s))) {
        platform::ReadSurfacePixels(s, &f.pixels, &f.w, &f.h);
        s->Release();
    }
    return f;
}

class ModelDrawing : public testing::Test {
protected:
    void SetUp() override
    {
        sys->SetOption(OPT_DEPTH_BUFFER, 1);
        ASSERT_TRUE(sys->StartUp());
    }
    testsupport::SystemGuard sys{1024, 768, false};
};

TEST_F(ModelDrawing, PosedModelLandsWhereTheWorldTransformPutsIt)
{
    vbmModel model;
    ASSERT_TRUE(Prepare(model, MovingSquare()));
    model.colour = 0xFFFF0000u;

    ASSERT_TRUE(sys->BeginDraw(nullptr));
    sys->ClearTarget(kBlack);
    // At frame 10 the square spans x 10..30, y -10..10 in model space; rolled and doubled
    // it covers the screen columns 340..380 and rows 280..320 about (400, 300).
    DrawLikeAFish(sys.impl(), model, 10, 400, 300, 36);
    sys->EndDraw();

    Frame f = ReadBackBuffer(sys.impl());
    ASSERT_EQ(f.w, 1024u);
    EXPECT_EQ(f.At(360, 300), 0xFFFF0000u);
    EXPECT_EQ(f.At(345, 285), 0xFFFF0000u);
    EXPECT_EQ(f.At(395, 300), kBlack) << "the bind pose would cover this point";
    EXPECT_EQ(f.At(360, 330), kBlack);
    EXPECT_EQ(f.At(330, 300), kBlack);
}

TEST_F(ModelDrawing, NearerModelHidesFartherOneDrawnAfterIt)
{
    vbmModel nearModel, farModel;
    ASSERT_TRUE(Prepare(nearModel, MovingSquare()));
    ASSERT_TRUE(Prepare(farModel, MovingSquare()));
    nearModel.colour = 0xFFFF0000u;
    farModel.colour = 0xFF00FF00u;

    ASSERT_TRUE(sys->BeginDraw(nullptr));
    sys->ClearTarget(kBlack);
    // Bind pose: each covers 40 x 40 about its point; the far one is drawn second, half
    // over the near one.
    DrawLikeAFish(sys.impl(), nearModel, -1, 500, 400, 100);
    DrawLikeAFish(sys.impl(), farModel, -1, 520, 400, 300);
    sys->EndDraw();

    Frame f = ReadBackBuffer(sys.impl());
    EXPECT_EQ(f.At(510, 400), 0xFFFF0000u) << "overlap keeps the nearer model";
    EXPECT_EQ(f.At(490, 400), 0xFFFF0000u);
    EXPECT_EQ(f.At(530, 400), 0xFF00FF00u) << "the farther model drew where nothing was nearer";
}

TEST_F(ModelDrawing, GroupLargerThanOneBatchIsDrawnWhole)
{
    // 3400 triangles in one group, more than the 3333 a batch takes: all but the last two
    // are degenerate, and the last two make the square.
    vbmtest::File f = MovingSquare();
    f.vertices.push_back({.x = 0, .y = 0});
    vbmtest::Triangle dot;
    dot.vertices[0] = dot.vertices[1] = dot.vertices[2] = 4;
    std::vector<vbmtest::Triangle> triangles(3398, dot);
    triangles.push_back(f.triangles[0]);
    triangles.push_back(f.triangles[1]);
    f.triangles = triangles;
    f.groups[0].triangles.clear();
    for (uint16_t i = 0; i < 3400; ++i) f.groups[0].triangles.push_back(i);
    vbmModel model;
    ASSERT_TRUE(Prepare(model, f));
    model.colour = 0xFF0000FFu;

    ASSERT_TRUE(sys->BeginDraw(nullptr));
    sys->ClearTarget(kBlack);
    uint64_t before = platform::DrawCallCount();
    DrawLikeAFish(sys.impl(), model, -1, 300, 200, 0);
    EXPECT_EQ(platform::DrawCallCount() - before, 2u);
    sys->EndDraw();

    Frame fr = ReadBackBuffer(sys.impl());
    EXPECT_EQ(fr.At(300, 200), 0xFF0000FFu);
    EXPECT_EQ(fr.At(285, 215), 0xFF0000FFu);
}

TEST_F(ModelDrawing, LoadedModelDrawsWithItsMaterialTexture)
{
    // A solid 4 x 4 picture named by the material; the model's white colour leaves the
    // texel as it is.
    std::vector<uint8_t> png = testsupport::EncodePicture("png", 4, 4, std::vector<uint32_t>(16, 0xFF2040C0u));
    vbmtest::File file = MovingSquare();
    file.materials[0].name = "scales.png";
    ScratchFolder dir;
    dir.Write("scales.png", png);
    dir.Write("square.vbm", file.Bytes());
    ASSERT_TRUE(sys->MountFileSystem(dir.Path().c_str(), nullptr));

    vbmModel model;
    ASSERT_TRUE(model.Load("square.vbm"));
    ASSERT_NE(model.Material(0)->texture, 0u);

    ASSERT_TRUE(sys->BeginDraw(nullptr));
    sys->ClearTarget(kBlack);
    DrawLikeAFish(sys.impl(), model, 0, 600, 500, 10);
    sys->EndDraw();
    Frame f = ReadBackBuffer(sys.impl());
    EXPECT_EQ(f.At(600, 500), 0xFF2040C0u);
    EXPECT_EQ(f.At(630, 500), kBlack);
}

}  // namespace
