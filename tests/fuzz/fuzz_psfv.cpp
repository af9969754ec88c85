// Reads arbitrary bytes as a ".psfv" effect file; a file that is taken must hold only what
// its records can.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "engine/media/vimbEffectDescription.h"
#include "engine/media/vimbFileReader.h"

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
    d.ResetCurves();
    float age = 0;
    for (int i = 0; i < 64; ++i) {
        age += 0.05f;
        d.StepEffectCurves(age, 0.05f);
    }
    return 0;
}
