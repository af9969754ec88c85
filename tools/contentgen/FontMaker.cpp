// FONT: a VFNT bitmap font and its texture. Every glyph cell spans the whole line box, so
// that glyphs drawn at the same y share a baseline; pre and post carry the pen advance.
#include <algorithm>
#include <cmath>

#include "Canvas.h"
#include "Output.h"
#include "Params.h"
#include "TextRenderer.h"

namespace {

// The 8-bit text of the game is read as Windows-1252; 0 marks codes without a character.
int CodePoint(int byte)
{
    static const int high[32] = {0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
                                 0x2039, 0x0152, 0, 0x017D, 0, 0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013,
                                 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178};
    if (byte < 32 || byte == 127)
        return 0;
    if (byte >= 128 && byte < 160)
        return high[byte - 128];
    return byte;
}

}  // namespace

void MakeFont(Output& out, const ManifestNode& node)
{
    Params p{node, 0};
    const TtfFont& f = LoadTtf(p.Str("TTF", 0, "DejaVuSans-Bold.ttf"));
    float ph = p.Num("HEIGHT", 0, 32);
    float outline = p.Num("OUTLINE", 0, 0);
    float sdx = p.Num("SHADOW", 0, 0), sdy = p.Num("SHADOW", 1, 0), sblur = p.Num("SHADOW", 2, 0);
    bool shadow = p.Has("SHADOW");
    int pad = int(std::ceil(outline + (shadow ? std::max(std::fabs(sdx), std::fabs(sdy)) + sblur * 1.5f : 0))) + 1;
    TextMetrics m = Metrics(f, ph);
    int ascent = int(std::ceil(m.ascent)), descent = int(std::ceil(-m.descent));
    int cellH = ascent + descent + 2 * pad;
    int baseline = pad + ascent;
    int pageW = int(p.Num("PAGEWIDTH", 0, 512));
    int capTop = baseline - int(std::lround(ph * 0.72f));

    struct Cell { Canvas c; int pre = 0, post = 0; bool used = false; };
    std::vector<Cell> cells(256);
    Rgba oc = p.Colour("OUTLINECOLOR", 0, "FF0B2B45"), sc = p.Colour("SHADOWCOLOR", 0, "80000000");
    for (int b = 0; b < 256; b++) {
        int cp = CodePoint(b);
        if (!cp || (cp != ' ' && stbtt_FindGlyphIndex(&f.info, cp) == 0))
            continue;
        GlyphMask g = RenderGlyph(f, ph, cp, 0);
        int w = std::max(1, g.mask.w) + 2 * pad;
        Cell& cell = cells[size_t(b)];
        cell.used = true;
        cell.c = Canvas(w, cellH);
        Mask mk(w, cellH);
        for (int y = 0; y < g.mask.h; y++)
            for (int x = 0; x < g.mask.w; x++) {
                int ty = baseline + g.top + y;
                if (ty >= 0 && ty < cellH)
                    mk.at(pad + x, ty) = g.mask.get(x, y);
            }
        Mask thick = outline > 0 ? DilateMask(mk, outline) : mk;
        if (shadow) {
            Mask s = thick;
            if (sblur > 0)
                BlurMask(s, sblur);
            cell.c.FillMask(s, int(sdx), int(sdy), [&](float, float) { return sc; });
        }
        if (outline > 0)
            cell.c.FillMask(thick, 0, 0, [&](float, float) { return oc; });
        cell.c.FillMask(mk, 0, 0, [&](float, float y) {
            int n = std::max(1, p.Count("COLOR"));
            float t = std::clamp((y - capTop) / float(baseline - capTop), 0.f, 1.f);
            if (n == 1)
                return p.Colour("COLOR", 0);
            float k = t * float(n - 1);
            int i = std::min(n - 2, int(k));
            return Mix(p.Colour("COLOR", i), p.Colour("COLOR", i + 1), k - float(i));
        });
        cell.pre = g.left - pad;
        cell.post = int(std::lround(g.advance)) - cell.pre - w;
    }
    // Shelf packing in code order, two pixels apart.
    struct Spot { int x, y; };
    std::vector<Spot> spots(256, {-1, -1});
    int x = 1, y = 1;
    float lineHeight = p.Num("LINEHEIGHT", 0, 1);
    int packW = lineHeight > 1 ? pageW - 3 : pageW;
    for (int b = 0; b < 256; b++) {
        if (!cells[size_t(b)].used)
            continue;
        int w = cells[size_t(b)].c.w;
        if (x + w + 1 > packW)
            x = 1, y += cellH + 2;
        spots[size_t(b)] = {x, y};
        x += w + 2;
    }
    int pageH = y + cellH + 1;
    if (lineHeight > 1) {
        // The blank tall glyph at code 127 sets the font's height; it lies in a column of
        // its own at the right edge, so that it shows nothing even if drawn.
        Cell& tall = cells[127];
        tall.used = true;
        tall.c = Canvas(1, int(std::lround(cellH * lineHeight)));
        tall.pre = 0, tall.post = 0;
        spots[127] = {pageW - 2, 1};
        pageH = std::max(pageH, tall.c.h + 2);
    }
    Canvas page(pageW, pageH);
    Bytes file;
    file.Str("VFNT");
    file.Zeros(8);
    for (int b = 0; b < 256; b++) {
        const Cell& cell = cells[size_t(b)];
        if (!cell.used) {
            file.I32(-1), file.I32(0), file.I32(0), file.I32(0), file.I32(0), file.I32(0);
            continue;
        }
        page.Draw(cell.c, spots[size_t(b)].x, spots[size_t(b)].y);
        file.I32(spots[size_t(b)].x), file.I32(spots[size_t(b)].y), file.I32(cell.c.w), file.I32(cell.c.h);
        file.I32(cell.pre), file.I32(cell.post);
    }
    // The texture is the font file's name with ".png" in place of its extension.
    std::string tex = node.name.substr(0, node.name.rfind('.')) + ".png";
    std::string full = out.Claim(node.name, node);
    out.WriteBytes(full, file.v);
    WritePng(out.Claim(tex, node, pageW, pageH), page);
}
