/*
 * Turns coverage and colour into pixels, and pixels into image files. Colours arrive as straight
 * alpha and are premultiplied when Put blends them; Fill and FillMask both end in Put, while Draw
 * blends one premultiplied canvas onto another directly. Masks hold coverage alone, so they can be
 * blurred, dilated or cropped before a colour is chosen. ToRgba8 divides the alpha back out for
 * PNG, while JPEG output drops it.
 */
#include "Canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "Manifest.h"
#include "stb_image_write.h"

// Reads the digits as one number and splits it into bytes: "80FF0000" gives a = 128/255, r = 1, g
// = b = 0.
Rgba ParseColour(const std::string& s)
{
    auto hex = [&](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        Fail("bad colour \"%s\"", s.c_str());
    };
    if (s.size() != 8 && s.size() != 6)
        Fail("bad colour \"%s\": AARRGGBB expected", s.c_str());
    uint32_t v = 0;
    for (char c : s)
        v = v * 16 + uint32_t(hex(c));
    // Six digits leave the top byte at zero, which would make the colour fully transparent.
    if (s.size() == 6)
        v |= 0xFF000000u;
    return Rgba{((v >> 16) & 255) / 255.f, ((v >> 8) & 255) / 255.f, (v & 255) / 255.f, (v >> 24) / 255.f};
}

// t is not clamped, so values outside 0..1 run past the two colours.
Rgba Mix(const Rgba& a, const Rgba& b, float t)
{
    return Rgba{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

Rgba WithAlpha(Rgba c, float a) { c.a *= a; return c; }

Rgba Shade(Rgba c, float k)
{
    // At k = 1.25 each channel moves a quarter of the way to white, and from k = 2 on the result
    // is white. Alpha stays as it is.
    if (k >= 1.f) {
        float t = std::min(1.f, k - 1.f);
        return Rgba{c.r + (1 - c.r) * t, c.g + (1 - c.g) * t, c.b + (1 - c.b) * t, c.a};
    }
    return Rgba{c.r * k, c.g * k, c.b * k, c.a};
}

void Canvas::Put(int x, int y, const Rgba& c, float coverage, Blend mode)
{
    if (x < 0 || y < 0 || x >= w || y >= h || coverage <= 0.f)
        return;
    float a = std::clamp(c.a * coverage, 0.f, 1.f);
    float* p = at(x, y);
    // Add sums the light and stops at 1, so overlaps brighten; alpha still grows as in Over.
    if (mode == Blend::Add) {
        p[0] = std::min(1.f, p[0] + c.r * a);
        p[1] = std::min(1.f, p[1] + c.g * a);
        p[2] = std::min(1.f, p[2] + c.b * a);
        p[3] = std::min(1.f, p[3] + a * (1.f - p[3]));
        return;
    }
    // Half-transparent white over opaque black gives 0.5 + 0 * 0.5 = 0.5 per colour channel and
    // alpha 0.5 + 1 * 0.5 = 1.
    float k = 1.f - a;
    p[0] = c.r * a + p[0] * k;
    p[1] = c.g * a + p[1] * k;
    p[2] = c.b * a + p[2] * k;
    p[3] = a + p[3] * k;
}

void Canvas::Fill(int x0, int y0, int x1, int y1, const std::function<float(float, float)>& coverage,
                  const std::function<Rgba(float, float)>& colour, Blend mode)
{
    // x1 and y1 are exclusive. Clipping here also spares the callbacks from running for pixels off
    // the canvas.
    x0 = std::max(x0, 0), y0 = std::max(y0, 0), x1 = std::min(x1, w), y1 = std::min(y1, h);
    for (int y = y0; y < y1; y++)
        for (int x = x0; x < x1; x++) {
            float fx = x + 0.5f, fy = y + 0.5f;
            float c = coverage(fx, fy);
            if (c > 0.f)
                Put(x, y, colour(fx, fy), c, mode);
        }
}

// The colour callback gets canvas positions, not mask positions, so a gradient stays in place when
// the mask is shifted. Put does the clipping.
void Canvas::FillMask(const Mask& m, int dx, int dy, const std::function<Rgba(float, float)>& colour, Blend mode)
{
    for (int y = 0; y < m.h; y++)
        for (int x = 0; x < m.w; x++) {
            float c = m.v[size_t(y) * m.w + x];
            if (c > 0.f)
                Put(x + dx, y + dy, colour(x + dx + 0.5f, y + dy + 0.5f), c, mode);
        }
}

void Canvas::Draw(const Canvas& src, int dx, int dy)
{
    for (int y = 0; y < src.h; y++)
        for (int x = 0; x < src.w; x++) {
            int tx = x + dx, ty = y + dy;
            if (tx < 0 || ty < 0 || tx >= w || ty >= h)
                continue;
            const float* s = src.at(x, y);
            float* d = at(tx, ty);
            // The source is already premultiplied, so its channels are added as they are;
            // multiplying by its alpha again would darken soft edges.
            float k = 1.f - s[3];
            for (int i = 0; i < 4; i++)
                d[i] = s[i] + d[i] * k;
        }
}

namespace {

void BoxPass(std::vector<float>& v, int w, int h, int r, bool horizontal)
{
    std::vector<float> line(size_t(std::max(w, h)));
    int n = horizontal ? w : h, lines = horizontal ? h : w;
    for (int l = 0; l < lines; l++) {
        auto idx = [&](int i) { return horizontal ? size_t(l) * w + i : size_t(i) * w + l; };
        float sum = 0;
        for (int i = -r; i <= r; i++)
            sum += (i >= 0 && i < n) ? v[idx(i)] : 0.f;
        for (int i = 0; i < n; i++) {
            // Results wait in a separate line because the old values are still needed when they
            // leave the window.
            line[i] = sum / float(2 * r + 1);
            int out = i - r, in = i + r + 1;
            if (out >= 0) sum -= v[idx(out)];
            if (in < n) sum += v[idx(in)];
        }
        for (int i = 0; i < n; i++)
            v[idx(i)] = line[i];
    }
}

}  // namespace

void BlurMask(Mask& m, float radius)
{
    // A radius of 3.4 gives r = 2. The minimum of 1 means that even radius 0 blurs. The three
    // passes spread coverage up to 3r pixels each way, and what would fall outside the mask is
    // lost.
    int r = std::max(1, int(std::lround(radius / 1.7f)));
    for (int pass = 0; pass < 3; pass++) {
        BoxPass(m.v, m.w, m.h, r, true);
        BoxPass(m.v, m.w, m.h, r, false);
    }
}

Mask DilateMask(const Mask& m, float radius)
{
    Mask out(m.w, m.h);
    int r = int(std::ceil(radius));
    struct Tap { int dx, dy; float k; };
    std::vector<Tap> taps;
    for (int dy = -r; dy <= r; dy++)
        for (int dx = -r; dx <= r; dx++) {
            // The disc has a one-pixel soft rim: with radius 2, a tap at distance 1 weighs 1 and
            // one at distance 2 weighs 0.5.
            float k = std::clamp(radius + 0.5f - std::sqrt(float(dx * dx + dy * dy)), 0.f, 1.f);
            if (k > 0.f)
                taps.push_back({dx, dy, k});
        }
    // Spread every covered pixel over its disc.
    for (int y = 0; y < m.h; y++)
        for (int x = 0; x < m.w; x++) {
            float v = m.v[size_t(y) * m.w + x];
            if (v <= 0.f)
                continue;
            for (const Tap& t : taps) {
                int tx = x + t.dx, ty = y + t.dy;
                if (tx < 0 || ty < 0 || tx >= m.w || ty >= m.h)
                    continue;
                float& o = out.v[size_t(ty) * m.w + tx];
                // Taking the maximum keeps overlapping discs from adding up past the source
                // coverage, and makes the pixel order irrelevant.
                o = std::max(o, v * t.k);
            }
        }
    return out;
}

Mask CropMask(const Mask& m, int margin, int& ox, int& oy)
{
    // The bounds start inside out, so the first covered pixel sets all four, and x1 stays -1 if
    // there is none.
    int x0 = m.w, y0 = m.h, x1 = -1, y1 = -1;
    for (int y = 0; y < m.h; y++)
        for (int x = 0; x < m.w; x++)
            if (m.v[size_t(y) * m.w + x] > 0.f)
                x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
    if (x1 < 0) {
        ox = oy = 0;
        // An empty mask yields a single uncovered pixel, so callers never get a zero-sized one.
        return Mask(1, 1);
    }
    // Covered columns 10 to 19 with margin 2 give ox = 8 and width 14. The offset turns negative
    // when the shape lies closer to the edge than the margin.
    ox = x0 - margin, oy = y0 - margin;
    Mask out(x1 - x0 + 1 + 2 * margin, y1 - y0 + 1 + 2 * margin);
    for (int y = y0; y <= y1; y++)
        for (int x = x0; x <= x1; x++)
            out.at(x - ox, y - oy) = m.v[size_t(y) * m.w + x];
    return out;
}

std::vector<uint8_t> ToRgba8(const Canvas& c, bool bleed)
{
    size_t n = size_t(c.w) * c.h;
    std::vector<float> rgb(n * 3);
    std::vector<uint8_t> known(n);
    for (size_t i = 0; i < n; i++) {
        float a = c.px[i * 4 + 3];
        for (int k = 0; k < 3; k++)
            rgb[i * 3 + k] = a > 0.f ? std::clamp(c.px[i * 4 + k] / a, 0.f, 1.f) : 0.f;
        // Pixels whose alpha would round to 0 count as unknown, so their unreliable colour is
        // replaced by the bleed.
        known[i] = a >= 0.5f / 255.f;
    }
    // Spread colours outward into the transparent area, a ring per pass.
    for (int pass = 0; bleed && pass < 4; pass++) {
        // New pixels are marked in a copy, so they become sources only in the next pass; otherwise
        // colour would smear along the scan direction.
        std::vector<uint8_t> next = known;
        bool changed = false;
        for (int y = 0; y < c.h; y++)
            for (int x = 0; x < c.w; x++) {
                size_t i = size_t(y) * c.w + x;
                if (known[i])
                    continue;
                float s[3] = {0, 0, 0};
                int cnt = 0;
                for (int dy = -1; dy <= 1; dy++)
                    for (int dx = -1; dx <= 1; dx++) {
                        int nx = x + dx, ny = y + dy;
                        if (nx < 0 || ny < 0 || nx >= c.w || ny >= c.h)
                            continue;
                        size_t j = size_t(ny) * c.w + nx;
                        if (!known[j])
                            continue;
                        for (int k = 0; k < 3; k++)
                            s[k] += rgb[j * 3 + k];
                        cnt++;
                    }
                if (cnt) {
                    for (int k = 0; k < 3; k++)
                        rgb[i * 3 + k] = s[k] / float(cnt);
                    next[i] = 1;
                    changed = true;
                }
            }
        known.swap(next);
        if (!changed)
            break;
    }
    std::vector<uint8_t> out(n * 4);
    for (size_t i = 0; i < n; i++) {
        for (int k = 0; k < 3; k++)
            out[i * 4 + k] = uint8_t(std::lround(rgb[i * 3 + k] * 255.f));
        // Alpha comes from the canvas, so the bleed changes only the hidden colours and not the
        // visible shape.
        out[i * 4 + 3] = uint8_t(std::lround(std::clamp(c.px[i * 4 + 3], 0.f, 1.f) * 255.f));
    }
    return out;
}

void WritePng(const std::string& path, const Canvas& c)
{
    std::vector<uint8_t> px = ToRgba8(c, true);
    if (!stbi_write_png(path.c_str(), c.w, c.h, 4, px.data(), c.w * 4))
        Fail("cannot write %s", path.c_str());
}

void WriteJpeg(const std::string& path, const Canvas& c, int quality)
{
    // Premultiplied colour already equals the picture over black, so leaving out alpha is enough.
    std::vector<uint8_t> rgb(size_t(c.w) * c.h * 3);
    for (size_t i = 0; i < size_t(c.w) * c.h; i++)
        for (int k = 0; k < 3; k++)   // composited over black
            rgb[i * 3 + k] = uint8_t(std::lround(std::clamp(c.px[i * 4 + k], 0.f, 1.f) * 255.f));
    if (!stbi_write_jpg(path.c_str(), c.w, c.h, 3, rgb.data(), quality))
        Fail("cannot write %s", path.c_str());
}

// Mixes in one byte at a time, with overflow wrapping modulo 2^64, so the order of characters
// matters. Reading them as unsigned gives bytes above 127 the same hash whether or not plain char
// is signed.
uint64_t HashName(const std::string& s)
{
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : s)
        h = (h ^ c) * 1099511628211ull;
    return h;
}
