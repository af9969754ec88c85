#include "engine/media/vimbAnimation.h"

namespace {

// A plain cast for the values that fit; outside input may hold any float.
int64_t TruncSaturated(float v)
{
    if (!(v == v)) return 0;
    if (v >= 2147483647.0f) return INT32_MAX;
    if (v <= -2147483648.0f) return INT32_MIN;
    return int64_t(v);
}

}  // namespace

vimbAnimation::vimbAnimation(vimbTexture texture, int frames, float fps, float x, float y, float w, float h)
    : vimbSprite(texture, x, y, w, h)
{
    imageWidth = quad.texture ? system->TextureWidth(quad.texture, true) : 0;
    frameTime = 1.0f / fps;
    frameCount = frames;
    SetFrame(0);
}

bool vimbAnimation::HasLayout(int32_t imageWidth, float w, int32_t frames)
{
    return frames >= 1 && w >= 1 && w <= float(imageWidth);
}

void vimbAnimation::SetFrame(int n)
{
    frameTimer = 0;
    if (!HasLayout(imageWidth, width, frameCount)) return;
    int32_t frameW = int32_t(width);  // 1 .. imageWidth, so the cast is safe
    int32_t perRow = imageWidth / frameW;
    n %= frameCount;
    if (n < 0) n += frameCount;
    currentFrame = n;

    float fx = float(n) * width + texX;
    float fy = texY;
    if (fx > float(imageWidth) - width) {
        // Past the first row: the frames that fit after texture x are passed over, and the
        // further rows start at x 0.
        int64_t m = int64_t(n) - TruncSaturated(float(imageWidth) - texX) / frameW;
        fx = width * float(m % perRow);
        fy = texY + float(m / perRow + 1) * height;
    }
    bool mx = xFlip, my = yFlip;
    xFlip = yFlip = false;
    SetUV(fx, fy, width, height);
    SetMirror(mx, my, hotSpotFlip);
}
