#include "support/SoundFiles.h"

#include "engine/system/vimbSample.h"
#include "engine/system/vimbStream.h"

namespace testsound {

// Until files can be loaded by name these place the items straight into the tables, the
// way the loading operations do.
int32_t LoadSampleBytes(VIMB_Impl* sys, const Bytes& file)
{
    int32_t id = 1;
    while (id <= 255 && sys->sound.samples[id]) ++id;
    if (id > 255) return 0;
    auto* s = new vimbSample();
    s->Load(file.data(), file.size());
    sys->sound.samples[id] = s;
    sys->SetSampleVolume(id, 1.0f);
    return id;
}

int32_t LoadMusicBytes(VIMB_Impl* sys, const Bytes& file)
{
    int32_t id = 1;
    while (id <= 31 && sys->sound.music[id]) ++id;
    if (id > 31) return 0;
    auto* s = new vimbStream(file);
    s->master = sys->sound.musicMaster;
    sys->sound.music[id] = s;
    return id;
}

void PlayStreamOnceBytes(VIMB_Impl* sys, const Bytes& file, float volume)
{
    for (vimbStream*& slot : sys->sound.oneShots) {
        if (slot) continue;
        slot = new vimbStream(file);
        slot->volume = volume;
        slot->Play(false, 0);
        return;
    }
}

}  // namespace testsound
