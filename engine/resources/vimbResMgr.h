// The resource manager: reads resource scripts into items and hands out textures, sprites,
// animations, frame animations, fonts, sounds, music and texts by name. Each object is made
// on its first request (or one per LoadNext call) and owned here until the manager goes.
// Names are found by their 32-bit hash and kind only; the first item declared wins.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/resources/vimbResItem.h"
#include "engine/system/vimbArray.h"
#include "engine/system/vimbBasic.h"

class vimbTokenizer;

class vimbResMgr : public vimbBasic {
public:
    // INCLUDE nests at most this deep; a script that is already being read is not read again.
    static constexpr int32_t kMaxIncludeDepth = 16;

    explicit vimbResMgr(const char* scriptFile = nullptr);
    vimbResMgr(const vimbResMgr&) = delete;
    vimbResMgr& operator=(const vimbResMgr&) = delete;
    ~vimbResMgr() override;

    // Appends the items of a resource script; a script that cannot be loaded adds nothing.
    void LoadScript(const char* file);

    vimbTexture GetTexture(const char* name);     // 0 when no item matches
    vimbSprite* GetSprite(const char* name);      // null when no item matches
    vimbAnimation* GetAnimation(const char* name);
    vimbAnimVAF* GetVAF(const char* name);
    vimbBitmapFont* GetFont(const char* name);
    int32_t GetSound(const char* name);           // sample id, 0 when no item matches
    int32_t GetMusic(const char* name);           // music id
    const char* GetText(const char* key);         // never null: "" when no item matches

    // Makes the object of the next item of the group (-1: any) that has none and whose
    // making has not failed; false when no such item is left.
    bool LoadNext(int group);
    // Frees the objects of the group (-1: all); without keepItems the items go too.
    void FreeGroup(int group, bool keepItems);
    // Mounts the current directory, or the folder of that name below it.
    void MountRelative(const char* folder);

    vimbArray<RES_ITEM*> items;  // in the order the scripts declare them

private:
    RES_ITEM* Find(int32_t kind, const char* name);
    // Finds the item and makes its object when it has none yet.
    RES_ITEM* Get(int32_t kind, const char* name);
    bool CreateObject(RES_ITEM* item);
    void ReadScript(const char* file, int32_t depth);
    void ReadItem(vimbTokenizer& tk, int32_t kind);
    void ReadText(vimbTokenizer& tk);

    std::vector<std::string> reading_;  // the scripts being read, outermost first
};

// The application's copy of the engine's resource manager.
extern vimbResMgr* TheResMgr;
