// The drawing routines of the pictures: each manifest layer (GRADIENT, PANEL, TEXT, SHAPE,
// BUBBLE, BUBBLES, RAY, RAYS, SEABED, STRAND, KELP, FISH, VIGNETTE) paints onto the canvas.
#pragma once

#include <cstdint>

#include "Canvas.h"
#include "Manifest.h"

// t is the frame's place in its animation (0 .. 1); seed makes scattered layers repeatable.
void PaintLayer(Canvas& c, const ManifestNode& layer, float t, uint64_t seed);
