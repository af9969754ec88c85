// The player's record: one global, written byte for byte to one profile file per slot.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>

constexpr int32_t PROFILE_SLOTS = 10;
constexpr int32_t PROFILE_LEVELS = 80;
constexpr int32_t SAVED_CELLS = 192;  // 16 columns by 12 rows
constexpr int32_t GAME_OBJ_TYPES = 17;

// One board cell of an unfinished level. The four values are the play mode's own.
struct SavedCell {
    int32_t cellValue[4];
    int32_t pieceType;  // GameObjType of a piece on a playable cell, else 0
};

enum ProfileGameState : int32_t {
    GAME_STATE_NONE = 0,
    GAME_STATE_LOST = 1,
    GAME_STATE_PLAYING = 2,
};

// Single bytes are uint8_t, not bool: a damaged file may hold any value in them.
struct ProfileRecord {
    char magic[8];  // "TTuKUser", no terminator
    int32_t check1;  // 123
    int32_t check2;  // 463
    char name[64];
    float musicVolume;
    float soundVolume;
    uint8_t fullScreen;
    uint8_t ownCursor;
    uint8_t relaxed;  // untimed play
    uint8_t pad0;
    float timeLeft;  // ms
    int32_t timeTotal;  // ms
    int32_t reserved0;
    int32_t totalScore;
    int32_t levelScore;  // -1 marks a skipped level
    int32_t powerCounter;
    int32_t snakeHintBits;
    int32_t memoryHintCount;
    int32_t hogHelpStep;  // 0-8
    int32_t reserved1;
    int32_t cup[PROFILE_LEVELS];  // CupKind 0-3
    float bestTime[PROFILE_LEVELS];  // seconds, 0 none
    int32_t bestScore[PROFILE_LEVELS];
    int32_t achievement[4];  // Dolphin, Seahorse, Seastar, Turtle; CupKind 0-3
    int32_t maxLevel;  // 0-80
    int32_t currentLevel;  // 0-79
    uint8_t boardSaved;
    uint8_t pad1[3];
    int32_t gameState;  // ProfileGameState
    char levelMusic[64];
    char levelAquarium[64];
    uint8_t introSeen;
    uint8_t achievementsHintShown;
    uint8_t hogIntroSeen;
    uint8_t briefing1Seen;
    uint8_t briefing2Seen;
    uint8_t final1Seen;
    uint8_t final2Seen;
    uint8_t afterLastLevelShown;
    int32_t cupCount[3];  // bronze, silver, gold wins
    int32_t turtleCount;
    SavedCell savedCells[SAVED_CELLS];
    int32_t playerLife;
    int32_t playerMana;
    int32_t collected[GAME_OBJ_TYPES];
    uint8_t reserved2[68];
    uint8_t helpDismissed;
    uint8_t pad2[3];
};

// The record is the file: same bytes on every machine.
static_assert(std::endian::native == std::endian::little);
static_assert(sizeof(SavedCell) == 20);
static_assert(offsetof(SavedCell, pieceType) == 16);
static_assert(sizeof(ProfileRecord) == 5264);
static_assert(offsetof(ProfileRecord, check1) == 8);
static_assert(offsetof(ProfileRecord, check2) == 12);
static_assert(offsetof(ProfileRecord, name) == 16);
static_assert(offsetof(ProfileRecord, musicVolume) == 80);
static_assert(offsetof(ProfileRecord, soundVolume) == 84);
static_assert(offsetof(ProfileRecord, fullScreen) == 88);
static_assert(offsetof(ProfileRecord, ownCursor) == 89);
static_assert(offsetof(ProfileRecord, relaxed) == 90);
static_assert(offsetof(ProfileRecord, timeLeft) == 92);
static_assert(offsetof(ProfileRecord, timeTotal) == 96);
static_assert(offsetof(ProfileRecord, reserved0) == 100);
static_assert(offsetof(ProfileRecord, totalScore) == 104);
static_assert(offsetof(ProfileRecord, levelScore) == 108);
static_assert(offsetof(ProfileRecord, powerCounter) == 112);
static_assert(offsetof(ProfileRecord, snakeHintBits) == 116);
static_assert(offsetof(ProfileRecord, memoryHintCount) == 120);
static_assert(offsetof(ProfileRecord, hogHelpStep) == 124);
static_assert(offsetof(ProfileRecord, reserved1) == 128);
static_assert(offsetof(ProfileRecord, cup) == 132);
static_assert(offsetof(ProfileRecord, bestTime) == 452);
static_assert(offsetof(ProfileRecord, bestScore) == 772);
static_assert(offsetof(ProfileRecord, achievement) == 1092);
static_assert(offsetof(ProfileRecord, maxLevel) == 1108);
static_assert(offsetof(ProfileRecord, currentLevel) == 1112);
static_assert(offsetof(ProfileRecord, boardSaved) == 1116);
static_assert(offsetof(ProfileRecord, gameState) == 1120);
static_assert(offsetof(ProfileRecord, levelMusic) == 1124);
static_assert(offsetof(ProfileRecord, levelAquarium) == 1188);
static_assert(offsetof(ProfileRecord, introSeen) == 1252);
static_assert(offsetof(ProfileRecord, achievementsHintShown) == 1253);
static_assert(offsetof(ProfileRecord, hogIntroSeen) == 1254);
static_assert(offsetof(ProfileRecord, briefing1Seen) == 1255);
static_assert(offsetof(ProfileRecord, briefing2Seen) == 1256);
static_assert(offsetof(ProfileRecord, final1Seen) == 1257);
static_assert(offsetof(ProfileRecord, final2Seen) == 1258);
static_assert(offsetof(ProfileRecord, afterLastLevelShown) == 1259);
static_assert(offsetof(ProfileRecord, cupCount) == 1260);
static_assert(offsetof(ProfileRecord, turtleCount) == 1272);
static_assert(offsetof(ProfileRecord, savedCells) == 1276);
static_assert(offsetof(ProfileRecord, playerLife) == 5116);
static_assert(offsetof(ProfileRecord, playerMana) == 5120);
static_assert(offsetof(ProfileRecord, collected) == 5124);
static_assert(offsetof(ProfileRecord, reserved2) == 5192);
static_assert(offsetof(ProfileRecord, helpDismissed) == 5260);

extern ProfileRecord TheProfile;

// TheProfile := the defaults of a new player, named by the text "Emptily".
void ResetProfile();
// TheProfile := the slot's profile file; a missing file gives ResetProfile, slot -1 the
// defaults with an empty name. A damaged file ends the process (exit code 1).
void LoadProfile(int32_t slot);
// Writes TheProfile to the slot's profile file; nothing for a negative slot. False when
// the file could not be written (the old file is then intact).
bool SaveProfile(int32_t slot);

// The path of the slot's profile file, "" when there is no save folder.
std::string ProfileFilePath(int32_t slot);
