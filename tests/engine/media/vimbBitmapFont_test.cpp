// VFNT fonts: reading, measuring, and where the glyphs of a line are drawn. Each glyph
// sprite keeps the corners it was last drawn with, so texts of distinct characters show
// every glyph's place.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/media/vimbBitmapFont.h"
#include "engine/media/vimbSprite.h"
#include "support/MediaFiles.h"

namespace {

using testmedia::Bytes;

// 'A' 10 wide with 1 before and 2 after, 'B' 6 wide and the tallest, 'C' 8 wide, '?' 6 wide
// (5 + 1 after).
Bytes TestFont()
{
    return testmedia::VfntFile({
        {'A', {0, 0, 10, 12, 1, 2}},
        {'B', {10, 0, 6, 14, 0, 0}},
        {'C', {16, 0, 8, 10, 0, 0}},
        {'?', {24, 0, 5, 12, 0, 1}},
    });
}

class Font : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(files.mounted);
        files.Write("font/test.vfnt", TestFont());
        font = std::make_unique<vimbBitmapFont>("font/test.vfnt");
        ASSERT_NE(font->glyphs['A'], nullptr);
    }
    // Top-left of the glyph as last drawn.
    std::pair<float, float> At(unsigned char c) const
    {
        const vimbQuadPrim& q = font->glyphs[c]->quad;
        return {q.v[0].x, q.v[0].y};
    }
    testmedia::MountedFolder files;
    std::unique_ptr<vimbBitmapFont> font;
};

TEST_F(Font, ReadsTheGlyphTable)
{
    EXPECT_EQ(font->height, 14);
    EXPECT_EQ(font->pre['A'], 1);
    EXPECT_EQ(font->post['A'], 2);
    EXPECT_EQ(font->glyphs['a'], nullptr);
    EXPECT_EQ(font->glyphs[0], nullptr);
    const vimbSprite* b = font->glyphs['B'];
    EXPECT_EQ(b->texX, 10);
    EXPECT_EQ(b->width, 6);
    EXPECT_EQ(b->height, 14);
    EXPECT_FALSE(b->ownsTexture);
    EXPECT_EQ(font->scale, 1);
    EXPECT_EQ(font->lineSpacing, 1);
    EXPECT_EQ(font->z, 0.5f);
}

TEST_F(Font, MeasuresLines)
{
    struct Case {
        const char* text;
        bool multiline;
        float scale, proportion, tracking;
        float width;
    };
    const Case cases[] = {
        {"", false, 1, 1, 0, 0},
        {"A", false, 1, 1, 0, 13},
        {"AB", false, 1, 1, 0, 19},
        {"A\xE9", false, 1, 1, 0, 19},      // no glyph: measured as "?"
        {"A\rB", false, 1, 1, 0, 25},       // a CR inside a line is a character
        {"AB\n\r\nC", false, 1, 1, 0, 19},  // the first line only
        {"C\n\r\nAB", false, 1, 1, 0, 8},
        {"C\n\r\nAB", true, 1, 1, 0, 19},   // the widest line
        {"AB\n\r\nC", true, 1, 1, 0, 19},
        {"C\n\n\n", true, 1, 1, 0, 8},
        {"AB", false, 2, 1, 0, 38},
        {"AB", false, 2, 0.5f, 0, 19},
        {"AB", false, 1, 1, 1.5f, 22},      // tracking after every glyph, before scaling
        {"AB", false, 2, 1, 1.5f, 44},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        font->scale = c.scale;
        font->proportion = c.proportion;
        font->tracking = c.tracking;
        EXPECT_FLOAT_EQ(font->MeasureText(c.text, c.multiline), c.width);
    }
}

TEST_F(Font, DrawsEachLineAlignedOnItsOwnWidth)
{
    struct Case {
        int align;
        float ax, bx, cx;  // left of A, B and C for "AB\nC" drawn at x 200
    };
    const Case cases[] = {
        {FONT_ALIGN_LEFT, 201, 213, 200},
        {3, 201, 213, 200},  // acts as left
        {FONT_ALIGN_RIGHT, 182, 194, 192},
        {FONT_ALIGN_CENTRE, 191.5f, 203.5f, 196},
        {FONT_ALIGN_RIGHT | 4, 182, 194, 192},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.align);
        font->Render(200, 50, c.align, "AB\nC");
        EXPECT_EQ(At('A'), std::make_pair(c.ax, 50.0f));
        EXPECT_EQ(At('B'), std::make_pair(c.bx, 50.0f));
        EXPECT_EQ(At('C'), std::make_pair(c.cx, 64.0f));
    }
    // The right edge of a right-aligned line without space after its last glyph is x.
    font->Render(200, 50, FONT_ALIGN_RIGHT, "AB");
    EXPECT_EQ(font->glyphs['B']->quad.v[1].x, 200);
}

TEST_F(Font, ScaleSpacingAndMissingGlyphs)
{
    font->scale = 2;
    font->proportion = 1.5f;
    font->tracking = 1;
    font->lineSpacing = 1.5f;
    font->Render(0, 10, FONT_ALIGN_LEFT, "A\xE9\n\nB");
    // A: pre 1 x 3; glyph 30 x 24. The missing character draws nothing and does not move
    // the pen; each line feed moves down 14 x 2 x 1.5.
    EXPECT_EQ(At('A'), std::make_pair(3.0f, 10.0f));
    const vimbQuadPrim& a = font->glyphs['A']->quad;
    EXPECT_EQ(a.v[2].x, 33);
    EXPECT_EQ(a.v[2].y, 34);
    EXPECT_EQ(At('B'), std::make_pair(0.0f, 94.0f));

    font->Render(0, 0, FONT_ALIGN_LEFT, "AB");
    EXPECT_EQ(At('B').first, 3 + (2 + 10 + 1) * 3);
    font->Render(0, 0, FONT_ALIGN_LEFT, "A\xE9" "B");
    EXPECT_EQ(At('B').first, 3 + (2 + 10 + 1) * 3);

    // Rotation turns each glyph about its own top-left.
    font->scale = 1;
    font->proportion = 1;
    font->rotation = float(M_PI / 2);
    font->Render(100, 100, FONT_ALIGN_LEFT, "A");
    EXPECT_NEAR(a.v[0].x, 101, 1e-4);
    EXPECT_NEAR(a.v[1].x, 101, 1e-4);
    EXPECT_NEAR(a.v[1].y, 110, 1e-4);
}

TEST_F(Font, SettersReachEveryGlyphAndPrintfFormats)
{
    font->SetColor(0x80FF0000u);
    font->SetZ(0.25f);
    font->SetBlendMode(COLORADD | ALPHABLEND);
    for (unsigned char c : {'A', 'B', 'C', '?'}) {
        for (const vimbPrimVertex& v : font->glyphs[c]->quad.v) {
            EXPECT_EQ(v.colour, 0x80FF0000u);
            EXPECT_EQ(v.z, 0.25f);
        }
        EXPECT_EQ(font->glyphs[c]->quad.blend, 3);
    }
    EXPECT_EQ(font->colour, 0x80FF0000u);

    font->Printf(10, 20, FONT_ALIGN_LEFT, "%c%s", 'C', "A");
    EXPECT_EQ(At('C'), std::make_pair(10.0f, 20.0f));
    EXPECT_EQ(At('A'), std::make_pair(19.0f, 20.0f));
    std::string longText(5000, 'B');
    font->Printf(0, 0, FONT_ALIGN_LEFT, "%sC", longText.c_str());  // cut at 1023 characters
    EXPECT_EQ(At('B').first, 1022 * 6);
}

TEST(FontFile, ForeignShortOrMissingFilesGiveAnEmptyFont)
{
    testmedia::MountedFolder files;
    Bytes good = TestFont();
    Bytes foreign = good;
    foreign[0] = 'X';
    Bytes shortFile(good.begin(), good.end() - 1);
    files.Write("foreign.vfnt", foreign);
    files.Write("short.vfnt", shortFile);
    files.Write("magic.vfnt", Bytes{'V', 'F', 'N', 'T'});
    for (const char* name : {"foreign.vfnt", "short.vfnt", "magic.vfnt", "missing.vfnt", ""}) {
        SCOPED_TRACE(name);
        vimbBitmapFont f(name);
        EXPECT_EQ(f.MeasureText("AB?", true), 0);
        EXPECT_EQ(f.texture, 0u);
        f.Render(0, 0, FONT_ALIGN_CENTRE, "AB\nC");
        for (vimbSprite* g : f.glyphs) EXPECT_EQ(g, nullptr);
    }
    // A name with no room for ".png" in the 260-byte buffer is refused before any loading.
    std::string longName(256, 'f');
    vimbBitmapFont f(longName.c_str());
    EXPECT_EQ(f.glyphs['A'], nullptr);

    // The reader takes the whole table from an exact-size image and nothing less.
    VFNTGlyph table[256];
    EXPECT_TRUE(ReadVFNT(good.data(), int32_t(good.size()), table));
    EXPECT_EQ(table['C'].width, 8);
    EXPECT_EQ(table['D'].x, -1);
    EXPECT_FALSE(ReadVFNT(shortFile.data(), int32_t(shortFile.size()), table));
}

}  // namespace
