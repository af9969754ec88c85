// A bitmap font of up to 256 glyphs cut from one texture, read from a VFNT glyph file. It
// measures and draws 8-bit text with alignment, scale, proportion, rotation, tracking and
// line spacing. Fonts are shared and not copied: whoever draws sets scale, colour and
// spacing first.
#pragma once

#include <cstdint>

#include "engine/system/c_VIMB.h"

class vimbSprite;

enum : int32_t { FONT_ALIGN_LEFT = 0, FONT_ALIGN_RIGHT = 1, FONT_ALIGN_CENTRE = 2 };

// One record of a VFNT file, little-endian. x = -1: the character has no glyph.
struct VFNTGlyph {
    int32_t x, y, width, height;
    int32_t pre, post;  // space before and after the glyph
};
static_assert(sizeof(VFNTGlyph) == 24);

constexpr int32_t VFNT_GLYPHS_AT = 12;
constexpr int32_t VFNT_FILE_SIZE = VFNT_GLYPHS_AT + 256 * int32_t(sizeof(VFNTGlyph));

// The glyph table of a VFNT file in memory; false for a foreign or short file.
bool ReadVFNT(const uint8_t* data, int32_t size, VFNTGlyph (&out)[256]);

class vimbBitmapFont {
public:
    // The texture is the file's name up to its last "." with ".png" appended. A missing,
    // foreign or short file gives an empty font: width 0, nothing drawn.
    explicit vimbBitmapFont(const char* fontFile);
    vimbBitmapFont(const vimbBitmapFont&) = delete;
    vimbBitmapFont& operator=(const vimbBitmapFont&) = delete;
    ~vimbBitmapFont();

    // Without multiline the first line's width, else the widest line's. A character
    // without glyph counts as "?".
    float MeasureText(const char* text, bool multiline);
    // align & 3: FONT_ALIGN_LEFT, _RIGHT or _CENTRE (3 acts as left); each line is aligned
    // on its own width. Characters without glyph are skipped.
    void Render(float x, float y, int align, const char* text);
    // Formats into one shared 1024-byte buffer (main thread only).
    void Printf(float x, float y, int align, const char* format, ...) __attribute__((format(printf, 5, 6)));

    void SetColor(uint32_t argb);
    void SetZ(float z);
    void SetBlendMode(int blend);

    vimbTexture texture = 0;
    vimbSprite* glyphs[256] = {};
    float pre[256] = {};
    float post[256] = {};
    float height = 0;  // greatest glyph height
    float scale = 1.0f;
    float proportion = 1.0f;  // extra horizontal factor
    float rotation = 0;       // radians, each glyph about its own top-left
    float tracking = 0;       // extra space after every glyph, before scaling
    float lineSpacing = 1.0f;
    uint32_t colour = 0xFFFFFFFFu;
    float z = 0.5f;
    int32_t blend = 2;

private:
    float LineStart(float x, int align, const char* line);

    c_VIMB* system;
};
