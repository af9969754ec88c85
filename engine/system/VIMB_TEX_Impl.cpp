/*
 * Keeps the handle and sizes that a texture object is made with, and forwards pixel locking to the
 * system object, passing the texture's own handle each time.
 */
#include "engine/system/VIMB_TEX_Impl.h"

#include "engine/system/VIMB_Impl.h"

VIMB_TEX_Impl::VIMB_TEX_Impl(VIMB_Impl* s, vimbTexture t, int32_t surfaceW, int32_t surfaceH, int32_t imageW,
                             int32_t imageH)
    : system(s), texture(t), surfaceWidth(surfaceW), surfaceHeight(surfaceH), imageWidth(imageW), imageHeight(imageH)
{
}

uint32_t* VIMB_TEX_Impl::Lock(bool readOnly, int32_t x, int32_t y, int32_t w, int32_t h)
{
    return system->LockTexturePixels(texture, readOnly, x, y, w, h);
}

void VIMB_TEX_Impl::Unlock() { system->UnlockTexturePixels(texture); }
