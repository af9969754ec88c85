#include "support/AudioOutput.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>

#include "support/ScratchFolder.h"

namespace testsound {

namespace {

std::optional<AudioOutput> g_chosen;

// Counts the tests that have ended in this process: after any of them OpenAL may have
// started with whatever output the environment gave.
int g_testsEnded = 0;
struct EndCounter : ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo&) override { ++g_testsEnded; }
};
const bool g_counting = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new EndCounter);
    return true;
}();

// This process's own folder for the configuration and the written mix; removed at exit.
const ScratchFolder& Folder()
{
    static ScratchFolder folder;
    return folder;
}

}  // namespace

std::string WaveOutputPath()
{
    return Folder() / "mix.wav";
}

bool ChooseAudioOutput(AudioOutput out)
{
    if (g_chosen) return *g_chosen == out;
    if (g_testsEnded > 0) return false;
    g_chosen = out;
    std::string file = out == AudioOutput::WaveFile ? WaveOutputPath() : Folder() / "missing/none.wav";
    std::string conf = Folder() / "alsoft.conf";
    std::ofstream(conf) << "[general]\nchannels=stereo\nsample-type=int16\nfrequency=44100\n"
                        << "[wave]\nfile=" << file << "\n";
    setenv("ALSOFT_CONF", conf.c_str(), 1);
    setenv("ALSOFT_DRIVERS", "wave", 1);
    return true;
}

}  // namespace testsound
