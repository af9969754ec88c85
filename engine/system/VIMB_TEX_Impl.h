// The texture object: a texture with its surface and picture sizes.
#pragma once

#include "engine/system/c_VIMB.h"

class VIMB_Impl;

class VIMB_TEX_Impl final : public VIMB_TEX {
public:
    VIMB_TEX_Impl(VIMB_Impl* system, vimbTexture texture, int32_t surfaceW, int32_t surfaceH, int32_t imageW,
                  int32_t imageH);
    ~VIMB_TEX_Impl() = default;

    // With image true this gives the picture width, otherwise the surface width: a 100-wide
    // picture on a 128-wide surface answers 100 and 128.
    int32_t Width(bool image) override { return image ? imageWidth : surfaceWidth; }
    int32_t Height(bool image) override { return image ? imageHeight : surfaceHeight; }
    vimbTexture Handle() override { return texture; }
    uint32_t* Lock(bool readOnly, int32_t x, int32_t y, int32_t w, int32_t h) override;
    void Unlock() override;

    // Lock and Unlock go through this raw pointer, so the system object must outlive their last
    // use.
    VIMB_Impl* system;
    vimbTexture texture;
    int32_t surfaceWidth, surfaceHeight, imageWidth, imageHeight;
    VIMB_TEX_Impl* next = nullptr;
};
