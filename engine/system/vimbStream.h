// An Ogg Vorbis file streamed through two OpenAL buffers: music tracks and one-shot
// effects. Fades step by the millisecond tick count, one percent of the volume at a time.
#pragma once

#include <AL/al.h>

#include <cstdint>
#include <vector>

#include "engine/system/vimbOggDecoder.h"

struct vimbStream {
    static constexpr int32_t kBufferValues = 8192;  // 16-bit values per streaming buffer
    static constexpr int32_t kFadeSteps = 100;

    // Takes the whole file; a stream whose file cannot be decoded never plays.
    explicit vimbStream(std::vector<uint8_t> file);
    ~vimbStream();
    vimbStream(const vimbStream&) = delete;
    vimbStream& operator=(const vimbStream&) = delete;

    // A source, both buffers and a decoder: the stream can sound.
    bool Usable() const;
    // Resumes a paused stream; otherwise sets the fade and, unless already playing, starts
    // from the beginning. fadeStep > 0 fades in by one step per that many milliseconds.
    void Play(bool loop, float fadeStep);
    // Stops at once, or fades out first when fadeStep > 0.
    void Stop(float fadeStep);
    // Refills processed buffers, ends a drained stream and steps the fade.
    void Update();
    // The own volume; the gain follows at once unless a fade runs.
    void SetVolume(float volume);
    void SetMaster(float master);
    // volume x master: the gain when not fading.
    float FullGain() const { return volume * master; }
    float FadeLevel() const { return float(fadeLevel) / kFadeSteps; }
    ALint SourceState() const;

    std::vector<uint8_t> file;
    ALuint source = 0;
    ALenum format = 0;
    int32_t rate = 0;
    ALuint buffers[2] = {};
    int32_t channels = 0;
    vimbOggDecoder decoder;
    bool loop = false;
    bool playing = false;
    float volume = 1.0f;  // the stream's own volume, kept apart from the master
    float master = 1.0f;  // music master volume; 1 for one-shot streams
    int32_t fadeMode = 0;      // 0 none, 1 fading in, 2 fading out
    int32_t fadeLevel = 0;     // steps of kFadeSteps now applied
    uint32_t lastFadeTick = 0;
    int32_t fadeStep = 10000;  // milliseconds between fade steps

private:
    // Decodes the next values into the buffer; false when none came out.
    bool Refill(ALuint buffer);
    // Refill, rewinding first when a looping stream has reached its end.
    bool FillNext(ALuint buffer);
    void SetGain(float gain);
    void StartFade(int32_t mode, float step);
};
