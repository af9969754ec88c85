// Helpers for the drawing tests: quads, solid textures and the back buffer read back.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "engine/system/VIMB_Impl.h"

namespace gfxtest {

struct Frame {
    std::vector<uint32_t> px;
    UINT w = 0, h = 0;
    uint32_t at(int x, int y) const { return px[size_t(y) * w + size_t(x)]; }
};

// The surface the device draws on now (the back buffer or a render target).
inline Frame ReadTarget(VIMB_Impl* s)
{
    Frame f;
    IDirect3DSurface9* rt = nullptr;
    if (SUCCEEDED(s->Direct3DDevice()->GetRenderTarget(0, &rt))) {
        platform::ReadSurfacePixels(rt, &f.px, &f.w, &f.h);
        rt->Release();
    }
    return f;
}

inline Frame ReadBackBuffer(VIMB_Impl* s)
{
    Frame f;
    IDirect3DSurface9* bb = nullptr;
    if (SUCCEEDED(s->Direct3DDevice()->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &bb))) {
        platform::ReadSurfacePixels(bb, &f.px, &f.w, &f.h);
        bb->Release();
    }
    return f;
}

inline vimbQuadPrim Quad(float x0, float y0, float x1, float y1, uint32_t colour, vimbTexture tex = 0,
                         int32_t blend = ALPHABLEND, float z = 0)
{
    vimbQuadPrim q{};
    q.v[0] = {x0, y0, z, colour, 0, 0};
    q.v[1] = {x1, y0, z, colour, 1, 0};
    q.v[2] = {x1, y1, z, colour, 1, 1};
    q.v[3] = {x0, y1, z, colour, 0, 1};
    q.texture = tex;
    q.blend = blend;
    return q;
}

inline vimbTexture SolidTexture(VIMB_Impl* s, int w, int h, uint32_t argb)
{
    vimbTexture t = s->NewTexture(w, h);
    uint32_t* p = s->LockTexturePixels(t, false, 0, 0, 0, 0);
    if (!p) return t;
    for (int i = 0; i < w * h; ++i) p[i] = argb;
    s->UnlockTexturePixels(t);
    return t;
}

inline int Channel(uint32_t c, int shift) { return int((c >> shift) & 0xFF); }

// Each colour channel within tol of the expected one (alpha ignored).
inline ::testing::AssertionResult NearRgb(uint32_t got, uint32_t want, int tol = 2)
{
    for (int s : {16, 8, 0})
        if (std::abs(Channel(got, s) - Channel(want, s)) > tol)
            return ::testing::AssertionFailure() << std::hex << "got 0x" << got << ", want 0x" << want;
    return ::testing::AssertionSuccess();
}

}  // namespace gfxtest
