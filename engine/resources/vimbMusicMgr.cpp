/*
 * Starts and stops music by name over a list of owned entries that pair a music id with its name;
 * Play and Stop both drop the finished entries before they search, so old ids do not pile up.
 */
#include "engine/resources/vimbMusicMgr.h"

#include "engine/resources/vimbResMgr.h"

vimbMusicMgr* TheMusicMgr = nullptr;

vimbMusicMgr::vimbMusicMgr(vimbResMgr* r) : resources(r) {}

vimbMusicMgr::~vimbMusicMgr()
{
    for (int32_t i = 0; i < entries.Count(); ++i) delete entries.items[i];
    entries.Free();
    if (TheMusicMgr == this) TheMusicMgr = nullptr;
}

void vimbMusicMgr::DropFinished()
{
    for (int32_t i = 0; i < entries.Count();) {
        if (system->IsMusicPlaying(entries.items[i]->id)) {
            ++i;
            continue;
        }
        // The index stays where it is, because after the removal it may hold an entry not yet
        // tested.
        delete entries.RemoveAt(i);
    }
}

void vimbMusicMgr::Play(const char* name, bool loop, float fadeStepMs)
{
    if (!name) return;
    DropFinished();
    for (int32_t i = 0; i < entries.Count(); ++i) {
        const vimbMusicEntry* e = entries.items[i];
        if (e->name == name && system->IsMusicPlaying(e->id)) return;
    }
    int32_t id = resources ? resources->GetMusic(name) : 0;
    entries.Append(new vimbMusicEntry{id, name});
    system->PlayMusic(id, loop, fadeStepMs);
}

void vimbMusicMgr::Stop(const char* name, float fadeStepMs)
{
    if (!name) return;
    DropFinished();
    for (int32_t i = 0; i < entries.Count(); ++i)
        if (entries.items[i]->name == name) system->StopMusic(entries.items[i]->id, fadeStepMs);
}
