/*
 * Draws a texture over a grid of nodes that can be moved and coloured one by one to bend the
 * picture. The constructor puts every node at (0, 0); SetTextureRegion spreads them evenly and
 * sets the cell size from which Clear and MoveNode work out rest positions. Render then draws one
 * quad per cell.
 */
#include "engine/media/vimbWarpGrid.h"

#include <cstddef>

namespace {

constexpr int32_t kMaxNodes = 1 << 20;

}  // namespace

vimbWarpGrid::vimbWarpGrid(int c, int r) : system(AcquireSystem(1))
{
    quad.texture = 0;
    quad.blend = ALPHABLEND | ZWRITE;
    // The product is taken in 64 bits because 65536 x 65536 would overflow an int. The limit also
    // keeps c * r in range in the loop below.
    if (c < 1 || r < 1 || int64_t(c) * r > kMaxNodes) return;
    columns = c;
    rows = r;
    nodes = new vimbPrimVertex[size_t(c) * size_t(r)];
    for (int32_t i = 0; i < c * r; ++i) nodes[i] = {0, 0, 0.5f, 0xFFFFFFFFu, 0, 0};
}

vimbWarpGrid::~vimbWarpGrid()
{
    delete[] nodes;
    system->ReleaseRef();
}

void vimbWarpGrid::SetTextureRegion(float x, float y, float w, float h)
{
    texX = x;
    texY = y;
    texW = w;
    texH = h;
    // A single column or row has no cells to spread over.
    cellWidth = columns > 1 ? w / float(columns - 1) : 0;
    // Five rows over a height of 128 have four gaps of 32.
    cellHeight = rows > 1 ? h / float(rows - 1) : 0;
    float tw = w, th = h;
    if (quad.texture) {
        tw = float(system->TextureWidth(quad.texture, false));
        th = float(system->TextureHeight(quad.texture, false));
    }
    // Guards the divisions below against a size of zero.
    if (tw == 0) tw = 1;
    if (th == 0) th = 1;
    for (int32_t row = 0; row < rows; ++row) {
        for (int32_t col = 0; col < columns; ++col) {
            vimbPrimVertex& n = Node(col, row);
            n.u = (x + float(col) * cellWidth) / tw;
            n.v = (y + float(row) * cellHeight) / th;
            n.x = float(col) * cellWidth;
            n.y = float(row) * cellHeight;
        }
    }
}

// Undoes every MoveNode but keeps the texture coordinates.
void vimbWarpGrid::Clear(uint32_t argb, float z)
{
    for (int32_t row = 0; row < rows; ++row) {
        for (int32_t col = 0; col < columns; ++col) {
            vimbPrimVertex& n = Node(col, row);
            n.x = float(col) * cellWidth;
            n.y = float(row) * cellHeight;
            n.colour = argb;
            n.z = z;
        }
    }
}

void vimbWarpGrid::SetColor(int col, int row, uint32_t argb)
{
    if (Inside(col, row)) Node(col, row).colour = argb;
}

void vimbWarpGrid::MoveNode(int col, int row, float dx, float dy, int reference)
{
    if (!Inside(col, row)) return;
    vimbPrimVertex& n = Node(col, row);
    // With five columns, cells 32 wide, col 1 and dx 5, x becomes 37 from the node's rest position
    // (0), 69 from the grid's centre (2) and 5 otherwise.
    switch (reference) {
    case 0:
        n.x = float(col) * cellWidth + dx;
        n.y = float(row) * cellHeight + dy;
        break;
    case 2:
        n.x = float(columns - 1) * cellWidth * 0.5f + dx;
        n.y = float(rows - 1) * cellHeight * 0.5f + dy;
        break;
    default:
        n.x = dx;
        n.y = dy;
        break;
    }
}

void vimbWarpGrid::Render(float x, float y)
{
    // Cells lie between nodes, so 5 x 4 nodes give 12 quads and a single row or column draws
    // nothing.
    for (int32_t row = 0; row + 1 < rows; ++row) {
        for (int32_t col = 0; col + 1 < columns; ++col) {
            quad.v[0] = Node(col, row);
            quad.v[1] = Node(col + 1, row);
            quad.v[2] = Node(col + 1, row + 1);
            quad.v[3] = Node(col, row + 1);
            for (vimbPrimVertex& v : quad.v) {
                // The offset goes on the copies, so the nodes stay relative to the grid and can be
                // rendered again elsewhere.
                v.x += x;
                v.y += y;
            }
            system->DrawQuad(quad);
        }
    }
}
