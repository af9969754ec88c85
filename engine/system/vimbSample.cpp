/*
 * Decodes a sound file into one OpenAL buffer that the own source and the ring sources share. Load
 * must succeed before Play or PlayInstance does anything. PlayInstance fills the ring in turn, and
 * SweepRing, called regularly, gives finished sources back.
 */
#include "engine/system/vimbSample.h"

#include "engine/system/vimbOggDecoder.h"
#include "engine/system/vimbWaveReader.h"

#include <cstring>

namespace {

void DeleteSource(ALuint* src)
{
    if (!*src) return;
    alSourceStop(*src);
    // Detaches the buffer, because OpenAL refuses to delete one that a source still uses.
    alSourcei(*src, AL_BUFFER, 0);
    alDeleteSources(1, src);
    *src = 0;
}

ALenum WaveFormat(int32_t channels, int32_t bits)
{
    if (channels == 1) return bits == 8 ? AL_FORMAT_MONO8 : AL_FORMAT_MONO16;
    return bits == 8 ? AL_FORMAT_STEREO8 : AL_FORMAT_STEREO16;
}

}  // namespace

vimbSample::vimbSample()
{
    // Without a context, or past the source limit, the names stay 0 and the sample is silent.
    alGenBuffers(1, &buffer);
    alGenSources(1, &source);
    // Both names or neither: a source of 0 later makes Load refuse.
    if (!source || !buffer) {
        DeleteSource(&source);
        if (buffer) alDeleteBuffers(1, &buffer);
        buffer = 0;
        return;
    }
    alSourcef(source, AL_PITCH, 1.0f);
    alSourcef(source, AL_GAIN, 1.0f);
}

vimbSample::~vimbSample()
{
    // Sources go before the buffer they are attached to.
    for (ALuint& s : ring) DeleteSource(&s);
    DeleteSource(&source);
    if (buffer) alDeleteBuffers(1, &buffer);
}

bool vimbSample::Load(const uint8_t* data, size_t size)
{
    if (!source || !data || size < 4) return false;
    // Drops any earlier error, so the check after the upload speaks for this sound alone.
    alGetError();
    if (std::memcmp(data, "RIFF", 4) == 0) {
        vimbWaveData wav;
        if (!ReadWave(data, size, &wav)) return false;
        format = WaveFormat(wav.channels, wav.bits);
        rate = wav.rate;
        alBufferData(buffer, format, wav.pcm, ALsizei(wav.size), rate);
    } else if (std::memcmp(data, "OggS", 4) == 0) {
        vimbOggSound ogg;
        if (!DecodeOgg(data, size, &ogg)) return false;
        format = ogg.channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
        rate = ogg.rate;
        // OpenAL copies the values, so the decoded vector may die with this block.
        alBufferData(buffer, format, ogg.values.data(), ALsizei(ogg.values.size() * sizeof(int16_t)), rate);
    } else {
        return false;
    }
    // A rate or size that OpenAL refuses leaves the buffer empty: stay silent.
    if (alGetError() != AL_NO_ERROR) return false;
    alSourcei(source, AL_BUFFER, ALint(buffer));
    loaded = true;
    return true;
}

void vimbSample::Play(bool loop)
{
    if (!loaded) return;
    // Stopping first makes a sound that is already playing start over.
    alSourceStop(source);
    alSourcef(source, AL_GAIN, gain);
    alSourcei(source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    alSourcePlay(source);
}

void vimbSample::PlayInstance()
{
    if (!loaded) return;
    // The new source is made before the old one is dropped, so a failure leaves the ring as it
    // was.
    ALuint fresh = 0;
    alGenSources(1, &fresh);
    if (!fresh) return;  // out of sources: this instance is skipped
    // This slot holds the oldest instance, which is cut even if still playing.
    DeleteSource(&ring[ringPos]);
    ring[ringPos] = fresh;
    ringPos = (ringPos + 1) % kRingSize;
    alSourcei(fresh, AL_BUFFER, ALint(buffer));
    alSourcef(fresh, AL_PITCH, 1.0f);
    alSourcef(fresh, AL_GAIN, gain);
    alSourcei(fresh, AL_LOOPING, AL_FALSE);
    alSourcePlay(fresh);
}

void vimbSample::SweepRing(float dt)
{
    // With dt = 0.2 the timer reaches 0.6 on the third call, which sweeps and starts again from 0.
    sweepTimer += dt;
    if (sweepTimer < 0.5f) return;
    sweepTimer = 0;
    for (ALuint& s : ring) {
        if (!s) continue;
        ALint state = 0;
        alGetSourcei(s, AL_SOURCE_STATE, &state);
        if (state == AL_STOPPED) DeleteSource(&s);
    }
}

void vimbSample::SetVolume(float v, float master)
{
    volume = v;
    // Volume 0.5 under master 0.8 gives 0.4. Ring instances already playing keep their gain; later
    // ones take the new value.
    gain = master * v;
    if (source) alSourcef(source, AL_GAIN, gain);
}

ALint vimbSample::SourceState() const
{
    // Stays 0, which is no OpenAL state, when there is no source.
    ALint state = 0;
    if (source) alGetSourcei(source, AL_SOURCE_STATE, &state);
    return state;
}
