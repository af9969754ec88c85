// State of the system object's graphics group: the Direct3D objects, the presentation
// parameter sets, the batch, render targets, loaded textures and the texture handle table.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/system/vimbPrim.h"
#include "platform/d3dx9.h"

class VIMB_TEX_Impl;

// A render target; the record's address is the target handle.
struct vimbRenderTarget {
    int32_t width = 0, height = 0;           // the created surface's size
    IDirect3DTexture9* texture = nullptr;    // render-target usage, default pool
    IDirect3DSurface9* depth = nullptr;      // 16-bit, or null
    vimbTexture handle = 0;                  // stays the same when a reset recreates the texture
    bool wantsDepth = false;
    vimbRenderTarget* next = nullptr;
};

// One texture made by LoadTexture: the picture's own size.
struct vimbTextureInfo {
    vimbTexture texture = 0;
    int32_t imageWidth = 0, imageHeight = 0;
    vimbTextureInfo* next = nullptr;
};

// A texture handle is an index into this table plus one, so it fits 32 bits.
struct vimbTextureSlot {
    IDirect3DTexture9* texture = nullptr;
    bool ownedByTarget = false;  // render-target textures go with their target
};

struct VimbGraphicsState {
    // presentation
    D3DPRESENT_PARAMETERS* current = nullptr;
    D3DPRESENT_PARAMETERS windowedParams{};
    D3DPRESENT_PARAMETERS fullscreenParams{};

    bool mode3D = false;
    VIMB_TEX_Impl* textureObjects = nullptr;  // newest first
    IDirect3D9* d3d = nullptr;
    IDirect3DDevice9* device = nullptr;
    IDirect3DVertexBuffer9* batchBuffer = nullptr;  // 10000 vertices
    IDirect3DIndexBuffer9* quadIndices = nullptr;   // 2500 quads
    IDirect3DSurface9* backBufferSurface = nullptr;
    IDirect3DSurface9* depthSurface = nullptr;
    vimbRenderTarget* targets = nullptr;        // newest first
    vimbRenderTarget* currentTarget = nullptr;  // null = the back buffer
    D3DXMATRIX view{}, projection{};
    vimbTextureInfo* loadedTextures = nullptr;  // newest first
    vimbPrimVertex* batch = nullptr;            // the locked batch buffer while a scene is open
    int32_t batchCount = 0;
    int32_t batchType = BATCH_QUADS;
    int32_t blendFlags = ALPHABLEND;
    vimbTexture boundTexture = 0;

    std::vector<vimbTextureSlot> textures;
    std::vector<vimbTexture> freeHandles;
};
