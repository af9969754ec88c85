// The sound group on a machine without an output device: the silent mix advances with
// the tick clock, which the tests run by hand, so every sound starts and ends on cue.
#include <AL/al.h>
#include <gtest/gtest.h>

#include "engine/system/VIMB_Impl.h"
#include "engine/system/vimbSample.h"
#include "engine/system/vimbStream.h"
#include "support/AudioOutput.h"
#include "support/SoundData.h"
#include "support/ScratchFolder.h"
#include "support/SystemFixture.h"

namespace {

using namespace testsound;

using Bytes = std::vector<uint8_t>;
// Builds short tones in memory, writes them into a scratch folder that is mounted as a file
// system, and loads them by name as samples, music or one-shot streams. What happens to them is
// read in two ways: through the group's own queries, and from the OpenAL sources directly by
// State, Gain and Offset. Sound moves on when a test advances the tick clock and then calls
// UpdateSound, so the tone lengths and the run times in each test belong together and have to be
// changed together.
constexpr int kRate = 22050;

Bytes WavTone(double seconds) { return MakeWav(1, 16, kRate, Tone(1, kRate, 440, seconds)); }
Bytes OggTone(double seconds) { return EncodeOggTone(1, kRate, 330, seconds); }

// Starts from 0, which is no OpenAL source state. A failed query, as on a deleted source, leaves
// the value alone, so it can't pass for playing, paused or stopped.
ALint State(ALuint src)
{
    ALint s = 0;
    alGetSourcei(src, AL_SOURCE_STATE, &s);
    return s;
}

// A source's gain can't be negative, so the -1 left by a failed query matches no expected volume.
float Gain(ALuint src)
{
    float g = -1;
    alGetSourcef(src, AL_GAIN, &g);
    return g;
}

// Position in sample frames, not bytes or milliseconds; at 22050 Hz, 100 ms are 2205 frames. A
// failed query leaves -1.
ALint Offset(ALuint src)
{
    ALint o = -1;
    alGetSourcei(src, AL_SAMPLE_OFFSET, &o);
    return o;
}

// Starts the system without an output device, starts the sound group and mounts an empty scratch
// folder for each test. TearDown shuts the sound group down while the guard still holds the
// system, since the members are destroyed after it.
class SoundGroup : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The choice of output holds for the whole process, so it has to come before the system
        // starts. Skipping leaves sys null, and TearDown still runs then, which is why it tests
        // the pointer.
        if (!ChooseAudioOutput(AudioOutput::NoDevice)) GTEST_SKIP() << "this process already chose its audio output";
        guard.emplace(1024, 768, false);
        sys = guard->impl();
        ASSERT_TRUE(sys->InitSound());
        // A set renderSilent shows that the group renders the mix itself. Without it the clock
        // steps in Run would not drive the sounds.
        ASSERT_NE(sys->sound.renderSilent, nullptr);
        // The folder is mounted before it holds a file. Names are looked up at load time, so files
        // that Put writes later are found.
        ASSERT_TRUE(sys->MountFileSystem(files.Path().c_str(), nullptr));
    }
    void TearDown() override
    {
        if (sys) sys->ShutdownSound();
    }

    // Runs the sound group for ms milliseconds of tick time, one turn per 10 ms.
    void Run(int ms)
    {
        // The clock moves before the update, so the update sees the new time. A time that is no
        // multiple of 10 is rounded up: Run(15) takes two turns and advances 20 ms.
        for (int t = 0; t < ms; t += 10) {
            platform::AdvanceClock(10);
            sys->UpdateSound(0.01f);
        }
    }

    // Writes the file image under a fresh name and hands back the name.
    std::string Put(const Bytes& file, const char* ext)
    {
        std::string name = "sound" + std::to_string(++files_written) + ext;
        files.Write(name, file);
        return name;
    }
    // The name ends in .wav whatever the bytes are. The Ogg cases rely on that: the loader has to
    // recognise the format by content.
    int32_t LoadSampleBytes(const Bytes& file) { return sys->LoadSample(Put(file, ".wav").c_str()); }
    int32_t LoadMusicBytes(const Bytes& file) { return sys->LoadMusic(Put(file, ".ogg").c_str()); }
    void PlayStreamOnceBytes(const Bytes& file, float volume) { sys->PlayStreamOnce(Put(file, ".ogg").c_str(), volume); }

    // Ids index the tables directly and slot 0 stays empty. There is no range check here, so pass
    // just ids that the tables can hold.
    vimbSample* Sample(int32_t id) { return sys->sound.samples[id]; }
    vimbStream* Music(int32_t id) { return sys->sound.music[id]; }

    // Held as an optional because the system may be built only after the output has been chosen in
    // SetUp.
    std::optional<testsupport::SystemGuard> guard;
    VIMB_Impl* sys = nullptr;
    ScratchFolder files;
    int files_written = 0;
};

TEST(SoundStartUp, WithoutAnOutputDeviceTheSystemStartsAndSwitchesSoundOffAndOn)
{
    if (!ChooseAudioOutput(AudioOutput::NoDevice)) GTEST_SKIP() << "this process already chose its audio output";
    testsupport::SystemGuard g;
    ASSERT_TRUE(g.started());
    VIMB_Impl* sys = g.impl();
    ScratchFolder files;
    files.Write("tone.wav", WavTone(0.2));
    ASSERT_TRUE(g->MountFileSystem(files.Path().c_str(), nullptr));
    int32_t id = g->LoadSample("tone.wav");
    ASSERT_EQ(id, 1);
    sys->PlaySample(id, false);
    EXPECT_TRUE(sys->IsSamplePlaying(id));

    g->SetOption(OPT_SOUND, 0);
    EXPECT_EQ(g->GetOption(OPT_SOUND), 0);
    // Switched off, the group refuses new items and ignores the rest.
    EXPECT_EQ(g->LoadSample("tone.wav"), 0);
    EXPECT_EQ(g->LoadMusic("a.ogg"), 0);
    EXPECT_FALSE(g->IsSamplePlaying(id));
    // None of these calls may touch the tables or sources that were dropped with the switch; there
    // is nothing to check but that they return.
    g->PlaySample(id, true);
    g->PlayStreamOnce("a.ogg", 1.0f);
    g->SetSampleMasterVolume(0.5f);
    g->PauseAllSound(true);
    sys->UpdateSound(0.01f);

    g->SetOption(OPT_SOUND, 1);
    // The id is 1 again although the test never freed the first sample: switching sound off
    // emptied the table.
    id = g->LoadSample("tone.wav");
    EXPECT_EQ(id, 1);
    sys->PlaySample(id, false);
    EXPECT_TRUE(sys->IsSamplePlaying(id));
}

TEST_F(SoundGroup, SamplesPlayPauseAndEndWithTheTickClock)
{
    int32_t id = LoadSampleBytes(WavTone(0.2));
    sys->PlaySample(id, false);
    EXPECT_TRUE(sys->IsSamplePlaying(id));
    Run(100);
    sys->PauseSample(id);
    EXPECT_TRUE(sys->IsSamplePaused(id));
    EXPECT_FALSE(sys->IsSamplePlaying(id));
    Run(1000);
    EXPECT_TRUE(sys->IsSamplePaused(id));
    sys->PlaySample(id, false);  // from the start again
    EXPECT_EQ(Offset(Sample(id)->source), 0);
    // Tells a restart from a resume. The 200 ms sample had played 100 ms before the pause;
    // resumed, it would be over by now, while from the start it has 50 ms left. The next 100 ms
    // take it past its end.
    Run(150);
    EXPECT_TRUE(sys->IsSamplePlaying(id));
    Run(100);
    EXPECT_FALSE(sys->IsSamplePlaying(id));

    sys->PlaySample(id, true);
    // Five times the sample's length, so without looping it would have ended long before.
    Run(1000);
    EXPECT_TRUE(sys->IsSamplePlaying(id));
    sys->StopSample(id);
    EXPECT_FALSE(sys->IsSamplePlaying(id));
    EXPECT_FALSE(sys->IsSamplePaused(id));
}

TEST_F(SoundGroup, SampleFilesLoadOrStaySilent)
{
    Bytes withChunk = WavTone(0.2);
    const uint8_t list[] = {'L', 'I', 'S', 'T', 4, 0, 0, 0, 'I', 'N', 'F', 'O'};
    // Offset 36 is where the data chunk begins in a plain WAV file: 12 bytes of RIFF header, then
    // 24 bytes of format chunk. The 12 bytes put in here are a complete LIST chunk with 4 bytes of
    // content.
    withChunk.insert(withChunk.begin() + 36, std::begin(list), std::end(list));
    Bytes cut = WavTone(0.2);
    // The header still announces the full length, but half of the file is gone.
    cut.resize(cut.size() / 2);
    const struct {
        const char* name;
        Bytes file;
        bool sounds;
    } cases[] = {
        {"WAV mono 8", MakeWav(1, 8, kRate, Tone(1, kRate, 440, 0.2)), true},
        {"WAV stereo 16", MakeWav(2, 16, kRate, Tone(2, kRate, 440, 0.2)), true},
        {"Ogg mono", EncodeOggTone(1, kRate, 440, 0.2), true},
        {"Ogg stereo", EncodeOggTone(2, 44100, 440, 0.2), true},
        {"WAV with a chunk before the data", withChunk, false},
        {"WAV cut short", cut, false},
        {"Ogg with three channels", EncodeOggTone(3, kRate, 440, 0.2), false},
        {"neither WAV nor Ogg", Bytes{'M', 'T', 'h', 'd', 0, 0, 0, 6}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int32_t id = LoadSampleBytes(c.file);
        ASSERT_NE(id, 0);  // the id is taken either way
        sys->PlaySample(id, false);
        EXPECT_EQ(sys->IsSamplePlaying(id), c.sounds);
        // The tones last 200 ms: 10 ms before the end they must still sound, and at 220 ms they
        // must be over. The silent cases report not playing all the way through.
        Run(190);
        EXPECT_EQ(sys->IsSamplePlaying(id), c.sounds);
        Run(30);
        EXPECT_FALSE(sys->IsSamplePlaying(id));
        sys->FreeSample(id);
    }
}

TEST_F(SoundGroup, IdsTablesAndSoundObjects)
{
    // A missing file still takes an id and plays silence.
    int32_t missing = sys->LoadSample("missing.wav");
    EXPECT_EQ(missing, 1);
    sys->PlaySample(missing, true);
    sys->PlaySampleInstance(missing);
    EXPECT_FALSE(sys->IsSamplePlaying(missing));
    EXPECT_FLOAT_EQ(sys->SampleVolume(missing), 1.0f);

    // The file doesn't exist, yet each load takes the next id. Together with the first one that
    // fills 1 to 255, and the load after that returns 0 for a full table.
    for (int32_t want = 2; want <= 255; ++want) ASSERT_EQ(sys->LoadSample("x.wav"), want);
    EXPECT_EQ(sys->LoadSample("x.wav"), 0);
    EXPECT_EQ(sys->NewSoundObject("x.wav"), nullptr);
    sys->FreeSample(7);
    // The object takes an id from the same table, here the freed 7, which is why the full table
    // gave null before. Deleting the object frees the id again.
    VIMB_SOUND2* obj = sys->NewSoundObject("x.wav");
    ASSERT_NE(obj, nullptr);
    EXPECT_NE(Sample(7), nullptr);
    sys->DeleteSoundObject(obj);
    EXPECT_EQ(Sample(7), nullptr);
    sys->DeleteSoundObject(nullptr);
    EXPECT_EQ(sys->LoadSample("x.wav"), 7);

    // Ids out of range or empty do nothing.
    for (int32_t bad : {0, -1, 256, 1000}) {
        sys->PlaySample(bad, true);
        sys->PlaySampleInstance(bad);
        sys->StopSample(bad);
        sys->PauseSample(bad);
        sys->SetSampleVolume(bad, 0.5f);
        sys->FreeSample(bad);
        EXPECT_FALSE(sys->IsSamplePlaying(bad));
        EXPECT_FALSE(sys->IsSamplePaused(bad));
        // An unused id reports volume 0, unlike the missing file above, which holds an id and
        // reports its default of 1.
        EXPECT_EQ(sys->SampleVolume(bad), 0.0f);
    }
    sys->FreeAllSamples();
    for (int32_t id = 0; id < 256; ++id) EXPECT_EQ(Sample(id), nullptr);

    for (int32_t want = 1; want <= 31; ++want) ASSERT_EQ(sys->LoadMusic("m.ogg"), want);
    EXPECT_EQ(sys->LoadMusic("m.ogg"), 0);
    // Tracks have 31 ids, so 32 is the first one past the end.
    for (int32_t bad : {0, -1, 32}) {
        sys->PlayMusic(bad, true, 0);
        sys->StopMusic(bad, 0);
        sys->PauseMusic(bad);
        sys->SetMusicVolume(bad, 0.5f);
        sys->FreeMusic(bad);
        EXPECT_FALSE(sys->IsMusicPlaying(bad) || sys->IsMusicPaused(bad) || sys->IsMusicFading(bad));
        EXPECT_EQ(sys->MusicVolume(bad), 0.0f);
    }
    // A track without a decoder never plays.
    sys->PlayMusic(1, true, 30);
    // The fade asked for above must not start either, or the track would report fading without
    // ever sounding.
    Run(50);
    EXPECT_FALSE(sys->IsMusicPlaying(1));
    EXPECT_FALSE(sys->IsMusicFading(1));
    sys->FreeMusic(1);
    EXPECT_EQ(sys->LoadMusic("m.ogg"), 1);
}

TEST_F(SoundGroup, SeventeenInstancesReuseTheRing)
{
    int32_t id = LoadSampleBytes(WavTone(0.3));
    vimbSample* s = Sample(id);
    sys->PlaySampleInstance(id);
    // Remembered because the 17th instance overwrites this slot, and the test then asks OpenAL
    // about the old source.
    ALuint first = s->ring[0];
    ASSERT_NE(first, 0u);
    for (int i = 1; i < 16; ++i) sys->PlaySampleInstance(id);
    for (ALuint src : s->ring) {
        EXPECT_NE(src, 0u);
        EXPECT_EQ(State(src), AL_PLAYING);
    }
    // After 16 starts the position has wrapped from the last slot to 0, so the next start lands on
    // the oldest instance.
    EXPECT_EQ(s->ringPos, 0);
    EXPECT_FALSE(sys->IsSamplePlaying(id));  // instances leave the own source alone

    sys->PlaySampleInstance(id);  // the 17th cuts the oldest
    // The old source has to be deleted, not just stopped; merely dropping its name from the ring
    // would leak a source on each further start.
    EXPECT_FALSE(alIsSource(first));
    EXPECT_NE(s->ring[0], first);
    EXPECT_EQ(State(s->ring[0]), AL_PLAYING);
    EXPECT_EQ(s->ringPos, 1);

    // Ended instances are freed by the sweep, which runs every half second.
    Run(400);
    // The instances last 300 ms and have ended by 400 ms, but the sweep isn't due yet, so the ring
    // still holds their names. The following 120 ms bring the time to 520 and past the sweep.
    for (ALuint src : s->ring) EXPECT_EQ(State(src), AL_STOPPED);
    Run(120);
    for (ALuint src : s->ring) EXPECT_EQ(src, 0u);
}

TEST_F(SoundGroup, RunningOutOfSourcesSkipsCleanly)
{
    // The mixer has 256 sources: fill them with samples, then ask for more.
    int32_t tone = LoadSampleBytes(WavTone(0.3));
    int32_t made = 1;
    while (sys->LoadSample("x.wav")) ++made;
    ASSERT_EQ(made, 255);
    // Each of the 255 samples owns a source, even those whose file is missing, so one is left. The
    // first instance gets it and the other two get nothing.
    sys->PlaySampleInstance(tone);
    sys->PlaySampleInstance(tone);
    sys->PlaySampleInstance(tone);
    vimbSample* s = Sample(tone);
    EXPECT_NE(s->ring[0], 0u);
    EXPECT_EQ(s->ring[1], 0u);
    // A start that gets no source doesn't move the position on, so the ring has no gap and slot 1
    // is next once a source is free.
    EXPECT_EQ(s->ringPos, 1);

    // Past the limit a new sample is silent and a stream never plays.
    sys->FreeSample(200);
    sys->PlaySampleInstance(tone);  // takes the freed source
    int32_t late = LoadSampleBytes(WavTone(0.3));
    // The table was full but for the freed id 200, so an id can still be had although no source
    // can.
    EXPECT_EQ(late, 200);
    EXPECT_EQ(Sample(late)->source, 0u);
    EXPECT_FALSE(Sample(late)->loaded);
    sys->PlaySample(late, false);
    sys->SetSampleVolume(late, 0.5f);
    EXPECT_FALSE(sys->IsSamplePlaying(late));
    int32_t m = LoadMusicBytes(OggTone(0.5));
    sys->PlayMusic(m, false, 0);
    EXPECT_FALSE(sys->IsMusicPlaying(m));
    PlayStreamOnceBytes(OggTone(0.5), 1.0f);
    // A one-shot that got no source isn't playing, so the first update already drops it from the
    // table.
    Run(10);
    EXPECT_EQ(sys->sound.oneShots[0], nullptr);
}

TEST_F(SoundGroup, MasterVolumesKeepEachItemsOwnVolume)
{
    int32_t id = LoadSampleBytes(WavTone(0.3));
    vimbSample* s = Sample(id);
    sys->SetSampleVolume(id, 0.8f);
    EXPECT_FLOAT_EQ(Gain(s->source), 0.8f);
    sys->SetSampleMasterVolume(0.5f);
    EXPECT_FLOAT_EQ(sys->SampleMasterVolume(), 0.5f);
    EXPECT_FLOAT_EQ(sys->SampleVolume(id), 0.8f);
    sys->PlaySample(id, true);
    sys->PlaySampleInstance(id);
    // The source's gain is the item's own volume times the master: 0.8 * 0.5 = 0.4. The running
    // instance gets the same product.
    EXPECT_FLOAT_EQ(Gain(s->source), 0.4f);
    EXPECT_FLOAT_EQ(Gain(s->ring[0]), 0.4f);
    sys->SetSampleVolume(id, 0.6f);
    EXPECT_FLOAT_EQ(Gain(s->source), 0.3f);

    // A master of 0 and back loses nothing.
    sys->SetSampleMasterVolume(0.0f);
    // The item's own volume is stored apart from the gain. Were it worked back from the gain, a
    // master of 0 would lose it.
    EXPECT_FLOAT_EQ(sys->SampleVolume(id), 0.6f);
    sys->SetSampleMasterVolume(1.0f);
    sys->PlaySample(id, false);
    EXPECT_FLOAT_EQ(Gain(s->source), 0.6f);

    int32_t m = LoadMusicBytes(OggTone(1.0));
    vimbStream* st = Music(m);
    sys->SetMusicVolume(m, 0.6f);
    sys->SetMusicMasterVolume(0.5f);
    EXPECT_FLOAT_EQ(sys->MusicMasterVolume(), 0.5f);
    EXPECT_FLOAT_EQ(sys->MusicVolume(m), 0.6f);
    // Here the gain is read without a play in between: a new music master reaches loaded tracks at
    // once, 0.6 * 0.5 = 0.3.
    EXPECT_FLOAT_EQ(Gain(st->source), 0.3f);
    sys->SetMusicMasterVolume(0.0f);
    EXPECT_FLOAT_EQ(sys->MusicVolume(m), 0.6f);
    EXPECT_FLOAT_EQ(Gain(st->source), 0.0f);
    sys->SetMusicMasterVolume(1.0f);
    EXPECT_FLOAT_EQ(Gain(st->source), 0.6f);
    // Music loaded later starts at the current master.
    sys->SetMusicMasterVolume(0.25f);
    int32_t m2 = LoadMusicBytes(OggTone(1.0));
    EXPECT_FLOAT_EQ(sys->MusicVolume(m2), 1.0f);
    sys->PlayMusic(m2, true, 0);
    EXPECT_FLOAT_EQ(Gain(Music(m2)->source), 0.25f);
}

TEST_F(SoundGroup, FadesStepWithTheTickClock)
{
    int32_t m = LoadMusicBytes(OggTone(1.0));
    vimbStream* st = Music(m);
    sys->SetMusicVolume(m, 0.5f);
    DWORD t = 2000000;
    // A fixed starting time lets the steps below be placed to the millisecond. Run would move in
    // turns of 10 and could not tell 30 from 31.
    platform::SetClock(t);
    // The last argument is the time between fade steps, not the length of the fade. A hundred
    // steps outlast the 1 s track by far, so it has to loop.
    sys->PlayMusic(m, true, 30);
    EXPECT_TRUE(sys->IsMusicPlaying(m));
    EXPECT_TRUE(sys->IsMusicFading(m));
    EXPECT_FLOAT_EQ(Gain(st->source), 0.0f);

    // One step of 1 % of the volume once more than 30 ms have passed.
    auto stepTo = [&](DWORD at) {
        platform::SetClock(at);
        sys->UpdateSound(0.001f);
    };
    stepTo(t + 30);
    EXPECT_FLOAT_EQ(Gain(st->source), 0.0f);
    stepTo(t + 31);
    EXPECT_FLOAT_EQ(Gain(st->source), 0.005f);
    // Time counts from the last step, at t + 31, so only 19 ms have passed and the gain stays.
    stepTo(t + 50);
    EXPECT_FLOAT_EQ(Gain(st->source), 0.005f);
    t += 31;
    // The volume is 0.5, so a step of 1 % is 0.005 and step 99 stands at 0.495. The hundredth
    // step, after the loop, reaches 0.5 and ends the fade.
    for (int step = 2; step < 100; ++step) {
        t += 31;
        stepTo(t);
        ASSERT_TRUE(sys->IsMusicFading(m)) << step;
        ASSERT_NEAR(Gain(st->source), 0.005f * step, 1e-5f) << step;
    }
    t += 31;
    stepTo(t);
    EXPECT_FALSE(sys->IsMusicFading(m));
    EXPECT_FLOAT_EQ(Gain(st->source), 0.5f);
    EXPECT_TRUE(sys->IsMusicPlaying(m));

    // Fading out keeps playing down to silence, then stops.
    sys->StopMusic(m, 30);
    EXPECT_TRUE(sys->IsMusicFading(m));
    // The same way down: after 99 steps the gain is 0.005 and the track still counts as playing;
    // the hundredth step brings silence and stops the source.
    for (int step = 1; step < 100; ++step) {
        t += 31;
        stepTo(t);
        ASSERT_TRUE(sys->IsMusicPlaying(m)) << step;
        ASSERT_NEAR(Gain(st->source), 0.5f - 0.005f * step, 1e-5f) << step;
    }
    t += 31;
    stepTo(t);
    EXPECT_FALSE(sys->IsMusicFading(m));
    EXPECT_FALSE(sys->IsMusicPlaying(m));
    EXPECT_EQ(State(st->source), AL_STOPPED);

    // A fade out turned back midway fades in from where it was.
    sys->PlayMusic(m, true, 0);
    sys->StopMusic(m, 10);
    // An interval of 10 ms needs more than 10 to pass, hence 11. Forty steps take 40 * 0.005 = 0.2
    // off the volume of 0.5, which leaves 0.3; the first step back up gives 0.305.
    for (int step = 0; step < 40; ++step) stepTo(t += 11);
    EXPECT_NEAR(Gain(st->source), 0.3f, 1e-5f);
    sys->PlayMusic(m, true, 10);
    stepTo(t += 11);
    EXPECT_NEAR(Gain(st->source), 0.305f, 1e-5f);
    // Without a fade the gain jumps to the volume and the track runs on.
    sys->PlayMusic(m, true, 0);
    EXPECT_FALSE(sys->IsMusicFading(m));
    EXPECT_FLOAT_EQ(Gain(st->source), 0.5f);
}

TEST_F(SoundGroup, PlayOnARunningOrPausedTrackDoesNotRestartIt)
{
    int32_t m = LoadMusicBytes(OggTone(2.0));
    vimbStream* st = Music(m);
    sys->PlayMusic(m, false, 0);
    Run(200);
    ALint at = Offset(st->source);
    EXPECT_GT(at, 0);
    sys->PlayMusic(m, false, 0);
    // No time has passed since the offset was read, so an equal offset means that the track was
    // neither rewound nor moved.
    EXPECT_EQ(Offset(st->source), at);
    EXPECT_EQ(State(st->source), AL_PLAYING);

    sys->PauseMusic(m);
    EXPECT_TRUE(sys->IsMusicPaused(m));
    // A paused track still counts as playing, whereas a paused sample doesn't.
    EXPECT_TRUE(sys->IsMusicPlaying(m));
    Run(500);
    EXPECT_EQ(Offset(st->source), at);
    sys->PlayMusic(m, false, 30);  // resumes; the fade is not touched
    EXPECT_FALSE(sys->IsMusicPaused(m));
    EXPECT_FALSE(sys->IsMusicFading(m));
    EXPECT_EQ(Offset(st->source), at);
    Run(100);
    EXPECT_GT(Offset(st->source), at);
}

TEST_F(SoundGroup, StreamsEndWhenTheirQueueDrains)
{
    // Shorter than one buffer: it still sounds, once.
    int32_t shortTrack = LoadMusicBytes(OggTone(0.1));
    sys->PlayMusic(shortTrack, false, 0);
    EXPECT_TRUE(sys->IsMusicPlaying(shortTrack));
    EXPECT_EQ(State(Music(shortTrack)->source), AL_PLAYING);
    // The track lasts 100 ms: it is still on at 80 and over at 150. The 500 ms after that show
    // that it isn't queued again.
    Run(80);
    EXPECT_TRUE(sys->IsMusicPlaying(shortTrack));
    Run(70);
    EXPECT_FALSE(sys->IsMusicPlaying(shortTrack));
    Run(500);
    EXPECT_EQ(State(Music(shortTrack)->source), AL_STOPPED);

    // Three buffers long: ends with its last value, without playing its last buffer again.
    int32_t m = LoadMusicBytes(OggTone(1.0));
    sys->PlayMusic(m, false, 0);
    Run(920);
    EXPECT_TRUE(sys->IsMusicPlaying(m));
    // The 1 s track is on at 920 ms and must be over at 1020. Playing a buffer twice would carry
    // it beyond that.
    Run(100);
    EXPECT_FALSE(sys->IsMusicPlaying(m));
    // Played again it starts from the beginning.
    sys->PlayMusic(m, false, 0);
    EXPECT_TRUE(sys->IsMusicPlaying(m));
    Run(920);
    EXPECT_TRUE(sys->IsMusicPlaying(m));

    // Looping, a track shorter than a buffer goes on.
    int32_t loop = LoadMusicBytes(OggTone(0.1));
    sys->PlayMusic(loop, true, 0);
    // Ten times the track's length, so the loop has to be refilled from the start within a single
    // buffer.
    Run(1000);
    EXPECT_TRUE(sys->IsMusicPlaying(loop));
    EXPECT_EQ(State(Music(loop)->source), AL_PLAYING);
}

TEST_F(SoundGroup, OneShotStreamsAreDroppedWhenDone)
{
    PlayStreamOnceBytes(OggTone(0.5), 0.7f);
    vimbStream* once = sys->sound.oneShots[0];
    ASSERT_NE(once, nullptr);
    EXPECT_TRUE(once->playing);
    EXPECT_FLOAT_EQ(Gain(once->source), 0.7f);
    sys->SetMusicMasterVolume(0.1f);  // no master applies to one-shots
    EXPECT_FLOAT_EQ(Gain(once->source), 0.7f);
    // At 450 ms the 500 ms tone must still hold its entry, and at 550 ms the entry must be empty
    // again.
    Run(450);
    EXPECT_EQ(sys->sound.oneShots[0], once);
    Run(100);
    EXPECT_EQ(sys->sound.oneShots[0], nullptr);

    // Missing files fill entries that the next update frees; beyond 32 nothing happens.
    for (int i = 0; i < 33; ++i) sys->PlayStreamOnce("missing.ogg", 1.0f);
    // There are 32 entries and 33 calls: the last call finds no room and is ignored. All entries
    // stay set until an update looks at them.
    for (vimbStream* s : sys->sound.oneShots) EXPECT_NE(s, nullptr);
    sys->UpdateSound(0.01f);
    for (vimbStream* s : sys->sound.oneShots) EXPECT_EQ(s, nullptr);
}

TEST_F(SoundGroup, PauseAllSoundHoldsWhatPlaysAndOnlyThat)
{
    int32_t looping = LoadSampleBytes(WavTone(0.3));
    int32_t stopped = LoadSampleBytes(WavTone(0.3));
    int32_t m = LoadMusicBytes(OggTone(1.0));
    sys->PlaySample(looping, true);
    sys->PlaySample(stopped, false);
    // Stopped before the pause, so that resuming everything can be seen to leave it alone.
    sys->StopSample(stopped);
    sys->PlayMusic(m, true, 0);
    PlayStreamOnceBytes(OggTone(1.0), 1.0f);
    vimbStream* once = sys->sound.oneShots[0];
    Run(100);

    sys->PauseAllSound(true);
    EXPECT_TRUE(sys->IsSamplePaused(looping));
    EXPECT_FALSE(sys->IsSamplePaused(stopped));
    EXPECT_TRUE(sys->IsMusicPaused(m));
    EXPECT_EQ(State(once->source), AL_PAUSED);
    ALint musicAt = Offset(Music(m)->source), onceAt = Offset(once->source);
    // Twice the length of the one-shot. If time ran on for it, it would have ended and lost its
    // entry.
    Run(2000);
    EXPECT_EQ(sys->sound.oneShots[0], once);
    EXPECT_EQ(Offset(Music(m)->source), musicAt);
    EXPECT_EQ(Offset(once->source), onceAt);

    sys->PauseAllSound(false);
    EXPECT_TRUE(sys->IsSamplePlaying(looping));
    EXPECT_FALSE(sys->IsSamplePlaying(stopped));
    EXPECT_FALSE(sys->IsMusicPaused(m));
    EXPECT_TRUE(sys->IsMusicPlaying(m));
    EXPECT_EQ(State(once->source), AL_PLAYING);
    // With the 100 ms before the pause this makes 1100, enough for the 1 s one-shot to end and be
    // dropped.
    Run(1000);
    EXPECT_EQ(sys->sound.oneShots[0], nullptr);
}

}  // namespace
