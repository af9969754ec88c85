// The Direct3D 9 stand-in on OpenGL 3.3 core (see d3d9.h for what it covers).
//
// Every surface we draw on is a framebuffer object whose row 0 is the top row, as Direct3D
// sees it: the vertex shader flips y and moves Direct3D's pixel centres (whole pixel
// coordinates) onto OpenGL's (half pixels), so a texture rendered here and sampled at
// v = 0 gives its top row. The back buffer is one such surface; Present scales it into
// the window. All device state is kept here and sent to OpenGL at each draw or clear.
#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "platform/d3d9.h"
#include "platform/win32_sdl.h"

namespace {

// Counted after a draw has been handed to OpenGL, so draws refused by validation do not show up
// here.
uint64_t g_drawCalls = 0;

struct Device;

// ---- shader ------------------------------------------------------------------------------

const char* kVertexShader = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec4 aColour;
layout(location = 2) in vec2 aUv;
uniform mat4 uWvp;
uniform vec2 uPixel;
out vec4 vColour;
out vec2 vUv;
void main()
{
    vec4 c = uWvp * vec4(aPos, 1.0);
    // Direct3D clip space to ours: half a pixel right and down, y flipped (row 0 on top),
    // depth 0..1 to -1..1.
    gl_Position = vec4(c.x + c.w * uPixel.x, -c.y + c.w * uPixel.y, 2.0 * c.z - c.w, c.w);
    vColour = aColour;
    vUv = aUv;
}
)";

// The stage operations arrive as raw Direct3D numbers: 1 disables the stage, 2 and 3 select an
// argument, 7 adds, and anything else multiplies. Argument 2 is the texture; every other argument
// reads the vertex colour, because at stage 0 the current colour is the diffuse one. The alpha
// test compares in whole steps of 0 to 255: an alpha of 0.5 rounds to 128 and passes a reference
// of 128.
const char* kFragmentShader = R"(#version 330 core
in vec4 vColour;
in vec2 vUv;
uniform sampler2D uTexture;
uniform bool uHasTexture;
uniform ivec3 uColourStage;  // operation, argument 1, argument 2
uniform ivec3 uAlphaStage;
uniform bool uAlphaTest;
uniform float uAlphaRef;
out vec4 oColour;

vec4 Arg(int a, vec4 t) { return a == 2 ? t : vColour; }
vec4 Op(ivec3 s, vec4 t)
{
    vec4 a = Arg(s.y, t), b = Arg(s.z, t);
    if (s.x == 1) return vColour;
    if (s.x == 2) return a;
    if (s.x == 3) return b;
    if (s.x == 7) return min(a + b, vec4(1.0));
    return a * b;
}
void main()
{
    vec4 c = vColour;
    if (uHasTexture) {
        vec4 t = texture(uTexture, vUv);
        c = vec4(Op(uColourStage, t).rgb, Op(uAlphaStage, t).a);
    }
    if (uAlphaTest && floor(c.a * 255.0 + 0.5) < uAlphaRef) discard;
    oColour = c;
}
)";

// Returns 0 after logging the compiler's message, with the failed shader already deleted, so the
// caller has nothing to clean up for it.
GLuint CompileShader(GLenum kind, const char* source)
{
    GLuint s = glCreateShader(kind);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        // One byte less than the array is offered, and the array starts zeroed, so the text stays
        // terminated.
        glGetShaderInfoLog(s, sizeof log - 1, nullptr, log);
        SDL_Log("d3d9: shader does not compile: %s", log);
        glDeleteShader(s);
        return 0;
    }
    return s;
}

// Builds the single program that every draw of a device uses. A return of 0 means that nothing is
// left allocated.
GLuint LinkProgram()
{
    GLuint vs = CompileShader(GL_VERTEX_SHADER, kVertexShader);
    GLuint fs = CompileShader(GL_FRAGMENT_SHADER, kFragmentShader);
    // One of the two may have compiled, so each is deleted on its own.
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    // Attached shaders are only marked for deletion here; OpenGL frees them together with the
    // program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

// ---- helpers -------------------------------------------------------------------------------

D3DMATRIX Identity()
{
    D3DMATRIX m{};
    m._11 = m._22 = m._33 = m._44 = 1.0f;
    return m;
}

// With row vectors the left matrix applies first: v x (a x b) equals (v x a) x b. ApplyState
// relies on this when it chains world, view and projection.
D3DMATRIX Multiply(const D3DMATRIX& a, const D3DMATRIX& b)
{
    D3DMATRIX r{};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j] + a.m[i][3] * b.m[3][j];
    return r;
}

// DXT1 counts as having alpha because its blocks can encode transparent pixels. The answer decides
// the initial fill of a texture, whether its alpha samples as opaque, and whether
// ReadSurfacePixels forces alpha to 0xFF.
bool HasAlpha(D3DFORMAT f)
{
    return f == D3DFMT_A8R8G8B8 || f == D3DFMT_A1R5G5B5 || f == D3DFMT_DXT1 || f == D3DFMT_DXT3 || f == D3DFMT_DXT5;
}

// Gatekeeper for textures and the back buffer: depth, index and unknown formats fall to the
// default and are refused by the callers.
bool IsColourFormat(D3DFORMAT f)
{
    switch (f) {
    case D3DFMT_A8R8G8B8: case D3DFMT_X8R8G8B8: case D3DFMT_R5G6B5: case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5: case D3DFMT_DXT1: case D3DFMT_DXT3: case D3DFMT_DXT5:
        return true;
    default:
        return false;
    }
}

// Maps the numeric Direct3D blend values to OpenGL's. SetRenderState stores values unchecked, so
// an unknown one ends here and blends as one.
GLenum BlendFactor(DWORD b)
{
    switch (b) {
    case 1: return GL_ZERO;
    case 2: return GL_ONE;
    case 3: return GL_SRC_COLOR;
    case 4: return GL_ONE_MINUS_SRC_COLOR;
    case 5: return GL_SRC_ALPHA;
    case 6: return GL_ONE_MINUS_SRC_ALPHA;
    case 7: return GL_DST_ALPHA;
    case 8: return GL_ONE_MINUS_DST_ALPHA;
    case 9: return GL_DST_COLOR;
    case 10: return GL_ONE_MINUS_DST_COLOR;
    default: return GL_ONE;
    }
}

// Bytes of a tightly packed vertex: position 12, colour 4, texture coordinates 8. All three
// together give 24. SetUpStream lays the attributes out in this same order, so the two must change
// together.
UINT FvfSize(DWORD fvf)
{
    return ((fvf & D3DFVF_XYZ) ? 12 : 0) + ((fvf & D3DFVF_DIFFUSE) ? 4 : 0) + ((fvf & D3DFVF_TEX1) ? 8 : 0);
}

// ---- resources -----------------------------------------------------------------------------

struct Texture;

// The kind decides who owns a surface and therefore what its AddRef and Release do.
enum class SurfaceKind { BackBuffer, AutoDepth, DepthStencil, TextureLevel };

// Something to draw on, or a depth buffer. Colour surfaces that can be drawn on have a framebuffer
// object; depth surfaces have only a renderbuffer, which BindTarget attaches to the current
// target's framebuffer.
struct Surface final : IDirect3DSurface9 {
    Device* device;
    SurfaceKind kind;
    UINT width = 0, height = 0;
    D3DFORMAT format = D3DFMT_UNKNOWN;
    // For the device's own surfaces this counts outside references only, so zero is their resting
    // state and Reset demands it. Texture levels leave it alone and use the texture's count.
    ULONG refs = 0;
    GLuint fbo = 0;           // colour surfaces
    GLuint renderbuffer = 0;  // back-buffer colour, depth surfaces
    // Name of the depth renderbuffer last attached to fbo, so that BindTarget reattaches only on a
    // change.
    GLuint attachedDepth = 0;
    // Not counted: the texture owns its level surfaces, so it outlives them.
    Texture* owner = nullptr;  // texture levels
    UINT level = 0;

    Surface(Device* d, SurfaceKind k) : device(d), kind(k) {}
    ~Surface();
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT GetDesc(D3DSURFACE_DESC* desc) override;
    bool IsDepth() const { return kind == SurfaceKind::AutoDepth || kind == SurfaceKind::DepthStencil; }
};

// A texture is either managed, with its pixels kept in memory and uploaded to OpenGL, or a render
// target, with a framebuffer and no pixels in memory. CreateTexture lets no other combination
// through. References to its level surfaces count as references to the texture itself.
struct Texture final : IDirect3DTexture9 {
    Device* device;
    ULONG refs = 1;
    UINT width, height, levels;
    DWORD usage;
    D3DFORMAT format;
    D3DPOOL pool;
    GLuint texture = 0;
    std::vector<std::vector<uint32_t>> pixels;  // managed: A8R8G8B8 per level
    // One slot per level, null until LevelSurface fills it.
    std::vector<std::unique_ptr<Surface>> surfaces;
    // The level now locked, or -1. A single value is enough because LockRect refuses a second lock
    // while one is open.
    int lockedLevel = -1;
    bool lockedReadOnly = false;

    Texture(Device* d, UINT w, UINT h, UINT l, DWORD u, D3DFORMAT f, D3DPOOL p);
    ~Texture();
    bool Create();
    void Upload(UINT level);
    Surface* LevelSurface(UINT level);
    ULONG AddRef() override { return ++refs; }
    ULONG Release() override;
    DWORD GetLevelCount() override { return levels; }
    HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) override;
    HRESULT GetSurfaceLevel(UINT level, IDirect3DSurface9** surface) override;
    HRESULT LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) override;
    HRESULT UnlockRect(UINT level) override;
    // Halves per level but stops at 1: a 64 x 16 texture has a level 5 of 2 x 1, not 2 x 0.
    UINT LevelWidth(UINT l) const { return std::max(1u, width >> l); }
    UINT LevelHeight(UINT l) const { return std::max(1u, height >> l); }
};

// Vertex and index buffers: the data lives here. A draw streams the vertices it reads;
// an index buffer has an OpenGL copy, renewed when it changed.
struct Buffer {
    Device* device;
    ULONG refs = 1;
    // Stays 0 for a buffer that has not been through Sync; Destroy then has nothing to delete.
    GLuint name = 0;  // index buffers, made on first use
    std::vector<uint8_t> data;
    D3DPOOL pool;
    // Starts true so that the first Sync uploads the contents. Vertex data is copied straight from
    // memory at each draw and does not depend on this flag.
    bool dirty = true;
    bool locked = false;
    bool lockedReadOnly = false;

    Buffer(Device* d, UINT length, D3DPOOL p);
    void Destroy();
    HRESULT DoLock(UINT offset, UINT size, void** out, DWORD flags);
    HRESULT DoUnlock();
    void Sync(GLenum target);
};

struct VertexBuffer final : IDirect3DVertexBuffer9 {
    Buffer b;
    VertexBuffer(Device* d, UINT length, D3DPOOL p) : b(d, length, p) {}
    ULONG AddRef() override { return ++b.refs; }
    ULONG Release() override;
    HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags) override { return b.DoLock(offset, size, data, flags); }
    HRESULT Unlock() override { return b.DoUnlock(); }
};

struct IndexBuffer final : IDirect3DIndexBuffer9 {
    Buffer b;
    IndexBuffer(Device* d, UINT length, D3DPOOL p) : b(d, length, p) {}
    ULONG AddRef() override { return ++b.refs; }
    ULONG Release() override;
    HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags) override { return b.DoLock(offset, size, data, flags); }
    HRESULT Unlock() override { return b.DoUnlock(); }
};

// ---- device ----------------------------------------------------------------------------------

constexpr uint64_t kStreamBytes = 4u << 20;

// What OpenGL holds now, so that a draw sends only what changed.
struct GlCache {
    // Code that changes OpenGL state outside ApplyState must clear this, or the next draw would
    // skip settings that no longer hold. Texture creation and upload, Clear, Present and
    // ReadSurfacePixels all do so.
    bool valid = false;
    GLuint fbo = 0;
    D3DVIEWPORT9 viewport{};
    int depthTest = 0, depthMask = 0, blend = 0;
    GLenum factors[2] = {};
    D3DMATRIX wvp{};
    float pixel[2] = {};
    GLint colourStage[3] = {}, alphaStage[3] = {};
    int alphaTest = 0;
    float alphaRef = 0;
    int hasTexture = 0;
    GLuint texture = 0;
    GLint filters[2] = {};
    // Separate from valid: the enabled attributes belong to the vertex array object, and only
    // SetUpStream changes them, so clearing the rest of the cache does not disturb them.
    bool layoutValid = false;
    // Whether the last vertex layout had a colour and texture coordinates, in that order.
    int layout[2] = {};
};

// Holds the whole Direct3D state as plain members; the setters only record, and ApplyState
// compares the members with the cache at each draw. Every texture, buffer and separate depth
// surface holds a reference to the device, so the device and its context outlive them. Functions
// that touch OpenGL call MakeCurrent first, directly or through their caller.
struct Device final : IDirect3DDevice9 {
    ULONG refs = 1;
    HWND hwnd = nullptr;
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    // Holds the resolved values: CreateBackBuffer replaces a zero size or an unknown format with
    // what it really used.
    D3DPRESENT_PARAMETERS params{};
    std::unique_ptr<Surface> backBuffer, autoDepth;
    // Raised when a default-pool texture, buffer or depth surface is made and lowered on its last
    // release. Reset refuses to run while it is above zero, so both sides must stay in balance.
    int liveDefault = 0;  // default-pool resources that exist
    // While set, draws, Clear and Present fail with D3DERR_DEVICELOST. Only a successful Reset
    // clears it.
    bool lost = false;
    // True once Init has taken its own hold on SDL's video subsystem, which the destructor must
    // then give back.
    bool videoRef = false;

    GLuint program = 0, vao = 0, sampler = 0, streamBuffer = 0;
    uint64_t streamUsed = 0, streamCapacity = 0;  // the first draw makes the ring
    GlCache cache;
    GLint uWvp = -1, uPixel = -1, uHasTexture = -1, uColourStage = -1, uAlphaStage = -1, uAlphaTest = -1,
          uAlphaRef = -1, uTexture = -1;

    // state
    Surface* renderTarget = nullptr;
    // This and the other bound resources are plain pointers without a reference. A resource must
    // therefore call Forget before it dies, or the next draw would follow a dangling pointer.
    Surface* depthSurface = nullptr;
    Texture* texture0 = nullptr;
    VertexBuffer* stream = nullptr;
    UINT streamOffset = 0, streamStride = 0;
    IndexBuffer* indices = nullptr;
    DWORD fvf = 0;
    D3DMATRIX world{}, view{}, projection{};
    D3DVIEWPORT9 viewport{};
    // ResetState sets these again, so a changed default has to be changed there too.
    DWORD zEnable = 0, zWrite = 1, alphaTest = 0, srcBlend = 2, destBlend = 1, cullMode = 3, alphaRef = 0,
          alphaFunc = 8, alphaBlend = 0, lighting = 1, ambient = 0;
    DWORD colourOp = D3DTOP_MODULATE, colourArg1 = D3DTA_TEXTURE, colourArg2 = D3DTA_CURRENT;
    DWORD alphaOp = D3DTOP_SELECTARG1, alphaArg1 = D3DTA_TEXTURE, alphaArg2 = D3DTA_CURRENT;
    DWORD magFilter = D3DTEXF_POINT, minFilter = D3DTEXF_POINT, mipFilter = D3DTEXF_NONE;

    ~Device();
    bool Init(HWND h, const D3DPRESENT_PARAMETERS& p);
    bool CreateBackBuffer();
    void ResetState();
    // False once the window is gone: its context then goes with the device, unused.
    bool MakeCurrent()
    {
        // Looks the window up again by its handle, because it may have been destroyed since Init;
        // switching to a context on a dead window must not be tried. An already current context is
        // left alone, which keeps this cheap enough to call everywhere.
        if (!context || platform::SdlWindow(hwnd) != window) return false;
        if (SDL_GL_GetCurrentContext() != context && SDL_GL_MakeCurrent(window, context) != 0) return false;
        return true;
    }
    void BindTarget();
    void ApplyState();
    bool SetUpStream(UINT firstVertex, UINT vertexCount);

    // resources tell the device when they go
    void Forget(Texture* t)
    {
        // Besides unbinding the texture, this looks for a level of it that is the render target.
        // The target falls back to the whole back buffer rather than to null, because SetViewport,
        // GetRenderTarget and the drawing code use renderTarget without checking it.
        if (texture0 == t) texture0 = nullptr;
        for (auto& s : t->surfaces)
            if (s && renderTarget == s.get()) {
                renderTarget = backBuffer.get();
                viewport = {0, 0, backBuffer->width, backBuffer->height, 0.0f, 1.0f};
            }
    }
    void Forget(Surface* s)
    {
        // Null is a valid value here: drawing then goes on without a depth test.
        if (depthSurface == s) depthSurface = nullptr;
    }
    void Forget(Buffer* b)
    {
        // Compares the embedded Buffer, since both wrapper types share this one function.
        if (stream && &stream->b == b) stream = nullptr;
        if (indices && &indices->b == b) indices = nullptr;
    }

    ULONG AddRef() override { return ++refs; }
    ULONG Release() override
    {
        ULONG r = --refs;
        // Reached only when the last resource has let go too, as each of them holds a reference.
        if (r == 0) delete this;
        return r;
    }
    // A lost device reports at once that it is ready for a reset; there is no waiting phase in
    // between.
    HRESULT TestCooperativeLevel() override { return lost ? D3DERR_DEVICENOTRESET : D3D_OK; }
    HRESULT Reset(D3DPRESENT_PARAMETERS* p) override;
    HRESULT Present(const RECT*, const RECT*, HWND, const void*) override;
    HRESULT GetBackBuffer(UINT, UINT index, D3DBACKBUFFER_TYPE, IDirect3DSurface9** out) override
    {
        // There is a single back buffer, so index 0 is the only one. The reference handed out must
        // be released before Reset, which checks for it.
        if (!out || index != 0) return D3DERR_INVALIDCALL;
        backBuffer->AddRef();
        *out = backBuffer.get();
        return D3D_OK;
    }
    HRESULT CreateTexture(UINT w, UINT h, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                          IDirect3DTexture9** out, HANDLE*) override;
    HRESULT CreateVertexBuffer(UINT length, DWORD, DWORD, D3DPOOL pool, IDirect3DVertexBuffer9** out, HANDLE*) override
    {
        if (!out || length == 0) return D3DERR_INVALIDCALL;
        if (!MakeCurrent()) return D3DERR_DEVICELOST;
        *out = new VertexBuffer(this, length, pool);
        // The buffer's hold on the device, given back in ReleaseBuffer.
        AddRef();
        return D3D_OK;
    }
    HRESULT CreateIndexBuffer(UINT length, DWORD, D3DFORMAT format, D3DPOOL pool, IDirect3DIndexBuffer9** out,
                              HANDLE*) override
    {
        // Only 16-bit indices are accepted, which is why the draw code can use 2 bytes per index
        // throughout.
        if (!out || length == 0 || format != D3DFMT_INDEX16) return D3DERR_INVALIDCALL;
        if (!MakeCurrent()) return D3DERR_DEVICELOST;
        *out = new IndexBuffer(this, length, pool);
        AddRef();
        return D3D_OK;
    }
    HRESULT CreateDepthStencilSurface(UINT w, UINT h, D3DFORMAT format, D3DMULTISAMPLE_TYPE, DWORD, BOOL,
                                      IDirect3DSurface9** out, HANDLE*) override;
    HRESULT SetRenderTarget(DWORD index, IDirect3DSurface9* surface) override;
    HRESULT GetRenderTarget(DWORD index, IDirect3DSurface9** out) override
    {
        if (!out || index != 0) return D3DERR_INVALIDCALL;
        // The caller receives a counted reference and must release it, even though the device's
        // own pointer is uncounted.
        renderTarget->AddRef();
        *out = renderTarget;
        return D3D_OK;
    }
    HRESULT SetDepthStencilSurface(IDirect3DSurface9* surface) override
    {
        auto* s = static_cast<Surface*>(surface);
        // A colour surface is refused, because BindTarget attaches the renderbuffer of this
        // surface as depth. Null passes and turns depth off.
        if (s && !s->IsDepth()) return D3DERR_INVALIDCALL;
        depthSurface = s;
        return D3D_OK;
    }
    HRESULT GetDepthStencilSurface(IDirect3DSurface9** out) override
    {
        if (!out) return D3DERR_INVALIDCALL;
        *out = depthSurface;
        // The out pointer is already null at this point, so a caller that ignores the result still
        // sees no surface.
        if (!depthSurface) return D3DERR_NOTAVAILABLE;
        depthSurface->AddRef();
        return D3D_OK;
    }
    // Scenes need no bracketing here: each draw goes to OpenGL directly.
    HRESULT BeginScene() override { return D3D_OK; }
    HRESULT EndScene() override { return D3D_OK; }
    HRESULT Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR colour, float z, DWORD) override;
    HRESULT SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* m) override
    {
        // The matrices are only stored; ApplyState multiplies them when something is drawn.
        if (!m) return D3DERR_INVALIDCALL;
        if (state == D3DTS_WORLD) world = *m;
        else if (state == D3DTS_VIEW) view = *m;
        else if (state == D3DTS_PROJECTION) projection = *m;
        else return D3DERR_INVALIDCALL;
        return D3D_OK;
    }
    HRESULT SetViewport(const D3DVIEWPORT9* vp) override
    {
        // The viewport must lie inside the current target, so a new target has to be set before
        // its viewport. Zero sizes are refused also because ApplyState divides by the width and
        // height.
        if (!vp || vp->Width == 0 || vp->Height == 0 || vp->X + vp->Width > renderTarget->width ||
            vp->Y + vp->Height > renderTarget->height)
            return D3DERR_INVALIDCALL;
        viewport = *vp;
        return D3D_OK;
    }
    HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) override;
    HRESULT SetTexture(DWORD stage, IDirect3DTexture9* t) override
    {
        // The shader has one texture stage. A null texture is allowed and makes draws use the
        // vertex colour alone.
        if (stage != 0) return D3DERR_INVALIDCALL;
        texture0 = static_cast<Texture*>(t);
        return D3D_OK;
    }
    HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) override;
    HRESULT SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value) override;
    // Null selects the fixed-function path, which is the one in use already; a real shader cannot
    // be honoured and is refused.
    HRESULT SetVertexShader(IDirect3DVertexShader9* s) override { return s ? D3DERR_INVALIDCALL : D3D_OK; }
    HRESULT SetPixelShader(IDirect3DPixelShader9* s) override { return s ? D3DERR_INVALIDCALL : D3D_OK; }
    HRESULT SetVertexDeclaration(IDirect3DVertexDeclaration9* d) override { return d ? D3DERR_INVALIDCALL : D3D_OK; }
    HRESULT SetFVF(DWORD value) override
    {
        fvf = value;
        return D3D_OK;
    }
    HRESULT SetStreamSource(UINT index, IDirect3DVertexBuffer9* vb, UINT offset, UINT stride) override
    {
        // A stride of 0 is allowed and means the packed size of the vertex format, worked out at
        // draw time because SetFVF may come later.
        if (index != 0) return D3DERR_INVALIDCALL;
        stream = static_cast<VertexBuffer*>(vb);
        streamOffset = offset;
        streamStride = stride;
        return D3D_OK;
    }
    HRESULT SetIndices(IDirect3DIndexBuffer9* ib) override
    {
        indices = static_cast<IndexBuffer*>(ib);
        return D3D_OK;
    }
    HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, UINT start, UINT count) override;
    HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE type, INT baseVertex, UINT minIndex, UINT vertexCount,
                                 UINT startIndex, UINT count) override;
};

// ---- surface -------------------------------------------------------------------------------

Surface::~Surface()
{
    // If the window is gone the names are not deleted one by one; they go with the context when
    // the device deletes it.
    if (!device->MakeCurrent()) return;
    if (fbo) glDeleteFramebuffers(1, &fbo);
    if (renderbuffer) glDeleteRenderbuffers(1, &renderbuffer);
}

ULONG Surface::AddRef()
{
    // A level surface is part of its texture, so holding one keeps the whole texture alive.
    if (kind == SurfaceKind::TextureLevel) return owner->AddRef();
    return ++refs;
}

ULONG Surface::Release()
{
    switch (kind) {
    case SurfaceKind::TextureLevel:
        return owner->Release();
    case SurfaceKind::BackBuffer:
    case SurfaceKind::AutoDepth:  // owned by the device
        // The device owns these, so reaching zero frees nothing, and an extra release stays at
        // zero instead of wrapping.
        return refs ? --refs : 0;
    case SurfaceKind::DepthStencil: {
        ULONG r = --refs;
        if (r == 0) {
            // The device pointer is copied because the surface is gone after delete. The device is
            // released last: the surface's destructor still needs its context, and this release
            // may be the one that destroys the device.
            Device* d = device;
            d->Forget(this);
            d->liveDefault--;
            delete this;
            d->Release();
        }
        return r;
    }
    }
    return 0;
}

HRESULT Surface::GetDesc(D3DSURFACE_DESC* desc)
{
    if (!desc) return D3DERR_INVALIDCALL;
    desc->Format = format;
    desc->Type = D3DRTYPE_SURFACE;
    // Texture levels report the usage and pool of their texture; all other surfaces live in the
    // default pool.
    desc->Usage = IsDepth() ? D3DUSAGE_DEPTHSTENCIL : kind == SurfaceKind::TextureLevel ? owner->usage : D3DUSAGE_RENDERTARGET;
    desc->Pool = kind == SurfaceKind::TextureLevel ? owner->pool : D3DPOOL_DEFAULT;
    desc->Width = width;
    desc->Height = height;
    return D3D_OK;
}

// ---- texture -------------------------------------------------------------------------------

Texture::Texture(Device* d, UINT w, UINT h, UINT l, DWORD u, D3DFORMAT f, D3DPOOL p)
    : device(d), width(w), height(h), levels(l), usage(u), format(f), pool(p)
{
}

// Makes the OpenGL side once the constructor has stored the description. It expects a current
// context and returns false only for a render target whose framebuffer is incomplete; the caller
// then releases the texture.
bool Texture::Create()
{
    device->cache.valid = false;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
    // Without this limit OpenGL would expect mipmaps down to 1 x 1 and treat a shorter chain as
    // incomplete when a mipmap filter is used.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, GLint(levels - 1));
    // Formats without alpha sample as opaque, whatever the stored alpha byte holds.
    if (!HasAlpha(format)) glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_ONE);
    surfaces.resize(levels);
    // A render target has exactly one level and keeps no copy in memory, so this branch returns
    // before pixels is filled. ReadSurfacePixels reads it back through the framebuffer instead.
    if (usage & D3DUSAGE_RENDERTARGET) {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, GLsizei(width), GLsizei(height), 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
        Surface* s = LevelSurface(0);
        glGenFramebuffers(1, &s->fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, s->fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
        bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        // Start cleared, as a fresh surface would read.
        glClearColor(0, 0, 0, 0);
        // A scissor or colour mask left over from other work would restrict the clear.
        glDisable(GL_SCISSOR_TEST);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glClear(GL_COLOR_BUFFER_BIT);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return complete;
    }
    pixels.resize(levels);
    for (UINT l = 0; l < levels; ++l) {
        // Starts black: fully transparent where the format has alpha, opaque where it has none.
        pixels[l].assign(size_t(LevelWidth(l)) * LevelHeight(l), HasAlpha(format) ? 0u : 0xFF000000u);
        Upload(l);
    }
    return true;
}

// Sends one whole level from memory to OpenGL. If the context cannot be made current the pixels in
// memory remain, but the texture does not receive them.
void Texture::Upload(UINT level)
{
    if (!device->MakeCurrent()) return;
    device->cache.valid = false;
    glBindTexture(GL_TEXTURE_2D, texture);
    // Rows are packed at width x 4 bytes with no gap, so alignment 4 and row length 0 describe
    // them exactly.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    // An A8R8G8B8 value in little-endian memory is the byte order blue, green, red, alpha, which
    // OpenGL calls GL_BGRA with unsigned bytes.
    glTexImage2D(GL_TEXTURE_2D, GLint(level), GL_RGBA8, GLsizei(LevelWidth(level)), GLsizei(LevelHeight(level)), 0,
                 GL_BGRA, GL_UNSIGNED_BYTE, pixels[level].data());
}

Texture::~Texture()
{
    // The surfaces go first, as their framebuffers refer to the texture deleted on the next line.
    surfaces.clear();
    if (texture && device->MakeCurrent()) glDeleteTextures(1, &texture);
}

ULONG Texture::Release()
{
    ULONG r = --refs;
    if (r == 0) {
        Device* d = device;
        // Forget walks the texture's surfaces, so it must run before delete. The device is
        // released last because the destructor still uses its context.
        d->Forget(this);
        if (pool == D3DPOOL_DEFAULT) d->liveDefault--;
        delete this;
        d->Release();
    }
    return r;
}

HRESULT Texture::GetLevelDesc(UINT level, D3DSURFACE_DESC* desc)
{
    if (!desc || level >= levels) return D3DERR_INVALIDCALL;
    desc->Format = format;
    desc->Type = D3DRTYPE_SURFACE;
    desc->Usage = usage;
    desc->Pool = pool;
    desc->Width = LevelWidth(level);
    desc->Height = LevelHeight(level);
    return D3D_OK;
}

// The surface of a level, made on first need.
Surface* Texture::LevelSurface(UINT level)
{
    // The surface stays in its slot until the texture dies, so repeated calls return the same
    // pointer and the framebuffer made by Create is kept.
    if (!surfaces[level]) {
        auto s = std::make_unique<Surface>(device, SurfaceKind::TextureLevel);
        s->owner = this;
        s->level = level;
        s->width = LevelWidth(level);
        s->height = LevelHeight(level);
        s->format = format;
        surfaces[level] = std::move(s);
    }
    return surfaces[level].get();
}

HRESULT Texture::GetSurfaceLevel(UINT level, IDirect3DSurface9** out)
{
    if (!out || level >= levels) return D3DERR_INVALIDCALL;
    // The reference is taken on the texture; releasing the surface gives it back there.
    AddRef();
    *out = LevelSurface(level);
    return D3D_OK;
}

HRESULT Texture::LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags)
{
    // Only managed textures have pixels in memory to hand out. An open lock on any level blocks
    // another one.
    if (!locked || level >= levels || pool != D3DPOOL_MANAGED || lockedLevel >= 0) return D3DERR_INVALIDCALL;
    UINT w = LevelWidth(level), h = LevelHeight(level);
    size_t first = 0;
    if (rect) {
        if (rect->left < 0 || rect->top < 0 || rect->right <= rect->left || rect->bottom <= rect->top ||
            UINT(rect->right) > w || UINT(rect->bottom) > h)
            return D3DERR_INVALIDCALL;
        // Counted in pixels: in a level 64 wide, left 8 and top 2 give 2 x 64 + 8 = 136. The pitch
        // still spans the full row, so stepping by it reaches the next row of the rectangle.
        first = size_t(rect->top) * w + size_t(rect->left);
    }
    lockedLevel = int(level);
    // Remembered for UnlockRect, which is not given the flags.
    lockedReadOnly = (flags & D3DLOCK_READONLY) != 0;
    locked->Pitch = INT(w * 4);
    locked->pBits = pixels[level].data() + first;
    return D3D_OK;
}

HRESULT Texture::UnlockRect(UINT level)
{
    if (lockedLevel != int(level)) return D3DERR_INVALIDCALL;
    lockedLevel = -1;
    // A write lock sends the whole level again, whatever rectangle was locked. A read-only lock
    // skips that, so changes made under it would not reach OpenGL.
    if (!lockedReadOnly) Upload(level);
    return D3D_OK;
}

// ---- buffers -------------------------------------------------------------------------------

Buffer::Buffer(Device* d, UINT length, D3DPOOL p) : device(d), data(length), pool(p)
{
    // Paired with the decrement in Destroy.
    if (pool == D3DPOOL_DEFAULT) device->liveDefault++;
}

// Called by ReleaseBuffer just before the delete, while the device is certainly still alive.
void Buffer::Destroy()
{
    device->Forget(this);
    if (name && device->MakeCurrent()) glDeleteBuffers(1, &name);
    if (pool == D3DPOOL_DEFAULT) device->liveDefault--;
}

HRESULT Buffer::DoLock(UINT offset, UINT size, void** out, DWORD flags)
{
    // Testing offset first keeps the subtractions below from wrapping. An offset equal to the
    // length passes and yields an empty range.
    if (!out || locked || offset > data.size()) return D3DERR_INVALIDCALL;
    // In a 100-byte buffer, offset 40 with size 0 locks the remaining 60 bytes.
    if (size == 0) size = UINT(data.size()) - offset;
    if (size > data.size() - offset) return D3DERR_INVALIDCALL;
    locked = true;
    lockedReadOnly = (flags & D3DLOCK_READONLY) != 0;
    *out = data.data() + offset;
    return D3D_OK;
}

HRESULT Buffer::DoUnlock()
{
    if (!locked) return D3DERR_INVALIDCALL;
    locked = false;
    // Only marks the change: the upload waits for the next Sync, so several locks between draws
    // cost one upload.
    if (!lockedReadOnly) dirty = true;
    return D3D_OK;
}

// Makes OpenGL's copy current before a draw reads it. A changed buffer gets fresh
// storage, so that the driver need not wait for draws that read the old one.
void Buffer::Sync(GLenum target)
{
    if (!name) glGenBuffers(1, &name);
    glBindBuffer(target, name);
    if (dirty) {
        glBufferData(target, GLsizeiptr(data.size()), data.data(), GL_DYNAMIC_DRAW);
        dirty = false;
    }
}

// Shared by both kinds of buffer: the last release frees it and its hold on the device.
template <class T>
ULONG ReleaseBuffer(T* self)
{
    // Same order as for textures: detach from the device, free, and release the device last
    // through the saved pointer, since that may destroy it.
    ULONG r = --self->b.refs;
    if (r == 0) {
        Device* d = self->b.device;
        self->b.Destroy();
        delete self;
        d->Release();
    }
    return r;
}

ULONG VertexBuffer::Release() { return ReleaseBuffer(this); }
ULONG IndexBuffer::Release() { return ReleaseBuffer(this); }

// ---- device: life ----------------------------------------------------------------------------

bool Device::Init(HWND h, const D3DPRESENT_PARAMETERS& p)
{
    hwnd = h;
    window = platform::SdlWindow(h);
    params = p;
    if (!window || SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        // Nothing has been taken from SDL yet, and with no context MakeCurrent fails, so the
        // destructor skips the OpenGL work.
        window = nullptr;
        return false;
    }
    videoRef = true;
    // SDL reads these attributes when the context is created, so they have to be set before that
    // call.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    context = SDL_GL_CreateContext(window);
    if (!context) {
        SDL_Log("d3d9: no OpenGL 3.3 context: %s", SDL_GetError());
        return false;
    }
    SDL_GL_MakeCurrent(window, context);
    program = LinkProgram();
    if (!program) return false;
    // The shader text uses the same names; a uniform renamed in one place only would give -1 here,
    // and OpenGL silently ignores values sent to location -1.
    uWvp = glGetUniformLocation(program, "uWvp");
    uPixel = glGetUniformLocation(program, "uPixel");
    uHasTexture = glGetUniformLocation(program, "uHasTexture");
    uColourStage = glGetUniformLocation(program, "uColourStage");
    uAlphaStage = glGetUniformLocation(program, "uAlphaStage");
    uAlphaTest = glGetUniformLocation(program, "uAlphaTest");
    uAlphaRef = glGetUniformLocation(program, "uAlphaRef");
    uTexture = glGetUniformLocation(program, "uTexture");
    glGenVertexArrays(1, &vao);
    glGenSamplers(1, &sampler);
    glGenBuffers(1, &streamBuffer);
    if (!CreateBackBuffer()) return false;
    // Must follow CreateBackBuffer, because it takes the render target and the viewport from the
    // new surface.
    ResetState();
    return true;
}

// Makes the back buffer, the optional depth buffer and the swap interval from params, for Init and
// Reset alike. It replaces the old surfaces, so the caller must run ResetState afterwards to drop
// pointers to them.
bool Device::CreateBackBuffer()
{
    cache.valid = false;
    // A zero side takes the window's drawable size, each side on its own, and at least 1 so that a
    // window without area still gives a valid surface.
    if (params.BackBufferWidth == 0 || params.BackBufferHeight == 0) {
        int cw = 0, ch = 0;
        SDL_GL_GetDrawableSize(window, &cw, &ch);
        if (params.BackBufferWidth == 0) params.BackBufferWidth = UINT(std::max(cw, 1));
        if (params.BackBufferHeight == 0) params.BackBufferHeight = UINT(std::max(ch, 1));
    }
    if (params.BackBufferFormat == D3DFMT_UNKNOWN) params.BackBufferFormat = D3DFMT_X8R8G8B8;
    if (!IsColourFormat(params.BackBufferFormat)) return false;
    UINT w = params.BackBufferWidth, h = params.BackBufferHeight;
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &maxSize);
    // Checked before the old back buffer is replaced, so these early refusals leave it in place.
    if (w > UINT(maxSize) || h > UINT(maxSize)) return false;

    backBuffer = std::make_unique<Surface>(this, SurfaceKind::BackBuffer);
    backBuffer->width = w;
    backBuffer->height = h;
    backBuffer->format = params.BackBufferFormat;
    glGenRenderbuffers(1, &backBuffer->renderbuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, backBuffer->renderbuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, GLsizei(w), GLsizei(h));
    glGenFramebuffers(1, &backBuffer->fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, backBuffer->fbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, backBuffer->renderbuffer);
    autoDepth.reset();
    if (params.EnableAutoDepthStencil) {
        // The storage below is 16-bit depth, so no other format can be promised.
        if (params.AutoDepthStencilFormat != D3DFMT_D16) return false;
        autoDepth = std::make_unique<Surface>(this, SurfaceKind::AutoDepth);
        autoDepth->width = w;
        autoDepth->height = h;
        autoDepth->format = D3DFMT_D16;
        glGenRenderbuffers(1, &autoDepth->renderbuffer);
        glBindRenderbuffer(GL_RENDERBUFFER, autoDepth->renderbuffer);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, GLsizei(w), GLsizei(h));
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, autoDepth->renderbuffer);
        // Records the attachment just made, which spares BindTarget from repeating it.
        backBuffer->attachedDepth = autoDepth->renderbuffer;
    }
    bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    // Opens every mask, since a clear obeys the scissor, colour and depth write settings left by
    // earlier draws.
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glClearColor(0, 0, 0, 1);
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | (autoDepth ? GL_DEPTH_BUFFER_BIT : 0));
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    UINT interval = params.PresentationInterval;
    // Immediate presentation turns off waiting for the display; every other interval waits for one
    // refresh.
    SDL_GL_SetSwapInterval(interval == D3DPRESENT_INTERVAL_IMMEDIATE ? 0 : 1);
    return complete;
}

// The state a device has after creation or a reset.
void Device::ResetState()
{
    // Only the members are set here. They reach OpenGL at the next draw, because CreateBackBuffer
    // has marked the cache invalid.
    renderTarget = backBuffer.get();
    depthSurface = autoDepth.get();
    texture0 = nullptr;
    stream = nullptr;
    streamOffset = streamStride = 0;
    indices = nullptr;
    fvf = 0;
    world = view = projection = Identity();
    viewport = {0, 0, backBuffer->width, backBuffer->height, 0.0f, 1.0f};
    // Depth testing starts on only if the device made its own depth buffer.
    zEnable = autoDepth ? D3DZB_TRUE : D3DZB_FALSE;
    zWrite = TRUE;
    alphaTest = FALSE;
    srcBlend = D3DBLEND_ONE;
    destBlend = 1;  // zero
    cullMode = 3;   // counter-clockwise
    alphaRef = 0;
    alphaFunc = 8;  // always
    alphaBlend = FALSE;
    lighting = TRUE;
    ambient = 0;
    colourOp = D3DTOP_MODULATE;
    colourArg1 = D3DTA_TEXTURE;
    colourArg2 = D3DTA_CURRENT;
    alphaOp = D3DTOP_SELECTARG1;
    alphaArg1 = D3DTA_TEXTURE;
    alphaArg2 = D3DTA_CURRENT;
    magFilter = minFilter = D3DTEXF_POINT;
    mipFilter = D3DTEXF_NONE;
}

Device::~Device()
{
    // The surfaces and the names below can be deleted only with the context current. If the window
    // is gone those calls are skipped, and deleting the context takes everything with it.
    bool gl = MakeCurrent();
    backBuffer.reset();
    autoDepth.reset();
    if (gl) {
        if (streamBuffer) glDeleteBuffers(1, &streamBuffer);
        if (sampler) glDeleteSamplers(1, &sampler);
        if (vao) glDeleteVertexArrays(1, &vao);
        if (program) glDeleteProgram(program);
        // Unbinds the context before it is deleted.
        SDL_GL_MakeCurrent(window, nullptr);
    }
    if (context) SDL_GL_DeleteContext(context);
    if (videoRef) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// Replaces the back buffer and returns all state to its defaults, while managed textures and
// buffers stay as they are. Outside references and default-pool resources must be gone; a refusal
// for that reason leaves the device lost until a later Reset succeeds.
HRESULT Device::Reset(D3DPRESENT_PARAMETERS* p)
{
    if (!p) return D3DERR_INVALIDCALL;
    if (!MakeCurrent()) return D3DERR_DEVICELOST;
    // As on the original platform: every default-pool resource and every reference to the
    // device's own surfaces must be gone first.
    if (liveDefault > 0 || backBuffer->refs > 0 || (autoDepth && autoDepth->refs > 0)) {
        lost = true;
        return D3DERR_INVALIDCALL;
    }
    // Kept so that a request that cannot be met falls back to the previous back buffer settings.
    // The device then has surfaces to point at again but still counts as lost.
    D3DPRESENT_PARAMETERS old = params;
    params = *p;
    if (!CreateBackBuffer()) {
        params = old;
        CreateBackBuffer();
        ResetState();
        lost = true;
        return D3DERR_INVALIDCALL;
    }
    // Tells the caller the size and format really used, in case zeros or an unknown format were
    // passed.
    p->BackBufferWidth = params.BackBufferWidth;
    p->BackBufferHeight = params.BackBufferHeight;
    p->BackBufferFormat = params.BackBufferFormat;
    ResetState();
    lost = false;
    return D3D_OK;
}

HRESULT Device::Present(const RECT*, const RECT*, HWND, const void*)
{
    // The parameters are ignored: the whole back buffer goes to the whole device window.
    if (lost || !MakeCurrent()) return D3DERR_DEVICELOST;
    int dw = 0, dh = 0;
    SDL_GL_GetDrawableSize(window, &dw, &dh);
    // A window with no area, such as a minimised one, has nothing to show, and the call still
    // succeeds.
    if (dw > 0 && dh > 0) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, backBuffer->fbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glDisable(GL_SCISSOR_TEST);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        // Our row 0 is the top; the window's is the bottom.
        glBlitFramebuffer(0, 0, GLint(backBuffer->width), GLint(backBuffer->height), 0, dh, dw, 0,
                          GL_COLOR_BUFFER_BIT, GL_LINEAR);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        // The blit has changed the bound framebuffer and the scissor state behind the cache's
        // back.
        cache.valid = false;
        SDL_GL_SwapWindow(window);
    }
    return D3D_OK;
}

// ---- device: resources -----------------------------------------------------------------------

HRESULT Device::CreateTexture(UINT w, UINT h, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                              IDirect3DTexture9** out, HANDLE*)
{
    if (!out) return D3DERR_INVALIDCALL;
    *out = nullptr;
    if (w == 0 || h == 0 || w > platform::kMaxTextureSize || h > platform::kMaxTextureSize || !IsColourFormat(format))
        return D3DERR_INVALIDCALL;
    // Counts the levels of a full mipmap chain by the longer side: 256 x 64 gives 9, from 256 down
    // to 1.
    UINT full = 1;
    while ((std::max(w, h) >> full) > 0) ++full;
    // Zero asks for the full chain, and a larger request is cut to it.
    if (levels == 0 || levels > full) levels = full;
    bool target = (usage & D3DUSAGE_RENDERTARGET) != 0;
    // Tested after the level count is resolved, so a render target larger than 1 x 1 has to ask
    // for one level explicitly.
    if (target && (pool != D3DPOOL_DEFAULT || levels != 1)) return D3DERR_INVALIDCALL;
    if (!target && pool != D3DPOOL_MANAGED) return D3DERR_INVALIDCALL;  // only managed pixels are kept
    if (!MakeCurrent()) return D3DERR_DEVICELOST;
    auto* t = new Texture(this, w, h, levels, usage, format, pool);
    // The reference and the count are taken before Create, because Release on the failure path
    // gives both back.
    AddRef();
    if (pool == D3DPOOL_DEFAULT) liveDefault++;
    if (!t->Create()) {
        t->Release();
        return D3DERR_OUTOFVIDEOMEMORY;
    }
    *out = t;
    return D3D_OK;
}

HRESULT Device::CreateDepthStencilSurface(UINT w, UINT h, D3DFORMAT format, D3DMULTISAMPLE_TYPE, DWORD, BOOL,
                                          IDirect3DSurface9** out, HANDLE*)
{
    if (!out) return D3DERR_INVALIDCALL;
    *out = nullptr;
    if (w == 0 || h == 0 || w > platform::kMaxTextureSize || h > platform::kMaxTextureSize || format != D3DFMT_D16)
        return D3DERR_INVALIDCALL;
    if (!MakeCurrent()) return D3DERR_DEVICELOST;
    auto* s = new Surface(this, SurfaceKind::DepthStencil);
    s->width = w;
    s->height = h;
    s->format = format;
    // Surfaces start with no references, so the caller's one is set by hand. Release deletes the
    // surface when it reaches zero.
    s->refs = 1;
    glGenRenderbuffers(1, &s->renderbuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, s->renderbuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, GLsizei(w), GLsizei(h));
    // Given back, together with liveDefault, in Surface::Release.
    AddRef();
    liveDefault++;
    *out = s;
    return D3D_OK;
}

// ---- device: state -----------------------------------------------------------------------------

HRESULT Device::SetRenderTarget(DWORD index, IDirect3DSurface9* surface)
{
    auto* s = static_cast<Surface*>(surface);
    // Having a framebuffer is what makes a surface a target: the back buffer and the level of a
    // render-target texture have one, while depth surfaces and managed levels do not. Null is
    // refused, so renderTarget stays valid.
    if (index != 0 || !s || !s->fbo) return D3DERR_INVALIDCALL;
    renderTarget = s;
    // As in Direct3D, a new target resets the viewport to its full size. The depth surface stays
    // bound.
    viewport = {0, 0, s->width, s->height, 0.0f, 1.0f};
    return D3D_OK;
}

HRESULT Device::SetRenderState(D3DRENDERSTATETYPE state, DWORD value)
{
    // Values are stored as given and interpreted at the next draw. Culling and lighting states are
    // accepted too, but drawing leaves both off.
    switch (state) {
    case D3DRS_ZENABLE: zEnable = value; break;
    case D3DRS_ZWRITEENABLE: zWrite = value; break;
    case D3DRS_ALPHATESTENABLE: alphaTest = value; break;
    case D3DRS_SRCBLEND: srcBlend = value; break;
    case D3DRS_DESTBLEND: destBlend = value; break;
    case D3DRS_CULLMODE: cullMode = value; break;
    // Cut to one byte, the range in which the shader compares: 0x180 becomes 0x80.
    case D3DRS_ALPHAREF: alphaRef = value & 0xFF; break;
    case D3DRS_ALPHAFUNC: alphaFunc = value; break;
    case D3DRS_ALPHABLENDENABLE: alphaBlend = value; break;
    case D3DRS_LIGHTING: lighting = value; break;
    case D3DRS_AMBIENT: ambient = value; break;
    default: return D3DERR_INVALIDCALL;
    }
    return D3D_OK;
}

HRESULT Device::SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value)
{
    // Setting any other stage fails, as the shader combines a single one.
    if (stage != 0) return D3DERR_INVALIDCALL;
    switch (type) {
    case D3DTSS_COLOROP: colourOp = value; break;
    case D3DTSS_COLORARG1: colourArg1 = value; break;
    case D3DTSS_COLORARG2: colourArg2 = value; break;
    case D3DTSS_ALPHAOP: alphaOp = value; break;
    case D3DTSS_ALPHAARG1: alphaArg1 = value; break;
    case D3DTSS_ALPHAARG2: alphaArg2 = value; break;
    default: return D3DERR_INVALIDCALL;
    }
    return D3D_OK;
}

// The filters are combined into OpenGL's filter pair in ApplyState, because the minifying filter
// depends on the mipmap filter and on the texture.
HRESULT Device::SetSamplerState(DWORD index, D3DSAMPLERSTATETYPE type, DWORD value)
{
    if (index != 0) return D3DERR_INVALIDCALL;
    switch (type) {
    case D3DSAMP_MAGFILTER: magFilter = value; break;
    case D3DSAMP_MINFILTER: minFilter = value; break;
    case D3DSAMP_MIPFILTER: mipFilter = value; break;
    default: return D3DERR_INVALIDCALL;
    }
    return D3D_OK;
}

// ---- device: drawing -----------------------------------------------------------------------------

void Device::BindTarget()
{
    glBindFramebuffer(GL_FRAMEBUFFER, renderTarget->fbo);
    // Name 0 detaches the depth buffer. The attachment is stored in each framebuffer, so it is
    // remembered per surface and not in the cache.
    GLuint depth = depthSurface ? depthSurface->renderbuffer : 0;
    if (renderTarget->attachedDepth != depth) {
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
        renderTarget->attachedDepth = depth;
    }
    glViewport(GLint(viewport.X), GLint(viewport.Y), GLsizei(viewport.Width), GLsizei(viewport.Height));
}

// Clears the given rectangles, or the whole viewport, on the current target. It sets OpenGL
// directly instead of going through ApplyState, so it marks the cache invalid for the next draw.
HRESULT Device::Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR colour, float z, DWORD)
{
    if (lost || !MakeCurrent()) return D3DERR_DEVICELOST;
    BindTarget();
    cache.valid = false;
    GLbitfield mask = 0;
    if (flags & D3DCLEAR_TARGET) mask |= GL_COLOR_BUFFER_BIT;
    // A surface without depth has nothing to clear there; no surface has a stencil.
    if ((flags & D3DCLEAR_ZBUFFER) && depthSurface) mask |= GL_DEPTH_BUFFER_BIT;
    if (!mask) return D3D_OK;
    // Direct3D clears regardless of the write states, whereas OpenGL obeys its masks, so they are
    // opened first.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    // The colour is packed as alpha, red, green, blue from the top byte: 0x80FF4000 gives red 1.0,
    // green about 0.25, blue 0 and alpha about 0.5.
    glClearColor(float((colour >> 16) & 0xFF) / 255.0f, float((colour >> 8) & 0xFF) / 255.0f,
                 float(colour & 0xFF) / 255.0f, float(colour >> 24) / 255.0f);
    glClearDepth(std::clamp(z, 0.0f, 1.0f));
    // OpenGL's clear ignores the viewport, so the scissor has to confine it.
    glEnable(GL_SCISSOR_TEST);
    LONG vx1 = LONG(viewport.X), vy1 = LONG(viewport.Y);
    LONG vx2 = vx1 + LONG(viewport.Width), vy2 = vy1 + LONG(viewport.Height);
    // Cuts a rectangle to the viewport and skips it if nothing is left. With a viewport of 100 x
    // 100 at the origin, (10, 10, 200, 50) clears 90 x 40 pixels at (10, 10). No flip is needed,
    // as row 0 is the top row.
    auto clearRect = [&](LONG x1, LONG y1, LONG x2, LONG y2) {
        x1 = std::max(x1, vx1);
        y1 = std::max(y1, vy1);
        x2 = std::min(x2, vx2);
        y2 = std::min(y2, vy2);
        if (x2 <= x1 || y2 <= y1) return;
        glScissor(x1, y1, x2 - x1, y2 - y1);
        glClear(mask);
    };
    if (count == 0 || !rects) clearRect(vx1, vy1, vx2, vy2);
    else
        for (DWORD i = 0; i < count; ++i) clearRect(rects[i].x1, rects[i].y1, rects[i].x2, rects[i].y2);
    glDisable(GL_SCISSOR_TEST);
    return D3D_OK;
}

// Sends the device state to OpenGL, skipping what it holds already.
void Device::ApplyState()
{
    GlCache& c = cache;
    // Taken before valid is set again, so that every comparison below counts as a change during
    // this pass.
    bool all = !c.valid;
    if (all) {
        // Settings that are the same for each draw; they need sending again only after the cache
        // was invalidated.
        glUseProgram(program);
        glBindVertexArray(vao);
        glDisable(GL_CULL_FACE);
        glDisable(GL_SCISSOR_TEST);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glDepthFunc(GL_LEQUAL);
        glActiveTexture(GL_TEXTURE0);
        // A bound sampler object overrides the filters stored in the textures, so one set of
        // filters serves whichever texture is bound.
        glBindSampler(0, sampler);
        glUniform1i(uTexture, 0);
        c.valid = true;
    }
    // Compares the bytes, and on a difference stores the wanted value and returns true, so the
    // caller must then really send it. Both sides must have the same type. An unequal bit pattern
    // for an equal number, such as -0.0 and 0.0, merely costs one more call.
    auto differs = [all](auto& held, const auto& want) {
        if (!all && std::memcmp(&held, &want, sizeof held) == 0) return false;
        std::memcpy(&held, &want, sizeof held);
        return true;
    };
    GLuint depth = depthSurface ? depthSurface->renderbuffer : 0;
    bool newTarget = differs(c.fbo, renderTarget->fbo);
    // The depth surface can change while the target stays the same, so the attachment is checked
    // as well as the framebuffer.
    if (newTarget || renderTarget->attachedDepth != depth) BindTarget();
    if (differs(c.viewport, viewport)) {
        glViewport(GLint(viewport.X), GLint(viewport.Y), GLsizei(viewport.Width), GLsizei(viewport.Height));
        glDepthRange(viewport.MinZ, viewport.MaxZ);
    }
    // Without a depth surface there is nothing to test against, whatever the render state says.
    int depthTest = zEnable && depthSurface ? 1 : 0;
    if (differs(c.depthTest, depthTest)) depthTest ? glEnable(GL_DEPTH_TEST) : glDisable(GL_DEPTH_TEST);
    int depthMask = zWrite ? 1 : 0;
    if (differs(c.depthMask, depthMask)) glDepthMask(depthMask ? GL_TRUE : GL_FALSE);
    int blend = alphaBlend ? 1 : 0;
    if (differs(c.blend, blend)) blend ? glEnable(GL_BLEND) : glDisable(GL_BLEND);
    // Mapped first and then compared, so two Direct3D values that mean the same factor cause no
    // call.
    GLenum factors[2] = {BlendFactor(srcBlend), BlendFactor(destBlend)};
    if (differs(c.factors, factors)) glBlendFunc(factors[0], factors[1]);

    D3DMATRIX wvp = Multiply(Multiply(world, view), projection);
    if (differs(c.wvp, wvp)) glUniformMatrix4fv(uWvp, 1, GL_FALSE, &wvp.m[0][0]);  // row vectors read as columns
    // Half a pixel in clip space: the range of 2 spread over 640 pixels makes a pixel 2/640, so
    // half of one is 1/640. The vertex shader multiplies this by w to undo the perspective
    // division.
    float pixel[2] = {1.0f / float(viewport.Width), 1.0f / float(viewport.Height)};
    if (differs(c.pixel, pixel)) glUniform2f(uPixel, pixel[0], pixel[1]);
    GLint cs[3] = {GLint(colourOp), GLint(colourArg1), GLint(colourArg2)};
    if (differs(c.colourStage, cs)) glUniform3i(uColourStage, cs[0], cs[1], cs[2]);
    GLint as[3] = {GLint(alphaOp), GLint(alphaArg1), GLint(alphaArg2)};
    if (differs(c.alphaStage, as)) glUniform3i(uAlphaStage, as[0], as[1], as[2]);
    // Only the greater-or-equal comparison is used; any other passes everything.
    int test = alphaTest && alphaFunc == D3DCMP_GREATEREQUAL ? 1 : 0;
    if (differs(c.alphaTest, test)) glUniform1i(uAlphaTest, test);
    // Left in the range 0 to 255, as the shader scales the alpha up instead.
    float ref = float(alphaRef);
    if (differs(c.alphaRef, ref)) glUniform1f(uAlphaRef, ref);
    int hasTexture = texture0 ? 1 : 0;
    if (differs(c.hasTexture, hasTexture)) glUniform1i(uHasTexture, hasTexture);
    GLuint tex = texture0 ? texture0->texture : 0;
    if (differs(c.texture, tex)) glBindTexture(GL_TEXTURE_2D, tex);
    // A mipmap filter is used only if the texture has more than one level.
    bool mip = mipFilter != D3DTEXF_NONE && texture0 && texture0->levels > 1;
    GLint filters[2];
    // OpenGL folds the filter inside a level and the filter between levels into one value: linear
    // with point mipmaps becomes GL_LINEAR_MIPMAP_NEAREST.
    if (!mip) filters[0] = minFilter == D3DTEXF_LINEAR ? GL_LINEAR : GL_NEAREST;
    else if (minFilter == D3DTEXF_LINEAR) filters[0] = mipFilter == D3DTEXF_LINEAR ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_NEAREST;
    else filters[0] = mipFilter == D3DTEXF_LINEAR ? GL_NEAREST_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_NEAREST;
    filters[1] = magFilter == D3DTEXF_LINEAR ? GL_LINEAR : GL_NEAREST;
    if (differs(c.filters, filters)) {
        glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, filters[0]);
        glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, filters[1]);
    }
}

// Copies the vertices [first, first + count) of the stream into the streaming buffer and
// points the vertex attributes at them (the first of them has index 0).
bool Device::SetUpStream(UINT first, UINT count)
{
    // A position is the one part a vertex cannot do without; colour and texture coordinates get
    // constants further down.
    if (!stream || !(fvf & D3DFVF_XYZ)) return false;
    UINT stride = streamStride ? streamStride : FvfSize(fvf);
    // A stride shorter than the format would make each vertex read into the next.
    if (stride < FvfSize(fvf)) return false;
    // Computed in 64 bits so that large arguments cannot wrap past the check: offset 48, first
    // vertex 10 and stride 24 start at byte 288.
    uint64_t lo = uint64_t(streamOffset) + uint64_t(first) * stride;
    uint64_t bytes = uint64_t(count) * stride;
    if (count == 0 || lo + bytes > stream->b.data.size()) return false;
    // Comes after the checks, so a refused draw sends nothing, and before the attribute calls,
    // because it binds the vertex array object they write to.
    ApplyState();
    // Vertices go one after another into a ring; a draw never writes where an earlier one
    // may still read, and a full ring starts over on fresh storage.
    glBindBuffer(GL_ARRAY_BUFFER, streamBuffer);
    if (streamUsed + bytes > streamCapacity) {
        // A draw larger than the usual ring gets storage of its own size: 5 MiB of vertices make a
        // ring of 5 MiB.
        GLsizeiptr size = GLsizeiptr(std::max<uint64_t>(kStreamBytes, bytes));
        glBufferData(GL_ARRAY_BUFFER, size, nullptr, GL_STREAM_DRAW);
        streamCapacity = uint64_t(size);
        streamUsed = 0;
    }
    // Unsynchronised mapping does not wait for earlier draws. That is right only because
    // streamUsed moves forward past every range already used, until new storage replaces the old.
    void* dst = glMapBufferRange(GL_ARRAY_BUFFER, GLintptr(streamUsed), GLsizeiptr(bytes),
                                 GL_MAP_WRITE_BIT | GL_MAP_UNSYNCHRONIZED_BIT | GL_MAP_INVALIDATE_RANGE_BIT);
    if (!dst) return false;
    std::memcpy(dst, stream->b.data.data() + lo, size_t(bytes));
    glUnmapBuffer(GL_ARRAY_BUFFER);
    uintptr_t at = uintptr_t(streamUsed);
    // Rounds the next start up to a multiple of 256: after 72 bytes at 0 it is 256. The result may
    // pass the capacity, in which case the next draw takes new storage.
    streamUsed = (streamUsed + bytes + 255) & ~uint64_t(255);
    // The pointers are set for each draw because the data sits at a new offset every time; only
    // enabling and disabling is cached.
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, GLsizei(stride), reinterpret_cast<const void*>(at));
    at += 12;
    int layout[2] = {(fvf & D3DFVF_DIFFUSE) ? 1 : 0, (fvf & D3DFVF_TEX1) ? 1 : 0};
    bool relayout = std::memcmp(cache.layout, layout, sizeof layout) != 0 || !cache.layoutValid;
    if (relayout) {
        glEnableVertexAttribArray(0);
        std::memcpy(cache.layout, layout, sizeof layout);
        cache.layoutValid = true;
    }
    if (layout[0]) {
        if (relayout) glEnableVertexAttribArray(1);
        // A D3DCOLOR lies in memory as blue, green, red, alpha; GL_BGRA in place of a component
        // count puts the channels right, and normalising maps 255 to 1.0.
        glVertexAttribPointer(1, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, GLsizei(stride), reinterpret_cast<const void*>(at));
        at += 4;
    } else if (relayout) {
        glDisableVertexAttribArray(1);
        // Vertices without a colour read as opaque white, so multiplying leaves the texture
        // unchanged.
        glVertexAttrib4f(1, 1, 1, 1, 1);
    }
    if (layout[1]) {
        if (relayout) glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, GLsizei(stride), reinterpret_cast<const void*>(at));
    } else if (relayout) {
        glDisableVertexAttribArray(2);
        // Without texture coordinates every vertex samples at (0, 0).
        glVertexAttrib2f(2, 0, 0);
    }
    return true;
}

// Translates a primitive type and count into OpenGL's mode and the number of vertices: a strip of
// 4 triangles needs 6, a list of 4 needs 12. The outputs may be used only if it returns true.
bool Primitive(D3DPRIMITIVETYPE type, UINT count, GLenum* mode, UINT* vertices)
{
    switch (type) {
    case D3DPT_POINTLIST: *mode = GL_POINTS; *vertices = count; break;
    case D3DPT_LINELIST: *mode = GL_LINES; *vertices = count * 2; break;
    case D3DPT_LINESTRIP: *mode = GL_LINE_STRIP; *vertices = count + 1; break;
    case D3DPT_TRIANGLELIST: *mode = GL_TRIANGLES; *vertices = count * 3; break;
    case D3DPT_TRIANGLESTRIP: *mode = GL_TRIANGLE_STRIP; *vertices = count + 2; break;
    case D3DPT_TRIANGLEFAN: *mode = GL_TRIANGLE_FAN; *vertices = count + 2; break;
    default: return false;
    }
    // The upper limit keeps count x 3 well inside 32 bits and the result inside GLsizei; an empty
    // draw is refused too.
    return count > 0 && count < (1u << 24);
}

HRESULT Device::DrawPrimitive(D3DPRIMITIVETYPE type, UINT start, UINT count)
{
    if (lost) return D3DERR_DEVICELOST;
    GLenum mode;
    UINT n;
    if (!Primitive(type, count, &mode, &n)) return D3DERR_INVALIDCALL;
    if (!MakeCurrent()) return D3DERR_DEVICELOST;
    if (!SetUpStream(start, n)) return D3DERR_INVALIDCALL;
    // Starts at 0, not at start: SetUpStream has copied just the needed vertices and pointed the
    // attributes at the first of them.
    glDrawArrays(mode, 0, GLsizei(n));
    ++g_drawCalls;
    return D3D_OK;
}

HRESULT Device::DrawIndexedPrimitive(D3DPRIMITIVETYPE type, INT baseVertex, UINT minIndex, UINT vertexCount,
                                     UINT startIndex, UINT count)
{
    if (lost) return D3DERR_DEVICELOST;
    GLenum mode;
    UINT n;
    if (!Primitive(type, count, &mode, &n) || !indices || baseVertex < 0) return D3DERR_INVALIDCALL;
    // Byte range of the indices at 2 bytes each: start 6 with 3 indices covers bytes 12 to 18.
    uint64_t ilo = uint64_t(startIndex) * 2, ihi = ilo + uint64_t(n) * 2;
    if (ihi > indices->b.data.size()) return D3DERR_INVALIDCALL;
    // Indices outside [minIndex, minIndex + vertexCount) would read what was never sent.
    const uint16_t* idx = reinterpret_cast<const uint16_t*>(indices->b.data.data()) + startIndex;
    for (UINT i = 0; i < n; ++i)
        if (idx[i] < minIndex || idx[i] >= minIndex + vertexCount) return D3DERR_INVALIDCALL;
    if (!MakeCurrent()) return D3DERR_DEVICELOST;
    // Only the vertices the call declares are copied: with base 100 and minIndex 4 the copy begins
    // at vertex 104.
    if (!SetUpStream(UINT(baseVertex) + minIndex, vertexCount)) return D3DERR_INVALIDCALL;
    // The element buffer binding is stored in the vertex array object, so this has to follow
    // SetUpStream, whose ApplyState binds that object.
    indices->b.Sync(GL_ELEMENT_ARRAY_BUFFER);
    // The negative base undoes the shift of the copy: with minIndex 4, index 4 reads vertex 0 of
    // what was sent.
    glDrawElementsBaseVertex(mode, GLsizei(n), GL_UNSIGNED_SHORT, reinterpret_cast<const void*>(uintptr_t(ilo)),
                             -GLint(minIndex));
    ++g_drawCalls;
    return D3D_OK;
}

// ---- Direct3D object -------------------------------------------------------------------------------

struct Direct3D final : IDirect3D9 {
    // There is no AddRef on this object, so its one release ends it. Devices take their own hold
    // on SDL's video subsystem in Init and can outlive it.
    ULONG Release() override
    {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        delete this;
        return 0;
    }
    HRESULT GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* mode) override
    {
        SDL_DisplayMode dm;
        // Reports the desktop mode of the first display, the only adapter offered here.
        if (!mode || adapter != D3DADAPTER_DEFAULT || SDL_GetDesktopDisplayMode(0, &dm) != 0) return D3DERR_INVALIDCALL;
        mode->Width = UINT(dm.w);
        mode->Height = UINT(dm.h);
        mode->RefreshRate = UINT(dm.refresh_rate);
        mode->Format = D3DFMT_X8R8G8B8;
        return D3D_OK;
    }
    HRESULT CreateDevice(UINT adapter, D3DDEVTYPE, HWND focus, DWORD, D3DPRESENT_PARAMETERS* p,
                         IDirect3DDevice9** out) override
    {
        if (!out || !p || adapter != D3DADAPTER_DEFAULT) return D3DERR_INVALIDCALL;
        *out = nullptr;
        // The device window takes precedence; the focus window stands in when none is given.
        HWND h = p->hDeviceWindow ? p->hDeviceWindow : focus;
        if (!platform::SdlWindow(h)) return D3DERR_INVALIDCALL;
        auto* d = new Device;
        if (!d->Init(h, *p)) {
            // The new device has one reference, so this destroys it and frees whatever Init had
            // built.
            d->Release();
            return D3DERR_NOTAVAILABLE;
        }
        // Returns the resolved values, so a caller that passed zeros learns the real size.
        p->BackBufferWidth = d->params.BackBufferWidth;
        p->BackBufferHeight = d->params.BackBufferHeight;
        p->BackBufferFormat = d->params.BackBufferFormat;
        *out = d;
        return D3D_OK;
    }
};

}  // namespace

IDirect3D9* Direct3DCreate9(UINT sdkVersion)
{
    if (sdkVersion != D3D_SDK_VERSION) return nullptr;
    // Balanced by SDL_QuitSubSystem in Direct3D::Release.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return nullptr;
    return new Direct3D;
}

namespace platform {

uint64_t DrawCallCount() { return g_drawCalls; }

bool ReadSurfacePixels(IDirect3DSurface9* surface, std::vector<uint32_t>* pixels, UINT* w, UINT* h)
{
    auto* s = static_cast<Surface*>(surface);
    // Sizes are written after this check, so a depth surface leaves the outputs untouched.
    if (!s || !pixels || s->IsDepth()) return false;
    if (w) *w = s->width;
    if (h) *h = s->height;
    size_t n = size_t(s->width) * s->height;
    // Surfaces with a framebuffer are read back from OpenGL, where the contents are. Managed
    // texture levels have none and are copied from the pixels in memory.
    if (s->fbo) {
        if (!s->device->MakeCurrent()) return false;
        pixels->resize(n);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, s->fbo);
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        glPixelStorei(GL_PACK_ROW_LENGTH, 0);
        // The rows need no reversing, since row 0 of every surface is already the top one.
        glReadPixels(0, 0, GLsizei(s->width), GLsizei(s->height), GL_BGRA, GL_UNSIGNED_BYTE, pixels->data());
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        // The read framebuffer binding was changed outside ApplyState.
        s->device->cache.valid = false;
    } else if (s->owner && s->level < s->owner->pixels.size()) {
        *pixels = s->owner->pixels[s->level];
    } else {
        return false;
    }
    // Such formats may hold any alpha byte, so the result is forced opaque, just as they are
    // sampled.
    if (!HasAlpha(s->format))
        for (auto& p : *pixels) p |= 0xFF000000u;
    return true;
}

void SimulateDeviceLost(IDirect3DDevice9* device)
{
    // Only sets the flag: no resource is touched, and drawing fails until Reset succeeds.
    if (device) static_cast<Device*>(device)->lost = true;
}

}  // namespace platform
