// The graphics group of the system object: the Direct3D device, the letterboxed 1024 x 768
// virtual screen, the batcher, blend flags, textures, texture objects, render targets and
// the raw access that the 3D models use.
#include <cstring>

#include "engine/system/VIMB_Impl.h"
#include "engine/system/VIMB_TEX_Impl.h"

namespace {

// 10000 vertices hold 5000 lines, 3333 triangles or 2500 quads. kBatchQuads has to stay a quarter
// of kBatchVertices, since the index buffer is sized by it, and the highest index, 9999, has to
// fit 16 bits.
constexpr int32_t kBatchVertices = 10000;
constexpr int32_t kBatchQuads = 2500;
constexpr UINT kVertexSize = sizeof(vimbPrimVertex);
constexpr float kVirtualW = 1024.0f, kVirtualH = 768.0f;
constexpr float kDepthRange = 1000.0f;

D3DXMATRIX Identity()
{
    D3DXMATRIX m;
    D3DXMatrixScaling(&m, 1, 1, 1);
    return m;
}

// The colour depth option a back-buffer format stands for.
int32_t ColourDepthOf(D3DFORMAT format) { return VIMB_Impl::FormatDepthClass(format) >= 4 ? 32 : 16; }

// At most this many primitives of a type fit the batch.
int32_t BatchCapacity(int32_t type) { return kBatchVertices / type; }

// Closes an open batch and releases the device's own surfaces and the batch buffers: all
// must go before a reset, and at the end.
void ReleaseBatchObjects(VimbGraphicsState& g)
{
    // A non-null batch means that the vertex buffer is locked, so it is unlocked before it is
    // released. Primitives still queued are dropped.
    if (g.batch) {
        g.batchBuffer->Unlock();
        g.batch = nullptr;
        g.batchCount = 0;
    }
    if (g.backBufferSurface) g.backBufferSurface->Release();
    if (g.depthSurface) g.depthSurface->Release();
    g.backBufferSurface = g.depthSurface = nullptr;
    if (g.device) {
        // The device holds references to the buffers bound to it. Unbinding them lets the releases
        // below free the memory, which a reset needs for resources in the default pool.
        g.device->SetIndices(nullptr);
        g.device->SetStreamSource(0, nullptr, 0, 0);
    }
    if (g.quadIndices) g.quadIndices->Release();
    g.quadIndices = nullptr;
    if (g.batchBuffer) g.batchBuffer->Release();
    g.batchBuffer = nullptr;
}

}  // namespace

// ---- handles -------------------------------------------------------------------------------

vimbTexture VIMB_Impl::AddTexture(IDirect3DTexture9* texture, bool ownedByTarget)
{
    // A handle is the slot's index plus 1, so that 0 can mean no texture; the first texture gets
    // handle 1. The handle freed last is reused first.
    vimbTexture h;
    if (!gfx.freeHandles.empty()) {
        h = gfx.freeHandles.back();
        gfx.freeHandles.pop_back();
    } else {
        gfx.textures.emplace_back();
        h = vimbTexture(gfx.textures.size());
    }
    gfx.textures[h - 1] = {texture, ownedByTarget};
    return h;
}

IDirect3DTexture9* VIMB_Impl::TextureOf(vimbTexture texture) const
{
    if (texture == 0 || texture > gfx.textures.size()) return nullptr;
    return gfx.textures[texture - 1].texture;
}

// Releases the texture and frees its handle.
void VIMB_Impl::ReleaseTexture(vimbTexture texture)
{
    IDirect3DTexture9* t = TextureOf(texture);
    if (!t) return;
    // Handles are reused. If the record kept this one, Restart would take the next texture with
    // the same number for already bound and skip SetTexture.
    if (gfx.boundTexture == texture) gfx.boundTexture = 0;
    t->Release();
    gfx.textures[texture - 1] = {};
    gfx.freeHandles.push_back(texture);
}

// ---- device life -----------------------------------------------------------------------------

int32_t VIMB_Impl::FormatDepthClass(D3DFORMAT format)
{
    switch (format) {
    case D3DFMT_A8R8G8B8: return 5;
    case D3DFMT_X8R8G8B8: return 4;
    case D3DFMT_R5G6B5: return 1;
    case D3DFMT_X1R5G5B5: return 2;
    case D3DFMT_A1R5G5B5: return 3;
    default: return 0;
    }
}

bool VIMB_Impl::CreateGraphics()
{
    // Both parameter sets are filled here, whichever is in use, so SwitchPresentation only has to
    // point gfx.current at the other one and reset the device.
    gfx.d3d = Direct3DCreate9(D3D_SDK_VERSION);
    if (!gfx.d3d) return false;
    D3DDISPLAYMODE mode{};
    bool haveMode = SUCCEEDED(gfx.d3d->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, &mode));
    if (!haveMode) mode = {};
    if (windowed && (!haveMode || mode.Format == D3DFMT_UNKNOWN)) return false;

    UINT interval = frameRate == -1 ? D3DPRESENT_INTERVAL_ONE : D3DPRESENT_INTERVAL_IMMEDIATE;
    D3DPRESENT_PARAMETERS& w = gfx.windowedParams;
    w = {};
    w.BackBufferWidth = UINT(screenWidth);
    w.BackBufferHeight = UINT(screenHeight);
    w.BackBufferFormat = mode.Format;
    w.BackBufferCount = 1;
    w.MultiSampleType = D3DMULTISAMPLE_NONE;
    w.SwapEffect = D3DSWAPEFFECT_COPY;
    w.hDeviceWindow = window;
    w.Windowed = TRUE;
    w.EnableAutoDepthStencil = depthBuffer;
    w.AutoDepthStencilFormat = D3DFMT_D16;
    w.PresentationInterval = interval;

    D3DPRESENT_PARAMETERS& f = gfx.fullscreenParams;
    f = w;
    f.BackBufferWidth = mode.Width;
    f.BackBufferHeight = mode.Height;
    f.BackBufferFormat = mode.Format;
    f.FullScreen_RefreshRateInHz = mode.RefreshRate;
    f.SwapEffect = D3DSWAPEFFECT_FLIP;
    f.Windowed = FALSE;

    gfx.current = windowed ? &gfx.windowedParams : &gfx.fullscreenParams;
    colourDepth = ColourDepthOf(gfx.current->BackBufferFormat);

    if (FAILED(gfx.d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window, D3DCREATE_SOFTWARE_VERTEXPROCESSING,
                                     gfx.current, &gfx.device))) {
        gfx.device = nullptr;
        return false;
    }
    ApplyWindowStyle();
    gfx.batch = nullptr;
    gfx.loadedTextures = nullptr;
    // Projection and view are set before CreateDeviceResources, which sends both matrices to the
    // device.
    SetLetterboxProjection(int32_t(gfx.current->BackBufferWidth), int32_t(gfx.current->BackBufferHeight));
    gfx.view = Identity();
    if (!CreateDeviceResources()) return false;
    ClearTarget(0xFF000000u);
    return true;
}

bool VIMB_Impl::CreateDeviceResources()
{
    // Runs after creating the device and after each reset. A reset loses the default-pool
    // resources and returns device state to its defaults, so what the 2D drawing relies on is made
    // and set again here, and the records in gfx are brought in line with it.
    IDirect3DDevice9* d = gfx.device;
    if (FAILED(d->GetRenderTarget(0, &gfx.backBufferSurface))) gfx.backBufferSurface = nullptr;
    if (FAILED(d->GetDepthStencilSurface(&gfx.depthSurface))) gfx.depthSurface = nullptr;

    // After a reset each target gets a new texture in its old slot, so handles given out before
    // stay valid. The former picture is not restored, and a failed creation leaves null.
    for (vimbRenderTarget* t = gfx.targets; t; t = t->next) {
        IDirect3DTexture9* tex = nullptr;
        if (SUCCEEDED(d->CreateTexture(UINT(t->width), UINT(t->height), 1, D3DUSAGE_RENDERTARGET,
                                       gfx.current->BackBufferFormat, D3DPOOL_DEFAULT, &tex, nullptr)))
            t->texture = tex;
        gfx.textures[t->handle - 1].texture = t->texture;
        if (t->wantsDepth && FAILED(d->CreateDepthStencilSurface(UINT(t->width), UINT(t->height), D3DFMT_D16,
                                                                 D3DMULTISAMPLE_NONE, 0, FALSE, &t->depth, nullptr)))
            t->depth = nullptr;
    }

    if (FAILED(d->CreateVertexBuffer(kBatchVertices * kVertexSize, D3DUSAGE_WRITEONLY, VIMB_PRIM_FVF, D3DPOOL_DEFAULT,
                                     &gfx.batchBuffer, nullptr))) {
        gfx.batchBuffer = nullptr;
        return false;
    }
    d->SetStreamSource(0, gfx.batchBuffer, 0, kVertexSize);
    d->SetVertexShader(nullptr);
    d->SetFVF(VIMB_PRIM_FVF);
    if (FAILED(d->CreateIndexBuffer(kBatchQuads * 6 * sizeof(uint16_t), D3DUSAGE_WRITEONLY, D3DFMT_INDEX16,
                                    D3DPOOL_DEFAULT, &gfx.quadIndices, nullptr))) {
        gfx.quadIndices = nullptr;
        return false;
    }
    void* p = nullptr;
    if (FAILED(gfx.quadIndices->Lock(0, 0, &p, 0))) return false;
    auto* idx = static_cast<uint16_t*>(p);
    for (int q = 0; q < kBatchQuads; ++q) {
        // Two triangles share the diagonal from corner 0 to corner 2: quad 1 gets 4, 5, 6, 6, 7,
        // 4. Corners therefore have to come in order around the quad.
        uint16_t b = uint16_t(4 * q);
        const uint16_t six[6] = {b, uint16_t(b + 1), uint16_t(b + 2), uint16_t(b + 2), uint16_t(b + 3), b};
        std::memcpy(idx + 6 * q, six, sizeof six);
    }
    gfx.quadIndices->Unlock();
    d->SetIndices(gfx.quadIndices);

    d->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    d->SetRenderState(D3DRS_LIGHTING, FALSE);
    d->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    // The applied blend flags below say "no depth writes"; the device must agree.
    d->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    // Pixels with alpha 0 fail this test (reference 1, greater or equal), so they change neither
    // colour nor, with ZWRITE, depth.
    d->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
    d->SetRenderState(D3DRS_ALPHAREF, 1);
    d->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL);
    d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    d->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    d->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    d->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    d->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    d->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    d->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_POINT);
    DWORD filter = smoothTextures ? D3DTEXF_LINEAR : D3DTEXF_POINT;
    d->SetSamplerState(0, D3DSAMP_MINFILTER, filter);
    d->SetSamplerState(0, D3DSAMP_MAGFILTER, filter);

    // These records have to match the states just set, because ApplyBlendFlags and Restart send
    // only what differs from them.
    gfx.batchCount = 0;
    gfx.batchType = BATCH_QUADS;
    gfx.blendFlags = ALPHABLEND;
    gfx.boundTexture = 0;
    d->SetTransform(D3DTS_VIEW, &gfx.view);
    d->SetTransform(D3DTS_PROJECTION, &gfx.projection);
    return true;
}

bool VIMB_Impl::ResetDevice()
{
    IDirect3DDevice9* d = gfx.device;
    if (!d) return false;
    ReleaseBatchObjects(gfx);  // a reset in the middle of a frame drops what was queued
    // Targets live in the default pool, and Reset fails while such a resource exists. Ordinary
    // textures are created in the managed pool and survive, so they are left alone.
    for (vimbRenderTarget* t = gfx.targets; t; t = t->next) {
        if (t->texture) t->texture->Release();
        if (t->depth) t->depth->Release();
        t->texture = nullptr;
        t->depth = nullptr;
        gfx.textures[t->handle - 1].texture = nullptr;
    }

    // A failure leaves the released pointers null. BeginFrame can call this again on a later
    // frame, since the releases above skip null.
    if (FAILED(d->Reset(gfx.current))) return false;
    // After a reset the device draws on its back buffer again; so does our record.
    if (gfx.currentTarget) {
        gfx.currentTarget = nullptr;
        SetLetterboxProjection(int32_t(gfx.current->BackBufferWidth), int32_t(gfx.current->BackBufferHeight));
        gfx.view = Identity();
    }
    if (!CreateDeviceResources()) return false;
    // The callback comes last, when the device resources have been made again; if it returns
    // false, the whole reset counts as failed.
    return onDeviceReset ? onDeviceReset() : true;
}

void VIMB_Impl::ApplyWindowStyle()
{
    if (!window) return;
    LONG ex = GetWindowLongA(window, GWL_EXSTYLE);
    if (windowed) {
        SetWindowLongA(window, GWL_STYLE, LONG(windowedStyle));
        SetWindowLongA(window, GWL_EXSTYLE, LONG(DWORD(ex) & ~WS_EX_TOPMOST));
        const RECT& r = windowedRect;
        SetWindowPos(window, HWND_NOTOPMOST, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_FRAMECHANGED);
    } else {
        SetWindowLongA(window, GWL_STYLE, LONG(fullscreenStyle));
        SetWindowLongA(window, GWL_EXSTYLE, LONG(DWORD(ex) | WS_EX_TOPMOST));
        const RECT& r = fullscreenRect;
        SetWindowPos(window, HWND_TOPMOST, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_FRAMECHANGED);
    }
}

void VIMB_Impl::DestroyGraphics()
{
    // List nodes go first, together with their textures, then the targets, then whatever is still
    // in the handle table. The device is released after everything made from it.
    while (vimbTextureInfo* i = gfx.loadedTextures) {
        gfx.loadedTextures = i->next;
        ReleaseTexture(i->texture);
        delete i;
    }
    while (vimbRenderTarget* t = gfx.targets) {
        gfx.targets = t->next;
        if (t->depth) t->depth->Release();
        ReleaseTexture(t->handle);
        delete t;
    }
    gfx.currentTarget = nullptr;
    ReleaseBatchObjects(gfx);
    // Textures and texture objects still held go with the device, so that it can close.
    while (VIMB_TEX_Impl* o = gfx.textureObjects) {
        gfx.textureObjects = o->next;
        delete o;
    }
    // Releases whatever still has a handle. ReleaseTexture skips empty slots but appends to
    // freeHandles, so both lists are cleared after the loop.
    for (vimbTexture h = 1; h <= gfx.textures.size(); ++h) ReleaseTexture(h);
    gfx.textures.clear();
    gfx.freeHandles.clear();
    if (gfx.device) gfx.device->Release();
    gfx.device = nullptr;
    if (gfx.d3d) gfx.d3d->Release();
    gfx.d3d = nullptr;
    gfx.current = nullptr;
    gfx.mode3D = false;
}

bool VIMB_Impl::HasDirect3D() const { return gfx.d3d != nullptr; }
bool VIMB_Impl::HasDevice() const { return gfx.device != nullptr; }
bool VIMB_Impl::BatchOpen() const { return gfx.batch != nullptr; }

void VIMB_Impl::BackBufferSize(int32_t* w, int32_t* h)
{
    if (gfx.device && gfx.current) {
        *w = int32_t(gfx.current->BackBufferWidth);
        *h = int32_t(gfx.current->BackBufferHeight);
    } else {
        *w = screenWidth;
        *h = screenHeight;
    }
}

void VIMB_Impl::ResizeChild(int32_t w, int32_t h)
{
    if (!parentWindow || !gfx.device || w <= 0 || h <= 0) return;
    gfx.windowedParams.BackBufferWidth = UINT(w);
    gfx.windowedParams.BackBufferHeight = UINT(h);
    screenWidth = w;
    screenHeight = h;
    // The new projection has to be ready before the reset, because CreateDeviceResources sends
    // gfx.projection as it stands.
    SetLetterboxProjection(w, h);
    ResetDevice();
}

void VIMB_Impl::SwitchPresentation(bool fullscreen)
{
    if (!gfx.device || gfx.windowedParams.BackBufferFormat == D3DFMT_UNKNOWN ||
        gfx.fullscreenParams.BackBufferFormat == D3DFMT_UNKNOWN)
        return;
    // The window's place is saved before leaving windowed mode, so that ApplyWindowStyle can put
    // it back there later.
    if (windowed) GetWindowRect(window, &windowedRect);
    windowed = !fullscreen;
    gfx.current = windowed ? &gfx.windowedParams : &gfx.fullscreenParams;
    colourDepth = ColourDepthOf(gfx.current->BackBufferFormat);
    ResetDevice();
    ApplyWindowStyle();
    // ResetDevice may have sent the projection made for the former size, so it is computed for the
    // new back buffer and sent again.
    SetLetterboxProjection(int32_t(gfx.current->BackBufferWidth), int32_t(gfx.current->BackBufferHeight));
    gfx.device->SetTransform(D3DTS_PROJECTION, &gfx.projection);
}

void VIMB_Impl::SwitchVerticalSync(bool vsync)
{
    UINT interval = vsync ? D3DPRESENT_INTERVAL_ONE : D3DPRESENT_INTERVAL_IMMEDIATE;
    gfx.windowedParams.SwapEffect = D3DSWAPEFFECT_COPY;
    gfx.windowedParams.PresentationInterval = interval;
    gfx.fullscreenParams.PresentationInterval = interval;
    // A presentation interval takes effect when the device is created or reset, so changing the
    // parameters alone would do nothing until then.
    if (gfx.device) ResetDevice();
}

void VIMB_Impl::ApplyTextureFilter(bool smooth)
{
    if (!gfx.device) return;
    // What is queued was meant for the old filter, so it is drawn first. After a reset the filter
    // is taken from smoothTextures again, not from this call.
    FlushBatch(false);
    DWORD filter = smooth ? D3DTEXF_LINEAR : D3DTEXF_POINT;
    gfx.device->SetSamplerState(0, D3DSAMP_MINFILTER, filter);
    gfx.device->SetSamplerState(0, D3DSAMP_MAGFILTER, filter);
}

// ---- projection ------------------------------------------------------------------------------

void VIMB_Impl::SetLetterboxProjection(int32_t w, int32_t h)
{
    float fw = float(w), fh = float(h);
    // Space left over at each side of a 4:3 picture. 1920 x 1080 gives (1920 - 1440) / 2 = 240 and
    // s = 1.40625, so virtual x 0 lands at pixel 240 and 1024 at 1680.
    float bar = (fw - 1.3333334f * fh) / 2.0f;
    float s;
    D3DXMATRIX scale, move, ortho;
    if (bar >= 0) {
        s = fh / kVirtualH;
        D3DXMatrixOrthoOffCenterLH(&ortho, -bar, fw - bar, 0, fh, 0, kDepthRange);
    } else {
        s = fw / kVirtualW;
        // 1280 x 1024 comes here: s = 1.25 and vbar = (1024 - 960) / 2 = 32. Shifting the vertical
        // range up by 32 puts virtual y 0 at 32 pixels below the top.
        float vbar = (fh - 0.75f * fw) / 2.0f;
        D3DXMatrixOrthoOffCenterLH(&ortho, 0, fw, vbar, fh + vbar, 0, kDepthRange);
    }
    // The negative y scale and the move by fh turn the y axis, so that virtual y grows downwards
    // from the top. The half pixel lines texels up with Direct3D 9 pixel centres. z is scaled too,
    // so depths reach 1000 / s, which is 800 at s = 1.25.
    D3DXMatrixScaling(&scale, s, -s, s);
    D3DXMatrixTranslation(&move, -0.5f, fh + 0.5f, 0);
    D3DXMatrixMultiply(&gfx.projection, &scale, &move);
    D3DXMatrixMultiply(&gfx.projection, &gfx.projection, &ortho);
}

// ---- frames ----------------------------------------------------------------------------------

bool VIMB_Impl::BindTarget(vimbRenderTarget* target)
{
    IDirect3DDevice9* d = gfx.device;
    if (!target) {
        if (!gfx.backBufferSurface || FAILED(d->SetRenderTarget(0, gfx.backBufferSurface))) return false;
        d->SetDepthStencilSurface(gfx.depthSurface);
        return true;
    }
    if (!target->texture) return false;
    IDirect3DSurface9* s = nullptr;
    if (FAILED(target->texture->GetSurfaceLevel(0, &s))) return false;
    HRESULT hr = d->SetRenderTarget(0, s);
    // The device keeps its own reference to a bound target, so the one from GetSurfaceLevel is
    // given back whether the call worked or not.
    s->Release();
    if (FAILED(hr)) return false;
    d->SetDepthStencilSurface(target->depth);
    return true;
}

// Depth testing, and with letterbox the projection and an identity view, for a new target.
void VIMB_Impl::SendTargetState(vimbRenderTarget* target, bool letterbox)
{
    IDirect3DDevice9* d = gfx.device;
    // A target without a depth surface is drawn without depth testing, in drawing order; the back
    // buffer follows the depthBuffer setting.
    bool depth = target ? target->depth != nullptr : depthBuffer;
    d->SetRenderState(D3DRS_ZENABLE, depth ? D3DZB_TRUE : D3DZB_FALSE);
    if (!letterbox) return;
    if (target) SetLetterboxProjection(target->width, target->height);
    else SetLetterboxProjection(int32_t(gfx.current->BackBufferWidth), int32_t(gfx.current->BackBufferHeight));
    gfx.view = Identity();
    d->SetTransform(D3DTS_PROJECTION, &gfx.projection);
    d->SetTransform(D3DTS_VIEW, &gfx.view);
}

namespace {

// Shared by BeginDraw and BeginDrawRaw.
bool BeginFrame(VIMB_Impl* sys, vimbRenderTarget* target, bool letterbox)
{
    VimbGraphicsState& g = sys->gfx;
    if (!g.device) return false;
    if (g.batch) return false;  // checked first: a second BeginDraw changes nothing
    HRESULT hr = g.device->TestCooperativeLevel();
    // A device that is lost and cannot be reset yet fails below and the frame is skipped; once it
    // can be reset, that is done here before drawing starts.
    if (hr == D3DERR_DEVICENOTRESET) {
        if (sys->windowed) {
            // The desktop's format may have changed while the device was lost, and the windowed
            // back buffer has to follow it.
            D3DDISPLAYMODE mode{};
            if (FAILED(g.d3d->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, &mode)) || mode.Format == D3DFMT_UNKNOWN)
                return false;
            g.windowedParams.BackBufferFormat = mode.Format;
            sys->colourDepth = ColourDepthOf(mode.Format);
        }
        if (!sys->ResetDevice()) return false;
    } else if (FAILED(hr)) {
        return false;
    }
    // State is sent only when the target changes, so a clip rectangle or view set in an earlier
    // frame still holds when the same target is drawn again, unless a reset came between.
    if (target != g.currentTarget) {
        if (!sys->BindTarget(target)) return false;
        sys->SendTargetState(target, letterbox);
        g.currentTarget = target;
    }
    g.device->BeginScene();
    void* p = nullptr;
    if (!g.batchBuffer || FAILED(g.batchBuffer->Lock(0, 0, &p, 0))) {
        // BeginScene has already run, so it is paired here; otherwise the next BeginScene would
        // fail.
        g.device->EndScene();
        return false;
    }
    g.batch = static_cast<vimbPrimVertex*>(p);
    g.batchCount = 0;
    return true;
}

}  // namespace

bool VIMB_Impl::BeginDraw(vimbRenderTarget* target) { return BeginFrame(this, target, true); }
bool VIMB_Impl::BeginDrawRaw(vimbRenderTarget* target) { return BeginFrame(this, target, false); }

void VIMB_Impl::EndDraw()
{
    if (!gfx.device) return;
    FlushBatch(true);
    if (!gfx.currentTarget) {
        float w = float(gfx.current->BackBufferWidth), h = float(gfx.current->BackBufferHeight);
        if (w - 1.3333334f * h < 0) {  // taller than 4:3: bars at top and bottom
            // Covers what was drawn past the virtual screen. For 1280 x 1024, s is 1.25 and bar
            // 32, so rows 0 to 32 and 992 to 1024 are blackened.
            float s = w / kVirtualW, bar = (h - 0.75f * w) / 2.0f;
            D3DRECT bars[2] = {{0, 0, LONG(w), LONG(bar)}, {0, LONG(bar + kVirtualH * s), LONG(w), LONG(h)}};
            gfx.device->Clear(2, bars, D3DCLEAR_TARGET | (depthBuffer ? D3DCLEAR_ZBUFFER : 0), 0xFF000000u, 1.0f, 0);
        }
    }
    gfx.device->EndScene();
    // Only the back buffer is shown; a render target's picture stays in its texture.
    if (!gfx.currentTarget) gfx.device->Present(nullptr, nullptr, nullptr, nullptr);
}

void VIMB_Impl::EndDrawRaw()
{
    if (!gfx.device) return;
    FlushBatch(true);
    gfx.device->EndScene();
    if (!gfx.currentTarget) gfx.device->Present(nullptr, nullptr, nullptr, nullptr);
}

void VIMB_Impl::ClearTarget(uint32_t colour)
{
    if (!gfx.device) return;
    // Direct3D refuses to clear a depth buffer that is not there and would then clear nothing, so
    // the flag follows the depth surface in use.
    bool depth = gfx.currentTarget ? gfx.currentTarget->depth != nullptr : depthBuffer;
    gfx.device->Clear(0, nullptr, D3DCLEAR_TARGET | (depth ? D3DCLEAR_ZBUFFER : 0), colour, 1.0f, 0);
}

void VIMB_Impl::ClearEx(uint32_t colour, bool target, bool depth, bool stencil)
{
    if (!gfx.device) return;
    DWORD flags = (target ? D3DCLEAR_TARGET : 0) | (depth && depthBuffer ? D3DCLEAR_ZBUFFER : 0) |
                  (stencil ? D3DCLEAR_STENCIL : 0);
    if (flags) gfx.device->Clear(0, nullptr, flags, colour, 1.0f, 0);
}

// ---- the batcher -----------------------------------------------------------------------------

void VIMB_Impl::FlushBatch(bool endScene)
{
    if (!gfx.batch) return;
    IDirect3DDevice9* d = gfx.device;
    // Direct3D must not draw from a locked vertex buffer, so it is unlocked around the draw call.
    gfx.batchBuffer->Unlock();
    if (gfx.batchCount > 0) {
        UINT n = UINT(gfx.batchCount);
        // n counts primitives, not vertices. Lines and triangles are drawn straight from the
        // buffer; quads go through the index buffer, so 3 quads use 12 vertices and become 6
        // triangles.
        if (gfx.batchType == BATCH_LINES) d->DrawPrimitive(D3DPT_LINELIST, 0, n);
        else if (gfx.batchType == BATCH_TRIANGLES) d->DrawPrimitive(D3DPT_TRIANGLELIST, 0, n);
        else d->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4 * n, 0, 2 * n);
    }
    gfx.batchCount = 0;
    gfx.batch = nullptr;
    // In mid-frame the buffer is locked again and filled from its start. If that fails batch stays
    // null, so callers test it after a flush, and the rest of the frame draws nothing.
    if (!endScene) {
        void* p = nullptr;
        if (SUCCEEDED(gfx.batchBuffer->Lock(0, 0, &p, 0))) gfx.batch = static_cast<vimbPrimVertex*>(p);
    }
}

void VIMB_Impl::ApplyBlendFlags(int32_t flags)
{
    IDirect3DDevice9* d = gfx.device;
    // The xor leaves just the bits that differ: going from ALPHABLEND to ALPHABLEND | ZWRITE sends
    // one state. Without ALPHABLEND the destination factor is one, which makes the blend additive.
    int32_t changed = flags ^ gfx.blendFlags;
    if (changed & ALPHABLEND)
        d->SetRenderState(D3DRS_DESTBLEND, (flags & ALPHABLEND) ? D3DBLEND_INVSRCALPHA : D3DBLEND_ONE);
    if (changed & ZWRITE) d->SetRenderState(D3DRS_ZWRITEENABLE, (flags & ZWRITE) ? TRUE : FALSE);
    if (changed & COLORADD) d->SetTextureStageState(0, D3DTSS_COLOROP, (flags & COLORADD) ? D3DTOP_ADD : D3DTOP_MODULATE);
    gfx.blendFlags = flags;
}

namespace {

// Starts a new batch of the type with the texture and flags, flushing what was queued.
void Restart(VIMB_Impl* sys, int32_t type, vimbTexture texture, int32_t flags)
{
    VimbGraphicsState& g = sys->gfx;
    // Comes first, because the queued primitives still need the old type, flags and texture.
    sys->FlushBatch(false);
    g.batchType = type;
    if (flags != g.blendFlags) sys->ApplyBlendFlags(flags);
    if (texture != g.boundTexture) {
        g.boundTexture = texture;
        g.device->SetTexture(0, sys->TextureOf(texture));
    }
}

}  // namespace

void VIMB_Impl::DrawLine(float x1, float y1, float x2, float y2, uint32_t colour, float z)
{
    if (!gfx.batch) return;
    // Lines are drawn untextured with plain alpha blending. A mismatch with the open batch, or a
    // full one at 5000 lines, starts a new one; drawing order is kept, because the old batch is
    // drawn before the new one fills.
    if (gfx.batchType != BATCH_LINES || gfx.batchCount >= BatchCapacity(BATCH_LINES) || gfx.boundTexture != 0 ||
        gfx.blendFlags != ALPHABLEND) {
        Restart(this, BATCH_LINES, 0, ALPHABLEND);
        if (!gfx.batch) return;
    }
    vimbPrimVertex* v = gfx.batch + 2 * gfx.batchCount;
    v[0] = {x1, y1, z, colour, 0, 0};
    v[1] = {x2, y2, z, colour, 0, 0};
    gfx.batchCount++;
}

void VIMB_Impl::DrawTriangle(const vimbTrianglePrim& tri)
{
    if (!gfx.batch) return;
    if (gfx.batchType != BATCH_TRIANGLES || gfx.batchCount >= BatchCapacity(BATCH_TRIANGLES) ||
        tri.texture != gfx.boundTexture || tri.blend != gfx.blendFlags) {
        Restart(this, BATCH_TRIANGLES, tri.texture, tri.blend);
        if (!gfx.batch) return;
    }
    std::memcpy(gfx.batch + 3 * gfx.batchCount, tri.v, sizeof tri.v);
    gfx.batchCount++;
}

void VIMB_Impl::DrawQuad(const vimbQuadPrim& quad)
{
    if (!gfx.batch) return;
    if (gfx.batchType != BATCH_QUADS || gfx.batchCount >= kBatchQuads || quad.texture != gfx.boundTexture ||
        quad.blend != gfx.blendFlags) {
        Restart(this, BATCH_QUADS, quad.texture, quad.blend);
        if (!gfx.batch) return;
    }
    std::memcpy(gfx.batch + 4 * gfx.batchCount, quad.v, sizeof quad.v);
    gfx.batchCount++;
}

vimbPrimVertex* VIMB_Impl::OpenBatch(int32_t type, vimbTexture texture, int32_t blend, int32_t* maxPrims)
{
    if (maxPrims) *maxPrims = 0;
    if (!gfx.batch || (type != BATCH_LINES && type != BATCH_TRIANGLES && type != BATCH_QUADS)) return nullptr;
    // Restarts even when type, texture and flags already match, so the caller writes from the
    // start of the buffer. The count stays 0 until CommitBatch, and another drawing call before
    // that would write over the caller's vertices.
    Restart(this, type, texture, blend);
    if (!gfx.batch) return nullptr;
    if (maxPrims) *maxPrims = BatchCapacity(type);
    return gfx.batch;
}

void VIMB_Impl::CommitBatch(int32_t count)
{
    if (!gfx.batch) return;
    // Sets the count rather than adding to it, clamped to what fits: 6000 lines become 5000 and -1
    // becomes 0.
    gfx.batchCount = count < 0 ? 0 : count > BatchCapacity(gfx.batchType) ? BatchCapacity(gfx.batchType) : count;
}

// ---- clip and view ---------------------------------------------------------------------------

void VIMB_Impl::SetClipRect(int32_t x, int32_t y, int32_t w, int32_t h)
{
    if (!gfx.device) return;
    int32_t tw, th;
    if (gfx.currentTarget) {
        tw = gfx.currentTarget->width;
        th = gfx.currentTarget->height;
    } else {
        tw = int32_t(gfx.current->BackBufferWidth);
        th = int32_t(gfx.current->BackBufferHeight);
    }
    // A width of 0 selects the whole target. Otherwise the rectangle is cut to the target: x =
    // -10, w = 100 becomes x = 0, w = 90. A rectangle wholly outside ends with w or h at 0 or
    // below.
    if (w != 0) {
        if (x < 0) {
            w += x;
            x = 0;
        }
        if (y < 0) {
            h += y;
            y = 0;
        }
        if (x + w > tw) w = tw - x;
        if (y + h > th) h = th - y;
    } else {
        x = y = 0;
        w = tw;
        h = th;
    }
    FlushBatch(false);
    if (w > 0 && h > 0) {
        D3DVIEWPORT9 vp = {DWORD(x), DWORD(y), DWORD(w), DWORD(h), 0.0f, 1.0f};
        gfx.device->SetViewport(&vp);
        D3DXMATRIX move, ortho;
        D3DXMatrixTranslation(&move, -0.5f, -0.5f, 0);
        // This replaces the letterbox: coordinates are now pixels of the target, with y growing
        // downwards and z from 0 to 1, and they are not scaled from the virtual screen. A width of
        // 0 gives the same pixel projection over the whole target.
        D3DXMatrixOrthoOffCenterLH(&ortho, float(x), float(x + w), float(y + h), float(y), 0, 1);
        D3DXMatrixMultiply(&gfx.projection, &move, &ortho);
    } else {
        // Nothing of the target is left: everything lands outside the view.
        gfx.projection = {};
        // With the rest zero each vertex becomes (10, 0, 0, 1), and x = 10 is outside the visible
        // range of -1 to 1.
        gfx.projection._41 = 10.0f;
        gfx.projection._44 = 1.0f;
    }
    gfx.device->SetTransform(D3DTS_PROJECTION, &gfx.projection);
}

void VIMB_Impl::SetViewTransform(float x, float y, float dx, float dy, float rotation, float sx, float sy)
{
    if (!gfx.device) return;
    // A vertical scale of 0 is the request for the plain view, not a flat picture.
    if (sy == 0) {
        gfx.view = Identity();
    } else {
        D3DXMATRIX m;
        // The point (x, y) is moved to the origin, scaled and turned there, then moved back with
        // the offset (dx, dy) added. With x = 100, sx = 2 and no rotation or offset, 110 goes to
        // 10, 20 and then 120.
        D3DXMatrixTranslation(&gfx.view, -x, -y, 0);
        D3DXMatrixScaling(&m, sx, sy, 1);
        D3DXMatrixMultiply(&gfx.view, &gfx.view, &m);
        // The angle is in radians. Being negated, with y growing downwards, a positive one turns
        // the picture anticlockwise.
        D3DXMatrixRotationZ(&m, -rotation);
        D3DXMatrixMultiply(&gfx.view, &gfx.view, &m);
        D3DXMatrixTranslation(&m, x + dx, y + dy, 0);
        D3DXMatrixMultiply(&gfx.view, &gfx.view, &m);
    }
    FlushBatch(false);
    gfx.device->SetTransform(D3DTS_VIEW, &gfx.view);
}

// ---- render targets --------------------------------------------------------------------------

vimbRenderTarget* VIMB_Impl::NewRenderTarget(int32_t w, int32_t h, bool depth)
{
    if (!gfx.device || w <= 0 || h <= 0) return nullptr;
    IDirect3DTexture9* tex = nullptr;
    if (FAILED(gfx.device->CreateTexture(UINT(w), UINT(h), 1, D3DUSAGE_RENDERTARGET, gfx.current->BackBufferFormat,
                                         D3DPOOL_DEFAULT, &tex, nullptr)))
        return nullptr;
    D3DSURFACE_DESC desc{};
    tex->GetLevelDesc(0, &desc);
    IDirect3DSurface9* ds = nullptr;
    if (depth && FAILED(gfx.device->CreateDepthStencilSurface(desc.Width, desc.Height, D3DFMT_D16, D3DMULTISAMPLE_NONE,
                                                              0, FALSE, &ds, nullptr))) {
        tex->Release();
        return nullptr;
    }
    auto* t = new vimbRenderTarget;
    t->width = int32_t(desc.Width);
    t->height = int32_t(desc.Height);
    t->texture = tex;
    t->depth = ds;
    // Kept apart from depth, which can be null after a reset; CreateDeviceResources goes by this
    // to make the surface again.
    t->wantsDepth = depth;
    // Marked as owned by the target, so DeleteTexture refuses the handle; it goes with
    // DeleteRenderTarget.
    t->handle = AddTexture(tex, true);
    t->next = gfx.targets;
    gfx.targets = t;
    return t;
}

void VIMB_Impl::DeleteRenderTarget(vimbRenderTarget* target)
{
    // Walks the list comparing pointers, so a null or unknown target is ignored without being
    // read.
    vimbRenderTarget** link = &gfx.targets;
    while (*link && *link != target) link = &(*link)->next;
    if (!target || !*link) return;
    *link = target->next;
    if (gfx.currentTarget == target) {
        // Drawing goes back to the back buffer rather than to a target that is gone.
        FlushBatch(false);
        BindTarget(nullptr);
        SendTargetState(nullptr, true);
        gfx.currentTarget = nullptr;
    }
    if (target->depth) target->depth->Release();
    ReleaseTexture(target->handle);
    delete target;
}

vimbTexture VIMB_Impl::RenderTargetTexture(vimbRenderTarget* target) { return target ? target->handle : 0; }

// ---- textures --------------------------------------------------------------------------------

vimbTexture VIMB_Impl::NewTexture(int32_t w, int32_t h)
{
    if (!gfx.device) return 0;
    IDirect3DTexture9* t = nullptr;
    // The managed pool lets the texture survive a device reset. D3DX may adjust the size to what
    // the device supports, so the result can be larger than asked for.
    if (FAILED(D3DXCreateTexture(gfx.device, UINT(w), UINT(h), 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &t))) return 0;
    return AddTexture(t, false);
}

IDirect3DTexture9* VIMB_Impl::LoadPicture(const void* nameOrData, uint32_t size, bool mipmaps, D3DXIMAGE_INFO* info)
{
    if (!gfx.device || !nameOrData) return nullptr;
    char* file = nullptr;
    const void* data = nameOrData;
    // Size 0 means that the pointer is a file name; otherwise it is the picture's bytes in memory.
    if (size == 0) {
        int32_t n = 0;
        file = LoadFile(static_cast<const char*>(nameOrData), &n);
        if (!file) return nullptr;
        data = file;
        size = n > 0 ? uint32_t(n) : 0;
    }
    bool dds = size >= 4 && std::memcmp(data, "DDS ", 4) == 0;
    IDirect3DTexture9* t = nullptr;
    for (int attempt = 0; attempt < 2 && !t; ++attempt) {
        // A DDS picture is first tried in its own format and then as A8R8G8B8; other pictures take
        // the two in the opposite order. The second try runs only if the first fails.
        D3DFORMAT format = (dds != (attempt == 1)) ? D3DFMT_UNKNOWN : D3DFMT_A8R8G8B8;
        // Without a filter the picture is not stretched when the texture comes out larger; the
        // extra area is transparent. info receives the picture's own size.
        if (FAILED(D3DXCreateTextureFromFileInMemoryEx(gfx.device, data, size, D3DX_DEFAULT, D3DX_DEFAULT,
                                                       mipmaps ? D3DX_DEFAULT : 1, 0, format, D3DPOOL_MANAGED,
                                                       D3DX_FILTER_NONE, D3DX_DEFAULT, 0, info, nullptr, &t)))
            t = nullptr;
    }
    if (file) FreeFile(file);
    return t;
}

vimbTexture VIMB_Impl::LoadTexture(const void* nameOrData, uint32_t size, bool mipmaps)
{
    D3DXIMAGE_INFO info{};
    IDirect3DTexture9* t = LoadPicture(nameOrData, size, mipmaps, &info);
    if (!t) return 0;
    // The record keeps the picture's own size, which the texture may exceed; TextureWidth and
    // TextureHeight look it up.
    auto* i = new vimbTextureInfo;
    i->texture = AddTexture(t, false);
    i->imageWidth = int32_t(info.Width);
    i->imageHeight = int32_t(info.Height);
    i->next = gfx.loadedTextures;
    gfx.loadedTextures = i;
    return i->texture;
}

void VIMB_Impl::DeleteTexture(vimbTexture texture)
{
    if (texture == 0 || texture > gfx.textures.size() || gfx.textures[texture - 1].ownedByTarget) return;
    for (vimbTextureInfo** link = &gfx.loadedTextures; *link; link = &(*link)->next)
        if ((*link)->texture == texture) {
            vimbTextureInfo* i = *link;
            *link = i->next;
            delete i;
            break;
        }
    ReleaseTexture(texture);
}

int32_t VIMB_Impl::TextureWidth(vimbTexture texture, bool image)
{
    // The picture's own size is known for textures from LoadTexture; others give 0. If a 100 x 60
    // picture sits in a 128 x 64 texture, this returns 100 with image set and 128 without.
    if (image) {
        for (vimbTextureInfo* i = gfx.loadedTextures; i; i = i->next)
            if (i->texture == texture) return i->imageWidth;
        return 0;
    }
    D3DSURFACE_DESC desc{};
    IDirect3DTexture9* t = TextureOf(texture);
    return t && SUCCEEDED(t->GetLevelDesc(0, &desc)) ? int32_t(desc.Width) : 0;
}

int32_t VIMB_Impl::TextureHeight(vimbTexture texture, bool image)
{
    if (image) {
        for (vimbTextureInfo* i = gfx.loadedTextures; i; i = i->next)
            if (i->texture == texture) return i->imageHeight;
        return 0;
    }
    D3DSURFACE_DESC desc{};
    IDirect3DTexture9* t = TextureOf(texture);
    return t && SUCCEEDED(t->GetLevelDesc(0, &desc)) ? int32_t(desc.Height) : 0;
}

uint32_t* VIMB_Impl::LockTexturePixels(vimbTexture texture, bool readOnly, int32_t x, int32_t y, int32_t w, int32_t h)
{
    IDirect3DTexture9* t = TextureOf(texture);
    D3DSURFACE_DESC desc{};
    if (!t || FAILED(t->GetLevelDesc(0, &desc))) return nullptr;
    if (desc.Format != D3DFMT_A8R8G8B8 && desc.Format != D3DFMT_X8R8G8B8) return nullptr;
    RECT r = {x, y, x + w, y + h};
    D3DLOCKED_RECT lr{};
    // The whole texture is locked when w or h is 0. Each lock that succeeds needs an
    // UnlockTexturePixels.
    if (FAILED(t->LockRect(0, &lr, (w != 0 && h != 0) ? &r : nullptr, readOnly ? D3DLOCK_READONLY : 0))) return nullptr;
    return static_cast<uint32_t*>(lr.pBits);
}

void VIMB_Impl::UnlockTexturePixels(vimbTexture texture)
{
    if (IDirect3DTexture9* t = TextureOf(texture)) t->UnlockRect(0);
}

// ---- texture objects -------------------------------------------------------------------------

VIMB_TEX* VIMB_Impl::NewTextureObject(int32_t w, int32_t h)
{
    vimbTexture t = NewTexture(w, h);
    if (!t) return nullptr;
    auto* o = new VIMB_TEX_Impl(this, t, TextureWidth(t, false), TextureHeight(t, false), w, h);
    o->next = gfx.textureObjects;
    gfx.textureObjects = o;
    return o;
}

VIMB_TEX* VIMB_Impl::LoadTextureObject(const void* nameOrData, uint32_t size, bool mipmaps)
{
    D3DXIMAGE_INFO info{};
    IDirect3DTexture9* tex = LoadPicture(nameOrData, size, mipmaps, &info);
    if (!tex) return nullptr;
    vimbTexture t = AddTexture(tex, false);
    // The picture's size is kept in the object, so no vimbTextureInfo is made and TextureWidth
    // with image set gives 0 for this handle.
    auto* o = new VIMB_TEX_Impl(this, t, TextureWidth(t, false), TextureHeight(t, false), int32_t(info.Width),
                                int32_t(info.Height));
    o->next = gfx.textureObjects;
    gfx.textureObjects = o;
    return o;
}

void VIMB_Impl::DeleteTextureObject(VIMB_TEX* tex)
{
    for (VIMB_TEX_Impl** link = &gfx.textureObjects; *link; link = &(*link)->next)
        if (*link == tex) {
            VIMB_TEX_Impl* o = *link;
            *link = o->next;
            vimbTexture t = o->texture;
            delete o;
            ReleaseTexture(t);
            return;
        }
}

// ---- screenshots -----------------------------------------------------------------------------

void VIMB_Impl::SaveScreenshot(const char* fileName)
{
    if (!gfx.device || !fileName) return;
    IDirect3DSurface9* s = nullptr;
    // Reads the back buffer even while a render target is bound; primitives still queued in the
    // batch are not in the picture yet.
    if (FAILED(gfx.device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &s))) return;
    D3DXSaveSurfaceToFileA(fileName, D3DXIFF_BMP, s, nullptr, nullptr);
    s->Release();
}

// ---- raw access for 3D drawing ---------------------------------------------------------------

IDirect3DDevice9* VIMB_Impl::Direct3DDevice() { return gfx.device; }

void VIMB_Impl::Enter3DMode()
{
    if (!gfx.device || gfx.mode3D) return;
    FlushBatch(false);
    gfx.mode3D = true;
    // The texture is taken off the device but gfx.boundTexture is kept, so Restore2DState can bind
    // it again.
    gfx.device->SetTexture(0, nullptr);
}

void VIMB_Impl::Restore2DState()
{
    IDirect3DDevice9* d = gfx.device;
    if (!d) return;
    d->SetVertexShader(nullptr);
    d->SetPixelShader(nullptr);
    d->SetVertexDeclaration(nullptr);
    // Follows SetVertexDeclaration because a declaration and an FVF replace each other, and the
    // batcher needs the FVF.
    d->SetFVF(VIMB_PRIM_FVF);
    d->SetStreamSource(0, gfx.batchBuffer, 0, kVertexSize);
    gfx.mode3D = false;
    SetLetterboxProjection(int32_t(gfx.current->BackBufferWidth), int32_t(gfx.current->BackBufferHeight));
    gfx.view = Identity();
    D3DXMATRIX world = Identity();
    d->SetTransform(D3DTS_WORLD, &world);
    d->SetTransform(D3DTS_VIEW, &gfx.view);
    d->SetTransform(D3DTS_PROJECTION, &gfx.projection);
    d->SetTexture(0, TextureOf(gfx.boundTexture));
    d->SetRenderState(D3DRS_LIGHTING, FALSE);
    d->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
}

void VIMB_Impl::SetAmbientColour(uint32_t colour)
{
    if (gfx.device) gfx.device->SetRenderState(D3DRS_AMBIENT, colour);
}

void VIMB_Impl::EnableDepthTest(bool on)
{
    if (gfx.device) gfx.device->SetRenderState(D3DRS_ZENABLE, on ? D3DZB_TRUE : D3DZB_FALSE);
}

void VIMB_Impl::BindTexture(vimbTexture texture)
{
    if (!gfx.device) return;
    FlushBatch(false);
    // gfx.boundTexture is left as it is, so it still names the batcher's texture that
    // Restore2DState puts back.
    gfx.device->SetTexture(0, TextureOf(texture));
}

void VIMB_Impl::SetBlendFlags(int32_t flags)
{
    if (gfx.device) ApplyBlendFlags(flags);
}

IDirect3DVertexBuffer9* VIMB_Impl::NewVertexBuffer(uint32_t fvf, int32_t count)
{
    UINT size = D3DXGetFVFVertexSize(fvf);
    // An FVF without a vertex size is refused, and the 64-bit product keeps the byte count within
    // 31 bits. The caller owns the buffer; gfx keeps no list of them.
    if (!gfx.device || count <= 0 || size == 0 || uint64_t(count) * size > 0x7FFFFFFFu) return nullptr;
    IDirect3DVertexBuffer9* vb = nullptr;
    if (FAILED(gfx.device->CreateVertexBuffer(UINT(count) * size, D3DUSAGE_WRITEONLY, fvf, D3DPOOL_DEFAULT, &vb, nullptr)))
        return nullptr;
    return vb;
}

void VIMB_Impl::DeleteVertexBuffer(IDirect3DVertexBuffer9* vb)
{
    if (vb) vb->Release();
}

void* VIMB_Impl::LockVertexBuffer(IDirect3DVertexBuffer9* vb)
{
    void* p = nullptr;
    if (!vb || FAILED(vb->Lock(0, 0, &p, 0))) return nullptr;
    return p;
}

void VIMB_Impl::UnlockVertexBuffer(IDirect3DVertexBuffer9* vb)
{
    if (vb) vb->Unlock();
}

IDirect3DIndexBuffer9* VIMB_Impl::NewIndexBuffer(int32_t count, bool dynamic)
{
    if (!gfx.device || count <= 0 || count > 0x3FFFFFFF) return nullptr;
    IDirect3DIndexBuffer9* ib = nullptr;
    DWORD usage = D3DUSAGE_WRITEONLY | (dynamic ? D3DUSAGE_DYNAMIC : 0);
    if (FAILED(gfx.device->CreateIndexBuffer(UINT(count) * 2, usage, D3DFMT_INDEX16, D3DPOOL_DEFAULT, &ib, nullptr)))
        return nullptr;
    return ib;
}

void VIMB_Impl::DeleteIndexBuffer(IDirect3DIndexBuffer9* ib)
{
    if (ib) ib->Release();
}

uint16_t* VIMB_Impl::LockIndexBuffer(IDirect3DIndexBuffer9* ib)
{
    void* p = nullptr;
    if (!ib || FAILED(ib->Lock(0, 0, &p, 0))) return nullptr;
    return static_cast<uint16_t*>(p);
}

void VIMB_Impl::UnlockIndexBuffer(IDirect3DIndexBuffer9* ib)
{
    if (ib) ib->Unlock();
}

void VIMB_Impl::DrawVertexBuffer(int32_t kind, IDirect3DVertexBuffer9* vb, uint32_t fvf, uint32_t, int32_t count)
{
    if (!gfx.device || !vb) return;
    D3DPRIMITIVETYPE type;
    int32_t prims;
    // count is in vertices, and prims follows from the kind: 6 vertices make 6 points, 3 lines, 5
    // strip segments, 4 triangles of a fan or strip, or 2 separate triangles.
    switch (kind) {
    case 0: type = D3DPT_POINTLIST; prims = count; break;
    case 1: type = D3DPT_LINELIST; prims = count / 2; break;
    case 2: type = D3DPT_LINESTRIP; prims = count - 1; break;
    case 3: type = D3DPT_TRIANGLEFAN; prims = count - 2; break;
    case 4: type = D3DPT_TRIANGLESTRIP; prims = count - 2; break;
    case 5: type = D3DPT_TRIANGLELIST; prims = count / 3; break;
    default: return;
    }
    gfx.device->SetStreamSource(0, vb, 0, D3DXGetFVFVertexSize(fvf));
    gfx.device->SetFVF(fvf);
    if (prims > 0) gfx.device->DrawPrimitive(type, 0, UINT(prims));
}
