// The graphics group of the system object (not built yet: no device, nothing draws).
#include "engine/system/VIMB_Impl.h"

bool VIMB_Impl::CreateGraphics() { return true; }
void VIMB_Impl::DestroyGraphics() {}
bool VIMB_Impl::HasDirect3D() const { return false; }
bool VIMB_Impl::HasDevice() const { return false; }
bool VIMB_Impl::BatchOpen() const { return gfx.inBatch; }
void VIMB_Impl::BackBufferSize(int32_t* w, int32_t* h) { *w = screenWidth; *h = screenHeight; }
void VIMB_Impl::ResizeChild(int32_t, int32_t) {}
void VIMB_Impl::SwitchPresentation(bool) {}
void VIMB_Impl::SwitchVerticalSync(bool) {}
void VIMB_Impl::ApplyTextureFilter(bool) {}

bool VIMB_Impl::BeginDraw(vimbRenderTarget*) { return false; }
void VIMB_Impl::EndDraw() {}
void VIMB_Impl::ClearTarget(uint32_t) {}
void VIMB_Impl::DrawLine(float, float, float, float, uint32_t, float) {}
void VIMB_Impl::DrawTriangle(const vimbTrianglePrim&) {}
void VIMB_Impl::DrawQuad(const vimbQuadPrim&) {}
vimbPrimVertex* VIMB_Impl::OpenBatch(int32_t, vimbTexture, int32_t, int32_t* maxPrims) { if (maxPrims) *maxPrims = 0; return nullptr; }
void VIMB_Impl::CommitBatch(int32_t) {}
void VIMB_Impl::SetClipRect(int32_t, int32_t, int32_t, int32_t) {}
void VIMB_Impl::SetViewTransform(float, float, float, float, float, float, float) {}
vimbRenderTarget* VIMB_Impl::NewRenderTarget(int32_t, int32_t, bool) { return nullptr; }
void VIMB_Impl::DeleteRenderTarget(vimbRenderTarget*) {}
vimbTexture VIMB_Impl::RenderTargetTexture(vimbRenderTarget*) { return 0; }
vimbTexture VIMB_Impl::NewTexture(int32_t, int32_t) { return 0; }
vimbTexture VIMB_Impl::LoadTexture(const void*, uint32_t, bool) { return 0; }
void VIMB_Impl::DeleteTexture(vimbTexture) {}
int32_t VIMB_Impl::TextureWidth(vimbTexture, bool) { return 0; }
int32_t VIMB_Impl::TextureHeight(vimbTexture, bool) { return 0; }
uint32_t* VIMB_Impl::LockTexturePixels(vimbTexture, bool, int32_t, int32_t, int32_t, int32_t) { return nullptr; }
void VIMB_Impl::UnlockTexturePixels(vimbTexture) {}
void VIMB_Impl::SaveScreenshot(const char*) {}
IDirect3DDevice9* VIMB_Impl::Direct3DDevice() { return nullptr; }
bool VIMB_Impl::BeginDrawRaw(vimbRenderTarget*) { return false; }
void VIMB_Impl::EndDrawRaw() {}
void VIMB_Impl::ClearEx(uint32_t, bool, bool, bool) {}
void VIMB_Impl::Restore2DState() {}
void VIMB_Impl::Enter3DMode() {}
void VIMB_Impl::SetAmbientColour(uint32_t) {}
void VIMB_Impl::EnableDepthTest(bool) {}
void VIMB_Impl::BindTexture(vimbTexture) {}
void VIMB_Impl::SetBlendFlags(int32_t) {}
IDirect3DVertexBuffer9* VIMB_Impl::NewVertexBuffer(uint32_t, int32_t) { return nullptr; }
void VIMB_Impl::DeleteVertexBuffer(IDirect3DVertexBuffer9*) {}
void* VIMB_Impl::LockVertexBuffer(IDirect3DVertexBuffer9*) { return nullptr; }
void VIMB_Impl::UnlockVertexBuffer(IDirect3DVertexBuffer9*) {}
IDirect3DIndexBuffer9* VIMB_Impl::NewIndexBuffer(int32_t, bool) { return nullptr; }
void VIMB_Impl::DeleteIndexBuffer(IDirect3DIndexBuffer9*) {}
uint16_t* VIMB_Impl::LockIndexBuffer(IDirect3DIndexBuffer9*) { return nullptr; }
void VIMB_Impl::UnlockIndexBuffer(IDirect3DIndexBuffer9*) {}
void VIMB_Impl::DrawVertexBuffer(int32_t, IDirect3DVertexBuffer9*, uint32_t, uint32_t, int32_t) {}
VIMB_TEX* VIMB_Impl::NewTextureObject(int32_t, int32_t) { return nullptr; }
VIMB_TEX* VIMB_Impl::LoadTextureObject(const void*, uint32_t, bool) { return nullptr; }
void VIMB_Impl::DeleteTextureObject(VIMB_TEX*) {}
