// A float RGBA picture with premultiplied alpha, and the few operations every drawing
// routine is built from: fill by coverage, blend, blur, and writing PNG or JPEG.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct Rgba {
    float r = 0, g = 0, b = 0, a = 0;   // straight (not premultiplied) 0..1
};

Rgba ParseColour(const std::string& argbHex);   // "AARRGGBB" or "RRGGBB"
Rgba Mix(const Rgba& a, const Rgba& b, float t);
Rgba WithAlpha(Rgba c, float a);
Rgba Shade(Rgba c, float k);   // k > 1 lighter towards white, k < 1 darker

struct Mask {
    int w = 0, h = 0;
    std::vector<float> v;
    Mask() = default;
    Mask(int w_, int h_) : w(w_), h(h_), v(size_t(w_) * h_, 0.f) {}
    float& at(int x, int y) { return v[size_t(y) * w + x]; }
    float get(int x, int y) const { return (x < 0 || y < 0 || x >= w || y >= h) ? 0.f : v[size_t(y) * w + x]; }
};

enum class Blend { Over, Add };

struct Canvas {
    int w = 0, h = 0;
    std::vector<float> px;   // premultiplied r, g, b, a

    Canvas() = default;
    Canvas(int w_, int h_) : w(w_), h(h_), px(size_t(w_) * h_ * 4, 0.f) {}
    float* at(int x, int y) { return &px[(size_t(y) * w + x) * 4]; }
    const float* at(int x, int y) const { return &px[(size_t(y) * w + x) * 4]; }

    void Put(int x, int y, const Rgba& c, float coverage, Blend mode = Blend::Over);
    // Fills the pixels of the box (clipped) whose coverage is above 0; coverage and colour
    // are asked at the pixel centre.
    void Fill(int x0, int y0, int x1, int y1, const std::function<float(float, float)>& coverage,
              const std::function<Rgba(float, float)>& colour, Blend mode = Blend::Over);
    void FillMask(const Mask& m, int dx, int dy, const std::function<Rgba(float, float)>& colour,
                  Blend mode = Blend::Over);
    void Draw(const Canvas& src, int dx, int dy);   // src over this
};

void BlurMask(Mask& m, float radius);        // three box passes, about a Gaussian
// The smallest part of the mask holding every covered pixel, with a margin; its top-left
// lies at (ox, oy) of the original.
Mask CropMask(const Mask& m, int margin, int& ox, int& oy);
Mask DilateMask(const Mask& m, float radius);

// Coverage of a signed distance (pixels, negative inside) at a pixel: a one-pixel ramp.
inline float Coverage(float sd) { return sd <= -0.5f ? 1.f : sd >= 0.5f ? 0.f : 0.5f - sd; }

// Fills fully transparent pixels with the colour of their nearest visible neighbours, so
// that filtered sprites get no dark fringes, then writes 8-bit straight-alpha pixels.
std::vector<uint8_t> ToRgba8(const Canvas& c, bool bleed);

void WritePng(const std::string& path, const Canvas& c);
void WriteJpeg(const std::string& path, const Canvas& c, int quality);

// Small deterministic random numbers (xorshift), seeded from a name.
struct Rng {
    uint64_t s;
    explicit Rng(uint64_t seed) : s(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) { Next(); Next(); }
    uint64_t Next() { s ^= s << 13; s ^= s >> 7; s ^= s << 17; return s; }
    float Float() { return float(Next() >> 40) / float(1ull << 24); }   // 0 .. 1
    float Range(float a, float b) { return a + (b - a) * Float(); }
    int Int(int a, int b) { return a + int(Next() % uint64_t(b - a + 1)); }
};
uint64_t HashName(const std::string& s);
