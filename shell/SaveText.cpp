/*
 * Fetches default texts through the global resource manager and copies them, cut and terminated,
 * into fixed-size character fields; null text counts as empty.
 */
#include "shell/SaveText.h"

#include <cstring>

#include "engine/resources/vimbResMgr.h"

const char* SaveText(const char* key)
{
    return TheResMgr ? TheResMgr->GetText(key) : "";
}

void CopyText(char* field, int size, const char* text)
{
    if (size <= 0) return;
    size_t n = text ? std::strlen(text) : 0;
    if (n > size_t(size - 1)) n = size_t(size - 1);
    if (n) std::memcpy(field, text, n);
    field[n] = 0;
}
