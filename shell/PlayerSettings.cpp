#include "shell/PlayerSettings.h"

#include <cstdio>

#include "platform/win32_files.h"

namespace {

// %ld rather than %d: glibc saturates a long that overflows, and the clamp keeps the
// value in range, where an int conversion of too many digits would be undefined.
int32_t ToInt32(long v)
{
    if (v > INT32_MAX) return INT32_MAX;
    if (v < INT32_MIN) return INT32_MIN;
    return int32_t(v);
}

}  // namespace

PlayerSettings ReadPlayerSettings()
{
    std::FILE* f = platform::OpenFile("settings.txt", "r");
    if (!f) return {20, 0};
    long life = 0;
    long mana = 0;
    if (std::fscanf(f, "playerLife=%ld;", &life) != 1) life = 0;
    if (std::fscanf(f, " playerMana=%ld;", &mana) != 1) mana = 0;
    std::fclose(f);
    return {ToInt32(life), ToInt32(mana)};
}
