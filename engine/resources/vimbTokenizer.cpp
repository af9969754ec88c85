/*
 * Cuts script text into tokens, one per call of Next, reading the source in place. Init sets the
 * cursor; Next then skips blanks and "//" comments, decides the token's form from its first
 * characters and leaves its type and text in the object. TokenFloat, IsTrue and TokenHex convert
 * that text, so they apply to the latest token only. At the end of the source the cursor stays put
 * and Next keeps returning TOK_END.
 */
#include "engine/resources/vimbTokenizer.h"

#include <cfloat>
#include <cmath>
#include <cstdlib>

namespace {

// Order matters: "TEXTURE" before "TEXT", "COLORADD" before "COLOR", "FONT" before "FON".
constexpr vimbKeyword kKeywords[] = {
    {"{", TOK_OPEN},          {"}", TOK_CLOSE},         {"[", TOK_OPEN},
    {"]", TOK_CLOSE},         {"=", TOK_EQUALS},        {",", TOK_COMMA},
    {"true", TOK_BOOL},       {"false", TOK_BOOL},      {"TRUE", TOK_BOOL},
    {"FALSE", TOK_BOOL},      {"DISTORTION", TOK_DISTORTION},
    {"NOPINGPONG", TOK_NOPINGPONG},                     {"ALPHABLEND", TOK_ALPHABLEND},
    {"ANIMATION", TOK_ANIMATION},                       {"FILENAME", TOK_FILENAME},
    {"PINGPONG", TOK_PINGPONG},                         {"PARTICLE", TOK_PARTICLE},
    {"COLORADD", TOK_COLORADD},                         {"COLORMUL", TOK_COLORMUL},
    {"NOZWRITE", TOK_NOZWRITE},                         {"ALPHAADD", TOK_ALPHAADD},
    {"TEXTURE", TOK_TEXTURE}, {"HOTSPOT", TOK_HOTSPOT}, {"INCLUDE", TOK_INCLUDE},
    {"MIPMAP", TOK_MIPMAP},   {"SPRITE", TOK_SPRITE},   {"ZORDER", TOK_ZORDER},
    {"FRAMES", TOK_FRAMES},   {"NOLOOP", TOK_NOLOOP},   {"ZWRITE", TOK_ZWRITE},
    {"MUSIC", TOK_MUSIC},     {"SOUND", TOK_SOUND},     {"COLOR", TOK_COLOR},
    {"BLEND", TOK_BLEND},     {"SCALE", TOK_SCALE},     {"TRACK", TOK_TRACK},
    {"RECT", TOK_RECT},       {"MESH", TOK_MESH},       {"FLIP", TOK_FLIP},
    {"MODE", TOK_MODE},       {"FONT", TOK_FONT},       {"LOOP", TOK_LOOP},
    {"TEXT", TOK_TEXT},       {"FPS", TOK_FPS},         {"ROT", TOK_ROT},
    {"FWD", TOK_FWD},         {"REV", TOK_REV},         {"VAF", TOK_VAF},
    {"AQUARIUM", TOK_AQUARIUM},                         {"CAUSTIC", TOK_CAUSTIC},
    {"ONDRALA", TOK_ONDRALA}, {"BUBBLE", TOK_BUBBLE},   {"STATIC", TOK_STATIC},
    {"SHADOW", TOK_SHADOW},   {"OYSTER", TOK_OYSTER},   {"ALGAE", TOK_ALGAE},
    {"FISH", TOK_FISH},       {"FON", TOK_FON},         {"SUN", TOK_SUN},
    {"CRAB", TOK_CRAB},       {"LEVEL", TOK_LEVEL},     {"POSITIONS", TOK_POSITIONS},
    {"TIME", TOK_TIME},       {"BALL", TOK_BALL},       {"CELL", TOK_CELL},
    {"ENEMY", TOK_ENEMY},     {"IQ", TOK_IQ},
};
static_assert(sizeof kKeywords / sizeof kKeywords[0] == 67);

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool IsLineEnd(char c)
{
    return c == '\r' || c == '\n';
}

bool IsNumberChar(char c)
{
    return (c >= '0' && c <= '9') || c == '.' || c == '-';
}

bool IsHexLetter(char c)
{
    return (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

bool EndsWord(char c)
{
    return c == 0 || IsBlank(c) || c == ',' || c == '=';
}

// Copies into the token text, dropping what does not fit; the input is consumed either way.
struct TokenWriter {
    char* out;
    int32_t n = 0;
    void Put(char c)
    {
        // One place is kept for the zero that Finish writes.
        if (n < vimbTokenizer::kTextSize - 1) out[n++] = c;
    }
    void Finish() { out[n] = 0; }
};

}  // namespace

std::span<const vimbKeyword> vimbTokenizer::Keywords()
{
    return kKeywords;
}

void vimbTokenizer::Init(const char* sourceName, char* source, int32_t length)
{
    type = 0;
    text[0] = 0;
    if (!source || length <= 0) {
        cursor = "";
        return;
    }
    // The terminator is written into the caller's buffer, which must be writable and outlive the
    // reading.
    source[length - 1] = 0;
    cursor = source;
}

int32_t vimbTokenizer::Next()
{
    if (!cursor) cursor = "";
    const char* p = cursor;
    for (;;) {
        while (IsBlank(*p)) ++p;
        // p[1] is read only after p[0] proved to be "/", so the test stays inside the text.
        if (p[0] != '/' || p[1] != '/') break;
        while (*p && !IsLineEnd(*p)) ++p;
    }

    TokenWriter w{text};
    if (*p == 0) {
        type = TOK_END;
    } else if (*p == '"') {
        type = TOK_STRING;
        ++p;
        while (*p && *p != '"' && !IsLineEnd(*p)) w.Put(*p++);
        // Steps over the closing quote, or over the line end that cut an unclosed string.
        if (*p) ++p;
    } else if (IsNumberChar(*p)) {
        type = TOK_NUMBER;
        while (IsNumberChar(*p)) w.Put(*p++);
        // 00FFCC stays one token for TokenHex instead of breaking after 00.
        if (IsHexLetter(*p)) {
            type = TOK_STRING;
            while (IsHexLetter(*p)) w.Put(*p++);
        }
    } else {
        type = TOK_WORD;
        for (const vimbKeyword& k : kKeywords) {
            // The first table entry that begins the text wins, even inside a longer word: SUNRISE
            // gives SUN and then RISE, so such a name needs quotes.
            if (!PrefixDiffers(k.text, p)) {
                type = k.id;
                for (const char* s = k.text; *s; ++s, ++p) w.Put(*s);
                break;
            }
        }
        // A word ends at a blank, "," or "=" but not at a brace: "hero{" is one word.
        if (type == TOK_WORD)
            while (!EndsWord(*p)) w.Put(*p++);
    }
    w.Finish();
    cursor = p;
    return type;
}

float vimbTokenizer::TokenFloat() const
{
    // Text that does not start with a number gives 0.
    double d = std::strtod(text, nullptr);
    // Out-of-range values become infinities rather than an undefined narrowing.
    if (d > FLT_MAX) return HUGE_VALF;
    if (d < -FLT_MAX) return -HUGE_VALF;
    return float(d);
}

bool vimbTokenizer::IsTrue() const
{
    return text[0] == 't' || text[0] == 'T';
}

int32_t vimbTokenizer::TokenHex() const
{
    uint32_t v = 0;
    for (const char* s = text; *s; ++s) {
        int32_t c = *s;
        // Brings both cases to the same digit: "a" is 97, less 39 and 48 is 10, and "A" is 65,
        // less 7 and 48 is 10 too.
        if (c > 96) c -= 39;
        if (c > 64) c -= 7;
        c -= 48;
        if (c > 15) c = 15;
        // Each digit moves the earlier ones up four bits, so "1F" gives 1 x 16 + 15 = 31; past
        // eight digits the first ones drop out at the top.
        v = v * 16 + uint32_t(c);
    }
    return int32_t(v);
}

bool vimbTokenizer::PrefixDiffers(const char* keyword, const char* s)
{
    // At the end of the source its zero differs from the keyword's character, so nothing beyond it
    // is read.
    for (; *keyword; ++keyword, ++s)
        if (*keyword != *s) return true;
    return false;
}
