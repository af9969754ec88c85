/*
 * Turns a model described in plain structs into the bytes of a VBM file. File::Bytes writes a
 * fixed header with the counts, then materials, groups, triangles, vertices and bones in that
 * order, all through the little-endian Writer. The counts come from the sizes of the vectors, and
 * indexes are written as they stand, in range or not. PutU32 changes a number in bytes already
 * built.
 */
#include "vbmFileBuilder.h"

#include <bit>
#include <cstring>

namespace vbmtest {

namespace {

struct Writer {
    std::vector<uint8_t>& out;
    void U8(uint8_t v) { out.push_back(v); }
    // Low byte first whatever the host's order: 0x1234 goes out as 34 12. U32 and F32 build on
    // this.
    void U16(uint16_t v) { U8(uint8_t(v)), U8(uint8_t(v >> 8)); }
    void U32(uint32_t v) { U16(uint16_t(v)), U16(uint16_t(v >> 16)); }
    void F32(float v) { U32(std::bit_cast<uint32_t>(v)); }
    void Floats(const float* v, int n) { for (int i = 0; i < n; ++i) F32(v[i]); }
    void Zeros(size_t n) { out.insert(out.end(), n, 0); }
};

}  // namespace

void PutU32(std::vector<uint8_t>& bytes, size_t at, uint32_t value)
{
    // at() throws when a byte would fall past the end, so a wrong offset cannot write outside the
    // buffer.
    for (int i = 0; i < 4; ++i) bytes.at(at + i) = uint8_t(value >> (8 * i));
}

std::vector<uint8_t> File::Bytes() const
{
    std::vector<uint8_t> out;
    Writer w{out};
    for (char c : magic) w.U8(uint8_t(c));
    w.U8(version);
    w.F32(fps);
    // Magic 3, version 1, fps 4 and these 40 zero bytes make 48, which is kMaterialCountAt. A
    // change in size here has to go into the header's offset enum too.
    w.Zeros(40);
    w.U32(uint32_t(materials.size()));
    w.U32(uint32_t(groups.size()));
    w.U32(uint32_t(triangles.size()));
    w.U32(uint32_t(vertices.size()));
    w.U32(uint32_t(bones.size()));
    w.U32(uint32_t(frameCount));
    w.Zeros(8);

    for (const Material& m : materials) {
        char name[32] = {};
        // A longer name is cut to 32 bytes, and one of 32 or more is stored without a closing
        // zero.
        std::memcpy(name, m.name.data(), m.name.size() < 32 ? m.name.size() : 32);
        for (char c : name) w.U8(uint8_t(c));
        for (const float* c : {m.ambient, m.diffuse, m.specular, m.emissive}) {
            w.Floats(c, 3);
            w.Zeros(4);
        }
        w.F32(m.shininess);
        w.Zeros(4);
    }
    for (const Group& g : groups) {
        w.U16(uint16_t(g.triangles.size()));
        w.U8(uint8_t(g.material));
        w.U8(0);
        for (uint16_t t : g.triangles) w.U16(t);
    }
    for (const Triangle& t : triangles) {
        w.U8(t.flags);
        w.U8(0);
        for (uint16_t v : t.vertices) w.U16(v);
        w.Floats(t.normals, 9);
        w.Floats(t.u, 3);
        w.Floats(t.v, 3);
    }
    for (const Vertex& v : vertices) {
        w.F32(v.x), w.F32(v.y), w.F32(v.z);
        for (uint8_t x : v.weights) w.U8(x);
        for (int8_t b : v.bones) w.U8(uint8_t(b));
        w.U8(0);
    }
    for (const Bone& b : bones) {
        // A root's parent of -1 goes out as FF FF FF FF.
        w.U32(uint32_t(b.parent));
        w.Floats(b.rotation, 3);
        w.Floats(b.position, 3);
        w.U16(uint16_t(b.keys.size()));
        w.U16(0);
        for (const Key& k : b.keys) {
            w.F32(k.time);
            w.Floats(k.rotation, 3);
            w.Floats(k.position, 3);
        }
    }
    return out;
}

File TwoBoneStrip()
{
    const float quarter = 1.57079632679f;
    File f;
    f.fps = 2;  // key times in seconds become frames 2, 6 and 2
    f.frameCount = 8;
    f.materials.push_back({.name = "fin.png"});
    f.groups.push_back({.material = 0, .triangles = {0, 1}});

    Triangle a, b;
    a.vertices[0] = 0, a.vertices[1] = 1, a.vertices[2] = 2;
    b.vertices[0] = 2, b.vertices[1] = 1, b.vertices[2] = 3;
    a.u[1] = 1, a.v[2] = 1;
    b.u[0] = 0, b.v[0] = 1, b.u[1] = 1, b.u[2] = 1, b.v[2] = 1;
    f.triangles = {a, b};

    Vertex v0{.x = 10, .y = -1, .z = 0, .weights = {0, 0, 0}, .bones = {0, -1, -1, -1}};
    Vertex v1{.x = 12, .y = -1, .z = 0, .weights = {0, 0, 0}, .bones = {0, -1, -1, -1}};
    Vertex v2{.x = 10, .y = 5, .z = 0, .weights = {0, 0, 0}, .bones = {1, -1, -1, -1}};
    Vertex v3{.x = 12, .y = 5, .z = 0, .weights = {50, 50, 0}, .bones = {0, 1, -1, -1}};
    f.vertices = {v0, v1, v2, v3};

    Bone root;
    root.position[0] = 10;
    root.keys.push_back({.time = 1});
    root.keys.push_back({.time = 3, .rotation = {0, 0, quarter}, .position = {8, 0, 0}});
    Bone child;
    child.parent = 0;
    child.rotation[2] = quarter;
    child.position[1] = 5;
    child.keys.push_back({.time = 1, .position = {1, 0, 0}});
    // The order gives the bone indexes: root is 0, which child.parent and the vertices' bones
    // refer to, and child is 1.
    f.bones = {root, child};
    return f;
}

}  // namespace vbmtest
