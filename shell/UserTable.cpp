/*
 * Loads, rebuilds and saves the one global result table, together with the profile of its current
 * slot. Loading goes through a local table that replaces the global one only after its header is
 * checked and its fields are sanitized. With no current slot the table is rebuilt from resource
 * texts, so the resource manager has to exist before LoadUserTable runs, or the defaults come out
 * as zeros and empty names.
 */
#include "shell/UserTable.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "shell/SaveFolder.h"
#include "shell/SaveText.h"

UserTable TheUserTable;

namespace {

constexpr char TABLE_MAGIC[8] = {'T', 'T', 'u', 'K', 'S', 'a', 'v', 'e'};

const char* Text(const char* pattern, int i)
{
    char key[64];
    std::snprintf(key, sizeof key, pattern, i);
    return SaveText(key);
}

// Like atoi, but a number too large for 32 bits saturates instead of being undefined.
int32_t TextToInt(const char* s)
{
    long v = std::strtol(s, nullptr, 10);
    // strtol already saturates at the range of long, so these two tests matter where long is wider
    // than 32 bits.
    if (v > INT32_MAX) return INT32_MAX;
    if (v < INT32_MIN) return INT32_MIN;
    return int32_t(v);
}

// currentSlot stays -1. Zeroed first, so no bytes of an old table stay behind the names.
void BuildDefaultTable()
{
    std::memset(&TheUserTable, 0, sizeof TheUserTable);
    TheUserTable.currentSlot = -1;
    std::memcpy(TheUserTable.magic, TABLE_MAGIC, sizeof TABLE_MAGIC);
    TheUserTable.check1 = 123;
    TheUserTable.check2 = 463;
    for (int i = 1; i <= 10; ++i) {
        // Keys count from 01 and the arrays from 0: BestTop10Score_01 fills top10Score[0].
        TheUserTable.top10Score[i - 1] = TextToInt(Text("BestTop10Score_%02d", i));
        CopyText(TheUserTable.top10Name[i - 1], 64, Text("BestTop10ScorePlayer_%02d", i));
    }
    for (int j = 1; j <= PROFILE_LEVELS; ++j) {
        TheUserTable.recordScore[j - 1] = TextToInt(Text("BestLevelScore_%02d", j));
        CopyText(TheUserTable.recordScoreHolder[j - 1], 64, Text("BestLevelScorePlayer_%02d", j));
        TheUserTable.recordTime[j - 1] = std::strtof(Text("BestLevelTime_%02d", j), nullptr);
        CopyText(TheUserTable.recordTimeHolder[j - 1], 64, Text("BestLevelTimePlayer_%02d", j));
    }
}

void Sanitize(UserTable& t)
{
    // An unknown slot counts as none, rather than as some other player's slot.
    if (t.currentSlot < -1 || t.currentSlot >= PROFILE_SLOTS) t.currentSlot = -1;
    // Names read from a file may fill all 64 bytes, so the last byte is forced to be the
    // terminator.
    for (auto& n : t.top10Name) n[63] = 0;
    for (auto& n : t.recordTimeHolder) n[63] = 0;
    for (auto& n : t.recordScoreHolder) n[63] = 0;
}

}  // namespace

std::string UserTablePath()
{
    return SaveFilePath("user.cfg");
}

bool SaveUserFiles()
{
    if (TheUserTable.currentSlot < 0) return true;
    bool ok = WriteSaveFile(UserTablePath(), &TheUserTable, sizeof TheUserTable);
    // SaveProfile stands before ok so that the profile is still written when the table could not
    // be.
    return SaveProfile(TheUserTable.currentSlot) && ok;
}

void LoadUserTable()
{
    std::string path = UserTablePath();
    UserTable read;
    if (ReadSaveFile(path, &read, sizeof read)) {
        RequireSaveHeader(path, std::memcmp(read.magic, TABLE_MAGIC, sizeof TABLE_MAGIC) == 0,
                          "not a result table (wrong magic)", int(read.check1), int(read.check2));
        Sanitize(read);
        TheUserTable = read;
    } else {
        // A slot left from an earlier load must not survive, or its profile would be loaded below
        // without a table.
        TheUserTable.currentSlot = -1;
    }
    if (TheUserTable.currentSlot != -1) {
        LoadProfile(TheUserTable.currentSlot);
        return;
    }
    BuildDefaultTable();
    LoadProfile(-1);
}
