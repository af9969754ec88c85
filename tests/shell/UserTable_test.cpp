#include <gtest/gtest.h>

#include <filesystem>

#include "SaveFixture.h"

// Without save files nothing is written, not even at exit, until a slot is in use.
TEST_F(SaveFilesTest, FirstStartMakesTheFolderButWritesNothing)
{
    LoadUserTable();
    EXPECT_TRUE(std::filesystem::is_directory(SaveDir()));
    EXPECT_EQ(TheUserTable.currentSlot, -1);
    EXPECT_EQ(TheProfile.name[0], 0);
    EXPECT_TRUE(SaveUserFiles());
    EXPECT_TRUE(SaveDirEntries().empty());
}

// With no slot in use the stored results are not kept: the defaults replace them.
TEST_F(SaveFilesTest, TableWithoutSlotGivesTheDefaultTable)
{
    Bytes b = ValidTableBytes(-1);
    PutI32(b, 20, 5000);             // top10Score[0]
    PutText(b, 60, "Zed");           // top10Name[0]
    PutF32(b, 700 + 4 * 4, 12.5f);   // recordTime[4]
    PutText(b, 6460 + 79 * 64, "Q"); // recordScoreHolder[79]
    WriteBytes(TableFile(), b);
    WriteBytes(ProfileFile(0), Bytes(3, 0));  // not read: no slot is current

    LoadUserTable();
    std::memcpy(TheUserTable.magic, "TTuKSave", 8);
    TheUserTable.currentSlot = 0;  // to look at the table as it would be written
    Bytes table(sizeof TheUserTable);
    std::memcpy(table.data(), &TheUserTable, table.size());
    EXPECT_EQ(table, ValidTableBytes(0));
    EXPECT_EQ(TheProfile.name[0], 0);
    EXPECT_EQ(TheProfile.playerLife, 20);
    EXPECT_EQ(ReadDiskFile(TableFile()), b);  // the file itself is left alone
}

TEST_F(SaveFilesTest, DamagedTableFieldsAreBroughtIntoRange)
{
    struct Case {
        int32_t stored;
        int32_t slot;
    } cases[] = {{9, 9}, {0, 0}, {10, -1}, {42, -1}, {-7, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        Bytes b = ValidTableBytes(c.stored);
        PutI32(b, 20, 4321);
        for (int i = 0; i < 10; ++i) PutText(b, 60 + 64 * i, std::string(64, char('a' + i)));
        for (int j = 0; j < 80; ++j) PutText(b, 1020 + 64 * j, std::string(64, 'T'));
        for (int j = 0; j < 80; ++j) PutText(b, 6460 + 64 * j, std::string(64, 'S'));
        WriteBytes(TableFile(), b);
        Bytes p = ValidProfileBytes();
        PutText(p, 16, "Slot owner");
        WriteBytes(ProfileFile(9), p);
        WriteBytes(ProfileFile(0), p);

        LoadUserTable();
        EXPECT_EQ(TheUserTable.currentSlot, c.slot);
        if (c.slot < 0) {
            EXPECT_EQ(TheUserTable.top10Score[0], 0);
            EXPECT_EQ(TheProfile.name[0], 0);
            continue;
        }
        EXPECT_STREQ(TheProfile.name, "Slot owner");
        EXPECT_EQ(TheUserTable.top10Score[0], 4321);
        EXPECT_EQ(std::string(TheUserTable.top10Name[0]), std::string(63, 'a'));
        EXPECT_EQ(std::string(TheUserTable.top10Name[9]), std::string(63, 'j'));
        EXPECT_EQ(std::string(TheUserTable.recordTimeHolder[79]), std::string(63, 'T'));
        EXPECT_EQ(std::string(TheUserTable.recordScoreHolder[0]), std::string(63, 'S'));
    }
}

// A damaged profile or result table ends the process with exit code 1 and one line naming
// the file and the fault, and leaves the file as it was. A longer file is read on its
// first bytes.
TEST_F(SaveFilesTest, DamagedFilesEndTheProcessWithAMessage)
{
    GTEST_FLAG_SET(death_test_style, "fast");
    auto resized = [](Bytes b, size_t n) {
        b.resize(n, 0xEE);
        return b;
    };
    auto profileWith = [](const char* magic, int32_t c1, int32_t c2) {
        Bytes b = ValidProfileBytes();
        PutText(b, 0, magic);
        PutI32(b, 8, c1);
        PutI32(b, 12, c2);
        return b;
    };
    auto tableWith = [](const char* magic, int32_t c1, int32_t c2) {
        Bytes b = ValidTableBytes(-1);
        PutText(b, 0, magic);
        PutI32(b, 8, c1);
        PutI32(b, 12, c2);
        return b;
    };
    struct Case {
        const char* what;
        bool table;
        Bytes bytes;
        const char* message;  // null: accepted
    } cases[] = {
        {"empty profile", false, {}, "User_0\\.dat: too short \\(0 of 5264 bytes\\)"},
        {"profile one short", false, resized(ValidProfileBytes(), 5263), "User_0\\.dat: too short \\(5263 of 5264 bytes\\)"},
        {"profile one long", false, resized(ValidProfileBytes(), 5265), nullptr},
        {"profile magic", false, profileWith("TTuKSave", 123, 463), "User_0\\.dat: not a profile file \\(wrong magic\\)"},
        {"profile checks swapped", false, profileWith("TTuKUser", 463, 123), "User_0\\.dat: wrong check values 463 and 123 \\(want 123 and 463\\)"},
        {"empty table", true, {}, "user\\.cfg: too short \\(0 of 11580 bytes\\)"},
        {"table one short", true, resized(ValidTableBytes(-1), 11579), "user\\.cfg: too short \\(11579 of 11580 bytes\\)"},
        {"table one long", true, resized(ValidTableBytes(-1), 11581), nullptr},
        {"table magic", true, tableWith("TTuKUser", 123, 463), "user\\.cfg: not a result table \\(wrong magic\\)"},
        {"table checks swapped", true, tableWith("TTuKSave", 463, 123), "user\\.cfg: wrong check values 463 and 123 \\(want 123 and 463\\)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(SaveDir());
        std::string file = c.table ? TableFile() : ProfileFile(0);
        WriteBytes(file, c.bytes);
        auto load = [&] {
            if (c.table) LoadUserTable();
            else LoadProfile(0);
        };
        if (c.message) {
            EXPECT_EXIT(load(), ::testing::ExitedWithCode(1),
                        std::string("^ondrala: damaged save file [^\n]*/Ondrala2/") + c.message + "\n$");
        } else {
            load();  // what it read: LongerFilesAreReadOnTheirFirstBytes
        }
        EXPECT_EQ(ReadDiskFile(file), c.bytes);
        EXPECT_EQ(SaveDirEntries().size(), 1u);
    }
}

// Each longer file stops at its own size: the profile's tail does not reach the table.
TEST_F(SaveFilesTest, LongerFilesAreReadOnTheirFirstBytes)
{
    Bytes t = ValidTableBytes(3);
    PutI32(t, 20, 777);
    t.resize(20000, 0xCC);
    Bytes p = ValidProfileBytes();
    PutText(p, 16, "Tail");
    p.resize(6000, 0xCC);
    WriteBytes(TableFile(), t);
    WriteBytes(ProfileFile(3), p);

    LoadUserTable();
    EXPECT_EQ(TheUserTable.currentSlot, 3);
    EXPECT_EQ(TheUserTable.top10Score[0], 777);
    EXPECT_STREQ(TheProfile.name, "Tail");
}

// The default table takes its Top-10 and records from the texts; missing or junk texts
// give 0 and empty names, long names are cut to 63 characters.
TEST_F(SaveTextsTest, DefaultTableComesFromTheTexts)
{
    LoadUserTable();
    EXPECT_STREQ(TheProfile.name, "");
    TheUserTable.currentSlot = 0;
    ASSERT_TRUE(SaveUserFiles());

    Bytes want = ValidTableBytes(0);
    PutI32(want, 20, 5000);               // top10Score[0]
    PutI32(want, 20 + 3 * 4, INT32_MAX);  // top10Score[3], too large a number
    PutI32(want, 20 + 9 * 4, -12);        // top10Score[9]
    PutText(want, 60, "Nemo");            // top10Name[0]
    PutF32(want, 700 + 1 * 4, 61.5f);     // recordTime[1]
    PutText(want, 1020 + 79 * 64, "Dory");  // recordTimeHolder[79]
    PutI32(want, 6140 + 79 * 4, 345);     // recordScore[79]
    PutText(want, 6460, std::string("A name that is far too long for the sixty-four bytes of its field, cut").substr(0, 63));
    EXPECT_EQ(ReadDiskFile(TableFile()), want);
}
