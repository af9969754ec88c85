// Feeds arbitrary bytes to the VBM reader, then poses and skins whatever it accepted.
#include <cstddef>
#include <cstdint>

#include "engine/media/vbmModel.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static vbmModel* model = new vbmModel;  // one system reference for the whole run
    if (!model->ParseMemory(data, size)) return 0;
    model->BindPose();
    model->SetTime(-1);
    model->ComputeKeyTangents();
    for (float t : {0.0f, 1.5f, 7.0f, 1e6f}) {
        model->SetTime(t);
        for (const vbmVertex& v : model->vertices) model->SkinVertex(v);
    }
    return 0;
}
