// Reads arbitrary bytes as a ".psfv" effect file; a file that is taken must hold only what
// its records can, and an effect running on it must stay within its particle limit.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "engine/media/vimbEffectDescription.h"
#include "engine/media/vimbFileReader.h"
#include "engine/media/vimbParticleEffect.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 16)) return 0;
    static vimbEffectDescription d;
    vimbFileReader in;
    in.OpenBytes(data, uint32_t(size));
    if (!d.Read(in)) return 0;
    if (in.Overrun()) std::abort();
    if (std::memchr(d.textureName, 0, sizeof d.textureName) == nullptr) std::abort();
    if (std::memchr(d.pathName, 0, sizeof d.pathName) == nullptr) std::abort();
    if (d.color.count < 1 || d.color.count > kCurvePoints) std::abort();
    if (d.size.count < 1 || d.size.count > kCurvePoints) std::abort();

    // The simulation over the description as read (no mask or path inputs are loaded).
    static std::unique_ptr<vimbParticleEffect> fx = std::make_unique<vimbParticleEffect>(nullptr, nullptr);
    static_cast<vimbEffectDescription&>(*fx) = d;
    fx->spline.Clear();
    for (int i = 0; i < 4; ++i) fx->spline.AddPoint(i * 10, i * i);
    fx->StartAt(512, 384);
    for (int i = 0; i < 24; ++i) {
        fx->Update(0.05f);
        if (fx->liveCount < 0 || fx->liveCount > kEffectParticles) std::abort();
        if (fx->liveCount > 0 && fx->liveCount > fx->maxParticles) std::abort();
        fx->MoveTo(512 + float(i), 384, false);
    }
    fx->Render();
    fx->Stop(true);
    return 0;
}
