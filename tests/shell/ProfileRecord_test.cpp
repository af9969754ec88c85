#include <gtest/gtest.h>

#include <cstring>

#include "SaveFixture.h"

namespace {

// A new player's profile, from the file layout: everything 0 but these.
Bytes DefaultProfileBytes(int32_t life)
{
    Bytes b = ValidProfileBytes();
    PutF32(b, 80, 0.8f);         // musicVolume
    PutF32(b, 84, 1.0f);         // soundVolume
    b[88] = 1;                   // fullScreen
    b[89] = 1;                   // ownCursor
    PutF32(b, 92, 500000.0f);    // timeLeft
    PutI32(b, 96, 500000);       // timeTotal
    PutI32(b, 5116, life);       // playerLife
    return b;
}

}  // namespace

// First start: no save files, no "settings.txt". The first player is put in slot 0 and
// both files are written; they hold exactly the defaults and nothing else is left behind.
TEST_F(SaveFilesTest, FirstPlayerIsWrittenAsTheDefaultBytes)
{
    LoadUserTable();
    EXPECT_EQ(TheUserTable.currentSlot, -1);
    TheUserTable.currentSlot = 0;
    ASSERT_TRUE(SaveUserFiles());

    EXPECT_EQ(ReadDiskFile(ProfileFile(0)), DefaultProfileBytes(20));
    EXPECT_EQ(ReadDiskFile(TableFile()), ValidTableBytes(0));
    EXPECT_EQ(SaveDirEntries(), (std::vector<std::string>{"User_0.dat", "user.cfg"}));
}

TEST_F(SaveFilesTest, ProfileFieldsLandAtTheirOffsets)
{
    LoadProfile(-1);
    std::strcpy(TheProfile.name, "Ann");
    std::strcpy(TheProfile.levelAquarium, "reef");
    TheProfile.relaxed = 1;
    TheProfile.levelScore = -1;
    TheProfile.cup[79] = 3;
    TheProfile.achievement[3] = 2;
    TheProfile.currentLevel = 41;
    TheProfile.boardSaved = 1;
    TheProfile.gameState = GAME_STATE_PLAYING;
    TheProfile.final2Seen = 1;
    TheProfile.savedCells[0].cellValue[1] = 2;
    TheProfile.savedCells[191].pieceType = 9;
    TheProfile.collected[16] = 77;
    TheProfile.helpDismissed = 1;
    ASSERT_TRUE(SaveProfile(4));

    Bytes want = DefaultProfileBytes(20);
    PutText(want, 16, "Ann");
    PutText(want, 1188, "reef");
    want[90] = 1;
    PutI32(want, 108, -1);
    PutI32(want, 132 + 79 * 4, 3);
    PutI32(want, 1092 + 3 * 4, 2);
    PutI32(want, 1112, 41);
    want[1116] = 1;
    PutI32(want, 1120, 2);
    want[1258] = 1;
    PutI32(want, 1276 + 4, 2);
    PutI32(want, 1276 + 191 * 20 + 16, 9);
    PutI32(want, 5124 + 16 * 4, 77);
    want[5260] = 1;
    EXPECT_EQ(ReadDiskFile(ProfileFile(4)), want);
}

// Every byte of both records survives a save and a load. The pattern fills every field
// (reserved and padding too) with values that no reader has a reason to change.
TEST_F(SaveFilesTest, BothRecordsRoundTripByteForByte)
{
    auto fill = [](void* p, size_t n, uint8_t seed) {
        auto* b = static_cast<uint8_t*>(p);
        for (size_t i = 0; i < n; ++i) b[i] = uint8_t(i * 7 + seed);
    };
    fill(&TheProfile, sizeof TheProfile, 3);
    std::memcpy(TheProfile.magic, "TTuKUser", 8);
    TheProfile.check1 = 123;
    TheProfile.check2 = 463;
    TheProfile.name[63] = TheProfile.levelMusic[63] = TheProfile.levelAquarium[63] = 0;
    TheProfile.hogHelpStep = 7;
    for (int i = 0; i < 80; ++i) TheProfile.cup[i] = i % 4;
    for (int i = 0; i < 4; ++i) TheProfile.achievement[i] = 3 - i;
    TheProfile.maxLevel = 80;
    TheProfile.currentLevel = 79;
    for (int i = 0; i < 192; ++i) {
        SavedCell& c = TheProfile.savedCells[i];
        c = {{i % 2, i % 3, i % 6, i % 4}, i % 17};
    }

    fill(&TheUserTable, sizeof TheUserTable, 11);
    std::memcpy(TheUserTable.magic, "TTuKSave", 8);
    TheUserTable.check1 = 123;
    TheUserTable.check2 = 463;
    TheUserTable.currentSlot = 7;
    for (auto& n : TheUserTable.top10Name) n[63] = 0;
    for (auto& n : TheUserTable.recordTimeHolder) n[63] = 0;
    for (auto& n : TheUserTable.recordScoreHolder) n[63] = 0;

    ASSERT_TRUE(SaveUserFiles());
    const ProfileRecord profile = TheProfile;
    const UserTable table = TheUserTable;
    std::memset(&TheProfile, 0, sizeof TheProfile);
    std::memset(&TheUserTable, 0, sizeof TheUserTable);

    LoadUserTable();
    EXPECT_EQ(std::memcmp(&TheUserTable, &table, sizeof table), 0);
    EXPECT_EQ(std::memcmp(&TheProfile, &profile, sizeof profile), 0);
    EXPECT_EQ(ReadDiskFile(ProfileFile(7)).size(), 5264u);
}

// A file of the right size whose indexes and texts are damaged is mended on reading.
TEST_F(SaveFilesTest, DamagedProfileFieldsAreBroughtIntoRange)
{
    Bytes b = ValidProfileBytes();
    PutText(b, 16, std::string(64, 'N'));     // name without its terminator
    PutText(b, 1124, std::string(64, 'M'));   // levelMusic
    PutText(b, 1188, std::string(64, 'A'));   // levelAquarium
    PutI32(b, 124, 50);                       // hogHelpStep
    PutI32(b, 132, 99);                       // cup[0]
    PutI32(b, 136, -1);                       // cup[1]
    PutI32(b, 140, 2);                        // cup[2], fine
    PutI32(b, 1100, 7);                       // achievement[2]
    PutI32(b, 1108, -5);                      // maxLevel
    PutI32(b, 1112, 1000);                    // currentLevel
    const int32_t damaged[5] = {5, 9, -2, 100, 40};
    PutBytes(b, 1276, damaged, sizeof damaged);  // savedCells[0]
    const int32_t fine[5] = {1, 2, 5, 3, 16};
    PutBytes(b, 1296, fine, sizeof fine);        // savedCells[1]
    PutI32(b, 1316 + 16, -3);                    // savedCells[2].pieceType
    WriteBytes(ProfileFile(2), b);

    LoadProfile(2);
    EXPECT_EQ(std::string(TheProfile.name), std::string(63, 'N'));
    EXPECT_EQ(std::string(TheProfile.levelMusic), std::string(63, 'M'));
    EXPECT_EQ(std::string(TheProfile.levelAquarium), std::string(63, 'A'));
    EXPECT_EQ(TheProfile.hogHelpStep, 8);
    EXPECT_EQ(TheProfile.cup[0], 3);
    EXPECT_EQ(TheProfile.cup[1], 0);
    EXPECT_EQ(TheProfile.cup[2], 2);
    EXPECT_EQ(TheProfile.achievement[2], 3);
    EXPECT_EQ(TheProfile.maxLevel, 0);
    EXPECT_EQ(TheProfile.currentLevel, 79);
    const SavedCell& c0 = TheProfile.savedCells[0];
    EXPECT_EQ((std::vector<int32_t>{c0.cellValue[0], c0.cellValue[1], c0.cellValue[2], c0.cellValue[3], c0.pieceType}),
              (std::vector<int32_t>{1, 2, 0, 3, 0}));
    const SavedCell& c1 = TheProfile.savedCells[1];
    EXPECT_EQ((std::vector<int32_t>{c1.cellValue[0], c1.cellValue[1], c1.cellValue[2], c1.cellValue[3], c1.pieceType}),
              (std::vector<int32_t>{1, 2, 5, 3, 16}));
    EXPECT_EQ(TheProfile.savedCells[2].pieceType, 0);
}

// A slot without a file gives a new player and creates no file; slot -1 reads nothing.
TEST_F(SaveFilesTest, MissingProfileGivesANewPlayer)
{
    WriteBytes(WorkDir() + "/settings.txt", Bytes{'p', 'l', 'a', 'y', 'e', 'r', 'L', 'i', 'f', 'e', '=', '9', ';'});
    WriteBytes(ProfileFile(-1), Bytes{1, 2, 3});  // "User_-1.dat" must never be read

    LoadProfile(5);
    EXPECT_EQ(std::memcmp(TheProfile.magic, "TTuKUser", 8), 0);
    EXPECT_EQ(TheProfile.playerLife, 9);
    EXPECT_EQ(TheProfile.timeTotal, 500000);
    LoadProfile(-1);
    EXPECT_EQ(TheProfile.name[0], 0);
    EXPECT_EQ(TheProfile.playerLife, 9);
    EXPECT_EQ(SaveDirEntries(), (std::vector<std::string>{"User_-1.dat"}));
}

// A new player is named by the text "Emptily", whether reset or read from an empty slot.
TEST_F(SaveTextsTest, NewPlayerIsNamedByTheEmptilyText)
{
    Bytes want = DefaultProfileBytes(20);
    PutText(want, 16, "Empty slot");

    ResetProfile();
    ASSERT_TRUE(SaveProfile(0));
    EXPECT_EQ(ReadDiskFile(ProfileFile(0)), want);
    std::memset(&TheProfile, 0, sizeof TheProfile);
    LoadProfile(8);  // no file
    ASSERT_TRUE(SaveProfile(8));
    EXPECT_EQ(ReadDiskFile(ProfileFile(8)), want);
    LoadProfile(-1);
    EXPECT_EQ(TheProfile.name[0], 0);
}
