// The results shared by all players and the profile slot in use: one global, written byte
// for byte to "user.cfg" in the save folder.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>

#include "shell/ProfileRecord.h"

struct UserTable {
    char magic[8];  // "TTuKSave", no terminator
    int32_t check1;  // 123
    int32_t check2;  // 463
    int32_t currentSlot;  // 0-9, -1 none
    int32_t top10Score[10];  // best first
    char top10Name[10][64];
    float recordTime[PROFILE_LEVELS];  // seconds
    char recordTimeHolder[PROFILE_LEVELS][64];
    int32_t recordScore[PROFILE_LEVELS];
    char recordScoreHolder[PROFILE_LEVELS][64];
};

static_assert(std::endian::native == std::endian::little);
static_assert(sizeof(UserTable) == 11580);
static_assert(offsetof(UserTable, check1) == 8);
static_assert(offsetof(UserTable, check2) == 12);
static_assert(offsetof(UserTable, currentSlot) == 16);
static_assert(offsetof(UserTable, top10Score) == 20);
static_assert(offsetof(UserTable, top10Name) == 60);
static_assert(offsetof(UserTable, recordTime) == 700);
static_assert(offsetof(UserTable, recordTimeHolder) == 1020);
static_assert(offsetof(UserTable, recordScore) == 6140);
static_assert(offsetof(UserTable, recordScoreHolder) == 6460);

extern UserTable TheUserTable;

// Writes "user.cfg" and then the current slot's profile file; nothing while no slot is
// current. False when a file could not be written (that file is then intact).
bool SaveUserFiles();
// Reads "user.cfg" (or builds the default table) and then loads the current slot's
// profile. A damaged file ends the process (exit code 1).
void LoadUserTable();

// The path of "user.cfg", "" when there is no save folder.
std::string UserTablePath();
