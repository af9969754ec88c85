// The sound group's mix as heard: OpenAL Soft's wave writer puts the output into a file,
// and each item's tone is looked for in it.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <thread>

#include "engine/system/VIMB_Impl.h"
#include "support/AudioOutput.h"
#include "support/SoundData.h"
#include "support/ScratchFolder.h"
#include "support/SystemFixture.h"

namespace {

using namespace testsound;

// Lets the mixer run for about ms milliseconds of real time, updating as the main loop does.
void Play(VIMB_Impl* sys, int ms)
{
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
        sys->UpdateSound(0.005f);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// Highest level of the frequency over 4096-value windows of the signal's [from, to) part.
double Peak(const MonoSignal& s, double freq, size_t from, size_t to)
{
    constexpr size_t kWindow = 4096;
    double best = 0;
    for (size_t at = from; at + kWindow <= to; at += kWindow / 2)
        best = std::max(best, ToneLevel(s.values.data() + at, kWindow, s.rate, freq));
    return best;
}

TEST(SoundOutput, SampleStreamAndMusicReachTheMixAndStopWhenStoppedOrPaused)
{
    if (!ChooseAudioOutput(AudioOutput::WaveFile)) GTEST_SKIP() << "this process already chose its audio output";
    testsupport::SystemGuard guard(1024, 768, false);
    VIMB_Impl* sys = guard.impl();
    ASSERT_TRUE(sys->InitSound());
    ASSERT_EQ(sys->sound.renderSilent, nullptr);
    ASSERT_TRUE(std::filesystem::exists(WaveOutputPath()));  // the writer is open

    // 440 Hz sample (looping), 660 Hz one-shot stream, 880 Hz music track.
    ScratchFolder files;
    files.Write("sound/tone.wav", MakeWav(2, 16, 44100, Tone(2, 44100, 440, 0.25, 0.25)));
    files.Write("sound/effect.ogg", EncodeOggTone(1, 44100, 660, 2.0, 0.25));
    files.Write("music/track.ogg", EncodeOggTone(2, 44100, 880, 1.0, 0.25));
    ASSERT_TRUE(sys->MountFileSystem((files / "sound").c_str(), nullptr));
    ASSERT_TRUE(sys->MountFileSystem((files / "music").c_str(), nullptr));
    int32_t sample = sys->LoadSample("tone.wav");
    int32_t music = sys->LoadMusic("track.ogg");
    ASSERT_NE(sample, 0);
    ASSERT_NE(music, 0);
    sys->PlaySample(sample, true);
    sys->PlayMusic(music, true, 0);
    sys->PlayStreamOnce("effect.ogg", 1.0f);
    ASSERT_TRUE(sys->IsSamplePlaying(sample));
    ASSERT_TRUE(sys->IsMusicPlaying(music));
    Play(sys, 600);

    // Then the sample stops and the music pauses; only the one-shot goes on.
    sys->StopSample(sample);
    sys->PauseMusic(music);
    Play(sys, 600);
    ASSERT_NE(sys->sound.oneShots[0], nullptr);
    sys->ShutdownSound();  // closing the device finishes the file

    MonoSignal mix;
    ASSERT_TRUE(ReadWavFile(WaveOutputPath(), &mix));
    ASSERT_EQ(mix.rate, 44100);
    ASSERT_GT(mix.values.size(), size_t(mix.rate));  // over a second of output
    size_t n = mix.values.size();
    size_t firstPart = n * 4 / 10, lastPart = n * 7 / 10;  // well inside each phase
    EXPECT_GT(Peak(mix, 440, 0, firstPart), 0.05);
    EXPECT_GT(Peak(mix, 880, 0, firstPart), 0.05);
    EXPECT_GT(Peak(mix, 660, 0, firstPart), 0.05);
    EXPECT_LT(Peak(mix, 440, lastPart, n), 0.005);
    EXPECT_LT(Peak(mix, 880, lastPart, n), 0.005);
    EXPECT_GT(Peak(mix, 660, lastPart, n), 0.05);
    // No tone that nobody played.
    EXPECT_LT(Peak(mix, 1250, 0, n), 0.01);
}

}  // namespace
