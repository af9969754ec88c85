// The drawable of the whole game: a textured quad cut from a rectangle of a texture, placed
// by its hot spot, with flips, four corner colours and depths and blend flags. Users read
// the fields directly; a sprite handed out by the resource manager is shared, so code that
// changes one works on its own copy.
#pragma once

#include <cstdint>

#include "engine/system/vimbBasic.h"
#include "engine/system/vimbGeometry.h"
#include "engine/system/vimbPrim.h"

class vimbSprite : public vimbBasic {
public:
    // Loads and owns the texture; the rectangle is (x, y) and the picture's size.
    explicit vimbSprite(const char* textureFile, float x = 0, float y = 0);
    // Does not own the texture; 0 and -1 mean none.
    vimbSprite(vimbTexture texture, float x, float y, float w, float h);
    // Loads and owns the texture.
    vimbSprite(const char* textureFile, float x, float y, float w, float h);
    // The copy never owns the texture and must not outlive the sprite that loaded it.
    vimbSprite(const vimbSprite& other);
    vimbSprite& operator=(const vimbSprite&) = delete;
    ~vimbSprite() override;

    void Render(float x, float y);
    // vscale 0 means vscale = hscale; rot in radians, positive turns clockwise.
    void RenderTransformed(float x, float y, float rot, float hscale = 1, float vscale = 0);
    // The hot spot is ignored.
    void RenderInRect(float x1, float y1, float x2, float y2);
    vimbRect* GetTransformedBounds(float x, float y, float rot, float hscale, float vscale, vimbRect* rect);

    void SetMirror(bool x, bool y, bool hotSpot);
    // Keeps the same texels selected when the new texture's surface has another size.
    void SetTexture(vimbTexture texture);
    void SetTextureRegion(float x, float y, float w, float h, bool adjustSize = true);
    // corner 0-3 (top-left, top-right, bottom-right, bottom-left) or -1 for all four.
    void SetColor(uint32_t argb, int corner = -1);
    void SetZ(float z, int corner = -1);
    void SetHotSpot(float x, float y)
    {
        hotX = x;
        hotY = y;
    }

    vimbTexture Texture() const { return quad.texture; }
    uint32_t Color(int corner = 0) const { return quad.v[corner & 3].colour; }

    vimbQuadPrim quad{};
    float texX = 0, texY = 0;            // top-left of the texture rectangle, in texels
    float width = 0, height = 0;         // drawn size (also the frame size of animations)
    float texWidth = 1, texHeight = 1;   // what texture coordinates are normalised by
    float hotX = 0, hotY = 0;            // from the rectangle's top-left
    bool xFlip = false, yFlip = false;
    bool hotSpotFlip = false;            // the hot spot mirrors with the flips
    bool ownsTexture = false;

protected:
    // Texture coordinates of (x, y, w, h), unflipped.
    void SetUV(float x, float y, float w, float h);

private:
    void InitDefaults();
    void UseTexture(vimbTexture texture);
    void LoadOwnTexture(const char* file);
    void Corners(float x, float y, float rot, float hscale, float vscale, float out[4][2]) const;
};
