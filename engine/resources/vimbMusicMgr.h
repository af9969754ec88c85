// Plays music tracks by resource name and remembers which named tracks it started, so that a
// screen can start its music without restarting a track that is already playing, and stop a
// track by name with a fade.
#pragma once

#include <cstdint>
#include <string>

#include "engine/system/vimbArray.h"
#include "engine/system/vimbBasic.h"

class vimbResMgr;

struct vimbMusicEntry {
    int32_t id;
    std::string name;
};

class vimbMusicMgr : public vimbBasic {
public:
    explicit vimbMusicMgr(vimbResMgr* resources);
    vimbMusicMgr(const vimbMusicMgr&) = delete;
    vimbMusicMgr& operator=(const vimbMusicMgr&) = delete;
    // The music itself is not stopped.
    ~vimbMusicMgr() override;

    // Nothing when a track of exactly this name is playing (fading out counts as playing).
    // fadeStepMs > 0 fades it in.
    void Play(const char* name, bool loop, float fadeStepMs);
    // The entries stay until a later DropFinished finds their music stopped.
    void Stop(const char* name, float fadeStepMs);
    // Forgets every entry whose music no longer plays.
    void DropFinished();

    vimbResMgr* resources;  // not owned
    vimbArray<vimbMusicEntry*> entries;
};

// Created by the application after it has loaded its resource script; never deleted.
extern vimbMusicMgr* TheMusicMgr;
