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

// BLEND and MODE lists start from 0 and end at the first token that is neither "=" nor
// ","; that token is returned for the caller to read as its next key.
int32_t ScriptReadBlend(vimbTokenizer& tk, int32_t* blend);
int32_t ScriptReadMode(vimbTokenizer& tk, int32_t* mode);
