// The readers of outside media data over any bytes. The first byte picks the reader:
// 0 resource script, 1 VFNT font, 2 frame-animation (VAF) script, 3 ".psi" particle file;
// the rest is the file. Each is read from memory where a reader takes memory, and through
// the file group as the game reads it, then used a little.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "engine/media/vimbAnimVAF.h"
#include "engine/media/vimbAnimation.h"
#include "engine/media/vimbBitmapFont.h"
#include "engine/media/vimbParticleSystem.h"
#include "engine/media/vimbSprite.h"
#include "engine/resources/vimbResMgr.h"
#include "support/ScratchFolder.h"

namespace {

// Holds the scratch folder and the system it is mounted on, so the readers find the fuzz files by
// plain name. The fixed other.vrc includes fuzz.vrc, so an input that includes other.vrc in turn
// forms a cycle.
struct Files {
    ScratchFolder dir;
    c_VIMB* sys = AcquireSystem(1);
    Files()
    {
        sys->MountFileSystem(dir.Path().c_str(), nullptr);
        dir.Write("other.vrc", "TEXT o \"other\"\nINCLUDE fuzz.vrc\n");
    }
    void Put(const char* name, const uint8_t* data, size_t size)
    {
        // Truncating drops the tail of a longer earlier input. The stream closes on return, which
        // flushes the bytes before a reader opens the file.
        std::ofstream out(dir / name, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
};

Files& TheFiles()
{
    static Files f;
    return f;
}

void ResourceScript(const uint8_t* data, size_t size)
{
    TheFiles().Put("fuzz.vrc", data, size);
    vimbResMgr m("fuzz.vrc");
    // Every item is made at most once by LoadNext, so the loading screen ends.
    int32_t n = m.items.Count();
    // The count starts at 0, so n + 1 successful calls pass and the next one traps.
    for (int32_t i = 0; m.LoadNext(-1); ++i)
        if (i > n) __builtin_trap();
    // Each name is put to every getter whatever the item's kind, so lookups of the wrong kind are
    // tried too. GetText has to answer for every listed name, while the animation and font getters
    // may return null.
    for (int32_t i = 0; i < n; ++i) {
        const char* name = m.items.items[i]->name;
        if (!m.GetText(name)) __builtin_trap();
        m.GetSprite(name);
        if (vimbAnimation* a = m.GetAnimation(name)) {
            a->Play();
            a->Update(1e30f);
            a->SetFrame(-7);
        }
        if (vimbBitmapFont* f = m.GetFont(name)) f->MeasureText(name, true);
    }
}

void Font(const uint8_t* data, size_t size)
{
    VFNTGlyph table[256];
    ReadVFNT(data, int32_t(size), table);
    TheFiles().Put("fuzz.vfnt", data, size);
    vimbBitmapFont f("fuzz.vfnt");
    f.scale = 1.5f;
    f.tracking = 1;
    // At most 64 bytes serve as text, and c_str() makes it end earlier at a zero byte.
    std::string text(reinterpret_cast<const char*>(data), size < 64 ? size : 64);
    f.MeasureText(text.c_str(), true);
    f.Render(512, 384, FONT_ALIGN_CENTRE, text.c_str());
    f.Render(512, 384, FONT_ALIGN_RIGHT, "?\n\r\nAB\xff");
}

void Vaf(const uint8_t* data, size_t size)
{
    std::vector<char> text(data, data + size);
    VAFScript s;
    if (ReadVAFScript(text.data(), int32_t(text.size()), &s)) {
        // Writing !(x > 0) instead of x <= 0 also catches a frame time that is NaN.
        if (s.frameCount < 1 || s.frameCount > s.frames.Count() || !(s.frameTime > 0)) __builtin_trap();
        for (int32_t i = 0; i < s.frames.Count(); ++i)
            if (s.frames.items[i].texture < 0 || s.frames.items[i].texture >= s.textureCount) __builtin_trap();
    }
    TheFiles().Put("fuzz.vaf", data, size);
    vimbAnimVAF a("fuzz.vaf");
    a.SetMirror(true, true, true);
    // Covers the first frames and numbers far out of range on both sides, which no script of this
    // size can reach.
    for (int n : {0, 1, -1, 1000003, -1000003}) a.SetFrame(n);
    a.Play();
    for (int i = 0; i < 8; ++i) a.Update(0.3f);
    a.Update(1e30f);
    a.Render(10, 10);
}

void Particles(const uint8_t* data, size_t size)
{
    vimbParticleInfo info;
    ReadParticleInfo(data, int32_t(size), &info);
    TheFiles().Put("fuzz.psi", data, size);
    // Declared before the particle system that is given its address, so it is destroyed after it.
    vimbSprite sprite(vimbTexture(0), 0, 0, 4, 4);
    vimbParticleSystem ps("fuzz.psi", &sprite);
    ps.trackBounds = true;
    ps.StartAt(100, 100);
    for (int i = 0; i < 6; ++i) {
        ps.MoveTo(100.0f + float(i) * 10, 100, i == 3);
        ps.Update(0.05f);
        if (ps.count < 0 || ps.count > vimbParticleSystem::kMaxParticles) __builtin_trap();
        ps.Render();
    }
    // One huge step after the small ones, taken while particles may still be alive.
    ps.Update(1e30f);
    ps.Stop(true);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > (1u << 16)) return 0;
    const uint8_t* body = data + 1;
    size_t n = size - 1;
    // The mask maps all 256 first bytes to a reader, so none is wasted: 7 gives 3, the particle
    // file.
    switch (data[0] & 3) {
    case 0: ResourceScript(body, n); break;
    case 1: Font(body, n); break;
    case 2: Vaf(body, n); break;
    default: Particles(body, n); break;
    }
    return 0;
}
