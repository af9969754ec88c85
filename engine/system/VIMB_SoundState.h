// State of the system object's sound group.
#pragma once

#include <AL/alc.h>

#include <cstdint>

struct vimbSample;
struct vimbStream;

struct VimbSoundState {
    bool started = false;
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    // With no output device the mix goes to a loopback device that the sound update
    // renders, and discards, in step with the tick clock, so sounds still end on time.
    void (*renderSilent)(ALCdevice*, void*, ALCsizei) = nullptr;
    uint32_t lastRenderTick = 0;

    vimbSample* samples[256] = {};  // owned; index = sample id, 0 unused
    vimbStream* music[32] = {};     // owned; index = music id, 0 unused
    vimbStream* oneShots[32] = {};  // owned
    float sampleMaster = 1.0f;
    float musicMaster = 1.0f;
};
