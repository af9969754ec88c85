/*
 * Turns UTF-8 text into coverage masks with stb_truetype. LoadTtf hands out fonts from a shared
 * cache behind a lock, so threads can ask for the same font. LayoutText splits a block into lines,
 * measures each with TextWidth to align it, then walks a pen along the code points and adds every
 * mask from RenderGlyph to the canvas. TextWidth and LayoutText must advance the pen by the same
 * rules, or aligned lines end up off their place.
 */
#include "TextRenderer.h"

#include <cmath>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>

#include "Manifest.h"

namespace {
const char* const kFontFolder = "/usr/share/fonts/truetype/dejavu";
// Entries are never removed, so the references that LoadTtf returns stay valid while the program
// runs.
std::map<std::string, std::unique_ptr<TtfFont>> gFonts;
std::mutex gFontLock;
}

const TtfFont& LoadTtf(const std::string& fileName)
{
    // Held through the whole load, so that two threads asking for a new font do not both read it.
    std::lock_guard<std::mutex> hold(gFontLock);
    auto it = gFonts.find(fileName);
    if (it != gFonts.end())
        return *it->second;
    std::string path = std::string(kFontFolder) + "/" + fileName;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        Fail("font %s not found (Debian package fonts-dejavu-core)", path.c_str());
    std::stringstream ss;
    ss << in.rdbuf();
    std::string s = ss.str();
    auto f = std::make_unique<TtfFont>();
    // The font info keeps pointing into these bytes, so they must be in place before
    // stbtt_InitFont and stay unchanged after it. Moving the unique_ptr into the map leaves them
    // where they are.
    f->data.assign(s.begin(), s.end());
    if (!stbtt_InitFont(&f->info, f->data.data(), stbtt_GetFontOffsetForIndex(f->data.data(), 0)))
        Fail("cannot read font %s", path.c_str());
    return *gFonts.emplace(fileName, std::move(f)).first->second;
}

// The lead byte tells how many bytes follow, each adding six bits: C3 A9 gives 3 * 64 + 41 = 233.
// A sequence cut off by the end of the string yields what was gathered so far.
std::vector<int> DecodeUtf8(const std::string& s)
{
    std::vector<int> out;
    for (size_t i = 0; i < s.size();) {
        unsigned char c = s[i];
        int cp = c, extra = 0;
        if (c >= 0xF0) cp = c & 7, extra = 3;
        else if (c >= 0xE0) cp = c & 15, extra = 2;
        else if (c >= 0xC0) cp = c & 31, extra = 1;
        i++;
        for (int k = 0; k < extra && i < s.size(); k++, i++)
            cp = (cp << 6) | (s[i] & 63);
        out.push_back(cp);
    }
    return out;
}

TextMetrics Metrics(const TtfFont& f, float pixelHeight)
{
    // Descent is negative in these units, which is why line height is ascent minus descent.
    int asc, desc, gap;
    stbtt_GetFontVMetrics(&f.info, &asc, &desc, &gap);
    float scale = stbtt_ScaleForPixelHeight(&f.info, pixelHeight);
    return {scale, asc * scale, desc * scale, gap * scale};
}

GlyphMask RenderGlyph(const TtfFont& f, float pixelHeight, int cp, float subpixelX)
{
    GlyphMask g;
    float scale = stbtt_ScaleForPixelHeight(&f.info, pixelHeight);
    int adv, lsb;
    stbtt_GetCodepointHMetrics(&f.info, cp, &adv, &lsb);
    g.advance = adv * scale;
    int x0, y0, x1, y1;
    stbtt_GetCodepointBitmapBoxSubpixel(&f.info, cp, scale, scale, subpixelX, 0, &x0, &y0, &x1, &y1);
    g.left = x0, g.top = y0;
    int w = x1 - x0, h = y1 - y0;
    // A space has no pixels but still carries its advance, set above.
    if (w <= 0 || h <= 0)
        return g;
    std::vector<unsigned char> bits(size_t(w) * h);
    stbtt_MakeCodepointBitmapSubpixel(&f.info, bits.data(), w, h, w, scale, scale, subpixelX, 0, cp);
    g.mask = Mask(w, h);
    for (size_t i = 0; i < bits.size(); i++)
        g.mask.v[i] = bits[i] / 255.f;
    return g;
}

float TextWidth(const TtfFont& f, float pixelHeight, const std::string& line, float tracking)
{
    float scale = stbtt_ScaleForPixelHeight(&f.info, pixelHeight);
    std::vector<int> cps = DecodeUtf8(line);
    float w = 0;
    for (size_t i = 0; i < cps.size(); i++) {
        int adv, lsb;
        stbtt_GetCodepointHMetrics(&f.info, cps[i], &adv, &lsb);
        w += adv * scale + tracking;
        if (i + 1 < cps.size())
            w += stbtt_GetCodepointKernAdvance(&f.info, cps[i], cps[i + 1]) * scale;
    }
    // Tracking belongs between glyphs, so the one added after the last is taken off again.
    return cps.empty() ? 0 : w - tracking;
}

Mask LayoutText(const TtfFont& f, float pixelHeight, const std::string& text, float x, float y,
                int align, float lineSpacing, int canvasW, int canvasH, float tracking)
{
    Mask out(canvasW, canvasH);
    TextMetrics m = Metrics(f, pixelHeight);
    float lineH = (m.ascent - m.descent) * lineSpacing;
    std::vector<std::string> lines;
    std::string cur;
    for (size_t i = 0; i < text.size(); i++) {
        // Accepts a real line break as well as the two characters backslash and n, whose second
        // one is skipped below.
        if (text[i] == '\n' || (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n')) {
            lines.push_back(cur), cur.clear();
            if (text[i] == '\\') i++;
        } else {
            cur += text[i];
        }
    }
    lines.push_back(cur);
    for (size_t li = 0; li < lines.size(); li++) {
        float w = TextWidth(f, pixelHeight, lines[li], tracking);
        float pen = align == 1 ? x - w : align == 2 ? x - w * 0.5f : x;
        float base = y + m.ascent + lineH * float(li);
        std::vector<int> cps = DecodeUtf8(lines[li]);
        for (size_t i = 0; i < cps.size(); i++) {
            // The pen is split into a whole pixel and a fraction that goes into the glyph's
            // rendering: 10.3 becomes 10 and 0.3, and -0.25 becomes -1 and 0.75.
            float fl = std::floor(pen);
            GlyphMask g = RenderGlyph(f, pixelHeight, cps[i], pen - fl);
            int bx = int(fl) + g.left, by = int(std::lround(base)) + g.top;
            for (int gy = 0; gy < g.mask.h; gy++)
                for (int gx = 0; gx < g.mask.w; gx++) {
                    int tx = bx + gx, ty = by + gy;
                    if (tx < 0 || ty < 0 || tx >= canvasW || ty >= canvasH)
                        continue;
                    float& d = out.at(tx, ty);
                    // Neighbouring glyphs can overlap, so their coverage is summed and capped at
                    // 1.
                    d = std::min(1.f, d + g.mask.get(gx, gy));
                }
            pen += g.advance + tracking;
            if (i + 1 < cps.size())
                pen += stbtt_GetCodepointKernAdvance(&f.info, cps[i], cps[i + 1]) * m.scale;
        }
    }
    return out;
}
