/*
 * Turns a glyph file and its matching texture into one sprite per character, then lays out 8-bit
 * text with them. The constructor checks and copies the glyph table before it loads the texture,
 * so a rejected file leaves texture at 0 and the glyph pointers null, which the drawing, measuring
 * and setter loops test for. Printf formats and hands over to Render, which gets the left edge of
 * each line from LineStart; that relies on MeasureText stopping at the newline.
 */
#include "engine/media/vimbBitmapFont.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "engine/media/vimbSprite.h"
#include "engine/system/vimbBytes.h"

namespace {

int32_t ReadI32(const uint8_t* p) { return int32_t(ReadLE32(p)); }

// The font file's name up to its last "." with ".png"; false when it does not fit the
// 260-byte name buffer.
bool TextureName(const char* file, char (&out)[260])
{
    size_t len = std::strlen(file);
    if (const char* dot = std::strrchr(file, '.')) len = size_t(dot - file);
    // The stem may have at most 255 characters: 255 + 4 for the extension + 1 for the terminator
    // fills the 260 bytes. The 5 bytes copied below include that terminator.
    if (len + 4 >= sizeof out) return false;
    std::memcpy(out, file, len);
    std::memcpy(out + len, ".png", 5);
    return true;
}

}  // namespace

bool ReadVFNT(const uint8_t* data, int32_t size, VFNTGlyph (&out)[256])
{
    if (!data || size < VFNT_FILE_SIZE || std::memcmp(data, "VFNT", 4) != 0) return false;
    for (int i = 0; i < 256; ++i) {
        const uint8_t* p = data + VFNT_GLYPHS_AT + i * int32_t(sizeof(VFNTGlyph));
        out[i] = {ReadI32(p), ReadI32(p + 4), ReadI32(p + 8), ReadI32(p + 12), ReadI32(p + 16), ReadI32(p + 20)};
    }
    return true;
}

vimbBitmapFont::vimbBitmapFont(const char* fontFile) : system(AcquireSystem(1))
{
    char textureName[260];
    if (!fontFile || !TextureName(fontFile, textureName)) return;
    int32_t size = 0;
    char* data = system->LoadFile(fontFile, &size);
    if (!data) return;
    VFNTGlyph records[256];
    bool ok = ReadVFNT(reinterpret_cast<const uint8_t*>(data), size, records);
    system->FreeFile(data);
    if (!ok) return;

    texture = system->LoadTexture(textureName, 0, false);
    for (int c = 0; c < 256; ++c) {
        const VFNTGlyph& g = records[c];
        // The pointer stays null and the spacing 0 for this character.
        if (g.x == -1) continue;
        glyphs[c] = new vimbSprite(texture, float(g.x), float(g.y), float(g.width), float(g.height));
        pre[c] = float(g.pre);
        post[c] = float(g.post);
        if (float(g.height) > height) height = float(g.height);
    }
}

vimbBitmapFont::~vimbBitmapFont()
{
    // The sprites go before the texture they were built from, and the system reference goes last
    // because DeleteTexture still needs it.
    for (vimbSprite*& g : glyphs) {
        delete g;
        g = nullptr;
    }
    if (texture) system->DeleteTexture(texture);
    system->ReleaseRef();
}

float vimbBitmapFont::MeasureText(const char* text, bool multiline)
{
    if (!text) return 0;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    const int question = '?';
    float widest = 0;
    for (bool first = true;; first = false) {
        float line = 0;
        for (; *p && *p != '\n'; ++p) {
            int c = glyphs[*p] ? *p : question;
            if (glyphs[c]) line += pre[c] + glyphs[c]->width + post[c] + tracking;
        }
        if (!multiline) return line * scale * proportion;
        // The first line counts even when negative spacing makes its width less than 0; a
        // comparison with the initial 0 would lose it.
        if (first || line > widest) widest = line;
        while (*p == '\n' || *p == '\r') ++p;
        if (!*p) break;
    }
    return widest * scale * proportion;
}

float vimbBitmapFont::LineStart(float x, int align, const char* line)
{
    switch (align & 3) {
    case FONT_ALIGN_RIGHT: return x - MeasureText(line, false);
    case FONT_ALIGN_CENTRE: return x - MeasureText(line, false) * 0.5f;
    default: return x;
    }
}

void vimbBitmapFont::Render(float x, float y, int align, const char* text)
{
    if (!text) return;
    const float h = scale * proportion;
    float pen = LineStart(x, align, text);
    for (const char* s = text; *s; ++s) {
        unsigned char c = static_cast<unsigned char>(*s);
        if (c == '\n') {
            // Proportion is left out because it stretches horizontally: height 20, scale 2 and
            // lineSpacing 1.5 move y down by 60.
            y += scale * height * lineSpacing;
            pen = LineStart(x, align, s + 1);
            continue;
        }
        vimbSprite* g = glyphs[c];
        if (!g) continue;
        float px = pen + pre[c] * h;
        g->RenderTransformed(px, y, rotation, h, scale);
        // With pre 1, width 10, post 2, no tracking and h = 2, a pen at 100 draws at 102 and moves
        // on to 126.
        pen = px + (post[c] + g->width + tracking) * h;
    }
}

void vimbBitmapFont::Printf(float x, float y, int align, const char* format, ...)
{
    static char buffer[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    Render(x, y, align, buffer);
}

void vimbBitmapFont::SetColor(uint32_t argb)
{
    colour = argb;
    // The sprites hold their own colour, so assigning the field alone would not change what is
    // drawn.
    for (vimbSprite* g : glyphs)
        if (g) g->SetColor(argb);
}

void vimbBitmapFont::SetZ(float depth)
{
    z = depth;
    for (vimbSprite* g : glyphs)
        if (g) g->SetZ(depth);
}

void vimbBitmapFont::SetBlendMode(int b)
{
    blend = b;
    for (vimbSprite* g : glyphs)
        if (g) g->quad.blend = b;
}
