// The 4x4 world matrix in Direct3D's layout (row-major, row vectors, translation in the
// fourth row) and the two helpers the model placement needs, with D3DX 9's semantics.
#pragma once

struct vimbMatrix4x4 {
    float m[4][4];
};

// Roll about z, then pitch about x, then yaw about y (left-handed, row vectors).
vimbMatrix4x4* MatrixRotationYawPitchRoll(vimbMatrix4x4* out, float yaw, float pitch, float roll);
// out = a b: a's transform first. out may be a or b.
vimbMatrix4x4* MatrixMultiply(vimbMatrix4x4* out, const vimbMatrix4x4* a, const vimbMatrix4x4* b);
