// Builds VBM model files byte by byte for the tests and the fuzz seeds.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vbmtest {

struct Material {
    std::string name;
    float ambient[3] = {0.2f, 0.2f, 0.2f};
    float diffuse[3] = {0.8f, 0.8f, 0.8f};
    float specular[3] = {0, 0, 0};
    float emissive[3] = {0, 0, 0};
    float shininess = 0;
};

struct Group {
    int8_t material = 0;
    std::vector<uint16_t> triangles;
};

struct Triangle {
    uint8_t flags = 0;
    uint16_t vertices[3] = {0, 1, 2};
    float normals[9] = {0, 0, -1, 0, 0, -1, 0, 0, -1};
    float u[3] = {0, 0, 0};
    float v[3] = {0, 0, 0};
};

struct Vertex {
    float x = 0, y = 0, z = 0;
    uint8_t weights[3] = {0, 0, 0};
    int8_t bones[4] = {-1, -1, -1, -1};
};

struct Key {
    float time = 0;  // seconds
    float rotation[3] = {0, 0, 0};
    float position[3] = {0, 0, 0};
};

struct Bone {
    int32_t parent = -1;
    float rotation[3] = {0, 0, 0};
    float position[3] = {0, 0, 0};
    std::vector<Key> keys;
};

struct File {
    char magic[3] = {'V', 'B', 'M'};
    uint8_t version = 1;
    float fps = 24;
    int32_t frameCount = 30;
    std::vector<Material> materials;
    std::vector<Group> groups;
    std::vector<Triangle> triangles;
    std::vector<Vertex> vertices;
    std::vector<Bone> bones;

    std::vector<uint8_t> Bytes() const;
};

// Header offsets of the five counts, for tests that patch them.
enum : size_t {
    kMaterialCountAt = 48,
    kGroupCountAt = 52,
    kTriangleCountAt = 56,
    kVertexCountAt = 60,
    kBoneCountAt = 64,
};

void PutU32(std::vector<uint8_t>& bytes, size_t at, uint32_t value);

// A small skinned strip: two bones (the second a child of the first) with a few keys,
// one material and one group of two triangles over four vertices.
File TwoBoneStrip();

}  // namespace vbmtest
