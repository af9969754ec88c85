/*
 * Turns a VAF script into a checked VAFScript and plays it as a sprite. The constructor loads the
 * text, has ReadVAFScript parse and check it, takes over the frame list and loads the numbered
 * textures; SetFrame then picks texture, region and hot spot for one frame. Because the reader
 * refuses bad counts and texture numbers, SetFrame can index both lists without further checks. A
 * refused script leaves frameCount at 0, which stops SetFrame early.
 */
#include "engine/media/vimbAnimVAF.h"

#include <cstdio>
#include <vector>

#include "engine/resources/vimbScriptValues.h"

bool VAFTextureName(const char* prefix, int32_t n, char (&out)[VAFScript::kMaxName + 1])
{
    // snprintf returns the length the whole name needs, even if it was cut, so a result above 63
    // shows that it did not fit. Prefix "walk" and number 12 give "walk12.png".
    int len = std::snprintf(out, sizeof out, "%s%i.png", prefix, int(n));
    if (len < 0 || len > VAFScript::kMaxName) {
        out[0] = 0;
        return false;
    }
    return true;
}

namespace {

// One ANIMATION block, up to "}" or the end of the text. False when the texture prefix is
// too long.
bool ReadBlock(vimbTokenizer& tk, VAFScript* s, bool* haveFps)
{
    // A prefix that is too long only clears this flag; the block is still read to its end so that
    // the tokenizer stands behind it.
    bool ok = true;
    int32_t t = tk.Next();
    while (t != TOK_END && t != TOK_CLOSE) {
        switch (t) {
        case TOK_TEXTURE:
            ScriptNextValue(tk);
            if (!CopyField(s->texturePrefix, tk.text)) ok = false;
            break;
        case TOK_HOTSPOT:
            s->hotX = ScriptNextFloat(tk);
            s->hotY = ScriptNextFloat(tk);
            break;
        case TOK_FRAMES: s->frameCount = ScriptNextInt(tk); break;
        // The mode and blend readers return the token to go on with, so continue skips the Next at
        // the bottom, which would lose it.
        case TOK_BLEND: t = ScriptReadBlend(tk, &s->blend); continue;
        case TOK_MODE: t = ScriptReadMode(tk, &s->mode); continue;
        case TOK_COLOR:
            ScriptNextValue(tk);
            s->colour = uint32_t(tk.TokenHex());
            break;
        case TOK_RECT: {
            VAFFrame f;
            f.texture = ScriptNextInt(tk);
            f.offsetX = ScriptNextFloat(tk);
            f.offsetY = ScriptNextFloat(tk);
            f.x = ScriptNextFloat(tk);
            f.y = ScriptNextFloat(tk);
            f.width = ScriptNextFloat(tk);
            f.height = ScriptNextFloat(tk);
            // Frames of several ANIMATION blocks gather in one list, while single values such as
            // the frame count are overwritten by the later block.
            s->frames.Append(f);
            break;
        }
        case TOK_FPS: {
            float fps = ScriptNextFloat(tk);
            *haveFps = true;
            // 25 frames per second give 0.04 seconds a frame. Zero, negative or NaN rates become
            // 0, which ReadVAFScript refuses.
            s->frameTime = fps > 0 ? 1.0f / fps : 0;
            break;
        }
        default: break;
        }
        t = tk.Next();
    }
    return ok;
}

}  // namespace

bool ReadVAFScript(char* text, int32_t length, VAFScript* s)
{
    *s = VAFScript();
    vimbTokenizer tk;
    tk.Init("vaf", text, length);
    bool ok = true, haveFps = false;
    while (tk.Next() != TOK_END)
        if (tk.type == TOK_ANIMATION && !ReadBlock(tk, s, &haveFps)) ok = false;

    const int32_t rects = s->frames.Count();
    if (!haveFps || !(s->frameTime > 0)) ok = false;
    if (s->frameCount < 1 || s->frameCount > rects) ok = false;
    s->textureCount = 0;
    for (int32_t i = 0; i < rects; ++i) {
        int32_t n = s->frames.items[i].texture;
        // Bounding the number by the RECT count also bounds the texture list: three RECT lines
        // allow numbers 0 to 2.
        if (n < 0 || n >= rects) ok = false;
        else if (n >= s->textureCount) s->textureCount = n + 1;
    }
    char name[VAFScript::kMaxName + 1];
    // Testing the highest number is enough, as no lower one has a longer name.
    if (s->textureCount > 0 && !VAFTextureName(s->texturePrefix, s->textureCount - 1, name)) ok = false;
    if (!ok) {
        s->frames.Free();
        s->frameCount = 0;
        s->textureCount = 0;
    }
    return ok;
}

vimbAnimVAF::vimbAnimVAF(const char* scriptFile) : vimbSprite(vimbTexture(0), 0, 0, 0, 0)
{
    SetZ(0);
    int32_t size = 0;
    char* text = scriptFile ? system->LoadFile(scriptFile, &size) : nullptr;
    if (!text) return;
    VAFScript s;
    bool ok = ReadVAFScript(text, size, &s);
    system->FreeFile(text);
    if (!ok) return;

    SetColor(s.colour);
    quad.blend = s.blend;
    scriptHotX = s.hotX;
    scriptHotY = s.hotY;
    // Only stored: direction and starting frame follow the mode once Play or SetMode is called.
    // Until then frame 0 is shown, even for REV.
    mode = s.mode;
    frameTime = s.frameTime;
    frameCount = s.frameCount;
    frames = std::move(s.frames);

    // Every texture number that a frame names is loaded once, in rising order; numbers that
    // no frame names are left out.
    std::vector<bool> named(size_t(s.textureCount), false);
    for (int32_t i = 0; i < frames.Count(); ++i) named[size_t(frames.items[i].texture)] = true;
    textures.Reserve(s.textureCount);
    for (int32_t n = 0; n < s.textureCount; ++n) {
        char name[VAFScript::kMaxName + 1];
        vimbTexture t = 0;
        if (named[size_t(n)] && VAFTextureName(s.texturePrefix, n, name)) t = system->LoadTexture(name, 0, false);
        // Unnamed numbers keep a slot holding 0, so that a texture's index stays equal to its
        // number.
        textures.At(n) = t;
    }
    SetFrame(0);
}

vimbAnimVAF::~vimbAnimVAF()
{
    for (int32_t i = 0; i < textures.Count(); ++i)
        if (textures.items[i]) system->DeleteTexture(textures.items[i]);
    // The sprite part never owns one of these.
    quad.texture = 0;
}

void vimbAnimVAF::SetFrame(int n)
{
    frameTimer = 0;
    if (frameCount < 1) return;
    // Wraps any number into the range, below zero as well: with 5 frames, -7 leaves -2 and becomes
    // 3.
    n %= frameCount;
    if (n < 0) n += frameCount;
    currentFrame = n;
    const VAFFrame& f = frames.items[n];
    SetTexture(textures.items[f.texture]);
    SetTextureRegion(f.x, f.y, f.width, f.height, true);
    // The script's hot spot refers to the untrimmed frame, so the trimmed offset is taken off: 32
    // - 10 = 22. Flipped, it is measured from the other edge: for width 40, 10 + 40 - 32 = 18,
    // which is 40 - 22.
    hotX = xFlip ? f.offsetX + width - scriptHotX : scriptHotX - f.offsetX;
    hotY = yFlip ? f.offsetY + height - scriptHotY : scriptHotY - f.offsetY;
    frameTimer = 0;
}
