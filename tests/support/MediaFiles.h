// Test data for the drawables and the resource manager: a scratch folder mounted into the
// system object, and VFNT and ".psi" file images made in the test.
#pragma once

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "engine/media/vimbBitmapFont.h"
#include "engine/media/vimbParticleSystem.h"
#include "engine/system/c_VIMB.h"
#include "support/ScratchFolder.h"

namespace testmedia {

using Bytes = std::vector<uint8_t>;

// Holds a system reference (not started) with a fresh folder mounted, for one test.
class MountedFolder {
public:
    MountedFolder() : sys(AcquireSystem(1)) { mounted = sys->MountFileSystem(dir.Path().c_str(), nullptr); }
    ~MountedFolder()
    {
        sys->UnmountFileSystem(dir.Path().c_str());
        sys->ReleaseRef();
    }
    MountedFolder(const MountedFolder&) = delete;
    MountedFolder& operator=(const MountedFolder&) = delete;

    void Write(const std::string& name, const std::string& text) const { dir.Write(name, text); }
    void Write(const std::string& name, const Bytes& bytes) const { dir.Write(name, bytes); }

    ScratchFolder dir;
    c_VIMB* sys;
    bool mounted = false;
};

inline void PutI32(Bytes& b, size_t at, int32_t v)
{
    uint32_t u = uint32_t(v);
    for (int i = 0; i < 4; ++i) b[at + size_t(i)] = uint8_t(u >> (8 * i));
}

// A whole VFNT file: every character without glyph except those given.
inline Bytes VfntFile(const std::map<unsigned char, VFNTGlyph>& glyphs)
{
    Bytes b(size_t(VFNT_FILE_SIZE), 0);
    std::memcpy(b.data(), "VFNT", 4);
    for (int c = 0; c < 256; ++c) {
        auto it = glyphs.find(static_cast<unsigned char>(c));
        VFNTGlyph g = it != glyphs.end() ? it->second : VFNTGlyph{-1, 0, 0, 0, 0, 0};
        size_t at = size_t(VFNT_GLYPHS_AT) + size_t(c) * sizeof(VFNTGlyph);
        const int32_t f[6] = {g.x, g.y, g.width, g.height, g.pre, g.post};
        for (int i = 0; i < 6; ++i) PutI32(b, at + size_t(4 * i), f[i]);
    }
    return b;
}

// A ".psi" file image of the description (word 0 written as 0).
inline Bytes PsiFile(const vimbParticleInfo& info)
{
    Bytes b(sizeof info);
    std::memcpy(b.data(), &info, sizeof info);  // the hosts we build on are little-endian
    std::memset(b.data(), 0, 4);
    return b;
}

}  // namespace testmedia
