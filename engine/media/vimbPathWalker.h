// Walks an emitter along a line drawn in a path image, one pixel per step: it starts on the
// magenta pixel, follows red and magenta pixels, crosses black ones where nothing else goes
// on, and never turns straight back.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/system/vimbPrim.h"

constexpr uint32_t kPathRed = 0xFFFF0000u;
constexpr uint32_t kPathMagenta = 0xFFFF00FFu;
constexpr uint32_t kPathBlack = 0xFF000000u;

struct vimbPathWalker {
    vimbTexture texture = 0;
    std::vector<uint32_t> pixels;  // ARGB, rows of width
    int32_t width = 0, height = 0;
    int32_t x = 0, y = 0;
    int32_t stepX = 0, stepY = 0;  // the last step, each -1, 0 or 1
    int32_t startX = 0, startY = 0;
    bool repeatPending = false;  // the next step repeats the last one without looking

    void Clear() { *this = vimbPathWalker(); }
    // The first opaque magenta pixel, column by column, becomes the current and start
    // pixel; without one both stay as they are.
    void FindPathStart();
    void Step();
    // Outside the image: fully transparent.
    uint32_t Pixel(int32_t px, int32_t py) const;
};
