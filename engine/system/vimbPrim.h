// The 2D renderer's vertex and primitive records, handed to the system object by sprites,
// fonts, particles and models.
#pragma once

#include <cstdint>

using vimbTexture = uint32_t;  // handle into the renderer's texture table, 0 = none

// Blend flags carried by every drawable.
enum : int32_t {
    COLORADD = 1,    // texture colour added to the vertex colour instead of multiplied
    ALPHABLEND = 2,  // normal transparency; without it additive
    ZWRITE = 4,      // depth writes
};

// Batch primitive types.
enum : int32_t { BATCH_LINES = 2, BATCH_TRIANGLES = 3, BATCH_QUADS = 4 };

struct vimbPrimVertex {
    float x, y, z;
    uint32_t colour;  // ARGB
    float u, v;
};
static_assert(sizeof(vimbPrimVertex) == 24);

constexpr uint32_t VIMB_PRIM_FVF = 322;  // XYZ | DIFFUSE | TEX1

struct vimbTrianglePrim {
    vimbPrimVertex v[3];
    vimbTexture texture;
    int32_t blend;
};

// Corners top-left, top-right, bottom-right, bottom-left; drawn as (0,1,2) and (2,3,0).
struct vimbQuadPrim {
    vimbPrimVertex v[4];
    vimbTexture texture;
    int32_t blend;
};
