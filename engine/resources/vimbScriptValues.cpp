/*
 * Reads the values behind script keys: single values skip one separator and convert the token
 * after it, while BLEND and MODE lists go through ReadFlags with a table that maps each word to a
 * bit to set or clear.
 */
#include "engine/resources/vimbScriptValues.h"

#include <cstdlib>

#include "engine/media/vimbAnimPlay.h"
#include "engine/system/vimbPrim.h"

int32_t ScriptNextValue(vimbTokenizer& tk)
{
    int32_t t = tk.Next();
    if (t == TOK_EQUALS || t == TOK_COMMA) t = tk.Next();
    return t;
}

int32_t ScriptInt(const vimbTokenizer& tk)
{
    long v = std::strtol(tk.text, nullptr, 10);
    // Where long has 32 bits strtol saturates by itself; where it has 64, these two tests do it.
    if (v > INT32_MAX) return INT32_MAX;
    if (v < INT32_MIN) return INT32_MIN;
    return int32_t(v);
}

int32_t ScriptNextInt(vimbTokenizer& tk)
{
    ScriptNextValue(tk);
    return ScriptInt(tk);
}

float ScriptNextFloat(vimbTokenizer& tk)
{
    ScriptNextValue(tk);
    return tk.TokenFloat();
}

namespace {

struct FlagWord {
    int32_t token;
    int32_t bit;
    bool set;
};

int32_t ReadFlags(vimbTokenizer& tk, int32_t* flags, const FlagWord* words, int n)
{
    *flags = 0;
    for (;;) {
        int32_t t = tk.Next();
        if (t != TOK_EQUALS && t != TOK_COMMA) return t;
        t = tk.Next();
        for (int i = 0; i < n; ++i) {
            if (words[i].token != t) continue;
            // Words act from left to right, so a later one can undo an earlier one:
            // MODE=LOOP,REV,NOLOOP leaves just REV. Words not in the table change nothing.
            if (words[i].set) *flags |= words[i].bit;
            else *flags &= ~words[i].bit;
        }
    }
}

}  // namespace

int32_t ScriptReadBlend(vimbTokenizer& tk, int32_t* blend)
{
    static const FlagWord words[] = {
        {TOK_ALPHABLEND, ALPHABLEND, true}, {TOK_ALPHAADD, ALPHABLEND, false},
        {TOK_COLORADD, COLORADD, true},     {TOK_COLORMUL, COLORADD, false},
        {TOK_ZWRITE, ZWRITE, true},         {TOK_NOZWRITE, ZWRITE, false},
    };
    return ReadFlags(tk, blend, words, 6);
}

int32_t ScriptReadMode(vimbTokenizer& tk, int32_t* mode)
{
    static const FlagWord words[] = {
        {TOK_REV, REV, true},           {TOK_FWD, REV, false},       {TOK_PINGPONG, PINGPONG, true},
        {TOK_NOPINGPONG, PINGPONG, false}, {TOK_LOOP, LOOP, true},   {TOK_NOLOOP, LOOP, false},
    };
    return ReadFlags(tk, mode, words, 6);
}
