// Our small stand-in for the D3DX 9 helpers that the engine calls: textures from picture
// files in memory (PNG, JPEG, BMP and TGA through stb_image, DDS with DXT1/3/5 or plain
// pixels through our own reader), empty textures, saving a surface as BMP, the vertex size
// of a vertex format and the matrix helpers (Direct3D's row-vector, left-handed layout).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/d3d9.h"

constexpr UINT D3DX_DEFAULT = 0xFFFFFFFFu;
constexpr DWORD D3DX_FILTER_NONE = 1;
constexpr HRESULT D3DXERR_INVALIDDATA = HRESULT(0x88760B59u);

enum D3DXIMAGE_FILEFORMAT : DWORD {
    D3DXIFF_BMP = 0,
    D3DXIFF_JPG = 1,
    D3DXIFF_TGA = 2,
    D3DXIFF_PNG = 3,
    D3DXIFF_DDS = 4,
};

struct D3DXIMAGE_INFO {
    UINT Width, Height, Depth, MipLevels;
    D3DFORMAT Format;
    D3DRESOURCETYPE ResourceType;
    D3DXIMAGE_FILEFORMAT ImageFileFormat;
};

struct PALETTEENTRY;

struct D3DXMATRIX : D3DMATRIX {};

// An empty texture; 0 or D3DX_DEFAULT as a size gives 256.
HRESULT D3DXCreateTexture(IDirect3DDevice9* device, UINT w, UINT h, UINT mipLevels, DWORD usage, D3DFORMAT format,
                          D3DPOOL pool, IDirect3DTexture9** texture);
// A managed texture from a picture file. Sizes 0 or D3DX_DEFAULT take the picture's size
// rounded up to powers of two; with D3DX_FILTER_NONE the picture lies unscaled in the
// top-left corner and the rest is transparent black. Mip levels 0 or D3DX_DEFAULT make a
// full chain (box filtered); format D3DFMT_UNKNOWN keeps the file's format.
HRESULT D3DXCreateTextureFromFileInMemoryEx(IDirect3DDevice9* device, const void* data, UINT size, UINT w, UINT h,
                                            UINT mipLevels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                            DWORD filter, DWORD mipFilter, D3DCOLOR colourKey,
                                            D3DXIMAGE_INFO* info, PALETTEENTRY* palette,
                                            IDirect3DTexture9** texture);
// BMP only.
HRESULT D3DXSaveSurfaceToFileA(const char* fileName, D3DXIMAGE_FILEFORMAT format, IDirect3DSurface9* surface,
                               const PALETTEENTRY* palette, const RECT* rect);
UINT D3DXGetFVFVertexSize(DWORD fvf);

D3DXMATRIX* D3DXMatrixScaling(D3DXMATRIX* out, float sx, float sy, float sz);
D3DXMATRIX* D3DXMatrixTranslation(D3DXMATRIX* out, float x, float y, float z);
// out = a x b (a's transform first); out may be a or b.
D3DXMATRIX* D3DXMatrixMultiply(D3DXMATRIX* out, const D3DXMATRIX* a, const D3DXMATRIX* b);
D3DXMATRIX* D3DXMatrixRotationZ(D3DXMATRIX* out, float angle);
D3DXMATRIX* D3DXMatrixOrthoOffCenterLH(D3DXMATRIX* out, float left, float right, float bottom, float top,
                                       float zNear, float zFar);
// Roll about z, then pitch about x, then yaw about y.
D3DXMATRIX* D3DXMatrixRotationYawPitchRoll(D3DXMATRIX* out, float yaw, float pitch, float roll);

namespace platform {

// A decoded picture: A8R8G8B8 pixels, top row first.
struct Picture {
    UINT width = 0, height = 0;
    std::vector<uint32_t> pixels;
    D3DFORMAT format = D3DFMT_UNKNOWN;  // the file's own format
    D3DXIMAGE_FILEFORMAT kind = D3DXIFF_BMP;
};

// The picture readers behind D3DXCreateTextureFromFileInMemoryEx. False for data that is
// not a whole picture of at most kMaxTextureSize on a side.
bool DecodePicture(const void* data, size_t size, Picture* out);

}  // namespace platform
