// Warp grid nodes: spreading over a texture region, moving and colouring single nodes,
// and the quad a cell is drawn with.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/media/vimbWarpGrid.h"

namespace {

std::vector<vimbPrimVertex> Nodes(const vimbWarpGrid& g)
{
    return std::vector<vimbPrimVertex>(g.nodes, g.nodes + g.columns * g.rows);
}

bool Same(const std::vector<vimbPrimVertex>& a, const std::vector<vimbPrimVertex>& b)
{
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof a[0]) == 0;
}

TEST(WarpGrid, SpreadsNodesOverTheRegion)
{
    vimbWarpGrid g(3, 2);
    EXPECT_EQ(g.quad.blend, ALPHABLEND | ZWRITE);
    EXPECT_EQ(g.quad.texture, 0u);
    for (const vimbPrimVertex& n : Nodes(g)) {
        EXPECT_EQ(n.z, 0.5f);
        EXPECT_EQ(n.colour, 0xFFFFFFFFu);
        EXPECT_EQ(n.x, 0);
    }
    // Without a texture the coordinates are normalised by the region's own size.
    g.SetTextureRegion(10, 20, 100, 50);
    EXPECT_EQ(g.cellWidth, 50);
    EXPECT_EQ(g.cellHeight, 50);
    const vimbPrimVertex& n = g.Node(2, 1);
    EXPECT_EQ(n.x, 100);
    EXPECT_EQ(n.y, 50);
    EXPECT_FLOAT_EQ(n.u, 1.1f);
    EXPECT_FLOAT_EQ(n.v, 1.4f);
    EXPECT_FLOAT_EQ(g.Node(1, 0).u, 0.6f);
}

TEST(WarpGrid, MovesAndColoursSingleNodesAndIgnoresOthers)
{
    vimbWarpGrid g(3, 3);
    g.SetTextureRegion(0, 0, 40, 20);
    g.MoveNode(1, 1, 3, 4, 0);  // from its own place (20, 10)
    EXPECT_EQ(g.Node(1, 1).x, 23);
    EXPECT_EQ(g.Node(1, 1).y, 14);
    g.MoveNode(2, 0, 3, 4, 1);  // from the top-left
    EXPECT_EQ(g.Node(2, 0).x, 3);
    EXPECT_EQ(g.Node(2, 0).y, 4);
    g.MoveNode(0, 2, 0, 0, 2);  // onto the centre
    EXPECT_EQ(g.Node(0, 2).x, 20);
    EXPECT_EQ(g.Node(0, 2).y, 10);
    g.MoveNode(0, 0, 5, 5, 7);  // any other reference: from the top-left
    EXPECT_EQ(g.Node(0, 0).x, 5);
    g.SetColor(2, 2, 0x11223344u);
    EXPECT_EQ(g.Node(2, 2).colour, 0x11223344u);

    const auto before = Nodes(g);
    const int outside[][2] = {{3, 0}, {0, 3}, {-1, 0}, {0, -1}, {-1, -1}, {-4, 2}, {INT32_MIN, 0}};
    for (const auto& at : outside) {
        g.MoveNode(at[0], at[1], 9, 9, 1);
        g.SetColor(at[0], at[1], 0xDEADBEEFu);
    }
    EXPECT_TRUE(Same(Nodes(g), before));

    // Clear puts every node back and keeps the texture coordinates.
    g.Clear(0x80FFFFFFu, 0.25f);
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            EXPECT_EQ(g.Node(c, r).x, c * 20.0f);
            EXPECT_EQ(g.Node(c, r).y, r * 10.0f);
            EXPECT_EQ(g.Node(c, r).colour, 0x80FFFFFFu);
            EXPECT_EQ(g.Node(c, r).z, 0.25f);
        }
    }
    EXPECT_FLOAT_EQ(g.Node(2, 2).u, 1.0f);
}

TEST(WarpGrid, CellsAreDrawnFromTheirFourNodesMovedByTheOffset)
{
    vimbWarpGrid g(2, 2);
    g.SetTextureRegion(0, 0, 8, 6);
    g.MoveNode(1, 1, 2, 1, 0);
    g.SetColor(0, 1, 0xFF00FF00u);
    g.Render(100, 200);
    const vimbQuadPrim& q = g.quad;
    const float want[4][2] = {{100, 200}, {108, 200}, {110, 207}, {100, 206}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(q.v[i].x, want[i][0]) << i;
        EXPECT_EQ(q.v[i].y, want[i][1]) << i;
    }
    EXPECT_EQ(q.v[3].colour, 0xFF00FF00u);
    EXPECT_FLOAT_EQ(q.v[2].u, 1.0f);
    // The nodes themselves stay relative to the grid.
    EXPECT_EQ(g.Node(1, 1).x, 10);

    // The last cell drawn of a bigger grid is the bottom-right one.
    vimbWarpGrid big(4, 3);
    big.SetTextureRegion(0, 0, 30, 20);
    big.Render(0, 0);
    EXPECT_EQ(big.quad.v[0].x, 20);
    EXPECT_EQ(big.quad.v[0].y, 10);
    EXPECT_EQ(big.quad.v[2].x, 30);
    EXPECT_EQ(big.quad.v[2].y, 20);
}

TEST(WarpGrid, DegenerateGridsStayQuiet)
{
    for (auto size : {std::pair{1, 4}, std::pair{4, 1}, std::pair{0, 0}, std::pair{-3, 2}, std::pair{1 << 16, 1 << 16}}) {
        vimbWarpGrid g(size.first, size.second);
        g.SetTextureRegion(0, 0, 10, 10);
        g.Clear(0, 0);
        g.MoveNode(0, 0, 1, 1, 2);
        g.SetColor(0, 0, 0);
        g.Render(0, 0);
        for (const vimbPrimVertex& n : Nodes(g)) {
            EXPECT_EQ(n.x == n.x, true);  // no NaN from a division by zero
            EXPECT_EQ(n.u == n.u, true);
        }
    }
}

}  // namespace
