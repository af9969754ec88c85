// The sound group of the system object: samples, one-shot streams and music over OpenAL.
#include "engine/system/VIMB_Impl.h"

#include <AL/al.h>
#include <AL/alext.h>

#include <vector>

#include "engine/system/vimbSample.h"
#include "engine/system/vimbStream.h"

namespace {

// Keep this a multiple of 1000. UpdateSound divides it by 1000 to get whole frames per
// millisecond, here 16, and a remainder would be dropped, making the silent mix run slow.
constexpr int32_t kSilentRate = 16000;  // frames per second of the silent mix

// The sound object: it holds a sample id, and its operations do nothing.
class VIMB_SOUND2_Impl final : public VIMB_SOUND2 {
public:
    explicit VIMB_SOUND2_Impl(int32_t id) : sampleId(id) {}
    void Reserved0(intptr_t) override {}
    void Reserved1() override {}
    void Reserved2() override {}
    void Reserved3() override {}
    bool Reserved4() override { return false; }
    bool Reserved5() override { return false; }
    void Reserved6(intptr_t) override {}
    float Reserved7() override { return 0.0f; }

    int32_t sampleId;
};

// The start value 0 matters: OpenAL leaves the output alone when src is not a valid source, and 0
// equals none of the source states, so such a source counts as neither playing nor paused.
ALint StateOf(ALuint src)
{
    ALint state = 0;
    alGetSourcei(src, AL_SOURCE_STATE, &state);
    return state;
}

// The whole file through the file group, or empty.
std::vector<uint8_t> ReadWhole(c_VIMB* sys, const char* name)
{
    std::vector<uint8_t> bytes;
    int32_t size = 0;
    char* data = name ? sys->LoadFile(name, &size) : nullptr;
    if (!data) return bytes;
    // The bytes are copied so that the file buffer can go back to FreeFile at once. An empty file
    // gives an empty vector, yet its buffer is still freed below.
    if (size > 0) bytes.assign(reinterpret_cast<uint8_t*>(data), reinterpret_cast<uint8_t*>(data) + size);
    sys->FreeFile(data);
    return bytes;
}

// A loopback device that nothing hears: the stand-in for a missing output device.
ALCdevice* OpenSilentDevice(ALCcontext** context, void (**render)(ALCdevice*, void*, ALCsizei))
{
    // The queries pass a null device because no device exists yet; the loopback functions are what
    // creates one.
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) return nullptr;
    auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    auto draw = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    if (!open || !draw) return nullptr;
    ALCdevice* device = open(nullptr);
    if (!device) return nullptr;
    // Pairs of key and value, closed by 0. Mono 16-bit makes one frame exactly one int16_t, which
    // the scratch buffer in UpdateSound relies on; stereo would need twice the space for the same
    // frame count.
    const ALCint attrs[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_MONO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_SHORT_SOFT,
                            ALC_FREQUENCY, kSilentRate, 0};
    *context = alcCreateContext(device, attrs);
    // On this path render is left as the caller passed it, so UpdateSound does not try to mix for
    // a device that has been closed.
    if (!*context) {
        alcCloseDevice(device);
        return nullptr;
    }
    *render = draw;
    return device;
}

}  // namespace

bool VIMB_Impl::InitSound()
{
    if (sound.started) return true;
    sound = VimbSoundState{};
    sound.device = alcOpenDevice(nullptr);
    if (sound.device) {
        sound.context = alcCreateContext(sound.device, nullptr);
        // A device without a context is of no use. Closing it and clearing the pointer lets the
        // silent device below be tried in its place.
        if (!sound.context) {
            alcCloseDevice(sound.device);
            sound.device = nullptr;
        }
    }
    // No output device: run silent rather than fail the start.
    if (!sound.device) sound.device = OpenSilentDevice(&sound.context, &sound.renderSilent);
    if (sound.context) alcMakeContextCurrent(sound.context);
    // Starts the clock for the silent mix now, so the first UpdateSound renders only the time
    // since start and not the whole system uptime cut to the limit.
    sound.lastRenderTick = GetTickCount();
    sound.sampleMaster = 1.0f;
    sound.musicMaster = 1.0f;
    // Even without any device the group runs: every source and buffer simply fails to be
    // made, and every sample and stream stays silent.
    sound.started = true;
    return true;
}

void VIMB_Impl::ShutdownSound()
{
    if (!sound.started) return;
    // Samples and streams go first, while the context they were made in is still current. The
    // context is then released and destroyed, and the device is closed last.
    FreeAllSamples();
    FreeAllMusic();
    for (vimbStream*& s : sound.oneShots) {
        delete s;
        s = nullptr;
    }
    alcMakeContextCurrent(nullptr);
    if (sound.context) alcDestroyContext(sound.context);
    if (sound.device) alcCloseDevice(sound.device);
    // OpenAL Soft runs its global clean-up itself when the process ends.
    sound = VimbSoundState{};
}

void VIMB_Impl::UpdateSound(float dt)
{
    if (!sound.started) return;
    // A loopback device moves on only when the program asks it for audio. Without this step its
    // sources would never reach their end, and one-shots would hold their slots for good.
    if (sound.renderSilent) {
        uint32_t now = GetTickCount();
        // Unsigned subtraction stays right when the tick counter wraps: from 4294967290 to 10
        // gives 16 ms.
        uint32_t ms = now - sound.lastRenderTick;
        sound.lastRenderTick = now;
        if (ms > 1000) ms = 1000;  // after a stall the silent mix runs late rather than long
        int16_t scratch[1024];
        // Renders in blocks that fit scratch, and each block overwrites the last because nobody
        // needs the audio. For example, 100 ms is 1600 frames, done as 1024 and then 576.
        for (uint32_t frames = ms * (kSilentRate / 1000); frames > 0;) {
            uint32_t n = frames < 1024 ? frames : 1024;
            sound.renderSilent(sound.device, scratch, ALCsizei(n));
            frames -= n;
        }
    }
    for (vimbSample* s : sound.samples)
        if (s) s->SweepRing(dt);
    for (vimbStream* s : sound.music)
        if (s) s->Update();
    // The loop variable is a reference, so setting it to null empties the slot itself and
    // PlayStreamOnce can use it again.
    for (vimbStream*& s : sound.oneShots) {
        if (!s) continue;
        s->Update();
        if (!s->playing) {
            delete s;
            s = nullptr;
        }
    }
}

// ---- samples ----------------------------------------------------------------------------

namespace {

// Slot 0 stays unused so that 0 can mean "no sample". An id out of range and an empty slot both
// give null, so callers need just one check.
vimbSample* SampleAt(VimbSoundState& st, int32_t id)
{
    return id >= 1 && id <= 255 ? st.samples[id] : nullptr;
}

vimbStream* MusicAt(VimbSoundState& st, int32_t id)
{
    return id >= 1 && id <= 31 ? st.music[id] : nullptr;
}

}  // namespace

int32_t VIMB_Impl::LoadSample(const char* name)
{
    if (!sound.started) return 0;
    int32_t id = 1;
    while (id <= 255 && sound.samples[id]) ++id;
    // A full table ends the search at 256. The lowest free id is taken, so an id freed earlier is
    // handed out again and an old copy of it may then name another sample.
    if (id > 255) return 0;
    auto* sample = new vimbSample();
    std::vector<uint8_t> bytes = ReadWhole(this, name);
    sample->Load(bytes.data(), bytes.size());
    sound.samples[id] = sample;
    // Must follow the store into the slot, since SetSampleVolume finds the sample by its id. It
    // also applies the current master.
    SetSampleVolume(id, 1.0f);
    return id;
}

void VIMB_Impl::FreeSample(int32_t id)
{
    if (!SampleAt(sound, id)) return;
    delete sound.samples[id];
    sound.samples[id] = nullptr;
}

void VIMB_Impl::FreeAllSamples()
{
    for (int32_t id = 1; id <= 255; ++id) FreeSample(id);
}

void VIMB_Impl::PlaySample(int32_t id, bool loop)
{
    if (vimbSample* s = SampleAt(sound, id)) s->Play(loop);
}

void VIMB_Impl::PlaySampleInstance(int32_t id)
{
    if (vimbSample* s = SampleAt(sound, id)) s->PlayInstance();
}

void VIMB_Impl::StopSample(int32_t id)
{
    vimbSample* s = SampleAt(sound, id);
    // OpenAL never gives 0 as the name of a generated source, so a source of 0 means there is none
    // to stop.
    if (s && s->source) alSourceStop(s->source);
}

void VIMB_Impl::PauseAllSound(bool pause)
{
    if (!sound.started) return;
    // Pausing holds what plays; resuming picks up only what was held.
    auto hold = [pause](ALuint src, bool running) {
        if (pause && running) alSourcePause(src);
        // Goes by the source's state alone, so a sound paused singly through PauseSample or
        // PauseMusic is resumed here as well.
        if (!pause && StateOf(src) == AL_PAUSED) alSourcePlay(src);
    };
    for (vimbSample* s : sound.samples)
        if (s && s->source) hold(s->source, s->SourceState() == AL_PLAYING);
    for (vimbStream* s : sound.music)
        if (s && s->source) hold(s->source, s->playing);
    for (vimbStream* s : sound.oneShots)
        if (s && s->source) hold(s->source, s->playing);
}

void VIMB_Impl::PauseSample(int32_t id)
{
    vimbSample* s = SampleAt(sound, id);
    if (s && s->source) alSourcePause(s->source);
}

bool VIMB_Impl::IsSamplePaused(int32_t id)
{
    vimbSample* s = SampleAt(sound, id);
    return s && s->SourceState() == AL_PAUSED;
}

bool VIMB_Impl::IsSamplePlaying(int32_t id)
{
    vimbSample* s = SampleAt(sound, id);
    return s && s->SourceState() == AL_PLAYING;
}

void VIMB_Impl::SetSampleVolume(int32_t id, float volume)
{
    if (vimbSample* s = SampleAt(sound, id)) s->SetVolume(volume, sound.sampleMaster);
}

float VIMB_Impl::SampleVolume(int32_t id)
{
    vimbSample* s = SampleAt(sound, id);
    return s ? s->volume : 0.0f;
}

// The gain is worked out from the sample's own volume and not from its previous gain, so repeated
// changes do not add up. With volume 0.8, a master of 0.5 gives 0.4, and going back to 1.0 gives
// 0.8 again.
void VIMB_Impl::SetSampleMasterVolume(float volume)
{
    if (!sound.started) return;
    // The new gain applies from each sample's next play; its own volume stays as it was.
    for (vimbSample* s : sound.samples)
        if (s) s->gain = volume * s->volume;
    sound.sampleMaster = volume;
}

float VIMB_Impl::SampleMasterVolume()
{
    return sound.sampleMaster;
}

// ---- streams and music ----------------------------------------------------------------

void VIMB_Impl::PlayStreamOnce(const char* name, float volume)
{
    if (!sound.started) return;
    for (vimbStream*& slot : sound.oneShots) {
        // The file is read only after a free slot is found, so a dropped request costs no file
        // access.
        if (slot) continue;
        slot = new vimbStream(ReadWhole(this, name));
        slot->volume = volume;
        slot->Play(false, 0);
        return;
    }
}

int32_t VIMB_Impl::LoadMusic(const char* name)
{
    if (!sound.started) return 0;
    int32_t id = 1;
    while (id <= 31 && sound.music[id]) ++id;
    if (id > 31) return 0;
    auto* stream = new vimbStream(ReadWhole(this, name));
    // SetMusicMasterVolume reaches only streams that are already loaded, so a new one has to pick
    // up the current master here.
    stream->master = sound.musicMaster;
    sound.music[id] = stream;
    return id;
}

void VIMB_Impl::FreeMusic(int32_t id)
{
    if (!MusicAt(sound, id)) return;
    delete sound.music[id];
    sound.music[id] = nullptr;
}

void VIMB_Impl::FreeAllMusic()
{
    for (int32_t id = 1; id <= 31; ++id) FreeMusic(id);
}

void VIMB_Impl::PlayMusic(int32_t id, bool loop, float fadeStep)
{
    if (vimbStream* s = MusicAt(sound, id)) s->Play(loop, fadeStep);
}

void VIMB_Impl::StopMusic(int32_t id, float fadeStep)
{
    if (vimbStream* s = MusicAt(sound, id)) s->Stop(fadeStep);
}

void VIMB_Impl::PauseMusic(int32_t id)
{
    vimbStream* s = MusicAt(sound, id);
    if (s && s->source) alSourcePause(s->source);
}

void VIMB_Impl::SetMusicVolume(int32_t id, float volume)
{
    if (vimbStream* s = MusicAt(sound, id)) s->SetVolume(volume);
}

float VIMB_Impl::MusicVolume(int32_t id)
{
    vimbStream* s = MusicAt(sound, id);
    return s ? s->volume : 0.0f;
}

bool VIMB_Impl::IsMusicPaused(int32_t id)
{
    vimbStream* s = MusicAt(sound, id);
    return s && s->SourceState() == AL_PAUSED;
}

// Reads the stream's own flag and not the source state. PauseMusic does not clear that flag, so a
// paused stream can be reported as both playing and paused.
bool VIMB_Impl::IsMusicPlaying(int32_t id)
{
    vimbStream* s = MusicAt(sound, id);
    return s && s->playing;
}

bool VIMB_Impl::IsMusicFading(int32_t id)
{
    vimbStream* s = MusicAt(sound, id);
    return s && s->fadeMode != 0;
}

void VIMB_Impl::SetMusicMasterVolume(float volume)
{
    if (!sound.started) return;
    for (vimbStream* s : sound.music)
        if (s) s->SetMaster(volume);
    sound.musicMaster = volume;
}

float VIMB_Impl::MusicMasterVolume()
{
    return sound.musicMaster;
}

// ---- sound objects ----------------------------------------------------------------------

VIMB_SOUND2* VIMB_Impl::NewSoundObject(const char* name)
{
    int32_t id = LoadSample(name);
    return id ? new VIMB_SOUND2_Impl(id) : nullptr;
}

void VIMB_Impl::DeleteSoundObject(VIMB_SOUND2* object)
{
    if (!object) return;
    // The cast is not checked at run time, so the object must have come from NewSoundObject. If
    // ShutdownSound has already freed the sample, FreeSample finds an empty slot and only the
    // object is deleted.
    auto* impl = static_cast<VIMB_SOUND2_Impl*>(object);
    FreeSample(impl->sampleId);
    delete impl;
}
