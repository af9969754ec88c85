/*
 * Builds picture files as byte vectors, without touching the disk. ARGB pixels are reordered to R,
 * G, B, A bytes and passed to a stb_image_write encoder, whose output Append collects piece by
 * piece. The DDS builders encode nothing: they put the header from DdsHeader before the given
 * data, so the caller must supply blocks or pixels that fit the size and format.
 */
#include "Pictures.h"

#include <cstring>

#include "stb_image_write.h"

namespace testsupport {

namespace {

void Append(void* context, void* data, int size)
{
    auto* out = static_cast<Bytes*>(context);
    auto* p = static_cast<uint8_t*>(data);
    out->insert(out->end(), p, p + size);
}

void Put32(Bytes& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(v >> (8 * i));
}

// Offsets count from the start of the file, magic included. Fields not set here, such as pitch and
// mip count, stay 0.
Bytes DdsHeader(uint32_t w, uint32_t h, uint32_t pfFlags, uint32_t fourCC, uint32_t bits, uint32_t r, uint32_t g,
                uint32_t b, uint32_t a)
{
    Bytes d(128, 0);
    std::memcpy(d.data(), "DDS ", 4);
    Put32(d, 4, 124);
    Put32(d, 8, 0x1007);  // caps, height, width, pixel format
    Put32(d, 12, h);
    Put32(d, 16, w);
    Put32(d, 76, 32);
    Put32(d, 80, pfFlags);
    Put32(d, 84, fourCC);
    Put32(d, 88, bits);
    Put32(d, 92, r);
    Put32(d, 96, g);
    Put32(d, 100, b);
    Put32(d, 104, a);
    Put32(d, 108, 0x1000);  // texture
    return d;
}

}  // namespace

Bytes EncodePicture(const std::string& kind, int w, int h, const std::vector<uint32_t>& argb)
{
    std::vector<uint8_t> rgba(size_t(w) * h * 4);
    // 0xFF102040 becomes the bytes 10 20 40 FF. The loop runs over argb, so that may hold at most
    // w * h values.
    for (size_t i = 0; i < argb.size(); ++i) {
        rgba[4 * i] = uint8_t(argb[i] >> 16);
        rgba[4 * i + 1] = uint8_t(argb[i] >> 8);
        rgba[4 * i + 2] = uint8_t(argb[i]);
        rgba[4 * i + 3] = uint8_t(argb[i] >> 24);
    }
    Bytes out;
    if (kind == "png") stbi_write_png_to_func(Append, &out, w, h, 4, rgba.data(), w * 4);
    else if (kind == "jpg") stbi_write_jpg_to_func(Append, &out, w, h, 4, rgba.data(), 95);
    else if (kind == "bmp") stbi_write_bmp_to_func(Append, &out, w, h, 4, rgba.data());
    else if (kind == "tga") stbi_write_tga_to_func(Append, &out, w, h, 4, rgba.data());
    return out;
}

uint32_t PatternPixel(int x, int y) { return 0xFF000000u | uint32_t(x & 255) << 16 | uint32_t(y & 255) << 8 | 0x40; }

Bytes PatternPicture(const std::string& kind, int w, int h)
{
    std::vector<uint32_t> px(size_t(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) px[size_t(y) * w + x] = PatternPixel(x, y);
    return EncodePicture(kind, w, h, px);
}

Bytes DdsCompressed(const char* fourCC, uint32_t w, uint32_t h, const Bytes& blocks)
{
    // The first letter goes into the lowest byte: "DXT1" gives 0x31545844, which Put32 writes back
    // as D, X, T, 1.
    uint32_t cc = uint32_t(uint8_t(fourCC[0])) | uint32_t(uint8_t(fourCC[1])) << 8 |
                  uint32_t(uint8_t(fourCC[2])) << 16 | uint32_t(uint8_t(fourCC[3])) << 24;
    Bytes d = DdsHeader(w, h, 0x4, cc, 0, 0, 0, 0, 0);
    d.insert(d.end(), blocks.begin(), blocks.end());
    return d;
}

Bytes DdsPlain(uint32_t w, uint32_t h, uint32_t bits, uint32_t r, uint32_t g, uint32_t b, uint32_t a,
               const Bytes& pixels)
{
    // 0x40 marks uncompressed RGB; 0x1 declares alpha and is added only when there is an alpha
    // mask.
    Bytes d = DdsHeader(w, h, 0x40 | (a ? 0x1 : 0), 0, bits, r, g, b, a);
    d.insert(d.end(), pixels.begin(), pixels.end());
    return d;
}

}  // namespace testsupport
