/*
 * Keeps one textured quad ready and draws it at a given place. The constructors and setters write
 * texture coordinates, colours and depths into the quad, while the render methods overwrite just
 * the corner positions before each DrawQuad. UseTexture has to run before SetUV, because it sets
 * the size that SetUV divides by. xFlip and yFlip record which swaps the stored coordinates
 * already carry, so code that rewrites the coordinates must bring the flags back in step.
 */
#include "engine/media/vimbSprite.h"

#include <cmath>
#include <utility>

namespace {

constexpr vimbTexture kNoTexture = 0xFFFFFFFFu;  // the second spelling of "none"

}  // namespace

void vimbSprite::InitDefaults()
{
    for (vimbPrimVertex& v : quad.v) {
        v.colour = 0xFFFFFFFFu;
        v.z = 0.5f;
    }
    quad.blend = ALPHABLEND;
}

// Takes the handle and the size texture coordinates are normalised by: the surface size,
// or 1 x 1 without a texture (or when the surface size cannot be read).
void vimbSprite::UseTexture(vimbTexture texture)
{
    if (texture == kNoTexture) texture = 0;
    quad.texture = texture;
    texWidth = texHeight = 1;
    if (!texture) return;
    int32_t w = system->TextureWidth(texture, false);
    int32_t h = system->TextureHeight(texture, false);
    if (w > 0) texWidth = float(w);
    if (h > 0) texHeight = float(h);
}

void vimbSprite::LoadOwnTexture(const char* file)
{
    vimbTexture t = file ? system->LoadTexture(file, 0, false) : 0;
    UseTexture(t);
    // Set only when a handle was really loaded, so the destructor has something to delete exactly
    // then.
    ownsTexture = quad.texture != 0;
}

vimbSprite::vimbSprite(const char* textureFile, float x, float y)
{
    InitDefaults();
    LoadOwnTexture(textureFile);
    texX = x;
    texY = y;
    if (quad.texture) {
        // This is the picture's size, whereas texWidth and texHeight hold the surface size. A
        // picture 100 wide on a surface 128 wide gets a right edge of u = 100 / 128, about 0.78.
        width = float(system->TextureWidth(quad.texture, true));
        height = float(system->TextureHeight(quad.texture, true));
    } else {
        width = height = 1;
    }
    SetUV(texX, texY, width, height);
}

vimbSprite::vimbSprite(vimbTexture texture, float x, float y, float w, float h)
{
    InitDefaults();
    UseTexture(texture);
    texX = x;
    texY = y;
    width = w;
    height = h;
    SetUV(x, y, w, h);
}

vimbSprite::vimbSprite(const char* textureFile, float x, float y, float w, float h)
{
    InitDefaults();
    LoadOwnTexture(textureFile);
    texX = x;
    texY = y;
    width = w;
    height = h;
    SetUV(x, y, w, h);
}

// ownsTexture is not copied, since two owners would each delete the same handle in their
// destructors.
vimbSprite::vimbSprite(const vimbSprite& o)
    : vimbBasic(o),
      quad(o.quad),
      texX(o.texX),
      texY(o.texY),
      width(o.width),
      height(o.height),
      texWidth(o.texWidth),
      texHeight(o.texHeight),
      hotX(o.hotX),
      hotY(o.hotY),
      xFlip(o.xFlip),
      yFlip(o.yFlip),
      hotSpotFlip(o.hotSpotFlip),
      ownsTexture(false)
{
}

vimbSprite::~vimbSprite()
{
    if (ownsTexture && quad.texture) system->DeleteTexture(quad.texture);
}

void vimbSprite::SetUV(float x, float y, float w, float h)
{
    // On a 128 x 64 surface the rectangle (32, 0, 32, 32) gives u from 0.25 to 0.5 and v from 0 to
    // 0.5.
    float u1 = x / texWidth, v1 = y / texHeight;
    float u2 = (x + w) / texWidth, v2 = (y + h) / texHeight;
    quad.v[0].u = u1, quad.v[0].v = v1;
    quad.v[1].u = u2, quad.v[1].v = v1;
    quad.v[2].u = u2, quad.v[2].v = v2;
    quad.v[3].u = u1, quad.v[3].v = v2;
}

void vimbSprite::Render(float x, float y)
{
    // The hot spot lands on (x, y): a 32 x 32 sprite with hot spot (16, 16) drawn at (100, 50)
    // covers 84 to 116 across and 34 to 66 down.
    float left = x - hotX, top = y - hotY;
    float right = left + width, bottom = top + height;
    quad.v[0].x = left, quad.v[0].y = top;
    quad.v[1].x = right, quad.v[1].y = top;
    quad.v[2].x = right, quad.v[2].y = bottom;
    quad.v[3].x = left, quad.v[3].y = bottom;
    system->DrawQuad(quad);
}

void vimbSprite::Corners(float x, float y, float rot, float hscale, float vscale, float out[4][2]) const
{
    if (vscale == 0) vscale = hscale;
    // Offsets are measured from the hot spot before scaling and turning, so the hot spot stays on
    // (x, y) whatever the scale or angle.
    float a1 = -hotX * hscale, b1 = -hotY * vscale;
    float a2 = (width - hotX) * hscale, b2 = (height - hotY) * vscale;
    const float offsets[4][2] = {{a1, b1}, {a2, b1}, {a2, b2}, {a1, b2}};
    if (rot == 0) {
        for (int i = 0; i < 4; ++i) {
            out[i][0] = x + offsets[i][0];
            out[i][1] = y + offsets[i][1];
        }
        return;
    }
    float c = std::cos(rot), s = std::sin(rot);
    for (int i = 0; i < 4; ++i) {
        float a = offsets[i][0], b = offsets[i][1];
        // With y growing downwards, a quarter turn takes the offset (10, 0) to (0, 10), from right
        // of the hot spot to below it.
        out[i][0] = x + a * c - b * s;
        out[i][1] = y + a * s + b * c;
    }
}

void vimbSprite::RenderTransformed(float x, float y, float rot, float hscale, float vscale)
{
    float c[4][2];
    Corners(x, y, rot, hscale, vscale, c);
    for (int i = 0; i < 4; ++i) {
        quad.v[i].x = c[i][0];
        quad.v[i].y = c[i][1];
    }
    system->DrawQuad(quad);
}

// width and height are not read either; the texture rectangle is stretched to fill the given
// corners.
void vimbSprite::RenderInRect(float x1, float y1, float x2, float y2)
{
    quad.v[0].x = x1, quad.v[0].y = y1;
    quad.v[1].x = x2, quad.v[1].y = y1;
    quad.v[2].x = x2, quad.v[2].y = y2;
    quad.v[3].x = x1, quad.v[3].y = y2;
    system->DrawQuad(quad);
}

// Uses the same Corners as RenderTransformed, so the bounds match what that call would draw, but
// leaves the quad as it is.
vimbRect* vimbSprite::GetTransformedBounds(float x, float y, float rot, float hscale, float vscale, vimbRect* rect)
{
    float c[4][2];
    Corners(x, y, rot, hscale, vscale, c);
    rect->clean = true;
    for (auto& p : c) rect->GrowToPoint(p[0], p[1]);
    return rect;
}

void vimbSprite::SetMirror(bool x, bool y, bool hotSpot)
{
    // The hot spot follows the flags as they were before the call: undo the old mirroring,
    // then mirror again when asked.
    if (hotSpotFlip) {
        if (xFlip) hotX = width - hotX;
        if (yFlip) hotY = height - hotY;
    }
    hotSpotFlip = hotSpot;
    if (hotSpotFlip) {
        if (xFlip) hotX = width - hotX;
        if (yFlip) hotY = height - hotY;
    }
    auto swapUV = [this](int a, int b) {
        std::swap(quad.v[a].u, quad.v[b].u);
        std::swap(quad.v[a].v, quad.v[b].v);
    };
    // A swap toggles the mirroring, so it may run only when the flag changes; repeating it for the
    // same flag would turn the picture back.
    if (x != xFlip) {
        xFlip = x;
        swapUV(0, 1);
        swapUV(3, 2);
    }
    if (y != yFlip) {
        yFlip = y;
        swapUV(0, 3);
        swapUV(1, 2);
    }
}

void vimbSprite::SetTexture(vimbTexture texture)
{
    // UseTexture overwrites both sizes, so the old ones are saved to recover the texels. A u of
    // 0.5 on a surface 128 wide is texel 64, which becomes 0.25 on one 256 wide.
    float oldW = texWidth, oldH = texHeight;
    UseTexture(texture);
    if (oldW == texWidth && oldH == texHeight) return;
    for (vimbPrimVertex& v : quad.v) {
        v.u = v.u * oldW / texWidth;
        v.v = v.v * oldH / texHeight;
    }
}

void vimbSprite::SetTextureRegion(float x, float y, float w, float h, bool adjustSize)
{
    texX = x;
    texY = y;
    // Without adjustSize the drawn size stays, and the new region is stretched or shrunk to fit
    // it.
    if (adjustSize) {
        width = w;
        height = h;
    }
    bool fx = xFlip, fy = yFlip;
    // SetUV writes unflipped coordinates, so the flags are cleared for SetMirror to see a change
    // and swap again. While they are false its hot spot steps do nothing, so the hot spot keeps
    // its place.
    xFlip = yFlip = false;
    SetUV(x, y, w, h);
    SetMirror(fx, fy, hotSpotFlip);
}

void vimbSprite::SetColor(uint32_t argb, int corner)
{
    // A corner outside -1 to 3 is ignored, so nothing is written past the four vertices.
    if (corner == -1) {
        for (vimbPrimVertex& v : quad.v) v.colour = argb;
    } else if (corner >= 0 && corner < 4) {
        quad.v[corner].colour = argb;
    }
}

void vimbSprite::SetZ(float z, int corner)
{
    if (corner == -1) {
        for (vimbPrimVertex& v : quad.v) v.z = z;
    } else if (corner >= 0 && corner < 4) {
        quad.v[corner].z = z;
    }
}
