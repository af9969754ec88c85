// The D3DX 9 stand-in: picture files through stb_image and our own DDS reader, BMP
// writing through stb_image_write, and the matrix helpers.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "platform/d3dx9.h"
#include "stb_image.h"
#include "stb_image_write.h"

namespace {

// Assembles the value from single bytes, so the data needs no alignment and the host's byte order
// doesn't matter. Each byte is widened to unsigned before its shift, which keeps a top byte of 128
// or more out of the sign bit of an int.
uint32_t Le32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
uint16_t Le16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

uint32_t Argb(uint32_t a, uint32_t r, uint32_t g, uint32_t b) { return a << 24 | r << 16 | g << 8 | b; }

// Doubles p until it reaches v: 300 gives 512, 256 stays 256, and 0 or 1 gives 1. v must not
// exceed 2^31, or p would shift out to 0 and the loop would not end; the caller passes the sides
// of a decoded picture, which the decoders limit to kMaxTextureSize.
UINT NextPow2(UINT v)
{
    UINT p = 1;
    while (p < v) p <<= 1;
    return p;
}

// ---- DDS ---------------------------------------------------------------------------------------

constexpr uint32_t kDdpfAlphaPixels = 0x1;
constexpr uint32_t kDdpfAlpha = 0x2;
constexpr uint32_t kDdpfFourCC = 0x4;
constexpr uint32_t kDdpfRgb = 0x40;
constexpr uint32_t kDdpfLuminance = 0x20000;
constexpr uint32_t kCaps2CubeMap = 0x200;
constexpr uint32_t kCaps2Volume = 0x200000;
// The 4-byte magic plus the 124-byte header; the pixel data starts at this offset.
constexpr size_t kDdsHeader = 128;

// Copies each channel's top bits into the low bits it lacks, so that 0 stays 0 and the largest
// value becomes 255. A 5-bit 16 becomes 128 | 4 = 132.
uint32_t Expand565(uint16_t c)
{
    uint32_t r = (c >> 11) & 31, g = (c >> 5) & 63, b = c & 31;
    return Argb(255, r << 3 | r >> 2, g << 2 | g >> 4, b << 3 | b >> 2);
}

// Weighted mean of the three colour channels, rounded down; the result is opaque whatever the
// inputs' alpha. Channel values 255 and 0 with weights 2 and 1 give 170.
uint32_t Mix(uint32_t c0, uint32_t c1, uint32_t w0, uint32_t w1)
{
    uint32_t d = w0 + w1, out = 0xFF000000u;
    for (int s = 0; s < 24; s += 8) out |= (((c0 >> s & 255) * w0 + (c1 >> s & 255) * w1) / d) << s;
    return out;
}

// One 4x4 colour block; oneBitAlpha chooses the DXT1 reading of c0 <= c1.
void ColourBlock(const uint8_t* b, bool oneBitAlpha, uint32_t out[16])
{
    uint16_t c0 = Le16(b), c1 = Le16(b + 2);
    uint32_t pal[4] = {Expand565(c0), Expand565(c1), 0, 0};
    // The raw 565 values are compared, not the expanded colours. In DXT1 their order selects the
    // mode: four opaque colours, or three colours with index 3 as transparent black. DXT3 and DXT5
    // carry alpha separately, so they use the four-colour reading in either order.
    if (c0 > c1 || !oneBitAlpha) {
        pal[2] = Mix(pal[0], pal[1], 2, 1);
        pal[3] = Mix(pal[0], pal[1], 1, 2);
    } else {
        pal[2] = Mix(pal[0], pal[1], 1, 1);
        pal[3] = 0;
    }
    // Two bits per pixel, row by row from the lowest bits: pixel 5, the second of the second row,
    // uses bits 10 and 11.
    uint32_t bits = Le32(b + 4);
    for (int i = 0; i < 16; ++i) out[i] = pal[(bits >> (2 * i)) & 3];
}

void SetAlpha(uint32_t& px, uint32_t a) { px = (px & 0xFFFFFFu) | a << 24; }

bool DecodeDxt(const uint8_t* data, size_t size, UINT w, UINT h, uint32_t fourCC, std::vector<uint32_t>* px)
{
    // Partial blocks at the right and bottom edges are stored whole, so the counts round up: a
    // width of 5 takes 2 blocks.
    size_t bw = (w + 3) / 4, bh = (h + 3) / 4;
    size_t blockBytes = fourCC == D3DFMT_DXT1 ? 8 : 16;
    // Covers each block read below. Bytes beyond the first level, such as stored mip levels, are
    // ignored.
    if (size < bw * bh * blockBytes) return false;
    px->assign(size_t(w) * h, 0);
    uint32_t block[16];
    for (size_t by = 0; by < bh; ++by)
        for (size_t bx = 0; bx < bw; ++bx) {
            const uint8_t* b = data + (by * bw + bx) * blockBytes;
            if (fourCC == D3DFMT_DXT1) {
                ColourBlock(b, true, block);
            } else if (fourCC == D3DFMT_DXT3) {
                // The first 8 bytes of the block hold alpha and the last 8 hold colour.
                ColourBlock(b + 8, false, block);
                for (int i = 0; i < 16; ++i) {
                    // Four bits of alpha per pixel, low half of the byte first. Multiplying by 17
                    // spreads 0..15 exactly over 0..255.
                    uint32_t a = (b[i / 2] >> (4 * (i & 1))) & 15;
                    SetAlpha(block[i], a * 17);
                }
            } else {
                ColourBlock(b + 8, false, block);
                // The order of the two end values selects the table: six steps between them, or
                // four steps plus fixed 0 and 255. With 255 and 0, entry 2 is 6 * 255 / 7 = 218;
                // with 0 and 255, entry 2 is 255 / 5 = 51.
                uint32_t a[8] = {b[0], b[1]};
                if (a[0] > a[1])
                    for (int i = 2; i < 8; ++i) a[i] = ((8 - i) * a[0] + (i - 1) * a[1]) / 7;
                else {
                    for (int i = 2; i < 6; ++i) a[i] = ((6 - i) * a[0] + (i - 1) * a[1]) / 5;
                    a[6] = 0;
                    a[7] = 255;
                }
                uint64_t bits = 0;
                // The 3-bit indices cross byte borders (pixel 2 uses bits 6 to 8), so all 48 bits
                // are gathered into one integer first.
                for (int i = 0; i < 6; ++i) bits |= uint64_t(b[2 + i]) << (8 * i);
                for (int i = 0; i < 16; ++i) SetAlpha(block[i], a[(bits >> (3 * i)) & 7]);
            }
            for (int i = 0; i < 16; ++i) {
                size_t x = bx * 4 + i % 4, y = by * 4 + i / 4;
                // Edge blocks can reach past the picture; their surplus pixels are dropped.
                if (x < w && y < h) (*px)[y * w + x] = block[i];
            }
        }
    return true;
}

// Reads a channel through its mask, scaled to 0..255; an empty mask gives dflt.
uint32_t Channel(uint32_t v, uint32_t mask, uint32_t dflt)
{
    if (!mask) return dflt;
    // The loop ends because the mask has at least one bit set.
    int shift = 0;
    while (!((mask >> shift) & 1)) ++shift;
    uint64_t m = mask >> shift;
    // Adding m / 2 rounds to the nearest value: 16 in a 5-bit channel gives (4080 + 15) / 31 =
    // 132. The product is 64 bits wide because a broad mask times 255 would overflow 32.
    return uint32_t((uint64_t((v & mask) >> shift) * 255 + m / 2) / m);
}

// Checks the header, then decodes the first level only, either from DXT blocks or through the
// channel masks. A false return can leave out partly filled; DecodePicture clears it.
bool DecodeDds(const uint8_t* p, size_t size, platform::Picture* out)
{
    // The size test must come first, since the reads that follow rely on a full header. 124 and 32
    // are the sizes that the header and its pixel format state for themselves.
    if (size < kDdsHeader || std::memcmp(p, "DDS ", 4) != 0 || Le32(p + 4) != 124 || Le32(p + 76) != 32) return false;
    UINT h = Le32(p + 12), w = Le32(p + 16);
    uint32_t pfFlags = Le32(p + 80), fourCC = Le32(p + 84), bits = Le32(p + 88);
    uint32_t rMask = Le32(p + 92), gMask = Le32(p + 96), bMask = Le32(p + 100), aMask = Le32(p + 104);
    uint32_t caps2 = Le32(p + 112);
    // Refusing zero and oversized sides here also bounds the allocations and size products below.
    if (w == 0 || h == 0 || w > platform::kMaxTextureSize || h > platform::kMaxTextureSize) return false;
    if (caps2 & (kCaps2CubeMap | kCaps2Volume)) return false;
    const uint8_t* data = p + kDdsHeader;
    size_t left = size - kDdsHeader;
    out->width = w;
    out->height = h;
    out->kind = D3DXIFF_DDS;
    if (pfFlags & kDdpfFourCC) {
        if (fourCC != D3DFMT_DXT1 && fourCC != D3DFMT_DXT3 && fourCC != D3DFMT_DXT5) return false;
        out->format = D3DFORMAT(fourCC);
        return DecodeDxt(data, left, w, h, fourCC, &out->pixels);
    }
    if (!(pfFlags & (kDdpfRgb | kDdpfLuminance | kDdpfAlpha))) return false;
    if (bits != 8 && bits != 16 && bits != 24 && bits != 32) return false;
    // Without an alpha flag the mask is ignored, and Channel then returns its default of 255,
    // opaque.
    if (!(pfFlags & (kDdpfAlphaPixels | kDdpfAlpha))) aMask = 0;
    // An alpha-only picture gets black colour, because Channel gives 0 for an empty colour mask.
    if (pfFlags & kDdpfAlpha) rMask = gMask = bMask = 0;
    // Drops mask bits that lie beyond the pixel, which would otherwise distort the scaling in
    // Channel. 32-bit pixels are left out because shifting 1u by 32 is undefined.
    if (bits < 32) {
        uint32_t all = (1u << bits) - 1;
        rMask &= all;
        gMask &= all;
        bMask &= all;
        aMask &= all;
    }
    // Rows are taken as tightly packed; the header's pitch field is not consulted.
    size_t bpp = bits / 8, pitch = size_t(w) * bpp;
    if (left < pitch * h) return false;
    bool luminance = (pfFlags & kDdpfLuminance) != 0;
    out->pixels.resize(size_t(w) * h);
    for (size_t y = 0; y < h; ++y)
        for (size_t x = 0; x < w; ++x) {
            const uint8_t* s = data + y * pitch + x * bpp;
            uint32_t v = 0;
            for (size_t i = 0; i < bpp; ++i) v |= uint32_t(s[i]) << (8 * i);
            uint32_t r = Channel(v, rMask, 0), a = Channel(v, aMask, 255);
            // Luminance is read through the red mask and copied to green and blue.
            uint32_t g = luminance ? r : Channel(v, gMask, 0), b = luminance ? r : Channel(v, bMask, 0);
            out->pixels[y * w + x] = Argb(a, r, g, b);
        }
    // The pixels are already A8R8G8B8 at this point; this only names the file's layout, which
    // becomes the texture format when the caller asks for D3DFMT_UNKNOWN. Layouts without a match
    // here, such as 24-bit ones, are named A8R8G8B8.
    if (bits == 32 && rMask == 0xFF0000 && gMask == 0xFF00 && bMask == 0xFF)
        out->format = aMask ? D3DFMT_A8R8G8B8 : D3DFMT_X8R8G8B8;
    else if (bits == 16 && rMask == 0xF800 && gMask == 0x7E0 && bMask == 0x1F && !aMask)
        out->format = D3DFMT_R5G6B5;
    else if (bits == 16 && rMask == 0x7C00 && gMask == 0x3E0 && bMask == 0x1F)
        out->format = aMask == 0x8000 ? D3DFMT_A1R5G5B5 : D3DFMT_X1R5G5B5;
    else
        out->format = D3DFMT_A8R8G8B8;
    return true;
}

// ---- the other pictures ------------------------------------------------------------------------

D3DXIMAGE_FILEFORMAT GuessKind(const uint8_t* p, size_t size)
{
    if (size >= 8 && std::memcmp(p, "\x89PNG", 4) == 0) return D3DXIFF_PNG;
    if (size >= 2 && p[0] == 0xFF && p[1] == 0xD8) return D3DXIFF_JPG;
    if (size >= 2 && p[0] == 'B' && p[1] == 'M') return D3DXIFF_BMP;
    // TGA has no signature at its start, so whatever else stb_image managed to decode is reported
    // as TGA.
    return D3DXIFF_TGA;
}

bool DecodeStb(const uint8_t* p, size_t size, platform::Picture* out)
{
    // stb_image takes the length as an int.
    if (size > size_t(INT_MAX)) return false;
    int w = 0, h = 0, comp = 0;
    // Reads the dimensions first, so that an oversized picture is refused before its pixels are
    // decoded.
    if (!stbi_info_from_memory(p, int(size), &w, &h, &comp)) return false;
    if (w <= 0 || h <= 0 || UINT(w) > platform::kMaxTextureSize || UINT(h) > platform::kMaxTextureSize) return false;
    // The 4 asks for RGBA output, while comp still receives the file's own channel count. The
    // buffer must go back through stbi_image_free on each path from here.
    unsigned char* rgba = stbi_load_from_memory(p, int(size), &w, &h, &comp, 4);
    if (!rgba) return false;
    // The load writes w and h again, so the limits are checked on the values that size the copy.
    if (w <= 0 || h <= 0 || UINT(w) > platform::kMaxTextureSize || UINT(h) > platform::kMaxTextureSize) {
        stbi_image_free(rgba);
        return false;
    }
    out->width = UINT(w);
    out->height = UINT(h);
    out->kind = GuessKind(p, size);
    // Two channels are grey with alpha and four are RGBA; one and three have no alpha.
    out->format = (comp == 2 || comp == 4) ? D3DFMT_A8R8G8B8 : D3DFMT_X8R8G8B8;
    out->pixels.resize(size_t(w) * h);
    for (size_t i = 0; i < out->pixels.size(); ++i) {
        const unsigned char* s = rgba + 4 * i;
        out->pixels[i] = Argb(s[3], s[0], s[1], s[2]);
    }
    stbi_image_free(rgba);
    return true;
}

// Pixels as the texture's format would hold them.
uint32_t ToFormat(uint32_t px, D3DFORMAT f)
{
    uint32_t a = px >> 24, r = px >> 16 & 255, g = px >> 8 & 255, b = px & 255;
    // Rounds an 8-bit value to the given number of bits and scales it back, showing the loss the
    // format would cause: 200 at 5 bits becomes 24, then 197.
    auto q = [](uint32_t v, int bits) {
        uint32_t m = (1u << bits) - 1, k = (v * m + 127) / 255;
        return (k * 255 + m / 2) / m;
    };
    switch (f) {
    case D3DFMT_X8R8G8B8: return px | 0xFF000000u;
    case D3DFMT_R5G6B5: return Argb(255, q(r, 5), q(g, 6), q(b, 5));
    case D3DFMT_X1R5G5B5: return Argb(255, q(r, 5), q(g, 5), q(b, 5));
    // A single alpha bit, so 128 and above count as opaque and the rest as fully transparent.
    case D3DFMT_A1R5G5B5: return Argb(a >= 128 ? 255 : 0, q(r, 5), q(g, 5), q(b, 5));
    default: return px;
    }
}

// Averages each of the four channels on its own, alpha included, rounding to nearest: 0, 0, 255,
// 255 gives 512 / 4 = 128. n must not be 0.
uint32_t Average(const uint32_t* px, int n)
{
    uint32_t out = 0;
    for (int s = 0; s < 32; s += 8) {
        uint32_t sum = 0;
        for (int i = 0; i < n; ++i) sum += px[i] >> s & 255;
        out |= ((sum + uint32_t(n) / 2) / uint32_t(n)) << s;
    }
    return out;
}

// The next mip level by a 2x2 box filter.
std::vector<uint32_t> HalfSize(const std::vector<uint32_t>& src, UINT w, UINT h)
{
    // Sides halve rounding down but stop at 1, so a 4x1 level becomes 2x1.
    UINT nw = std::max(1u, w / 2), nh = std::max(1u, h / 2);
    std::vector<uint32_t> out(size_t(nw) * nh);
    for (UINT y = 0; y < nh; ++y)
        for (UINT x = 0; x < nw; ++x) {
            // The clamp matters once a side is 1: both samples then read the same pixel. With an
            // odd side the last column or row is left out, as a width of 5 gives 2 pixels from
            // columns 0 to 3.
            UINT x0 = std::min(2 * x, w - 1), x1 = std::min(2 * x + 1, w - 1);
            UINT y0 = std::min(2 * y, h - 1), y1 = std::min(2 * y + 1, h - 1);
            uint32_t four[4] = {src[size_t(y0) * w + x0], src[size_t(y0) * w + x1], src[size_t(y1) * w + x0],
                                src[size_t(y1) * w + x1]};
            out[size_t(y) * nw + x] = Average(four, 4);
        }
    return out;
}

// Writes 4 bytes per pixel whatever the texture's format. w and h must be the size of that level,
// and px must hold w * h pixels.
bool FillLevel(IDirect3DTexture9* t, UINT level, const std::vector<uint32_t>& px, UINT w, UINT h)
{
    D3DLOCKED_RECT lr;
    if (FAILED(t->LockRect(level, &lr, nullptr, 0))) return false;
    // Copies row by row because the locked pitch can differ from w * 4.
    for (UINT y = 0; y < h; ++y)
        std::memcpy(static_cast<uint8_t*>(lr.pBits) + size_t(y) * UINT(lr.Pitch), px.data() + size_t(y) * w, size_t(w) * 4);
    t->UnlockRect(level);
    return true;
}

D3DXMATRIX IdentityMatrix()
{
    D3DXMATRIX m{};
    m._11 = m._22 = m._33 = m._44 = 1.0f;
    return m;
}

}  // namespace

namespace platform {

// Clears out before decoding and again after a failure, so a caller never sees a half-filled
// picture.
bool DecodePicture(const void* data, size_t size, Picture* out)
{
    if (!data || !out) return false;
    *out = Picture{};
    const auto* p = static_cast<const uint8_t*>(data);
    // DDS is recognised by its magic and goes to our own reader; all other data is left to
    // stb_image to accept or refuse.
    bool ok = (size >= 4 && std::memcmp(p, "DDS ", 4) == 0) ? DecodeDds(p, size, out) : DecodeStb(p, size, out);
    if (!ok) *out = Picture{};
    return ok;
}

}  // namespace platform

HRESULT D3DXCreateTexture(IDirect3DDevice9* device, UINT w, UINT h, UINT mipLevels, DWORD usage, D3DFORMAT format,
                          D3DPOOL pool, IDirect3DTexture9** texture)
{
    if (!device || !texture) return D3DERR_INVALIDCALL;
    if (w == 0 || w == D3DX_DEFAULT) w = 256;
    if (h == 0 || h == D3DX_DEFAULT) h = 256;
    // CreateTexture takes 0 as a request for the full mip chain.
    if (mipLevels == D3DX_DEFAULT) mipLevels = 0;
    return device->CreateTexture(w, h, mipLevels, usage, format, pool, texture, nullptr);
}

// Decodes the picture, creates the texture, then fills it level by level. The caller's pointer is
// set to null once the arguments pass and receives the texture only when every level is filled.
// The unnamed parameters, among them the filters and the colour key, have no effect.
HRESULT D3DXCreateTextureFromFileInMemoryEx(IDirect3DDevice9* device, const void* data, UINT size, UINT w, UINT h,
                                            UINT mipLevels, DWORD usage, D3DFORMAT format, D3DPOOL pool, DWORD,
                                            DWORD, D3DCOLOR, D3DXIMAGE_INFO* info, PALETTEENTRY*,
                                            IDirect3DTexture9** texture)
{
    if (!device || !data || !texture || pool != D3DPOOL_MANAGED) return D3DERR_INVALIDCALL;
    *texture = nullptr;
    platform::Picture pic;
    if (!platform::DecodePicture(data, size, &pic)) return D3DXERR_INVALIDDATA;
    if (w == 0 || w == D3DX_DEFAULT) w = NextPow2(pic.width);
    if (h == 0 || h == D3DX_DEFAULT) h = NextPow2(pic.height);
    // Applies to sizes the caller gave as well as to those just rounded up.
    if (w > platform::kMaxTextureSize || h > platform::kMaxTextureSize) return D3DERR_INVALIDCALL;
    if (format == D3DFMT_UNKNOWN) format = pic.format;
    if (mipLevels == D3DX_DEFAULT) mipLevels = 0;

    IDirect3DTexture9* t = nullptr;
    HRESULT hr = device->CreateTexture(w, h, mipLevels, usage, format, pool, &t, nullptr);
    if (FAILED(hr)) return hr;

    // The picture unscaled in the top-left corner, the rest transparent.
    std::vector<uint32_t> level(size_t(w) * h, 0);
    // A picture larger than the requested texture is cropped, not shrunk. One of 300x200 with
    // default sizes fills that corner of a 512x256 texture.
    UINT cw = std::min(w, pic.width), ch = std::min(h, pic.height);
    for (UINT y = 0; y < ch; ++y)
        for (UINT x = 0; x < cw; ++x) level[size_t(y) * w + x] = ToFormat(pic.pixels[size_t(y) * pic.width + x], format);
    // The count is asked of the texture, because mipLevels may be 0 here.
    UINT levels = t->GetLevelCount(), lw = w, lh = h;
    for (UINT l = 0; l < levels; ++l) {
        if (l > 0) {
            // Each level is made from the one before, already in the texture's precision. HalfSize
            // needs the source's size, so lw and lh may shrink only after the call.
            level = HalfSize(level, lw, lh);
            lw = std::max(1u, lw / 2);
            lh = std::max(1u, lh / 2);
        }
        if (!FillLevel(t, l, level, lw, lh)) {
            // t is still owned here, so it must be released before failing.
            t->Release();
            return D3DERR_INVALIDCALL;
        }
    }
    // Describes the picture, not the texture: a 300-wide file reports 300 even when the texture is
    // 512 wide. It is left untouched on failure.
    if (info) {
        info->Width = pic.width;
        info->Height = pic.height;
        info->Depth = 1;
        info->MipLevels = 1;
        info->Format = pic.format;
        info->ResourceType = D3DRTYPE_TEXTURE;
        info->ImageFileFormat = pic.kind;
    }
    *texture = t;
    return D3D_OK;
}

HRESULT D3DXSaveSurfaceToFileA(const char* fileName, D3DXIMAGE_FILEFORMAT format, IDirect3DSurface9* surface,
                               const PALETTEENTRY*, const RECT* rect)
{
    if (!fileName || !surface || format != D3DXIFF_BMP) return D3DERR_INVALIDCALL;
    std::vector<uint32_t> px;
    UINT w = 0, h = 0;
    if (!platform::ReadSurfacePixels(surface, &px, &w, &h)) return D3DERR_INVALIDCALL;
    D3DSURFACE_DESC desc{};
    surface->GetDesc(&desc);
    LONG x0 = 0, y0 = 0, x1 = LONG(w), y1 = LONG(h);
    if (rect) {
        // Clips the rectangle to the surface, which keeps the copy loop inside px; nothing left
        // after clipping is an error.
        x0 = std::max<LONG>(rect->left, 0);
        y0 = std::max<LONG>(rect->top, 0);
        x1 = std::min(rect->right, LONG(w));
        y1 = std::min(rect->bottom, LONG(h));
        if (x1 <= x0 || y1 <= y0) return D3DERR_INVALIDCALL;
    }
    // Alpha is written only for a surface whose format has 8 bits of it; other formats give a
    // 24-bit BMP.
    int comp = desc.Format == D3DFMT_A8R8G8B8 ? 4 : 3;
    int ow = x1 - x0, oh = y1 - y0;
    std::vector<uint8_t> bytes(size_t(ow) * oh * comp);
    uint8_t* d = bytes.data();
    // Unpacks ARGB integers into the R, G, B(, A) byte order that stb_image_write expects, with no
    // padding between rows.
    for (LONG y = y0; y < y1; ++y)
        for (LONG x = x0; x < x1; ++x) {
            uint32_t p = px[size_t(y) * w + x];
            *d++ = uint8_t(p >> 16);
            *d++ = uint8_t(p >> 8);
            *d++ = uint8_t(p);
            if (comp == 4) *d++ = uint8_t(p >> 24);
        }
    return stbi_write_bmp(fileName, ow, oh, comp, bytes.data()) ? D3D_OK : E_FAIL;
}

UINT D3DXGetFVFVertexSize(DWORD fvf)
{
    // Only these three parts are counted: position, colour and one texture coordinate pair make 12
    // + 4 + 8 = 24 bytes. Other flags add nothing.
    return ((fvf & D3DFVF_XYZ) ? 12 : 0) + ((fvf & D3DFVF_DIFFUSE) ? 4 : 0) + ((fvf & D3DFVF_TEX1) ? 8 : 0);
}

D3DXMATRIX* D3DXMatrixScaling(D3DXMATRIX* out, float sx, float sy, float sz)
{
    *out = IdentityMatrix();
    out->_11 = sx;
    out->_22 = sy;
    out->_33 = sz;
    return out;
}

D3DXMATRIX* D3DXMatrixTranslation(D3DXMATRIX* out, float x, float y, float z)
{
    *out = IdentityMatrix();
    // With row vectors the offset sits in the bottom row.
    out->_41 = x;
    out->_42 = y;
    out->_43 = z;
    return out;
}

D3DXMATRIX* D3DXMatrixMultiply(D3DXMATRIX* out, const D3DXMATRIX* a, const D3DXMATRIX* b)
{
    // Built in a local, because writing straight to out would spoil an input when out is a or b.
    D3DXMATRIX r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r.m[i][j] = a->m[i][0] * b->m[0][j] + a->m[i][1] * b->m[1][j] + a->m[i][2] * b->m[2][j] + a->m[i][3] * b->m[3][j];
    *out = r;
    return out;
}

D3DXMATRIX* D3DXMatrixRotationZ(D3DXMATRIX* out, float angle)
{
    float c = std::cos(angle), s = std::sin(angle);
    *out = IdentityMatrix();
    // A positive angle turns +x towards +y: the row vector (1, 0) becomes (c, s).
    out->_11 = c;
    out->_12 = s;
    out->_21 = -s;
    out->_22 = c;
    return out;
}

D3DXMATRIX* D3DXMatrixOrthoOffCenterLH(D3DXMATRIX* out, float l, float r, float b, float t, float zn, float zf)
{
    *out = IdentityMatrix();
    // Maps l..r and b..t to -1..1 and zn..zf to 0..1. For l = 0 and r = 800, _11 is 0.0025 and _41
    // is -1, so x = 800 lands on 1. Passing b = 600 and t = 0 makes _22 negative and puts y = 0 at
    // the top. The two bounds of each pair must differ, or the divisions fail.
    out->_11 = 2.0f / (r - l);
    out->_22 = 2.0f / (t - b);
    out->_33 = 1.0f / (zf - zn);
    out->_41 = (l + r) / (l - r);
    out->_42 = (t + b) / (b - t);
    out->_43 = zn / (zn - zf);
    return out;
}

D3DXMATRIX* D3DXMatrixRotationYawPitchRoll(D3DXMATRIX* out, float yaw, float pitch, float roll)
{
    float cy = std::cos(yaw), sy = std::sin(yaw);
    float cp = std::cos(pitch), sp = std::sin(pitch);
    float cr = std::cos(roll), sr = std::sin(roll);
    // Rz(roll) x Rx(pitch) x Ry(yaw), row vectors.
    *out = IdentityMatrix();
    // The product written out. Only the upper 3x3 is set, so the fourth row and column rely on the
    // identity above.
    out->_11 = cr * cy + sr * sp * sy;
    out->_12 = sr * cp;
    out->_13 = -cr * sy + sr * sp * cy;
    out->_21 = -sr * cy + cr * sp * sy;
    out->_22 = cr * cp;
    out->_23 = sr * sy + cr * sp * cy;
    out->_31 = cp * sy;
    out->_32 = -sp;
    out->_33 = cp * cy;
    return out;
}
