#include "shell/SaveText.h"

#include <cstring>

const char* SaveText(const char* key)
{
    (void)key;
    return "";
}

void CopyText(char* field, int size, const char* text)
{
    if (size <= 0) return;
    size_t n = text ? std::strlen(text) : 0;
    if (n > size_t(size - 1)) n = size_t(size - 1);
    if (n) std::memcpy(field, text, n);
    field[n] = 0;
}
