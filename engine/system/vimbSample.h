// A short sound decoded whole into one OpenAL buffer. It plays on its own source, or as
// overlapping instances on a ring of 16 sources.
#pragma once

#include <AL/al.h>

#include <cstddef>
#include <cstdint>

struct vimbSample {
    static constexpr int32_t kRingSize = 16;

    vimbSample();
    ~vimbSample();
    vimbSample(const vimbSample&) = delete;
    vimbSample& operator=(const vimbSample&) = delete;

    // Recognises a WAV or Ogg Vorbis file image; anything else leaves the sample silent.
    bool Load(const uint8_t* data, size_t size);
    // The own source: gain, looping, from the start.
    void Play(bool loop);
    // Once on a new ring source; the 17th instance in a row cuts the oldest.
    void PlayInstance();
    // Every half second, frees the ring sources that have stopped.
    void SweepRing(float dt);
    // gain := master x volume, applied to the own source.
    void SetVolume(float volume, float master);
    ALint SourceState() const;

    bool loaded = false;
    ALuint source = 0;
    ALenum format = 0;
    int32_t rate = 0;
    ALuint buffer = 0;
    float volume = 1.0f;  // the sample's own volume, kept apart from the master
    float gain = 1.0f;    // given to every source of the sample
    int32_t ringPos = 0;
    ALuint ring[kRingSize] = {};
    float sweepTimer = 0;
};
