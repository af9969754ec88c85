// The single implementation of the system interface. Its operations are spread over one
// source file per group: VIMB_Impl.cpp (lifetime, options, window, input, timing, random
// numbers, power), VIMB_Files.cpp, VIMB_Graphics.cpp and VIMB_Sound.cpp. Each group keeps
// its state in a struct of its own, declared in the group's header.
#pragma once

#include "engine/system/VIMB_FileState.h"
#include "engine/system/VIMB_GraphicsState.h"
#include "engine/system/VIMB_SoundState.h"
#include "engine/system/c_VIMB.h"
#include "platform/win32.h"

// A node of a singly linked list. The list is reached through queueHead and queueTail in
// VIMB_Impl, and the tail pointer lets a node be appended without walking from the head.
struct vimbQueuedEvent {
    vimbEventData ev;
    vimbQueuedEvent* next;
};

// The class is final and its destructor is private, so outside code can neither delete the object
// nor declare one as a local variable. Callers hold a c_VIMB pointer and give it back through
// ReleaseRef.
class VIMB_Impl final : public c_VIMB {
public:
    VIMB_Impl();

    // ---- c_VIMB -------------------------------------------------------------------------
    void ReleaseRef() override;
    bool StartUp() override;
    void TearDown() override;
    bool RunLoop() override;
    void SetOption(vimbOption key, vimbOptionValue value) override;
    vimbOptionValue GetOption(vimbOption key) override;

    bool BeginDraw(vimbRenderTarget* target) override;
    void EndDraw() override;
    void ClearTarget(uint32_t colour) override;
    void DrawLine(float x1, float y1, float x2, float y2, uint32_t colour, float z) override;
    void DrawTriangle(const vimbTrianglePrim& tri) override;
    void DrawQuad(const vimbQuadPrim& quad) override;
    vimbPrimVertex* OpenBatch(int32_t type, vimbTexture texture, int32_t blend, int32_t* maxPrims) override;
    void CommitBatch(int32_t count) override;
    void SetClipRect(int32_t x, int32_t y, int32_t w, int32_t h) override;
    void SetViewTransform(float x, float y, float dx, float dy, float rotation, float sx, float sy) override;
    vimbRenderTarget* NewRenderTarget(int32_t w, int32_t h, bool depth) override;
    void DeleteRenderTarget(vimbRenderTarget* target) override;
    vimbTexture RenderTargetTexture(vimbRenderTarget* target) override;
    vimbTexture NewTexture(int32_t w, int32_t h) override;
    vimbTexture LoadTexture(const void* nameOrData, uint32_t size, bool mipmaps) override;
    void DeleteTexture(vimbTexture texture) override;
    int32_t TextureWidth(vimbTexture texture, bool image) override;
    int32_t TextureHeight(vimbTexture texture, bool image) override;
    uint32_t* LockTexturePixels(vimbTexture texture, bool readOnly, int32_t x, int32_t y, int32_t w, int32_t h) override;
    void UnlockTexturePixels(vimbTexture texture) override;

    float ElapsedTime() override;
    float FrameTime() override;
    int32_t FrameRate() override;
    void MousePosition(float* x, float* y) override;
    void WarpMouse(float x, float y) override;
    int32_t WheelNotches() override;
    bool MouseInWindow() override;
    bool KeyPressed(int32_t key) override;
    bool KeyReleased(int32_t key) override;
    bool KeyHeld(int32_t key) override;
    const char* KeyName(int32_t key) override;
    int32_t LastKey() override;
    int32_t LastChar() override;
    bool PopEvent(vimbEventData* out) override;

    // The caller owns the returned buffer and hands it back through FreeFile, with the byte count
    // arriving through size. A null return means no data; ReadWhole in VIMB_Sound.cpp shows the
    // full sequence.
    char* LoadFile(const char* name, int32_t* size) override;
    void FreeFile(void* data) override;
    bool MountFileSystem(const char* path, void* reserved) override;
    void UnmountFileSystem(const char* path) override;
    void UnmountAll() override;

    // Returns an id from 1 to 255, or 0 when sound has not been started or all 255 slots are
    // taken. A file that cannot be read still takes a slot and gets an id, so a non-zero result
    // does not prove that there is audio behind it.
    int32_t LoadSample(const char* name) override;
    void FreeSample(int32_t id) override;
    void FreeAllSamples() override;
    void PlaySample(int32_t id, bool loop) override;
    void PlaySampleInstance(int32_t id) override;
    void StopSample(int32_t id) override;
    // Reaches samples, music and one-shot streams alike. It is a single switch and not a counter:
    // two calls with true are undone by one call with false.
    void PauseAllSound(bool pause) override;
    void PauseSample(int32_t id) override;
    bool IsSamplePaused(int32_t id) override;
    bool IsSamplePlaying(int32_t id) override;
    void SetSampleVolume(int32_t id, float volume) override;
    // Gives the sample's own volume without the master factor, and 0 for an id that names no
    // loaded sample.
    float SampleVolume(int32_t id) override;
    // Affects samples only. Streams have their own master, set through SetMusicMasterVolume, and
    // the two are stored and changed independently.
    void SetSampleMasterVolume(float volume) override;
    float SampleMasterVolume() override;
    // Returns no id, so the caller cannot stop or adjust the stream later. UpdateSound deletes it
    // once it has finished, and the request is dropped when every one-shot slot is in use.
    void PlayStreamOnce(const char* name, float volume) override;
    // Music ids run from 1 to 31 and are separate from sample ids: id 5 here and id 5 from
    // LoadSample name different things. The result is 0 when sound is not started or no slot is
    // free.
    int32_t LoadMusic(const char* name) override;
    void FreeMusic(int32_t id) override;
    void FreeAllMusic() override;
    void PlayMusic(int32_t id, bool loop, float fadeStep) override;
    void StopMusic(int32_t id, float fadeStep) override;
    void PauseMusic(int32_t id) override;
    void SetMusicVolume(int32_t id, float volume) override;
    float MusicVolume(int32_t id) override;
    bool IsMusicPaused(int32_t id) override;
    bool IsMusicPlaying(int32_t id) override;
    bool IsMusicFading(int32_t id) override;
    void SetMusicMasterVolume(float volume) override;
    float MusicMasterVolume() override;

    void SeedRandom(uint32_t seed) override;
    int32_t RandomIntBetween(int32_t min, int32_t max) override;
    float RandomFloatBetween(float min, float max) override;
    bool ShellOpen(const char* fileOrAddress) override;
    void SaveScreenshot(const char* fileName) override;

    IDirect3DDevice9* Direct3DDevice() override;
    bool BeginDrawRaw(vimbRenderTarget* target) override;
    void EndDrawRaw() override;
    void ClearEx(uint32_t colour, bool target, bool depth, bool stencil) override;
    void Restore2DState() override;
    void Enter3DMode() override;
    void SetAmbientColour(uint32_t colour) override;
    void EnableDepthTest(bool on) override;
    void BindTexture(vimbTexture texture) override;
    void SetBlendFlags(int32_t flags) override;
    IDirect3DVertexBuffer9* NewVertexBuffer(uint32_t fvf, int32_t count) override;
    void DeleteVertexBuffer(IDirect3DVertexBuffer9* vb) override;
    void* LockVertexBuffer(IDirect3DVertexBuffer9* vb) override;
    void UnlockVertexBuffer(IDirect3DVertexBuffer9* vb) override;
    IDirect3DIndexBuffer9* NewIndexBuffer(int32_t count, bool dynamic) override;
    void DeleteIndexBuffer(IDirect3DIndexBuffer9* ib) override;
    uint16_t* LockIndexBuffer(IDirect3DIndexBuffer9* ib) override;
    void UnlockIndexBuffer(IDirect3DIndexBuffer9* ib) override;
    void DrawVertexBuffer(int32_t kind, IDirect3DVertexBuffer9* vb, uint32_t fvf, uint32_t unused, int32_t count) override;
    VIMB_TEX* NewTextureObject(int32_t w, int32_t h) override;
    VIMB_TEX* LoadTextureObject(const void* nameOrData, uint32_t size, bool mipmaps) override;
    void DeleteTextureObject(VIMB_TEX* tex) override;
    // Each object takes one of the 255 sample slots, so the result is null when LoadSample has
    // none to give. Release it with DeleteSoundObject, which frees the slot too.
    VIMB_SOUND2* NewSoundObject(const char* name) override;
    void DeleteSoundObject(VIMB_SOUND2* snd) override;

    void Reserved102() override {}
    void Reserved103(intptr_t) override {}
    float Reserved104() override { return 0.0f; }
    void Reserved105(intptr_t, intptr_t) override {}
    void Reserved106(intptr_t) override {}
    intptr_t Reserved107(intptr_t) override { return 0; }
    void Reserved108(intptr_t) override {}
    void Reserved109() override {}
    void Reserved110(intptr_t) override {}
    float Reserved111() override { return 0.0f; }

    // ---- internal: window, input, timing (VIMB_Impl.cpp) ---------------------------------
    static LRESULT WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    // Has the same parameters as WindowProc but is a member. Win32 calls a window procedure as a
    // plain function without an object, which is why WindowProc is static and cannot use the
    // fields below directly.
    LRESULT HandleMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    void QueueEvent(int32_t type, int32_t key, int32_t scanCode, int32_t flags, int32_t x, int32_t y);
    void ScreenToVirtual(int32_t* x, int32_t* y);
    void VirtualToScreen(int32_t* x, int32_t* y);
    void UpdateMouseOver();
    void InitMouse();
    void ClearFrameInput();
    void SetActive(bool flag);
    void InitPowerStatus();
    void RefreshPowerStatus();
    void FreePowerApi();

    // ---- internal: graphics group (VIMB_Graphics.cpp) ------------------------------------
    bool CreateGraphics();
    void DestroyGraphics();
    bool HasDirect3D() const;
    bool HasDevice() const;
    bool BatchOpen() const;
    // The current presentation's back-buffer size in pixels.
    void BackBufferSize(int32_t* w, int32_t* h);
    void ResizeChild(int32_t w, int32_t h);
    // OPT_FULLSCREEN, OPT_FRAME_RATE and OPT_SMOOTH_TEXTURES once a device exists.
    void SwitchPresentation(bool fullscreen);
    void SwitchVerticalSync(bool vsync);
    void ApplyTextureFilter(bool smooth);
    bool CreateDeviceResources();
    bool ResetDevice();
    void ApplyWindowStyle();
    void SetLetterboxProjection(int32_t w, int32_t h);
    void FlushBatch(bool endScene);
    void ApplyBlendFlags(int32_t flags);
    static int32_t FormatDepthClass(D3DFORMAT format);
    bool BindTarget(vimbRenderTarget* target);
    void SendTargetState(vimbRenderTarget* target, bool letterbox);
    IDirect3DTexture9* LoadPicture(const void* nameOrData, uint32_t size, bool mipmaps, D3DXIMAGE_INFO* info);
    vimbTexture AddTexture(IDirect3DTexture9* texture, bool ownedByTarget);
    IDirect3DTexture9* TextureOf(vimbTexture texture) const;
    void ReleaseTexture(vimbTexture texture);

    // ---- internal: sound group (VIMB_Sound.cpp) ------------------------------------------
    bool InitSound();
    // Does nothing unless InitSound has run, so a repeated call is harmless. It deletes all
    // samples and streams, so pointers to them must not be kept past this call.
    void ShutdownSound();
    // Has to be called regularly while sound runs. It updates the streams, frees the slots of
    // finished one-shots and moves the silent device forward. Without it the one-shot slots would
    // fill up and PlayStreamOnce would then do nothing.
    void UpdateSound(float dt);

    // ---- state: lifetime ----------------------------------------------------------------
    HINSTANCE instance = nullptr;
    HWND window = nullptr;
    bool active = false;
    // 260 is the Win32 MAX_PATH, which counts the terminating zero, so the longest path that fits
    // has 259 characters.
    char exeFolder[260] = {};

    // callbacks (options 7-12)
    vimbCallback onFrame = nullptr;
    vimbCallback onRender = nullptr;
    vimbCallback onFocusLost = nullptr;
    vimbCallback onFocusGained = nullptr;
    vimbCallback onDeviceReset = nullptr;
    vimbCallback onClose = nullptr;

    // window
    int32_t icon = 0;
    // Room for 255 characters and the terminating zero; anything copied in must be cut to that
    // length.
    char title[256] = "Vimb Engine";
    int32_t screenWidth = 1024;
    int32_t screenHeight = 768;
    int32_t colourDepth = 32;
    bool windowed = false;
    bool depthBuffer = false;
    bool smoothTextures = true;
    // No function in VIMB_Sound.cpp reads this flag. InitSound opens a device whatever its value,
    // so the choice to run without sound lies with the code that calls it.
    bool soundOn = true;
    int32_t frameRate = 0;
    bool hideCursor = true;
    bool runInactive = false;
    HWND parentWindow = nullptr;

    // power
    int32_t powerStatus = -2;
    HMODULE powerModule = nullptr;
    // A function address taken from a module is valid only while that module stays loaded. This
    // pointer and powerModule therefore belong together and must be cleared together.
    BOOL (*powerFunction)(SYSTEM_POWER_STATUS*) = nullptr;

    // presentation (the Direct3D parameter sets live in the graphics group)
    RECT windowedRect = {};
    DWORD windowedStyle = 0;
    RECT fullscreenRect = {};
    DWORD fullscreenStyle = 0;

    // ---- state: files, graphics, sound ----------------------------------------------------
    VimbFileState files;
    VimbGraphicsState gfx;
    // InitSound and ShutdownSound overwrite this whole struct with a fresh one. A new field is
    // reset by its default initialiser without further code, but anything it owns must be released
    // in ShutdownSound before the overwrite.
    VimbSoundState sound;

    // ---- state: input ---------------------------------------------------------------------
    int32_t lastKey = 0;
    int32_t lastChar = 0;
    int32_t wheel = 0;
    float mouseX = 0, mouseY = 0;
    bool mouseOver = false;
    bool captured = false;
    // One byte for each index from 0 to 255, the range of Win32 virtual-key codes. A key number
    // must be within that range before it is used as an index.
    uint8_t keyEdges[256] = {};
    // Both pointers are null when the queue is empty. Taking out the last node has to clear
    // queueTail as well, or the next append would write through a pointer to a node that is gone.
    vimbQueuedEvent* queueHead = nullptr;
    vimbQueuedEvent* queueTail = nullptr;

    // ---- state: timing --------------------------------------------------------------------
    float elapsed = 0;
    float frameDelta = 0;
    uint32_t framePeriod = 0;
    int32_t framesPerSecond = 0;
    uint32_t lastFrameTime = 0;
    uint32_t countStart = 0;
    uint32_t lastInterval = 0;
    int32_t frameCounter = 0;

private:
    // The defaulted destructor releases nothing that is held here by raw pointer or handle, such
    // as the queue nodes, the window or powerModule. That work has to be done before the object is
    // deleted.
    ~VIMB_Impl() = default;
};

// The process-wide system object and its reference count.
extern VIMB_Impl* g_System;
// The count lives outside the object, so it can still be read after the object is gone. It is a
// plain integer without locking, so changes to it must not come from several threads at once.
extern int32_t g_SystemRefs;
