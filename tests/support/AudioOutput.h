// OpenAL Soft picks its back end once per process, at its first use, so a test chooses
// the output before any device opens. Under CTest every test runs in a process of its own.
#pragma once

#include <string>

namespace testsound {

enum class AudioOutput {
    // No output device opens (the wave writer is pointed at a folder that does not
    // exist), so the engine falls back to its silent mix paced by the tick clock.
    NoDevice,
    // The wave writer puts the mix into WaveOutputPath().
    WaveFile,
};

// Sets the environment for the output; false when this process already chose another or
// has run other tests before (run such a test alone, as CTest does, to see it).
bool ChooseAudioOutput(AudioOutput out);
std::string WaveOutputPath();

}  // namespace testsound
