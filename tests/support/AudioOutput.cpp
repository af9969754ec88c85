#include "support/AudioOutput.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

namespace testsound {

namespace {

std::optional<AudioOutput> g_chosen;

// A folder of this process's own, removed when the process ends.
struct ScratchFolder {
    std::filesystem::path path;
    ScratchFolder()
    {
        const char* build = std::getenv("ONDRALA_BINARY_DIR");
        std::filesystem::path base = build ? std::filesystem::path(build) / "test-home" : std::filesystem::temp_directory_path();
        path = base / ("audio-" + std::to_string(getpid()));
        std::filesystem::create_directories(path);
    }
    ~ScratchFolder()
    {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

const std::filesystem::path& Folder()
{
    static ScratchFolder folder;
    return folder.path;
}

}  // namespace

std::string WaveOutputPath()
{
    return (Folder() / "mix.wav").string();
}

bool ChooseAudioOutput(AudioOutput out)
{
    if (g_chosen) return *g_chosen == out;
    g_chosen = out;
    std::string file = out == AudioOutput::WaveFile ? WaveOutputPath() : (Folder() / "missing" / "none.wav").string();
    auto conf = Folder() / "alsoft.conf";
    std::ofstream(conf) << "[general]\nchannels=stereo\nsample-type=int16\nfrequency=44100\n"
                        << "[wave]\nfile=" << file << "\n";
    setenv("ALSOFT_CONF", conf.c_str(), 1);
    setenv("ALSOFT_DRIVERS", "wave", 1);
    return true;
}

}  // namespace testsound
