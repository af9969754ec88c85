// Hands sound file images to the system's sound group as though they were loaded by name.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/system/VIMB_Impl.h"

namespace testsound {

using Bytes = std::vector<uint8_t>;

int32_t LoadSampleBytes(VIMB_Impl* sys, const Bytes& file);
int32_t LoadMusicBytes(VIMB_Impl* sys, const Bytes& file);
void PlayStreamOnceBytes(VIMB_Impl* sys, const Bytes& file, float volume);

}  // namespace testsound
