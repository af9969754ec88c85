#include "shell/ProfileRecord.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "shell/PlayerSettings.h"
#include "shell/SaveFolder.h"
#include "shell/SaveText.h"

ProfileRecord TheProfile;

namespace {

constexpr char PROFILE_MAGIC[8] = {'T', 'T', 'u', 'K', 'U', 's', 'e', 'r'};

void SetDefaults(const char* name)
{
    std::memset(&TheProfile, 0, sizeof TheProfile);
    CopyText(TheProfile.name, sizeof TheProfile.name, name);
    std::memcpy(TheProfile.magic, PROFILE_MAGIC, sizeof PROFILE_MAGIC);
    TheProfile.check1 = 123;
    TheProfile.check2 = 463;
    TheProfile.musicVolume = 0.8f;
    TheProfile.soundVolume = 1.0f;
    TheProfile.fullScreen = 1;
    TheProfile.ownCursor = 1;
    TheProfile.relaxed = 0;
    TheProfile.timeLeft = 500000.0f;
    TheProfile.timeTotal = 500000;
    PlayerSettings s = ReadPlayerSettings();
    TheProfile.playerLife = s.playerLife;
    TheProfile.playerMana = s.playerMana;
}

int32_t Clamp(int32_t v, int32_t lo, int32_t hi) { return std::clamp(v, lo, hi); }

// A file of the right size may still be damaged: texts get their terminator and every
// value that later code uses as an index or frame is brought into its range.
void Sanitize(ProfileRecord& p)
{
    p.name[sizeof p.name - 1] = 0;
    p.levelMusic[sizeof p.levelMusic - 1] = 0;
    p.levelAquarium[sizeof p.levelAquarium - 1] = 0;
    p.hogHelpStep = Clamp(p.hogHelpStep, 0, 8);
    for (int32_t& c : p.cup) c = Clamp(c, 0, 3);
    for (int32_t& a : p.achievement) a = Clamp(a, 0, 3);
    p.maxLevel = Clamp(p.maxLevel, 0, PROFILE_LEVELS);
    p.currentLevel = Clamp(p.currentLevel, 0, PROFILE_LEVELS - 1);
    for (SavedCell& c : p.savedCells) {
        c.cellValue[0] = Clamp(c.cellValue[0], 0, 1);  // hidden treasure
        c.cellValue[1] = Clamp(c.cellValue[1], 0, 2);  // gold, gold under ice
        c.cellValue[2] = Clamp(c.cellValue[2], 0, 5);  // stone stages
        c.cellValue[3] = Clamp(c.cellValue[3], 0, 3);  // chain links
        // An unknown piece is dropped rather than turned into some other piece.
        if (c.pieceType < 0 || c.pieceType >= GAME_OBJ_TYPES) c.pieceType = 0;
    }
}

}  // namespace

std::string ProfileFilePath(int32_t slot)
{
    char name[32];
    std::snprintf(name, sizeof name, "User_%i.dat", int(slot));
    return SaveFilePath(name);
}

void ResetProfile()
{
    SetDefaults(SaveText("Emptily"));
}

void LoadProfile(int32_t slot)
{
    if (slot < 0) {
        SetDefaults("");
        return;
    }
    std::string path = ProfileFilePath(slot);
    ProfileRecord read;
    if (!ReadSaveFile(path, &read, sizeof read)) {
        ResetProfile();
        return;
    }
    RequireSaveHeader(path, std::memcmp(read.magic, PROFILE_MAGIC, sizeof PROFILE_MAGIC) == 0,
                      "not a profile file (wrong magic)", int(read.check1), int(read.check2));
    Sanitize(read);
    TheProfile = read;
}

bool SaveProfile(int32_t slot)
{
    if (slot < 0) return true;
    return WriteSaveFile(ProfileFilePath(slot), &TheProfile, sizeof TheProfile);
}
