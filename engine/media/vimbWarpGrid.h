// A grid of textured vertices drawn as one quad per cell; every node can be moved and
// coloured. The screen transition draws the captured frame through it.
#pragma once

#include <cstdint>

#include "engine/system/c_VIMB.h"

class vimbWarpGrid {
public:
    // Grids have at least 2 x 2 nodes to draw anything; other sizes are kept but draw nothing.
    vimbWarpGrid(int columns, int rows);
    vimbWarpGrid(const vimbWarpGrid&) = delete;
    vimbWarpGrid& operator=(const vimbWarpGrid&) = delete;
    ~vimbWarpGrid();

    // Stored only: set the texture before the texture rectangle.
    void SetTexture(vimbTexture texture) { quad.texture = texture; }
    void SetBlendMode(int blend) { quad.blend = blend; }
    // Spreads the nodes evenly over (x, y, w, h) of the texture (or of a w x h area without
    // one) and puts them on their grid positions.
    void SetTextureRegion(float x, float y, float w, float h);
    // Every node back to its grid position with that colour and depth.
    void Clear(uint32_t argb, float z);
    // Nodes outside the grid are ignored.
    void SetColor(int col, int row, uint32_t argb);
    // reference 0: from the node's grid position; 2: from the grid centre; else from the
    // grid's top-left.
    void MoveNode(int col, int row, float dx, float dy, int reference);
    void Render(float x, float y);

    vimbPrimVertex& Node(int col, int row) { return nodes[row * columns + col]; }

    vimbPrimVertex* nodes = nullptr;  // row-major, relative to the grid's top-left
    int32_t rows = 0;
    int32_t columns = 0;
    float cellWidth = 0, cellHeight = 0;
    float texX = 0, texY = 0, texW = 0, texH = 0;
    vimbQuadPrim quad{};  // reused for every cell; holds the texture and blend flags

private:
    bool Inside(int col, int row) const { return col >= 0 && row >= 0 && col < columns && row < rows; }

    c_VIMB* system;
};
