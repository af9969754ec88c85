// Sprite geometry: texture coordinates of regions, flips and hot spots, and the corners that
// the drawing calls write. Without a texture coordinates are normalised by 1 x 1, so they
// read as texels.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/media/vimbSprite.h"

namespace {

using UV = std::vector<float>;  // u, v of the four corners, top-left first

UV UVs(const vimbSprite& s)
{
    UV out;
    for (const vimbPrimVertex& v : s.quad.v) {
        out.push_back(v.u);
        out.push_back(v.v);
    }
    return out;
}

UV Positions(const vimbSprite& s)
{
    UV out;
    for (const vimbPrimVertex& v : s.quad.v) {
        out.push_back(v.x);
        out.push_back(v.y);
    }
    return out;
}

void ExpectNear(const UV& got, const UV& want)
{
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-4f) << "at " << i;
}

TEST(Sprite, DefaultsAndRegionCoordinates)
{
    for (vimbTexture none : {vimbTexture(0), vimbTexture(0xFFFFFFFFu)}) {
        vimbSprite s(none, 10, 20, 30, 40);
        EXPECT_EQ(s.Texture(), 0u);
        EXPECT_EQ(s.texWidth, 1);
        EXPECT_EQ(s.texHeight, 1);
        EXPECT_EQ(UVs(s), (UV{10, 20, 40, 20, 40, 60, 10, 60}));
        for (const vimbPrimVertex& v : s.quad.v) {
            EXPECT_EQ(v.colour, 0xFFFFFFFFu);
            EXPECT_EQ(v.z, 0.5f);
        }
        EXPECT_EQ(s.quad.blend, ALPHABLEND);
        EXPECT_EQ(s.hotX, 0);
        EXPECT_FALSE(s.xFlip || s.yFlip || s.hotSpotFlip || s.ownsTexture);
    }
    // A texture file that does not load: no texture, everything 1 x 1.
    vimbSprite missing("no-such-picture.png", 3, 4);
    EXPECT_EQ(missing.Texture(), 0u);
    EXPECT_FALSE(missing.ownsTexture);
    EXPECT_EQ(missing.width, 1);
    EXPECT_EQ(missing.height, 1);
    EXPECT_EQ(missing.texX, 3);
}

TEST(Sprite, MirrorSwapsCoordinatesAndMovesTheHotSpotOnlyWhenItsFlagTurns)
{
    struct Step {
        bool x, y, hot;
        UV uv;
        float hotX, hotY;
    };
    const UV plain{10, 20, 40, 20, 40, 60, 10, 60};
    const UV mirrorX{40, 20, 10, 20, 10, 60, 40, 60};
    const UV mirrorY{10, 60, 40, 60, 40, 20, 10, 20};
    const UV mirrorXY{40, 60, 10, 60, 10, 20, 40, 20};
    // A sequence of calls on one sprite 30 x 40 with hot spot (5, 8).
    const Step steps[] = {
        {true, false, true, mirrorX, 5, 8},     // the hot spot goes by the flags before the call
        {true, false, true, mirrorX, 5, 8},     // the same call again changes nothing
        {false, false, true, plain, 5, 8},
        {true, true, false, mirrorXY, 5, 8},
        {true, true, true, mirrorXY, 25, 32},   // turning the hot-spot flag on while flipped
        {true, true, true, mirrorXY, 25, 32},
        {false, true, true, mirrorY, 25, 32},   // still by the old flags
        {false, true, false, mirrorY, 25, 8},   // turning it off undoes by the old flags (y only)
        {false, false, false, plain, 25, 8},
    };
    vimbSprite s(vimbTexture(0), 10, 20, 30, 40);
    s.SetHotSpot(5, 8);
    int i = 0;
    for (const Step& st : steps) {
        SCOPED_TRACE(i++);
        s.SetMirror(st.x, st.y, st.hot);
        EXPECT_EQ(UVs(s), st.uv);
        EXPECT_EQ(s.hotX, st.hotX);
        EXPECT_EQ(s.hotY, st.hotY);
        EXPECT_EQ(s.xFlip, st.x);
        EXPECT_EQ(s.yFlip, st.y);
    }
}

TEST(Sprite, RegionKeepsFlipsAndHotSpot)
{
    vimbSprite s(vimbTexture(0), 10, 20, 30, 40);
    s.SetHotSpot(5, 8);
    s.SetMirror(true, false, true);
    s.SetTextureRegion(0, 0, 8, 6);
    EXPECT_EQ(UVs(s), (UV{8, 0, 0, 0, 0, 6, 8, 6}));
    EXPECT_TRUE(s.xFlip);
    EXPECT_EQ(s.width, 8);
    EXPECT_EQ(s.height, 6);
    EXPECT_EQ(s.hotX, 5);
    EXPECT_EQ(s.hotY, 8);

    // Without adjusting the size the coordinates still come from the rectangle given.
    s.SetTextureRegion(2, 4, 16, 12, false);
    EXPECT_EQ(UVs(s), (UV{18, 4, 2, 4, 2, 16, 18, 16}));
    EXPECT_EQ(s.width, 8);
    EXPECT_EQ(s.texX, 2);
    EXPECT_EQ(s.texY, 4);

    // A texture of the same normalising size (none) changes no coordinate.
    UV before = UVs(s);
    s.SetTexture(0);
    EXPECT_EQ(UVs(s), before);
}

TEST(Sprite, DrawingPlacesTheCorners)
{
    vimbSprite s(vimbTexture(0), 0, 0, 30, 40);
    s.SetHotSpot(5, 8);
    s.SetColor(0x11223344u, 2);
    s.SetZ(0.75f, 1);
    s.SetColor(0x55667788u, 4);  // no such corner
    s.SetZ(0.1f, -2);

    s.Render(100, 100);
    EXPECT_EQ(Positions(s), (UV{95, 92, 125, 92, 125, 132, 95, 132}));
    EXPECT_EQ(s.quad.v[2].colour, 0x11223344u);
    EXPECT_EQ(s.quad.v[0].colour, 0xFFFFFFFFu);
    EXPECT_EQ(s.quad.v[1].z, 0.75f);
    EXPECT_EQ(s.quad.v[0].z, 0.5f);

    // vscale 0 scales both axes by hscale.
    s.RenderTransformed(100, 100, 0, 2);
    EXPECT_EQ(Positions(s), (UV{90, 84, 150, 84, 150, 164, 90, 164}));
    s.RenderTransformed(100, 100, 0, 2, 3);
    EXPECT_EQ(Positions(s), (UV{90, 76, 150, 76, 150, 196, 90, 196}));
    // A quarter turn clockwise (y down): a corner at (a, b) goes to (-b, a).
    s.RenderTransformed(100, 100, float(M_PI / 2));
    ExpectNear(Positions(s), {108, 95, 108, 125, 68, 125, 68, 95});

    s.RenderInRect(1, 2, 3, 4);
    EXPECT_EQ(Positions(s), (UV{1, 2, 3, 2, 3, 4, 1, 4}));
}

TEST(Sprite, TransformedBoundsStartClean)
{
    vimbSprite s(vimbTexture(0), 0, 0, 20, 10);
    s.SetHotSpot(10, 5);
    vimbRect r;
    r.x1 = -1000;  // left over from earlier use
    r.x2 = 1000;
    EXPECT_EQ(s.GetTransformedBounds(50, 60, 0, 2, 0, &r), &r);
    EXPECT_FALSE(r.clean);
    EXPECT_EQ(r.x1, 30);
    EXPECT_EQ(r.y1, 50);
    EXPECT_EQ(r.x2, 70);
    EXPECT_EQ(r.y2, 70);
    s.GetTransformedBounds(0, 0, float(M_PI / 2), 1, 1, &r);
    EXPECT_NEAR(r.x1, -5, 1e-4);
    EXPECT_NEAR(r.x2, 5, 1e-4);
    EXPECT_NEAR(r.y1, -10, 1e-4);
    EXPECT_NEAR(r.y2, 10, 1e-4);
}

TEST(Sprite, CopyTakesEveryFieldButNotTheOwnership)
{
    vimbSprite s(vimbTexture(0), 1, 2, 3, 4);
    s.SetHotSpot(1, 1);
    s.SetMirror(false, true, true);
    s.ownsTexture = true;  // as if it had loaded its texture
    vimbSprite c(s);
    EXPECT_EQ(UVs(c), UVs(s));
    EXPECT_EQ(c.hotY, s.hotY);
    EXPECT_TRUE(c.yFlip);
    EXPECT_TRUE(c.hotSpotFlip);
    EXPECT_FALSE(c.ownsTexture);
    s.ownsTexture = false;
}

}  // namespace
