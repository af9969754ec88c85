// Text from the TrueType fonts that Debian ships (DejaVu), through stb_truetype: glyph
// masks for the bitmap fonts and laid-out lines for labels in pictures.
#pragma once

#include <string>
#include <vector>

#include "Canvas.h"
#include "stb_truetype.h"

struct TtfFont {
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
};

// Loads a font file from the system font folder once; stops the program when it is missing.
const TtfFont& LoadTtf(const std::string& fileName);

std::vector<int> DecodeUtf8(const std::string& s);

// Pixel metrics of a font at a pixel height (ascent minus descent).
struct TextMetrics {
    float scale, ascent, descent, lineGap;
};
TextMetrics Metrics(const TtfFont& f, float pixelHeight);

// Coverage of one code point, its left offset from the pen and top offset from the
// baseline, and the pen advance, all in pixels.
struct GlyphMask {
    Mask mask;
    int left = 0, top = 0;
    float advance = 0;
};
GlyphMask RenderGlyph(const TtfFont& f, float pixelHeight, int codepoint, float subpixelX);

// A text block: lines split at "\n", each placed by alignment (0 left, 1 right, 2 centre)
// relative to x; y is the top of the first line. Returns the coverage over the whole
// canvas size; lineSpacing is a factor on the line height.
Mask LayoutText(const TtfFont& f, float pixelHeight, const std::string& text, float x, float y,
                int align, float lineSpacing, int canvasW, int canvasH, float tracking = 0);
float TextWidth(const TtfFont& f, float pixelHeight, const std::string& line, float tracking = 0);
