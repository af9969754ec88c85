// MODEL: a small skinned VBM fish. The body is a flattened tube following the outline of
// the fish picture that serves as its texture; three bones swing the tail in a loop.
#include <algorithm>
#include <cmath>

#include "FishShape.h"
#include "Output.h"
#include "Params.h"

namespace {

struct V {
    float x, y, z;
    uint8_t w[3];
    int8_t bone[4];
};
struct Tri {
    uint16_t i[3];
    float u[3], v[3];
};

}  // namespace

void MakeModel(Output& out, const ManifestNode& node)
{
    Params p{node, 0};
    std::string texName = p.Str("TEXTURE");
    auto it = out.pictures.find(texName);
    if (it == out.pictures.end())
        Fail("%s:%d: the model's TEXTURE must be a picture made before it", node.file.c_str(), node.line);
    // Where the painted fish lies in its texture.
    const ManifestNode& pic = *it->second;
    const ManifestNode* fish = nullptr;
    for (const ManifestNode& c : pic.children)
        if (c.kind == "FISH")
            fish = &c;
    if (!fish)
        Fail("%s:%d: the model's texture has no FISH layer", node.file.c_str(), node.line);
    Params pp{pic, 0}, fp{*fish, 0};
    float tw = pp.Num("SIZE", 0), th = pp.Num("SIZE", 1);
    float fcx = fp.Num("AT", 0, tw / 2), fcy = fp.Num("AT", 1, th / 2);
    float flen = fp.Num("LENGTH", 0, tw * 0.9f), fhgt = fp.Num("HEIGHT", 0, flen * 0.42f);

    float len = p.Num("LENGTH", 0, 32), hgt = len * fhgt / flen, thick = p.Num("THICKNESS", 0, 0.42f);
    int rings = int(p.Num("RINGS", 0, 14)), sides = int(p.Num("SIDES", 0, 12));
    float fps = p.Num("FPS", 0, 24);
    int frames = int(p.Num("FRAMES", 0, 30));
    float swing = p.Num("SWING", 0, 0.35f);

    // Model space: nose towards -x, back towards +y, the fish's width along z.
    auto modelX = [&](float u) { return -len / 2 + u * len; };
    auto uvOf = [&](float u, float yUp) {
        float px = fcx - flen / 2 + u * flen, py = fcy - yUp / hgt * fhgt;
        return std::pair<float, float>{px / tw, py / th};
    };
    const float bone1U = 0.45f, bone2U = 0.68f;
    auto weigh = [&](V& v, float u) {
        // Front rigid on the root, then blended onto the middle and tail bones.
        float a = std::clamp((u - 0.35f) / (bone1U - 0.35f + 0.1f), 0.f, 1.f);
        float b = std::clamp((u - 0.58f) / (bone2U - 0.58f + 0.12f), 0.f, 1.f);
        int w[3] = {int(std::lround((1 - a) * 100)), 0, int(std::lround(b * a * 100))};
        w[2] = std::min(w[2], 100 - w[0]);
        w[1] = 100 - w[0] - w[2];
        // Only bones with weight are listed: a zero weight ends the list for the reader.
        int k = 0;
        for (int i = 0; i < 3; i++)
            if (w[i] > 0) {
                v.bone[k] = int8_t(i);
                v.w[k] = uint8_t(w[i]);
                k++;
            }
        for (; k < 4; k++) {
            v.bone[k] = -1;
            if (k < 3)
                v.w[k] = 0;
        }
    };
    std::vector<V> verts;
    std::vector<Tri> tris;
    std::vector<std::pair<float, float>> vuv;   // texture point of each vertex
    auto add = [&](float u, float x, float y, float z) {
        V v{x, y, z, {0, 0, 0}, {-1, -1, -1, -1}};
        weigh(v, u);
        verts.push_back(v);
        vuv.push_back(uvOf(u, y));
        return uint16_t(verts.size() - 1);
    };
    auto tri = [&](uint16_t a, uint16_t b, uint16_t c) {
        // Both windings, so the fish shows whichever way faces are culled.
        Tri t{{a, b, c}, {vuv[a].first, vuv[b].first, vuv[c].first}, {vuv[a].second, vuv[b].second, vuv[c].second}};
        tris.push_back(t);
        Tri r{{a, c, b}, {vuv[a].first, vuv[c].first, vuv[b].first}, {vuv[a].second, vuv[c].second, vuv[b].second}};
        tris.push_back(r);
    };
    uint16_t nose = add(0, modelX(0), 0, 0);
    std::vector<std::vector<uint16_t>> ring(static_cast<size_t>(rings));
    for (int r = 0; r < rings; r++) {
        float u = kFishBodyEnd * float(r + 1) / rings;
        float hh = FishHalfHeight(u) * hgt, hw = hh * thick;
        float yc = -hh * 0.04f;
        for (int s = 0; s < sides; s++) {
            float a = 6.2831853f * s / sides;
            float up = std::cos(a) > 0 ? 1.f : 0.92f;   // the belly is a little flatter
            ring[size_t(r)].push_back(add(u, modelX(u), yc + hh * std::cos(a) * up, hw * std::sin(a)));
        }
    }
    for (int s = 0; s < sides; s++)
        tri(nose, ring[0][size_t(s)], ring[0][size_t((s + 1) % sides)]);
    for (int r = 0; r + 1 < rings; r++)
        for (int s = 0; s < sides; s++) {
            uint16_t a = ring[size_t(r)][size_t(s)], b = ring[size_t(r)][size_t((s + 1) % sides)];
            uint16_t c = ring[size_t(r + 1)][size_t(s)], d = ring[size_t(r + 1)][size_t((s + 1) % sides)];
            tri(a, c, b);
            tri(b, c, d);
        }
    // Tail fin and dorsal fin: flat, in the middle plane.
    float tail[8][2];
    int tn = 0;
    FishTail(tail, tn);
    std::vector<uint16_t> tailIdx;
    for (int i = 0; i < tn; i++)
        tailIdx.push_back(add(tail[i][0], modelX(tail[i][0]), -tail[i][1] * hgt, 0));
    uint16_t tailRoot = add(kFishBodyEnd - 0.02f, modelX(kFishBodyEnd - 0.02f), 0, 0);
    for (int i = 0; i + 1 < tn; i++)
        tri(tailRoot, tailIdx[size_t(i)], tailIdx[size_t(i + 1)]);
    float d0 = 0.30f, d1 = 0.40f, d2 = 0.62f;
    uint16_t da = add(d0, modelX(d0), FishHalfHeight(d0) * hgt * 0.96f, 0);
    uint16_t db = add(d1, modelX(d1), hgt * 0.72f, 0);
    uint16_t dc = add(d2, modelX(d2), FishHalfHeight(d2) * hgt + hgt * 0.12f, 0);
    uint16_t dd = add(d2 + 0.04f, modelX(d2 + 0.04f), FishHalfHeight(d2 + 0.04f) * hgt * 0.96f, 0);
    tri(da, db, dc);
    tri(da, dc, dd);
    if (verts.size() > 65535 || tris.size() > 3000)
        Fail("%s:%d: the model is too large for one batch", node.file.c_str(), node.line);

    std::string mat = texName.substr(texName.find('/') + 1);
    if (mat.size() > 31)
        Fail("%s:%d: texture name longer than 31 characters", node.file.c_str(), node.line);
    Bytes b;
    b.Str("VBM"), b.U8(1), b.F32(fps), b.Zeros(40);
    b.U32(1), b.U32(1), b.U32(uint32_t(tris.size())), b.U32(uint32_t(verts.size())), b.U32(3), b.I32(frames), b.Zeros(8);
    // Material: the name is the texture file.
    b.Str(mat), b.Zeros(32 - mat.size());
    for (int k = 0; k < 4; k++) {
        float c = k == 1 ? 1.f : k == 0 ? 0.4f : 0.f;
        b.F32(c), b.F32(c), b.F32(c), b.Zeros(4);
    }
    b.F32(0), b.Zeros(4);
    b.U16(uint32_t(tris.size())), b.U8(0), b.U8(0);
    for (size_t i = 0; i < tris.size(); i++)
        b.U16(uint32_t(i));
    for (const Tri& t : tris) {
        b.U8(0), b.U8(0);
        for (uint16_t i : t.i)
            b.U16(i);
        for (uint16_t i : t.i) {
            // Normals point away from the middle plane; they are stored, not drawn.
            float nz = verts[i].z >= 0 ? 1.f : -1.f;
            b.F32(0), b.F32(0), b.F32(nz);
        }
        for (float u : t.u) b.F32(u);
        for (float v : t.v) b.F32(v);
    }
    for (const V& v : verts) {
        b.F32(v.x), b.F32(v.y), b.F32(v.z);
        b.U8(v.w[0]), b.U8(v.w[1]), b.U8(v.w[2]);
        for (int8_t bn : v.bone)
            b.U8(uint8_t(bn));
        b.U8(0);
    }
    // Bones: root at the middle of the body, then two along the tail; each swings about
    // the vertical axis, the tail bone a quarter cycle behind, over the whole loop.
    float x1 = modelX(bone1U), x2 = modelX(bone2U);
    struct BoneDef { int parent; float px; float amp, lag; };
    const BoneDef bones[3] = {{-1, 0, swing * 0.15f, 0.5f}, {0, x1, swing * 0.6f, 0.0f}, {1, x2 - x1, swing, 0.25f}};
    const int keys = 9;
    for (const BoneDef& bd : bones) {
        b.I32(bd.parent);
        b.F32(0), b.F32(0), b.F32(0);
        b.F32(bd.px), b.F32(0), b.F32(0);
        b.U16(keys), b.Zeros(2);
        for (int k = 0; k < keys; k++) {
            // Keys run over frames 0 .. frames-1, which the fish loops over.
            float frame = float(frames - 1) * k / (keys - 1);
            float ang = bd.amp * std::sin(6.2831853f * (float(k) / (keys - 1) - bd.lag));
            b.F32(frame / fps);
            b.F32(0), b.F32(ang), b.F32(0);
            b.F32(0), b.F32(0), b.F32(0);
        }
    }
    out.WriteBytes(out.Claim(node.name, node), b.v);
}
