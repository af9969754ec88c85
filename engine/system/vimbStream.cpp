/*
 * Plays a decoded sound through one OpenAL source fed by two buffers in turn. Play queues freshly
 * decoded buffers and starts the source; from then on Update must be called regularly to refill
 * the buffers the source has finished, restart a source that ran dry and move a running fade. Stop
 * either halts at once or leaves a fade-out for Update to finish. These calls share the playing
 * flag, the fade mode and the fade level.
 */
#include "engine/system/vimbStream.h"

#include "platform/win32.h"

vimbStream::vimbStream(std::vector<uint8_t> data) : file(std::move(data))
{
    lastFadeTick = GetTickCount();
    alGenSources(1, &source);
    if (source) {
        alSourcef(source, AL_PITCH, 1.0f);
        alSourcef(source, AL_GAIN, 1.0f);
    }
    alGenBuffers(2, buffers);
    if (decoder.Open(file.data(), file.size())) {
        channels = decoder.Channels();
        rate = decoder.Rate();
    }
    // A file that did not open leaves zero channels and so picks stereo here; Usable then keeps
    // the stream from playing.
    format = channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
}

vimbStream::~vimbStream()
{
    if (source) {
        alSourceStop(source);
        alSourcei(source, AL_BUFFER, 0);  // unqueues every buffer of a stopped source
        alDeleteSources(1, &source);
    }
    for (ALuint& b : buffers)
        if (b) alDeleteBuffers(1, &b);
    decoder.Close();
}

bool vimbStream::Usable() const
{
    return source && buffers[0] && buffers[1] && decoder.IsOpen();
}

ALint vimbStream::SourceState() const
{
    ALint state = 0;
    if (source) alGetSourcei(source, AL_SOURCE_STATE, &state);
    return state;
}

void vimbStream::SetGain(float gain)
{
    if (source) alSourcef(source, AL_GAIN, gain);
}

void vimbStream::SetVolume(float v)
{
    volume = v;
    if (fadeMode == 0) SetGain(FullGain());
}

void vimbStream::SetMaster(float m)
{
    master = m;
    if (fadeMode == 0) SetGain(FullGain());
}

bool vimbStream::Refill(ALuint buffer)
{
    int16_t values[kBufferValues];
    int32_t got = decoder.Read(values, kBufferValues);
    if (got <= 0) return false;
    // got counts 16-bit values while OpenAL wants bytes: 8192 values are 16384 bytes.
    alBufferData(buffer, format, values, ALsizei(got * sizeof(int16_t)), rate);
    return true;
}

bool vimbStream::FillNext(ALuint buffer)
{
    if (Refill(buffer)) return true;
    return loop && decoder.Rewind() && Refill(buffer);
}

void vimbStream::StartFade(int32_t mode, float step)
{
    fadeMode = mode;
    // Clamped because converting a float beyond the int32_t range is undefined.
    fadeStep = step >= 2147483647.0f ? INT32_MAX : int32_t(step);
    lastFadeTick = GetTickCount();
}

void vimbStream::Play(bool looped, float step)
{
    if (!Usable()) return;
    loop = looped;
    // A paused source still holds its queue, so it goes on from there and the requested fade is
    // not applied.
    if (SourceState() == AL_PAUSED) {
        alSourcePlay(source);
        return;
    }
    if (step > 0) {
        // A fade already under way keeps its level: a fade-out at 40 turns round and climbs from
        // 40.
        if (fadeMode == 0) {
            SetGain(0);
            fadeLevel = 0;
        }
        StartFade(1, step);
    } else {
        fadeMode = 0;
        SetGain(FullGain());
    }
    if (playing) return;  // a running stream only changes its fade

    // OpenAL refuses new data for a buffer that is still queued, so the source is stopped and
    // emptied before the refill.
    alSourceStop(source);
    alSourcei(source, AL_BUFFER, 0);
    decoder.Rewind();
    // Queue what fills: a sound shorter than one buffer still plays.
    int queued = 0;
    for (ALuint b : buffers) {
        if (!FillNext(b)) break;
        alSourceQueueBuffers(source, 1, &b);
        ++queued;
    }
    if (queued == 0) {
        fadeMode = 0;
        return;
    }
    playing = true;
    alSourcePlay(source);
}

void vimbStream::Stop(float step)
{
    if (!playing) return;
    if (step > 0) {
        // A fade-in interrupted at 30 fades out from 30 instead of jumping to full.
        if (fadeMode == 0) fadeLevel = kFadeSteps;
        StartFade(2, step);
        return;
    }
    fadeMode = 0;
    playing = false;
    alSourceStop(source);
}

void vimbStream::Update()
{
    if (!playing) return;
    // Read the state before unqueueing: a source that stopped has played all it held.
    ALint state = SourceState();
    if (state == AL_PAUSED) return;

    ALint processed = 0;
    alGetSourcei(source, AL_BUFFERS_PROCESSED, &processed);
    for (; processed > 0; --processed) {
        ALuint b = 0;
        alSourceUnqueueBuffers(source, 1, &b);
        // At the end of a non-looping file the buffer is not queued again: the queue drains.
        if (b && FillNext(b)) alSourceQueueBuffers(source, 1, &b);
    }
    if (state == AL_STOPPED) {
        ALint queued = 0;
        alGetSourcei(source, AL_BUFFERS_QUEUED, &queued);
        if (queued == 0) {  // drained: the stream has ended
            fadeMode = 0;
            playing = false;
            return;
        }
        alSourcePlay(source);  // ran dry before the refill: go on
    }

    if (fadeMode == 0) {
        playing = SourceState() == AL_PLAYING;
        return;
    }
    uint32_t now = GetTickCount();
    // Unsigned subtraction gives the right distance even when the tick count wraps past zero.
    if (now - lastFadeTick <= uint32_t(fadeStep)) return;
    lastFadeTick = now;
    if (fadeMode == 1) {
        if (++fadeLevel >= kFadeSteps) {
            fadeLevel = kFadeSteps;
            fadeMode = 0;
            SetGain(FullGain());
            return;
        }
    } else if (--fadeLevel <= 0) {
        fadeLevel = 0;
        Stop(0);
        return;
    }
    // Level 25 with volume 0.8 and master 0.5 gives a gain of 0.1.
    SetGain(FadeLevel() * FullGain());
}
