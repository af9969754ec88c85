// The system interface: every engine and game class reaches the operating system through
// this one object. 112 operations in a fixed slot order; the single implementation is
// VIMB_Impl, reached through AcquireSystem(1) and released with ReleaseRef.
#pragma once

#include <cstdint>

#include "engine/system/vimbInputEvent.h"
#include "engine/system/vimbPrim.h"

struct IDirect3DDevice9;
struct IDirect3DVertexBuffer9;
struct IDirect3DIndexBuffer9;
struct vimbRenderTarget;

// Option values are one word: bool, integer, handle, callback or text pointer. Callbacks
// and text need the full pointer width here.
using vimbOptionValue = intptr_t;
using vimbCallback = bool (*)();

// The key decides how the value word is read, and the compiler cannot check the match.
// vimbEngine::Run passes a plain 1 for OPT_FULLSCREEN but a function pointer put through
// reinterpret_cast for OPT_ON_FRAME.
enum vimbOption : int32_t {
    OPT_FULLSCREEN = 1,
    OPT_DEPTH_BUFFER = 2,
    OPT_SMOOTH_TEXTURES = 3,
    OPT_SOUND = 4,
    OPT_RUN_INACTIVE = 5,
    OPT_HIDE_CURSOR = 6,
    // The callback options take a vimbCallback, which has no argument to carry an object, so the
    // engine installs static functions that look up g_Application.
    OPT_ON_FRAME = 7,
    OPT_ON_RENDER = 8,
    OPT_ON_FOCUS_LOST = 9,
    OPT_ON_FOCUS_GAINED = 10,
    OPT_ON_DEVICE_RESET = 11,
    OPT_ON_CLOSE = 12,
    OPT_WINDOW = 13,
    OPT_PARENT_WINDOW = 14,
    OPT_SCREEN_WIDTH = 15,
    OPT_SCREEN_HEIGHT = 16,
    OPT_COLOUR_DEPTH = 17,
    OPT_FRAME_RATE = 18,
    OPT_POWER_STATUS = 19,
    OPT_ICON = 20,
    OPT_TITLE = 21,
};

// Texture object: a texture with its surface and picture sizes.
class VIMB_TEX {
public:
    virtual int32_t Width(bool image) = 0;
    virtual int32_t Height(bool image) = 0;
    virtual vimbTexture Handle() = 0;
    // Pair with Unlock. VIMB_TEX_Impl passes x, y, w and h unchanged to LockTexturePixels, so the
    // rules for the rectangle are those of the system object.
    virtual uint32_t* Lock(bool readOnly, int32_t x, int32_t y, int32_t w, int32_t h) = 0;
    virtual void Unlock() = 0;

protected:
    // Protected and not virtual: deleting through a VIMB_TEX pointer does not compile, so objects
    // go back through DeleteTextureObject.
    ~VIMB_TEX() = default;
};

// Sound object: a placeholder interface whose operations do nothing.
class VIMB_SOUND2 {
public:
    virtual void Reserved0(intptr_t) = 0;
    virtual void Reserved1() = 0;
    virtual void Reserved2() = 0;
    virtual void Reserved3() = 0;
    virtual bool Reserved4() = 0;
    virtual bool Reserved5() = 0;
    virtual void Reserved6(intptr_t) = 0;
    virtual float Reserved7() = 0;

protected:
    ~VIMB_SOUND2() = default;
};

// Calls are dispatched by position in the virtual table, which follows declaration order.
// Inserting, removing or moving an operation shifts the ones after it, and code built against the
// old order would then call the wrong one. The trailing numbers make such a shift visible.
class c_VIMB {
public:
    // lifetime and options
    virtual void ReleaseRef() = 0;                                             // 0
    // vimbEngine::Run sets its options and calls PreInit before this, and creates the resource
    // manager and loads only once it has returned true. On false Run gives up without entering
    // RunLoop.
    virtual bool StartUp() = 0;                                                // 1
    // The engine's destructor calls this however far Run got, so an implementation has to accept a
    // system whose StartUp failed or was not called.
    virtual void TearDown() = 0;                                               // 2
    virtual bool RunLoop() = 0;                                                // 3
    virtual void SetOption(vimbOption key, vimbOptionValue value) = 0;         // 4
    // The result is the same untyped word that SetOption takes, so cast it back to the type that
    // belongs to the key, for example to const char* for OPT_TITLE.
    virtual vimbOptionValue GetOption(vimbOption key) = 0;                     // 5
    // drawing
    virtual bool BeginDraw(vimbRenderTarget* target) = 0;                      // 6
    // Closes the drawing opened by BeginDraw. vimbEngine::Render calls it even when a widget has
    // cut the drawing short, so that the pair stays balanced.
    virtual void EndDraw() = 0;                                                // 7
    virtual void ClearTarget(uint32_t colour) = 0;                             // 8
    virtual void DrawLine(float x1, float y1, float x2, float y2, uint32_t colour, float z) = 0;  // 9
    virtual void DrawTriangle(const vimbTrianglePrim& tri) = 0;                // 10
    virtual void DrawQuad(const vimbQuadPrim& quad) = 0;                       // 11
    // Gives two results: the vertex array to fill as the return value, and a limit through
    // maxPrims. The caller writes the vertices directly, stays within the limit and then reports
    // how many were used to CommitBatch.
    virtual vimbPrimVertex* OpenBatch(int32_t type, vimbTexture texture, int32_t blend, int32_t* maxPrims) = 0;  // 12
    virtual void CommitBatch(int32_t count) = 0;                               // 13
    virtual void SetClipRect(int32_t x, int32_t y, int32_t w, int32_t h) = 0;  // 14
    virtual void SetViewTransform(float x, float y, float dx, float dy, float rotation, float sx, float sy) = 0;  // 15
    // render targets and textures
    virtual vimbRenderTarget* NewRenderTarget(int32_t w, int32_t h, bool depth) = 0;  // 16
    virtual void DeleteRenderTarget(vimbRenderTarget* target) = 0;             // 17
    virtual vimbTexture RenderTargetTexture(vimbRenderTarget* target) = 0;     // 18
    virtual vimbTexture NewTexture(int32_t w, int32_t h) = 0;                  // 19
    // nameOrData is a file name when size is 0, else a file image in memory
    virtual vimbTexture LoadTexture(const void* nameOrData, uint32_t size, bool mipmaps) = 0;  // 20
    virtual void DeleteTexture(vimbTexture texture) = 0;                       // 21
    virtual int32_t TextureWidth(vimbTexture texture, bool image) = 0;         // 22
    virtual int32_t TextureHeight(vimbTexture texture, bool image) = 0;        // 23
    // VIMB_TEX_Impl::Lock forwards here with its own handle, so a lock taken through a texture
    // object and one taken by handle are the same lock, and both are released by
    // UnlockTexturePixels.
    virtual uint32_t* LockTexturePixels(vimbTexture texture, bool readOnly, int32_t x, int32_t y, int32_t w, int32_t h) = 0;  // 24
    virtual void UnlockTexturePixels(vimbTexture texture) = 0;                 // 25
    // timer and input
    virtual float ElapsedTime() = 0;                                           // 26
    // The engine's frame callback passes this value to Update as dt, so it is the time step the
    // widgets are given.
    virtual float FrameTime() = 0;                                             // 27
    virtual int32_t FrameRate() = 0;                                           // 28
    virtual void MousePosition(float* x, float* y) = 0;                        // 29
    virtual void WarpMouse(float x, float y) = 0;                              // 30
    virtual int32_t WheelNotches() = 0;                                        // 31
    virtual bool MouseInWindow() = 0;                                          // 32
    virtual bool KeyPressed(int32_t key) = 0;                                  // 33
    virtual bool KeyReleased(int32_t key) = 0;                                 // 34
    virtual bool KeyHeld(int32_t key) = 0;                                     // 35
    virtual const char* KeyName(int32_t key) = 0;                              // 36
    virtual int32_t LastKey() = 0;                                             // 37
    virtual int32_t LastChar() = 0;                                            // 38
    virtual bool PopEvent(vimbEventData* out) = 0;                             // 39
    // files
    virtual char* LoadFile(const char* name, int32_t* size) = 0;               // 40
    // Takes back a block that LoadFile returned. The allocator stays behind this interface, so
    // callers should not use free or delete[] on the block.
    virtual void FreeFile(void* data) = 0;                                     // 41
    virtual bool MountFileSystem(const char* path, void* reserved) = 0;        // 42
    virtual void UnmountFileSystem(const char* path) = 0;                      // 43
    virtual void UnmountAll() = 0;                                             // 44
    // samples
    virtual int32_t LoadSample(const char* name) = 0;                          // 45
    // Sample ids index the 256-entry samples array of VimbSoundState, where entry 0 is unused, so
    // usable ids run from 1 to 255.
    virtual void FreeSample(int32_t id) = 0;                                   // 46
    virtual void FreeAllSamples() = 0;                                         // 47
    virtual void PlaySample(int32_t id, bool loop) = 0;                        // 48
    virtual void PlaySampleInstance(int32_t id) = 0;                           // 49
    virtual void StopSample(int32_t id) = 0;                                   // 50
    virtual void PauseAllSound(bool pause) = 0;                                // 51
    virtual void PauseSample(int32_t id) = 0;                                  // 52
    virtual bool IsSamplePaused(int32_t id) = 0;                               // 53
    virtual bool IsSamplePlaying(int32_t id) = 0;                              // 54
    virtual void SetSampleVolume(int32_t id, float volume) = 0;                // 55
    virtual float SampleVolume(int32_t id) = 0;                                // 56
    // Kept apart from the music master volume: VimbSoundState has one float for each, both
    // starting at 1.0, so setting one leaves the other as it was.
    virtual void SetSampleMasterVolume(float volume) = 0;                      // 57
    virtual float SampleMasterVolume() = 0;                                    // 58
    // streams and music
    virtual void PlayStreamOnce(const char* name, float volume) = 0;           // 59
    // Music ids are numbered separately from sample ids. They index a 32-entry array whose entry 0
    // is unused, so they run from 1 to 31, and id 5 can name both a sample and a piece of music.
    virtual int32_t LoadMusic(const char* name) = 0;                           // 60
    virtual void FreeMusic(int32_t id) = 0;                                    // 61
    virtual void FreeAllMusic() = 0;                                           // 62
    virtual void PlayMusic(int32_t id, bool loop, float fadeStep) = 0;         // 63
    virtual void StopMusic(int32_t id, float fadeStep) = 0;                    // 64
    virtual void PauseMusic(int32_t id) = 0;                                   // 65
    virtual void SetMusicVolume(int32_t id, float volume) = 0;                 // 66
    virtual float MusicVolume(int32_t id) = 0;                                 // 67
    virtual bool IsMusicPaused(int32_t id) = 0;                                // 68
    virtual bool IsMusicPlaying(int32_t id) = 0;                               // 69
    virtual bool IsMusicFading(int32_t id) = 0;                                // 70
    virtual void SetMusicMasterVolume(float volume) = 0;                       // 71
    virtual float MusicMasterVolume() = 0;                                     // 72
    // random numbers and shell
    virtual void SeedRandom(uint32_t seed) = 0;                                // 73
    virtual int32_t RandomIntBetween(int32_t min, int32_t max) = 0;            // 74
    virtual float RandomFloatBetween(float min, float max) = 0;                // 75
    virtual bool ShellOpen(const char* fileOrAddress) = 0;                     // 76
    virtual void SaveScreenshot(const char* fileName) = 0;                     // 77
    // raw Direct3D access for 3D drawing
    virtual IDirect3DDevice9* Direct3DDevice() = 0;                            // 78
    virtual bool BeginDrawRaw(vimbRenderTarget* target) = 0;                   // 79
    virtual void EndDrawRaw() = 0;                                             // 80
    virtual void ClearEx(uint32_t colour, bool target, bool depth, bool stencil) = 0;  // 81
    virtual void Restore2DState() = 0;                                         // 82
    virtual void Enter3DMode() = 0;                                            // 83
    virtual void SetAmbientColour(uint32_t colour) = 0;                        // 84
    virtual void EnableDepthTest(bool on) = 0;                                 // 85
    virtual void BindTexture(vimbTexture texture) = 0;                         // 86
    virtual void SetBlendFlags(int32_t flags) = 0;                             // 87
    // The size is given as a vertex count, so the bytes per vertex have to come from fvf, the
    // Direct3D flexible vertex format. With D3DFVF_XYZ | D3DFVF_DIFFUSE a vertex takes 12 + 4 = 16
    // bytes, and 100 of them fill 1600.
    virtual IDirect3DVertexBuffer9* NewVertexBuffer(uint32_t fvf, int32_t count) = 0;  // 88
    virtual void DeleteVertexBuffer(IDirect3DVertexBuffer9* vb) = 0;           // 89
    // Untyped because the layout depends on the fvf the buffer was made with; cast it to a struct
    // that matches that format member for member. Direct3D 9 needs the buffer unlocked again
    // before drawing from it.
    virtual void* LockVertexBuffer(IDirect3DVertexBuffer9* vb) = 0;            // 90
    virtual void UnlockVertexBuffer(IDirect3DVertexBuffer9* vb) = 0;           // 91
    virtual IDirect3DIndexBuffer9* NewIndexBuffer(int32_t count, bool dynamic) = 0;  // 92
    virtual void DeleteIndexBuffer(IDirect3DIndexBuffer9* ib) = 0;             // 93
    // Indices are 16 bits wide, so one can name vertices 0 to 65535; a mesh of 70000 vertices has
    // to be drawn in parts.
    virtual uint16_t* LockIndexBuffer(IDirect3DIndexBuffer9* ib) = 0;          // 94
    virtual void UnlockIndexBuffer(IDirect3DIndexBuffer9* ib) = 0;             // 95
    virtual void DrawVertexBuffer(int32_t kind, IDirect3DVertexBuffer9* vb, uint32_t fvf, uint32_t unused, int32_t count) = 0;  // 96
    virtual VIMB_TEX* NewTextureObject(int32_t w, int32_t h) = 0;              // 97
    virtual VIMB_TEX* LoadTextureObject(const void* nameOrData, uint32_t size, bool mipmaps) = 0;  // 98
    virtual void DeleteTextureObject(VIMB_TEX* tex) = 0;                       // 99
    virtual VIMB_SOUND2* NewSoundObject(const char* name) = 0;                 // 100
    virtual void DeleteSoundObject(VIMB_SOUND2* snd) = 0;                      // 101
    // placeholders nothing calls
    virtual void Reserved102() = 0;                                            // 102
    virtual void Reserved103(intptr_t) = 0;                                    // 103
    virtual float Reserved104() = 0;                                           // 104
    virtual void Reserved105(intptr_t, intptr_t) = 0;                          // 105
    virtual void Reserved106(intptr_t) = 0;                                    // 106
    virtual intptr_t Reserved107(intptr_t) = 0;                                // 107
    virtual void Reserved108(intptr_t) = 0;                                    // 108
    virtual void Reserved109() = 0;                                            // 109
    virtual void Reserved110(intptr_t) = 0;                                    // 110
    // Slot 111 is the last, so a new operation goes after this line, where it leaves the earlier
    // positions as they are.
    virtual float Reserved111() = 0;                                           // 111

protected:
    // Protected and not virtual, so holders cannot delete the system object and must use
    // ReleaseRef. A virtual destructor would also take up room in the table and upset the
    // numbering.
    ~c_VIMB() = default;
};

// Version 1 only: creates the system object on first use and counts one more reference.
c_VIMB* AcquireSystem(int32_t version);
