/*
 * Runs a table of settings texts through ReadPlayerSettings and then ResetProfile, which must both
 * arrive at the same life and mana.
 */
#include <gtest/gtest.h>

#include "SaveFixture.h"
#include "shell/PlayerSettings.h"

// "settings.txt" is read from the current directory (the fixture's own folder).
TEST_F(SaveFilesTest, SettingsGiveTheNewPlayersLifeAndMana)
{
    // Only a missing file gives the default life of 20; a file that does not start with a readable
    // playerLife gives 0 and 0. Mana counts only after a good life, so "playerLife=x;
    // playerMana=4;" loses its 4.
    struct Case {
        const char* what;
        const char* text;  // null: no file
        int32_t life, mana;
    } cases[] = {
        {"missing", nullptr, 20, 0},
        {"valid", "playerLife=35;\r\n\t playerMana=12;\n", 35, 12},
        {"no space between", "playerLife=7;playerMana=-3;", 7, -3},
        {"life only", "playerLife=15;", 15, 0},
        {"junk", "life=5; mana=6;", 0, 0},
        {"mana only", "playerMana=4;", 0, 0},
        {"empty", "", 0, 0},
        {"bad life, then mana", "playerLife=x; playerMana=4;", 0, 0},
        {"too large", "playerLife=99999999999999999999; playerMana=2;", INT32_MAX, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string file = WorkDir() + "/settings.txt";
        // Clears the previous case's file, so that a null text really means no file.
        std::remove(file.c_str());
        if (c.text) WriteBytes(file, Bytes(c.text, c.text + std::strlen(c.text)));

        PlayerSettings s = ReadPlayerSettings();
        EXPECT_EQ(s.playerLife, c.life);
        EXPECT_EQ(s.playerMana, c.mana);
        ResetProfile();
        EXPECT_EQ(TheProfile.playerLife, c.life);
        EXPECT_EQ(TheProfile.playerMana, c.mana);
    }
}
