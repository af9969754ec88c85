// A skinned, bone-animated 3D model read from a VBM file. Each Render poses the bones at
// the given time, skins every corner on the processor by up to four bones and hands the
// triangles of each group to the renderer's triangle batch with the group's texture.
// Positions are in model space; the caller sets the world transform.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/media/vimbMath3D.h"
#include "engine/system/vimbPrim.h"

class c_VIMB;

struct vbmVertex {
    float x, y, z;
    int8_t bones[4];     // -1 or any index out of range: no bone
    uint8_t weights[3];  // percentages of the first three bones
    uint8_t spare;
};

struct vbmTriangle {
    uint16_t vertices[3];
    float normals[3][3];  // kept, not used in drawing
    float u[3];
    float v[3];
    uint8_t flags;  // kept, not used
};

struct vbmGroup {
    std::vector<uint16_t> triangles;
    int8_t material;  // outside the material list: drawn untextured
};

struct vbmMaterial {
    char name[32];  // zero-terminated; also the texture's file name
    float diffuse[4], ambient[4], specular[4], emissive[4];  // r, g, b, a
    float shininess;
    vimbTexture texture;  // 0: drawn untextured
};

struct vbmKey {
    float time;  // frames
    float rotation[3];
    float position[3];
};

struct vbmKeyTangent {
    float incoming[3];
    float outgoing[3];
};

struct vbmBone {
    int32_t parent;  // -1: root
    float restRotation[3];
    float restPosition[3];
    std::vector<vbmKey> keys;
    std::vector<vbmKeyTangent> tangents;  // one per key
    vimbMatrix3x4 restLocal, restAbsolute;
    vimbMatrix3x4 posedLocal, posedAbsolute;
};

struct vbmPosition {
    float x, y, z;
};

class vbmModel {
public:
    vbmModel();
    virtual ~vbmModel();
    vbmModel(const vbmModel&) = delete;
    vbmModel& operator=(const vbmModel&) = delete;

    // Reads the file through the system's file group and loads the material textures; the
    // model is left in the bind pose (current time -1). A file that cannot be read is
    // refused; one that is not a well-formed VBM file shows the error box as well.
    bool Load(const char* fileName);
    void Release();  // frees the textures, then Clear
    void Clear();

    float GetFPS() const { return frameRate; }
    int GetFrameCount() const { return frameCount; }
    int GroupCount() const { return int(groups.size()); }
    int MaterialCount() const { return int(materials.size()); }
    // Record access; null when i is out of range.
    const vbmVertex* Vertex(int i) const;
    const vbmTriangle* Triangle(int i) const;
    const vbmGroup* Group(int i) const;
    const vbmMaterial* Material(int i) const;

    void SetTime(float t);  // t < 0: bind pose
    void Render(float t);

    // The steps of Load and Render.
    bool Parse(const char* fileName);
    // The reader over a file image in memory: Clear, then fill the records. False (and
    // the model left empty) for a file that is not a well-formed VBM file. Shows no box.
    bool ParseMemory(const void* data, size_t size);
    void BindPose();
    void ComputeKeyTangents();
    void PoseBone(int bone, float t);
    vbmPosition SkinVertex(const vbmVertex& v) const;
    void GetVertexWeights(const vbmVertex& v, int bones[4], int weights[4]) const;

    std::vector<vbmVertex> vertices;
    std::vector<vbmTriangle> triangles;
    std::vector<vbmGroup> groups;
    std::vector<vbmMaterial> materials;
    std::vector<vbmBone> bones;
    float frameRate = 24;     // frames per second
    float currentTime = 1;    // frames; negative: bind pose
    int32_t frameCount = 30;
    uint32_t colour = 0xFFFFFFFF;  // ARGB given to every drawn vertex

private:
    c_VIMB* sys;
};
