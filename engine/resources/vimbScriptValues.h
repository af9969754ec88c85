// Value readers shared by the resource script and the frame-animation script: a key is
// followed by "=" and its values separated by ",".
#pragma once

#include <cstdint>

#include "engine/resources/vimbTokenizer.h"

// Reads the token after a key or a value, passing over one "=" or "," before it.
int32_t ScriptNextValue(vimbTokenizer& tk);
int32_t ScriptNextInt(vimbTokenizer& tk);
float ScriptNextFloat(vimbTokenizer& tk);
// The token text as a decimal integer, saturated to 32 bits; 0 when it is no number.
int32_t ScriptInt(const vimbTokenizer& tk);

// Copies src into a field of N bytes; a text that does not fit leaves the field empty and
// gives false.
template <int N>
bool CopyField(char (&dst)[N], const char* src)
{
    int i = 0;
    for (; src[i]; ++i) {
        if (i == N - 1) {
            dst[0] = 0;
            return false;
        }
        dst[i] = src[i];
    }
    dst[i] = 0;
    return true;
}

// BLEND and MODE lists start from 0 and end at the first token that is neither "=" nor
// ","; that token is returned for the caller to read as its next key.
int32_t ScriptReadBlend(vimbTokenizer& tk, int32_t* blend);
int32_t ScriptReadMode(vimbTokenizer& tk, int32_t* mode);
