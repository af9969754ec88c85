/*
 * Walks pixel by pixel along a line painted in an image. FindPathStart puts the walker on the
 * start pixel; each Step then examines the neighbours, moves x and y, and leaves the move in stepX
 * and stepY, which the next Step uses to avoid turning straight back.
 */
#include "engine/media/vimbPathWalker.h"

#include <cstddef>

namespace {

bool Opaque(uint32_t c) { return (c >> 24) != 0; }

}  // namespace

uint32_t vimbPathWalker::Pixel(int32_t px, int32_t py) const
{
    // Outside the image counts as transparent, so Step can probe past the edges.
    if (px < 0 || py < 0 || px >= width || py >= height) return 0;
    size_t i = size_t(py) * size_t(width) + size_t(px);
    return i < pixels.size() ? pixels[i] : 0;
}

void vimbPathWalker::FindPathStart()
{
    for (int32_t px = 0; px < width; ++px)
        for (int32_t py = 0; py < height; ++py)
            if (Pixel(px, py) == kPathMagenta) {
                x = startX = px;
                y = startY = py;
                return;
            }
}

void vimbPathWalker::Step()
{
    if (pixels.empty()) return;
    if (repeatPending) {
        x += stepX;
        y += stepY;
        repeatPending = false;
        return;
    }
    // Diagonals first; a diagonal move only passes between two transparent corners.
    static const int8_t kNeighbours[8][2] = {{-1, -1}, {1, 1}, {-1, 1}, {1, -1},
                                             {1, 0},   {-1, 0}, {0, 1}, {0, -1}};
    int32_t blackX = 0, blackY = 0;
    bool blackNoted = false;
    for (const auto& n : kNeighbours) {
        int32_t ox = n[0], oy = n[1];
        uint32_t c = Pixel(x + ox, y + oy);
        if (!Opaque(c) || (ox == -stepX && oy == -stepY)) continue;
        if (ox != 0 && oy != 0 && (Opaque(Pixel(x + ox, y)) || Opaque(Pixel(x, y + oy)))) continue;
        bool jump = Pixel(x + ox, y) == kPathBlack && c == kPathRed &&
                    Pixel(x + 2 * ox, y + 2 * oy) == kPathBlack;
        // Red and magenta are taken at once, while black is only noted and used when the search
        // finds neither. A jump repeats this move on the next call without a search.
        if (jump || c == kPathRed || c == kPathMagenta) {
            stepX = ox;
            stepY = oy;
            x += ox;
            y += oy;
            repeatPending = jump;
            return;
        }
        if (c == kPathBlack && !blackNoted) {
            blackX = ox;
            blackY = oy;
            blackNoted = true;
        }
    }
    // With no neighbour to take, the step is 0, 0 and the walker stays. That also lifts the ban on
    // reversing, so at a dead end the next call can turn back.
    stepX = blackX;
    stepY = blackY;
    x += blackX;
    y += blackY;
}
