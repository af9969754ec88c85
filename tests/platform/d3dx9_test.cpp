// The D3DX stand-in without a device: picture readers and matrix helpers.
#include <gtest/gtest.h>

#include <cmath>

#include "Pictures.h"
#include "platform/d3dx9.h"

using testsupport::Bytes;

namespace {

platform::Picture Decode(const Bytes& b)
{
    // Uses EXPECT because googletest's fatal assertions need a function returning void. A failed
    // decode is recorded and the picture is returned anyway.
    platform::Picture p;
    EXPECT_TRUE(platform::DecodePicture(b.data(), b.size(), &p));
    return p;
}

// A refusal means both a false result and no pixels left behind in the picture.
bool Refused(const Bytes& b)
{
    platform::Picture p;
    return !platform::DecodePicture(b.data(), b.size(), &p) && p.pixels.empty();
}

TEST(DecodePicture, StbFormatsGiveSizeFormatAndPixels)
{
    for (const char* kind : {"png", "bmp", "tga", "jpg"}) {
        platform::Picture p = Decode(testsupport::PatternPicture(kind, 5, 3));
        // Fatal, because the pixel loop below indexes with a width of 5 and a height of 3.
        ASSERT_EQ(p.width, 5u) << kind;
        ASSERT_EQ(p.height, 3u) << kind;
        if (std::string(kind) == "jpg") {
            EXPECT_EQ(p.format, D3DFMT_X8R8G8B8);
            continue;  // lossy
        }
        EXPECT_EQ(p.format, D3DFMT_A8R8G8B8) << kind;
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x) EXPECT_EQ(p.pixels[size_t(y) * 5 + x], testsupport::PatternPixel(x, y)) << kind;
    }
    EXPECT_EQ(Decode(testsupport::PatternPicture("png", 2, 2)).kind, D3DXIFF_PNG);
}

// One 4x4 block: pixels 0-3 take the palette entries 0-3, the rest entry 0.
Bytes ColourBlock(uint16_t c0, uint16_t c1) { return {uint8_t(c0), uint8_t(c0 >> 8), uint8_t(c1), uint8_t(c1 >> 8), 0xE4, 0, 0, 0}; }

TEST(DecodePicture, Dxt1FourColourAndOneBitAlphaBlocks)
{
    // In 5-6-5 form 0xF800 is pure red and 0x001F pure blue. The larger value comes first, which
    // selects four colours: entry 2 is two thirds red and one third blue, 170 and 85, or 0xAA and
    // 0x55. Entry 3 is the reverse.
    platform::Picture p = Decode(testsupport::DdsCompressed("DXT1", 4, 4, ColourBlock(0xF800, 0x001F)));
    EXPECT_EQ(p.format, D3DFMT_DXT1);
    EXPECT_EQ(p.kind, D3DXIFF_DDS);
    EXPECT_EQ(p.pixels[0], 0xFFFF0000u);
    EXPECT_EQ(p.pixels[1], 0xFF0000FFu);
    EXPECT_EQ(p.pixels[2], 0xFFAA0055u);
    EXPECT_EQ(p.pixels[3], 0xFF5500AAu);
    EXPECT_EQ(p.pixels[15], 0xFFFF0000u);

    // With the smaller value first the block has three colours: entry 2 is the midpoint, 255 / 2 =
    // 127 or 0x7F, and entry 3 is transparent black.
    platform::Picture q = Decode(testsupport::DdsCompressed("DXT1", 4, 4, ColourBlock(0x001F, 0xF800)));
    EXPECT_EQ(q.pixels[2], 0xFF7F007Fu);
    EXPECT_EQ(q.pixels[3], 0x00000000u);
}

TEST(DecodePicture, Dxt3AndDxt5Alpha)
{
    // DXT3 stores four alpha bits per pixel, low half of each byte first. So 0x0F gives pixel 0
    // the value 15 and pixel 1 the value 0, and 0x08 gives pixel 2 the value 8, widened to 8 * 17
    // = 136 or 0x88.
    Bytes dxt3 = {0x0F, 0x08, 0, 0, 0, 0, 0, 0};
    Bytes colour = ColourBlock(0xF800, 0x001F);
    dxt3.insert(dxt3.end(), colour.begin(), colour.end());
    platform::Picture p = Decode(testsupport::DdsCompressed("DXT3", 4, 4, dxt3));
    EXPECT_EQ(p.pixels[0] >> 24, 0xFFu);
    EXPECT_EQ(p.pixels[1] >> 24, 0x00u);
    EXPECT_EQ(p.pixels[2] >> 24, 0x88u);
    EXPECT_EQ(p.pixels[0] & 0xFFFFFF, 0xFF0000u);

    struct Case {
        uint8_t a0, a1;
        uint32_t want[4];  // alpha of pixels 0-3 with the indices 0, 1, 2, 7
    };
    // With a0 above a1 there are six steps between them: index 2 is 6 * 255 / 7 = 218 and index 7
    // is 255 / 7 = 36. Otherwise there are four steps, so index 2 is 255 / 5 = 51, and index 7 is
    // fixed at 255.
    for (const Case& c : {Case{255, 0, {255, 0, 218, 36}}, Case{0, 255, {0, 255, 51, 255}}}) {
        // Three bits per pixel, lowest first. The four indices need 12 bits, so two bytes hold
        // them and the other pixels take index 0.
        uint32_t bits = 0 | 1u << 3 | 2u << 6 | 7u << 9;
        Bytes dxt5 = {c.a0, c.a1, uint8_t(bits), uint8_t(bits >> 8), 0, 0, 0, 0};
        dxt5.insert(dxt5.end(), colour.begin(), colour.end());
        platform::Picture q = Decode(testsupport::DdsCompressed("DXT5", 4, 4, dxt5));
        for (int i = 0; i < 4; ++i) EXPECT_EQ(q.pixels[i] >> 24, c.want[i]) << int(c.a0) << " pixel " << i;
    }
}

TEST(DecodePicture, DxtSizesThatAreNotWholeBlocks)
{
    // A 6x2 picture is stored as two 4x4 blocks side by side, yet only its own 12 pixels are
    // handed on.
    Bytes blocks = ColourBlock(0xF800, 0);
    Bytes two = blocks;
    two.insert(two.end(), blocks.begin(), blocks.end());
    platform::Picture p = Decode(testsupport::DdsCompressed("DXT1", 6, 2, two));
    EXPECT_EQ(p.width, 6u);
    EXPECT_EQ(p.height, 2u);
    EXPECT_EQ(p.pixels.size(), 12u);
    EXPECT_TRUE(Refused(testsupport::DdsCompressed("DXT1", 6, 2, blocks)));  // one block short
}

TEST(DecodePicture, DdsPlainPixelsThroughTheirMasks)
{
    // The bytes form the little-endian value 0x80112233. Without an alpha mask the same bytes lose
    // their top byte and the pixel becomes opaque.
    platform::Picture a = Decode(testsupport::DdsPlain(1, 1, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000u, {0x33, 0x22, 0x11, 0x80}));
    EXPECT_EQ(a.format, D3DFMT_A8R8G8B8);
    EXPECT_EQ(a.pixels[0], 0x80112233u);
    platform::Picture x = Decode(testsupport::DdsPlain(1, 1, 32, 0xFF0000, 0xFF00, 0xFF, 0, {0x33, 0x22, 0x11, 0x80}));
    EXPECT_EQ(x.format, D3DFMT_X8R8G8B8);
    EXPECT_EQ(x.pixels[0], 0xFF112233u);
    platform::Picture r = Decode(testsupport::DdsPlain(2, 1, 16, 0xF800, 0x7E0, 0x1F, 0, {0x00, 0xF8, 0xE0, 0x07}));
    EXPECT_EQ(r.format, D3DFMT_R5G6B5);
    EXPECT_EQ(r.pixels[0], 0xFFFF0000u);
    EXPECT_EQ(r.pixels[1], 0xFF00FF00u);
    platform::Picture c = Decode(testsupport::DdsPlain(1, 1, 24, 0xFF0000, 0xFF00, 0xFF, 0, {0x03, 0x02, 0x01}));
    EXPECT_EQ(c.pixels[0], 0xFF010203u);
}

TEST(DecodePicture, RefusesBrokenAndOversizedFiles)
{
    Bytes png = testsupport::PatternPicture("png", 16, 16);
    // An 8x8 DXT5 picture has four blocks of 16 bytes, so 64 is exact and cutting one byte breaks
    // the last block.
    Bytes dds = testsupport::DdsCompressed("DXT5", 8, 8, Bytes(64, 0));
    // Returns a changed copy with a little-endian value at a byte offset, so each case has a
    // single altered field.
    auto with = [](Bytes b, size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(v >> (8 * i));
        return b;
    };
    // The bytes 0, 1, 0, 0 make a width of 65536.
    Bytes pngHuge = png;  // width in the header chunk, big-endian at 16
    pngHuge[16] = 0;
    pngHuge[17] = 1;
    pngHuge[18] = 0;
    pngHuge[19] = 0;
    const Bytes cases[] = {
        {},
        Bytes{'D', 'D', 'S', ' '},
        Bytes(png.begin(), png.begin() + png.size() / 2),
        Bytes(dds.begin(), dds.end() - 1),
        with(dds, 16, 5000),                      // too wide
        with(dds, 12, 0),                         // no height
        with(dds, 84, 0x32495441),                // an unknown compression
        with(dds, 112, 0x200),                    // a cube map
        with(dds, 4, 100),                        // a wrong header size
        pngHuge,
        Bytes(300, 0xAB),
    };
    int i = 0;
    for (const Bytes& b : cases) EXPECT_TRUE(Refused(b)) << "case " << i++;
}

// Multiplies a row vector by the matrix, as Direct3D does, so translation sits in the fourth row.
// Dividing by the fourth component gives the final point.
void ExpectPoint(const D3DXMATRIX& m, float x, float y, float z, float ex, float ey, float ez)
{
    float v[4] = {x, y, z, 1}, r[4] = {};
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i) r[j] += v[i] * m.m[i][j];
    EXPECT_NEAR(r[0] / r[3], ex, 1e-5f);
    EXPECT_NEAR(r[1] / r[3], ey, 1e-5f);
    EXPECT_NEAR(r[2] / r[3], ez, 1e-5f);
}

TEST(D3dxMatrix, RotationsFollowDirect3DConventions)
{
    // A quarter turn in radians, which carries one axis onto another and makes the expected points
    // exact.
    const float q = 1.5707964f;
    D3DXMATRIX m;
    D3DXMatrixRotationYawPitchRoll(&m, q, 0, 0);
    ExpectPoint(m, 1, 0, 0, 0, 0, -1);
    D3DXMatrixRotationYawPitchRoll(&m, 0, q, 0);
    ExpectPoint(m, 0, 1, 0, 0, 0, 1);
    D3DXMatrixRotationYawPitchRoll(&m, 0, 0, q);
    ExpectPoint(m, 1, 0, 0, 0, 1, 0);
    D3DXMatrixRotationZ(&m, q);
    ExpectPoint(m, 1, 0, 0, 0, 1, 0);
    // Roll first, then pitch, then yaw: x -> y (roll) -> z (pitch) -> x (yaw).
    D3DXMatrixRotationYawPitchRoll(&m, q, q, q);
    ExpectPoint(m, 1, 0, 0, 1, 0, 0);
}

TEST(D3dxMatrix, OrthoScaleTranslateAndMultiply)
{
    D3DXMATRIX o, s, t;
    // The horizontal range -240 to 1680 maps to -1 to 1, but depth 0 to 1000 maps to 0 to 1, the
    // Direct3D range.
    D3DXMatrixOrthoOffCenterLH(&o, -240, 1680, 0, 1080, 0, 1000);
    ExpectPoint(o, -240, 0, 0, -1, -1, 0);
    ExpectPoint(o, 1680, 1080, 1000, 1, 1, 1);
    D3DXMatrixScaling(&s, 2, 3, 4);
    D3DXMatrixTranslation(&t, 10, 20, 30);
    D3DXMatrixMultiply(&s, &s, &t);  // scale, then move; the output may be an input
    // Scaling gives (2, 3, 4) and the move then gives (12, 23, 34). The opposite order would give
    // (22, 63, 124).
    ExpectPoint(s, 1, 1, 1, 12, 23, 34);
    // Position takes 12 bytes, the packed colour 4 and one pair of texture coordinates 8.
    EXPECT_EQ(D3DXGetFVFVertexSize(D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1), 24u);
    EXPECT_EQ(D3DXGetFVFVertexSize(D3DFVF_XYZ), 12u);
}

}  // namespace
