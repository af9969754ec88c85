// The working folder being written: paths below it, the files made so far, and the
// makers of each kind of content.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "Manifest.h"

// The folders the game mounts; every made file lies in one of them.
extern const char* const kMountFolders[8];

struct MadeFile {
    std::string path;   // relative, "image/guibuttonok1.png"
    int width = 0, height = 0;
};

struct Output {
    std::string root;
    std::vector<MadeFile> files;
    std::mutex lock;   // makers run on several threads
    std::map<std::string, const ManifestNode*> styles;
    std::map<std::string, const ManifestNode*> pictures;   // by relative path, for models

    // Checks the relative path (a mount folder, lower case, a name used once across all
    // folders) and returns the full path, creating its folder.
    std::string Claim(const std::string& rel, const ManifestNode& from, int w = 0, int h = 0);
    void WriteBytes(const std::string& full, const std::vector<uint8_t>& bytes);
};

// One maker per manifest kind.
void MakePicture(Output& out, const ManifestNode& node);
void MakeFrameAnimation(Output& out, const ManifestNode& node);
void MakeFont(Output& out, const ManifestNode& node);
void MakeSound(Output& out, const ManifestNode& node);
void MakeMusic(Output& out, const ManifestNode& node);
void MakeParticleInfo(Output& out, const ManifestNode& node);
void MakeEffect(Output& out, const ManifestNode& node);
void MakePath(Output& out, const ManifestNode& node);
void MakeModel(Output& out, const ManifestNode& node);
void PackFolder(Output& out, const ManifestNode& node);

// Copies the hand-written files below content/<mount>/ into the working folder and checks
// the resource scripts against what was made.
void CopyAndCheckScripts(Output& out, const std::string& contentDir);

// Little-endian writers for the binary formats.
struct Bytes {
    std::vector<uint8_t> v;
    void U8(uint32_t x) { v.push_back(uint8_t(x)); }
    void U16(uint32_t x) { U8(x & 255); U8((x >> 8) & 255); }
    void U32(uint32_t x) { U16(x & 0xFFFF); U16(x >> 16); }
    void I32(int32_t x) { U32(uint32_t(x)); }
    void F32(float f);
    void Str(const std::string& s) { for (char c : s) v.push_back(uint8_t(c)); }
    void Zeros(size_t n) { v.insert(v.end(), n, 0); }
};
