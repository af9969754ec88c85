// The duel values of a new player, read from "settings.txt" in the current directory.
#pragma once

#include <cstdint>

struct PlayerSettings {
    int32_t playerLife;
    int32_t playerMana;
};

// The file holds "playerLife=%d;" and, after any white space, "playerMana=%d;". A value
// that is not there reads as 0; without the file the life is 20 and the mana 0.
PlayerSettings ReadPlayerSettings();
