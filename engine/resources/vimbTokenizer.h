// Reader of the engine's text scripts. It splits a loaded file into numbers, strings,
// words and the keywords of one shared table; each script's reader gives them meaning.
#pragma once

#include <cstdint>
#include <span>

enum vimbTokenType : int32_t {
    TOK_END = 1,     // end of the text; every further call returns it again
    TOK_NUMBER = 2,  // run of digits, "." and "-"
    TOK_STRING = 3,  // quoted text, or a number run followed by hexadecimal letters
    TOK_WORD = 4,    // anything else, up to a blank, tab, CR, LF, "," or "="

    // Syntax of every script.
    TOK_BOOL = 5,  // true, false, TRUE, FALSE
    TOK_OPEN = 6,  // { or [
    TOK_CLOSE = 7, // } or ]
    TOK_COMMA = 8,
    TOK_EQUALS = 9,

    // Engine words.
    TOK_DISTORTION = 10,
    TOK_NOPINGPONG = 11,
    TOK_ALPHABLEND = 12,
    TOK_ANIMATION = 13,
    TOK_FILENAME = 14,
    TOK_PINGPONG = 15,
    TOK_PARTICLE = 16,
    TOK_COLORADD = 17,
    TOK_COLORMUL = 18,
    TOK_NOZWRITE = 19,
    TOK_ALPHAADD = 20,
    TOK_TEXTURE = 21,
    TOK_HOTSPOT = 22,
    TOK_INCLUDE = 23,
    TOK_MIPMAP = 24,
    TOK_SPRITE = 25,
    TOK_ZORDER = 26,
    TOK_FRAMES = 27,
    TOK_NOLOOP = 28,
    TOK_ZWRITE = 29,
    TOK_MUSIC = 30,
    TOK_SOUND = 31,
    TOK_BLEND = 32,
    TOK_SCALE = 33,
    TOK_TRACK = 34,
    TOK_COLOR = 35,
    TOK_RECT = 36,
    TOK_MESH = 37,
    TOK_FLIP = 38,
    TOK_MODE = 39,
    TOK_FONT = 40,
    TOK_LOOP = 41,
    TOK_TEXT = 42,
    TOK_FPS = 43,
    TOK_ROT = 44,
    TOK_FWD = 45,
    TOK_REV = 46,
    TOK_VAF = 47,

    // Game words.
    TOK_AQUARIUM = 48,
    TOK_CAUSTIC = 49,
    TOK_ONDRALA = 50,
    TOK_BUBBLE = 51,
    TOK_STATIC = 52,
    TOK_SHADOW = 53,
    TOK_OYSTER = 54,
    TOK_ALGAE = 55,
    TOK_FISH = 56,
    TOK_FON = 57,
    TOK_SUN = 58,
    TOK_CRAB = 59,
    TOK_LEVEL = 60,
    TOK_POSITIONS = 61,
    TOK_TIME = 62,
    TOK_BALL = 63,
    TOK_CELL = 64,
    TOK_ENEMY = 65,
    TOK_IQ = 66,
};

struct vimbKeyword {
    const char* text;
    int32_t id;
};

class vimbTokenizer {
public:
    static constexpr int32_t kTextSize = 1024;

    int32_t type = 0;              // kind of the current token; 0 before the first
    char text[kTextSize] = {};     // current token, zero-terminated; longer tokens are cut
    const char* cursor = nullptr;  // next character to read

    // The last byte of the text is overwritten with the terminator (files are passed
    // whole, so scripts end with a line end or blank). An empty text reads as the end.
    void Init(const char* sourceName, char* source, int32_t length);
    int32_t Next();

    float TokenFloat() const;  // 0 when the text is no number
    bool IsTrue() const;       // begins with t or T
    int32_t TokenHex() const;  // only the last eight digits count

    // False when text begins with keyword.
    static bool PrefixDiffers(const char* keyword, const char* text);

    // Tried in this order; the first keyword the input begins with wins, without a word
    // boundary, so longer keywords stand before their prefixes.
    static std::span<const vimbKeyword> Keywords();
};
