/*
 * Reads a VBM file image into plain records and turns them into skinned triangles for the batch
 * renderer. Load runs the whole chain: free the old textures, parse, build the rest matrices, take
 * up the bind pose, prepare the key tangents and load textures by material name. Render then poses
 * the bones for a time, skins the triangle corners from the rest and posed matrices and sends them
 * out group by group. The steps share the bone records, so BindPose has to run before SetTime or
 * skinning can give meaningful positions. Group and triangle indices are checked while parsing,
 * and drawing relies on that.
 */
#include "engine/media/vbmModel.h"

#include <cstring>

#include "engine/system/c_VIMB.h"
#include "engine/system/vimbBytes.h"
#include "platform/win32.h"

namespace {

// Sizes of the file's records.
constexpr size_t kHeaderSize = 80;
constexpr size_t kMaterialSize = 104;
constexpr size_t kGroupHeadSize = 4;
// A flag byte and an unread byte, 3 vertex numbers of 2 bytes, 9 normal floats, 3 u and 3 v: 2 + 6
// + 36 + 12 + 12 = 68.
constexpr size_t kTriangleSize = 68;
constexpr size_t kVertexSize = 20;
// Parent, rotation, position and a 16-bit key count take 30 bytes; the last 2 are not read. The
// bone's keys follow its head directly.
constexpr size_t kBoneHeadSize = 32;
constexpr size_t kKeySize = 28;

void F32s(const uint8_t* p, float* out, int n)
{
    for (int i = 0; i < n; ++i) out[i] = ReadLEF32(p + 4 * i);
}

// Hands out consecutive blocks of the file and refuses any that would pass its end.
struct Cursor {
    const uint8_t* p;
    size_t left;

    const uint8_t* Take(size_t n)
    {
        // Comparing with what is left, before p moves, keeps a huge n from carrying the pointer
        // out of the buffer. A refused block leaves the cursor where it was.
        if (n > left) return nullptr;
        const uint8_t* r = p;
        p += n;
        left -= n;
        return r;
    }
    // Whether count records of the given size can still be there (checked before any
    // storage is reserved for them).
    bool Holds(uint64_t count, size_t size) const { return count <= left / size; }
};

// The material colours lie 16 bytes apart in the file, but their fourth float is not read: alpha
// is 1 whatever is stored there.
void ReadColour(const uint8_t* p, float out[4])
{
    F32s(p, out, 3);
    out[3] = 1.0f;
}

const float kZero3[3] = {0, 0, 0};

}  // namespace

vbmModel::vbmModel() : sys(AcquireSystem(1))
{
    Clear();
}

vbmModel::~vbmModel()
{
    // Has to come before ReleaseRef, because deleting the textures still goes through the system.
    Release();
    sys->ReleaseRef();
}

// Drops the records without deleting textures, so a model that holds some has to go through
// Release, as Load does. The drawing colour is left as it is.
void vbmModel::Clear()
{
    vertices.clear();
    triangles.clear();
    groups.clear();
    materials.clear();
    bones.clear();
    frameRate = 24;
    currentTime = 1;
    frameCount = 30;
}

void vbmModel::Release()
{
    for (vbmMaterial& m : materials) {
        if (m.texture) sys->DeleteTexture(m.texture);
        m.texture = 0;
    }
    Clear();
}

// These four pointers lead straight into the vectors: a later Load, Parse, Release or Clear leaves
// them dangling.
const vbmVertex* vbmModel::Vertex(int i) const { return i >= 0 && size_t(i) < vertices.size() ? &vertices[i] : nullptr; }
const vbmTriangle* vbmModel::Triangle(int i) const { return i >= 0 && size_t(i) < triangles.size() ? &triangles[i] : nullptr; }
const vbmGroup* vbmModel::Group(int i) const { return i >= 0 && size_t(i) < groups.size() ? &groups[i] : nullptr; }
const vbmMaterial* vbmModel::Material(int i) const { return i >= 0 && size_t(i) < materials.size() ? &materials[i] : nullptr; }

bool vbmModel::Load(const char* fileName)
{
    // A second load must not leave the first file's textures behind.
    Release();
    // On failure the model is already empty, and no texture has been loaded yet.
    if (!Parse(fileName)) return false;

    // A tint set before Load is lost here.
    colour = 0xFFFFFFFF;
    BindPose();
    // Copies the matrices BindPose has just built, so it must follow it. The negative time also
    // makes SkinVertex return the vertices unmoved.
    SetTime(-1);
    ComputeKeyTangents();
    for (vbmMaterial& m : materials)
        m.texture = sys->LoadTexture(m.name, 0, true);
    return true;
}

bool vbmModel::Parse(const char* fileName)
{
    Clear();
    int32_t size = 0;
    char* data = fileName ? sys->LoadFile(fileName, &size) : nullptr;
    if (!data) return false;

    // A negative size is refused before the cast, which would turn it into a huge length. The
    // records are copies, so the file data can be freed right after, whatever the result.
    bool ok = size >= 0 && ParseMemory(data, size_t(size));
    sys->FreeFile(data);
    if (!ok) MessageBoxA(nullptr, "This is not a valid VBM file format!", "ERROR!!!", MB_OK);
    return ok;
}

// Walks the file once in its stored order: header, materials, groups, triangles, vertices, bones.
// The first failed check turns ok false, which skips the remaining sections and ends in Clear.
// Bytes after the last bone are ignored.
bool vbmModel::ParseMemory(const void* data, size_t size)
{
    Clear();
    Cursor in{static_cast<const uint8_t*>(data), data ? size : 0};

    const uint8_t* h = in.Take(kHeaderSize);
    if (!h || std::memcmp(h, "VBM", 3) != 0 || h[3] != 1) return false;

    float fps = ReadLEF32(h + 4);
    uint32_t materialCount = ReadLE32(h + 48);
    uint32_t groupCount = ReadLE32(h + 52);
    uint32_t triangleCount = ReadLE32(h + 56);
    uint32_t vertexCount = ReadLE32(h + 60);
    uint32_t boneCount = ReadLE32(h + 64);
    bool ok = true;

    // Materials.
    ok = ok && in.Holds(materialCount, kMaterialSize);
    // Reached only if the records fit in the rest of the file, so an absurd count cannot trigger a
    // huge allocation. It also means Take cannot fail in the loops over fixed-size records.
    if (ok) materials.resize(materialCount);
    for (size_t i = 0; ok && i < materials.size(); ++i) {
        const uint8_t* p = in.Take(kMaterialSize);
        vbmMaterial& m = materials[i];
        // The name must end within its 32 bytes, since it is later used as a C string. Bytes after
        // the zero are replaced by zeros.
        ok = std::memchr(p, 0, sizeof m.name) != nullptr;
        if (!ok) break;
        std::memset(m.name, 0, sizeof m.name);
        std::memcpy(m.name, p, strnlen(reinterpret_cast<const char*>(p), sizeof m.name));
        ReadColour(p + 32, m.ambient);
        ReadColour(p + 48, m.diffuse);
        ReadColour(p + 64, m.specular);
        ReadColour(p + 80, m.emissive);
        m.shininess = ReadLEF32(p + 96);
        m.texture = 0;
    }

    // Groups.
    ok = ok && in.Holds(groupCount, kGroupHeadSize);
    if (ok) groups.resize(groupCount);
    for (size_t i = 0; ok && i < groups.size(); ++i) {
        // Holds counted only the heads. The index lists in between can use up the file early, so
        // both blocks are checked: a group of 3 triangles takes 4 + 6 = 10 bytes.
        const uint8_t* p = in.Take(kGroupHeadSize);
        const uint8_t* list = p ? in.Take(size_t(ReadLE16(p)) * 2) : nullptr;
        ok = list != nullptr;
        if (!ok) break;
        vbmGroup& g = groups[i];
        uint16_t n = ReadLE16(p);
        g.material = int8_t(p[2]);
        g.triangles.resize(n);
        for (uint16_t j = 0; j < n; ++j) {
            g.triangles[j] = ReadLE16(list + 2 * j);
            // The triangles are not read yet, so the check uses the header's count, which becomes
            // the size of the vector. Render indexes with these numbers unchecked.
            ok = ok && g.triangles[j] < triangleCount;
        }
    }

    // Triangles.
    ok = ok && in.Holds(triangleCount, kTriangleSize);
    if (ok) triangles.resize(triangleCount);
    for (size_t i = 0; ok && i < triangles.size(); ++i) {
        const uint8_t* p = in.Take(kTriangleSize);
        vbmTriangle& t = triangles[i];
        t.flags = p[0];
        for (int c = 0; c < 3; ++c) {
            t.vertices[c] = ReadLE16(p + 2 + 2 * c);
            ok = ok && t.vertices[c] < vertexCount;
        }
        for (int c = 0; c < 3; ++c) F32s(p + 8 + 12 * c, t.normals[c], 3);
        F32s(p + 44, t.u, 3);
        F32s(p + 56, t.v, 3);
    }

    // Vertices: the file keeps the weights before the bones.
    ok = ok && in.Holds(vertexCount, kVertexSize);
    if (ok) vertices.resize(vertexCount);
    for (size_t i = 0; ok && i < vertices.size(); ++i) {
        const uint8_t* p = in.Take(kVertexSize);
        vbmVertex& v = vertices[i];
        v.x = ReadLEF32(p), v.y = ReadLEF32(p + 4), v.z = ReadLEF32(p + 8);
        std::memcpy(v.weights, p + 12, 3);
        // Bone numbers are not checked against the bone count here; SkinVertex deals with those
        // out of range.
        for (int b = 0; b < 4; ++b) v.bones[b] = int8_t(p[15 + b]);
        v.spare = p[19];
    }

    // Bones; key times go from seconds to frames at the file's own rate.
    ok = ok && in.Holds(boneCount, kBoneHeadSize);
    if (ok) bones.resize(boneCount);
    for (size_t i = 0; ok && i < bones.size(); ++i) {
        const uint8_t* p = in.Take(kBoneHeadSize);
        ok = p != nullptr;
        if (!ok) break;
        vbmBone& b = bones[i];
        b.parent = int32_t(ReadLE32(p));
        // Compared as 64-bit signed values: against the unsigned count, the root's -1 would turn
        // into 4294967295 and be refused.
        ok = b.parent >= -1 && b.parent < int64_t(boneCount);
        F32s(p + 4, b.restRotation, 3);
        F32s(p + 16, b.restPosition, 3);
        uint16_t k = ReadLE16(p + 28);
        ok = ok && in.Holds(k, kKeySize);
        if (!ok) break;
        b.keys.resize(k);
        for (vbmKey& key : b.keys) {
            const uint8_t* q = in.Take(kKeySize);
            // With 24 frames per second, a key at 0.5 seconds lands on frame 12.
            key.time = ReadLEF32(q) * fps;
            F32s(q + 4, key.rotation, 3);
            F32s(q + 16, key.position, 3);
        }
    }

    if (!ok) {
        Clear();
        return false;
    }
    // The comparison is false for NaN too, so the reported rate is at least 1.
    frameRate = fps >= 1.0f ? fps : 1.0f;
    frameCount = int32_t(ReadLE32(h + 68));
    return true;
}

// Builds the rest matrices: rotation in the first three columns, position in the fourth, then the
// parent's absolute matrix times the local one. Skinning later measures movement against these.
void vbmModel::BindPose()
{
    for (vbmBone& b : bones) {
        EulerToMatrix(b.restRotation, b.restLocal);
        for (int i = 0; i < 3; ++i) b.restLocal.m[i][3] = b.restPosition[i];
        if (b.parent < 0)
            b.restAbsolute = b.restLocal;
        else
            MultiplyMatrix(bones[b.parent].restAbsolute, b.restLocal, b.restAbsolute);
    }
}

// Gives positions their curve tangents; rotations need none, as they are slerped. The position
// change between the two neighbours is shared out by time: keys at frames 0, 10 and 40 with x 0, 5
// and 20 give the middle key 20 * 10 / 40 = 5 incoming and 15 outgoing.
void vbmModel::ComputeKeyTangents()
{
    for (vbmBone& b : bones) {
        size_t k = b.keys.size();
        b.tangents.assign(k, vbmKeyTangent{});
        // With one or two keys the tangents stay zero, so movement between two keys eases in and
        // out.
        if (k <= 2) continue;
        for (size_t j = 0; j < k; ++j) {
            // The neighbours wrap around: the first key looks back to the last one, and the last
            // looks ahead to the first.
            size_t prev = j == 0 ? k - 1 : j - 1;
            size_t next = j == k - 1 ? 0 : j + 1;
            float a = b.keys[j].time - b.keys[prev].time;
            float c = b.keys[next].time - b.keys[j].time;
            // Keys all at one time give no direction; the tangent stays zero.
            if (a + c == 0.0f) continue;
            for (int i = 0; i < 3; ++i) {
                float d = b.keys[next].position[i] - b.keys[prev].position[i];
                b.tangents[j].incoming[i] = d * a / (a + c);
                b.tangents[j].outgoing[i] = d * c / (a + c);
            }
        }
    }
}

void vbmModel::SetTime(float t)
{
    if (t < 0) {
        for (vbmBone& b : bones) {
            b.posedLocal = b.restLocal;
            b.posedAbsolute = b.restAbsolute;
        }
    } else {
        for (size_t i = 0; i < bones.size(); ++i) PoseBone(int(i), t);
    }
    // SkinVertex reads the sign of this time to tell the bind pose from a posed one.
    currentTime = t;
}

// Poses one bone from its keys and then hangs it on its parent. The parent's posedAbsolute is used
// as it stands, so a single call does not update the parent or any children.
void vbmModel::PoseBone(int bone, float t)
{
    if (bone < 0 || size_t(bone) >= bones.size()) return;
    vbmBone& b = bones[bone];
    const std::vector<vbmKey>& keys = b.keys;

    // Without keys this stays the identity, and the bone keeps its rest transform relative to its
    // parent.
    float pos[3] = {0, 0, 0};
    vimbQuat q = {0, 0, 0, 1};
    if (!keys.empty()) {
        size_t last = keys.size() - 1;
        size_t i = 0;
        while (i < last && !(keys[i].time <= t && t < keys[i + 1].time)) ++i;
        // Here t lies from key i up to but not including key i + 1, so their times differ and the
        // division below cannot be by zero.
        if (i < last) {
            const vbmKey& k0 = keys[i];
            const vbmKey& k1 = keys[i + 1];
            // Tangents exist once ComputeKeyTangents has run; before that they count as zero.
            const float* out0 = i < b.tangents.size() ? b.tangents[i].outgoing : kZero3;
            const float* in1 = i + 1 < b.tangents.size() ? b.tangents[i + 1].incoming : kZero3;
            float s = (t - k0.time) / (k1.time - k0.time);
            float s2 = s * s, s3 = s2 * s;
            // Cubic Hermite weights. Halfway, at s = 0.5, they are 0.5, 0.5, 0.125 and -0.125.
            float h1 = 2 * s3 - 3 * s2 + 1;
            float h2 = 3 * s2 - 2 * s3;
            float h3 = s3 - 2 * s2 + s;
            float h4 = s3 - s2;
            for (int c = 0; c < 3; ++c)
                pos[c] = h1 * k0.position[c] + h2 * k1.position[c] + h3 * out0[c] + h4 * in1[c];
            vimbQuat q0, q1;
            EulerToQuaternion(k0.rotation, q0);
            EulerToQuaternion(k1.rotation, q1);
            QuaternionSlerp(q0, q1, s, q);
        } else {
            // No pair of keys encloses t: the pose holds at the first key before the start and
            // otherwise at the last.
            const vbmKey& k = t < keys[0].time ? keys[0] : keys[last];
            for (int c = 0; c < 3; ++c) pos[c] = k.position[c];
            EulerToQuaternion(k.rotation, q);
        }
    }

    vimbMatrix3x4 m;
    QuaternionToMatrix(q, m);
    for (int c = 0; c < 3; ++c) m.m[c][3] = pos[c];
    // Keys are offsets from the rest pose, not replacements: a key of zero rotation and position
    // gives restLocal again.
    MultiplyMatrix(b.restLocal, m, b.posedLocal);
    if (b.parent < 0)
        b.posedAbsolute = b.posedLocal;
    else
        MultiplyMatrix(bones[b.parent].posedAbsolute, b.posedLocal, b.posedAbsolute);
}

// The fourth weight is not stored but is what remains of 100: 50, 30 and 10 leave 10. Three zeros
// mean the first bone alone. Stored weights above 100 in sum make the fourth negative, which ends
// the list in SkinVertex.
void vbmModel::GetVertexWeights(const vbmVertex& v, int bonesOut[4], int weights[4]) const
{
    for (int i = 0; i < 4; ++i) bonesOut[i] = v.bones[i];
    if (v.weights[0] == 0 && v.weights[1] == 0 && v.weights[2] == 0) {
        weights[0] = 100, weights[1] = weights[2] = weights[3] = 0;
        return;
    }
    weights[0] = v.weights[0];
    weights[1] = v.weights[1];
    weights[2] = v.weights[2];
    weights[3] = 100 - weights[0] - weights[1] - weights[2];
}

vbmPosition vbmModel::SkinVertex(const vbmVertex& v) const
{
    const int boneCount = int(bones.size());
    if (v.bones[0] < 0 || v.bones[0] >= boneCount || currentTime < 0) return {v.x, v.y, v.z};

    int ids[4], weights[4];
    GetVertexWeights(v, ids, weights);
    // The list ends at the first entry without weight or without a valid bone; the
    // factors are used as they are, not scaled to a sum of one.
    int n = 0;
    while (n < 4 && weights[n] > 0 && ids[n] >= 0 && ids[n] < boneCount) ++n;
    float factors[4];
    for (int i = 0; i < 4; ++i) factors[i] = weights[i] / 100.0f;
    // Happens when the first weight is 0 but another is not. The first bone, already known to be
    // valid, then moves the vertex alone.
    if (n == 0) {
        n = 1;
        factors[0] = 1.0f;
    }

    const float p[3] = {v.x, v.y, v.z};
    float sum[3] = {0, 0, 0};
    for (int i = 0; i < n; ++i) {
        const vbmBone& b = bones[ids[i]];
        float local[3], posed[3];
        // Into the bone's own space by its rest matrix, then out again by its posed one; if both
        // are equal, the point comes back to where it was.
        InverseTransformPoint(p, b.restAbsolute, local);
        TransformPoint(local, b.posedAbsolute, posed);
        for (int c = 0; c < 3; ++c) sum[c] += factors[i] * posed[c];
    }
    return {sum[0], sum[1], sum[2]};
}

void vbmModel::Render(float t)
{
    SetTime(t);
    const int materialCount = int(materials.size());
    for (const vbmGroup& g : groups) {
        vimbTexture texture = g.material >= 0 && g.material < materialCount ? materials[g.material].texture : 0;
        size_t done = 0;
        // A group larger than one batch goes out in several.
        while (done < g.triangles.size()) {
            int32_t room = 0;
            vimbPrimVertex* out = sys->OpenBatch(BATCH_TRIANGLES, texture, ALPHABLEND | ZWRITE, &room);
            // Gives up on the rest of this group only; the next group asks for a batch again.
            if (!out || room <= 0) break;
            size_t count = g.triangles.size() - done;
            // Room counts triangles, three vertices each. With room for 1000, a group of 2500 goes
            // out as 1000, 1000 and 500.
            if (count > size_t(room)) count = size_t(room);
            for (size_t i = 0; i < count; ++i) {
                const vbmTriangle& tri = triangles[g.triangles[done + i]];
                for (int c = 0; c < 3; ++c) {
                    vbmPosition p = SkinVertex(vertices[tri.vertices[c]]);
                    *out++ = {p.x, p.y, p.z, colour, tri.u[c], tri.v[c]};
                }
            }
            sys->CommitBatch(int32_t(count));
            done += count;
        }
    }
}
