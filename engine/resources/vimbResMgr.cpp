/*
 * Turns script text into a flat list of items, and items into live objects on demand. ReadScript
 * tokenizes a file and calls itself for INCLUDE, while ReadItem and ReadText append one item per
 * declaration. Apart from texts, no object is made at that stage: a getter finds the item by kind
 * and hash, and CreateObject makes what is missing, asking for the texture first when a sprite or
 * animation needs one. LoadNext runs the same creation one item at a time, and FreeGroup undoes
 * it.
 */
#include "engine/resources/vimbResMgr.h"

#include <strings.h>

#include <cstdio>

#include "engine/media/vimbAnimVAF.h"
#include "engine/media/vimbAnimation.h"
#include "engine/media/vimbBitmapFont.h"
#include "engine/media/vimbSprite.h"
#include "engine/resources/vimbScriptValues.h"
#include "engine/resources/vimbTokenizer.h"
#include "platform/win32_files.h"

vimbResMgr* TheResMgr = nullptr;

vimbResMgr::vimbResMgr(const char* scriptFile)
{
    if (scriptFile) LoadScript(scriptFile);
}

vimbResMgr::~vimbResMgr()
{
    // Runs while the list still holds its pointers: each item's object is freed and the item
    // deleted before the list itself goes.
    FreeGroup(-1, false);
    items.Free();
    if (TheResMgr == this) TheResMgr = nullptr;
}

// ---- lookup -----------------------------------------------------------------------------

RES_ITEM* vimbResMgr::Find(int32_t kind, const char* name)
{
    if (!name) return nullptr;
    int32_t h = ResNameHash(name);
    for (int32_t i = 0; i < items.Count(); ++i) {
        RES_ITEM* it = items.items[i];
        if (it->kind == kind && it->hash == h) return it;
    }
    return nullptr;
}

RES_ITEM* vimbResMgr::Get(int32_t kind, const char* name)
{
    RES_ITEM* it = Find(kind, name);
    // A creation that failed is tried again on the next request.
    if (it && !it->HasObject()) CreateObject(it);
    return it;
}

vimbTexture vimbResMgr::GetTexture(const char* name)
{
    RES_ITEM* it = Get(RES_KIND_TEXTURE, name);
    // Find matched the kind, which makes the cast valid here and in the getters below; a known
    // item whose creation failed still gives 0 or null.
    return it ? static_cast<RES_TEXTURE*>(it)->texture : 0;
}

vimbSprite* vimbResMgr::GetSprite(const char* name)
{
    RES_ITEM* it = Get(RES_KIND_SPRITE, name);
    return it ? static_cast<RES_SPRITE*>(it)->sprite : nullptr;
}

vimbAnimation* vimbResMgr::GetAnimation(const char* name)
{
    RES_ITEM* it = Get(RES_KIND_ANIMATION, name);
    return it ? static_cast<RES_ANIMATION*>(it)->animation : nullptr;
}

vimbAnimVAF* vimbResMgr::GetVAF(const char* name)
{
    RES_ITEM* it = Get(RES_KIND_VAF, name);
    return it ? static_cast<RES_VAF*>(it)->vaf : nullptr;
}

vimbBitmapFont* vimbResMgr::GetFont(const char* name)
{
    RES_ITEM* it = Get(RES_KIND_FONT, name);
    return it ? static_cast<RES_FONT*>(it)->font : nullptr;
}

int32_t vimbResMgr::GetSound(const char* name)
{
    RES_ITEM* it = Get(RES_KIND_SOUND, name);
    return it ? static_cast<RES_SOUND*>(it)->id : 0;
}

int32_t vimbResMgr::GetMusic(const char* name)
{
    RES_ITEM* it = Get(RES_KIND_MUSIC, name);
    return it ? static_cast<RES_MUSIC*>(it)->id : 0;
}

const char* vimbResMgr::GetText(const char* key)
{
    // Find rather than Get, because CreateObject has no way to make a text. An item kept by
    // FreeGroup has lost its text and gives "" as well.
    RES_ITEM* it = Find(RES_KIND_TEXT, key);
    const char* text = it ? static_cast<RES_TEXT*>(it)->text : nullptr;
    return text ? text : "";
}

// ---- objects ----------------------------------------------------------------------------

namespace {

template <class Drawable>
void ApplySpriteFields(Drawable* s, const RES_SpriteFields& f)
{
    s->SetHotSpot(f.hotX, f.hotY);
    s->SetColor(f.colour, -1);
    s->SetZ(f.z, -1);
    s->quad.blend = f.blend;
    s->SetMirror(f.flipX, f.flipY, false);
}

}  // namespace

// Makes the object that matches the item's kind. The object field is overwritten without being
// freed, so callers first check that HasObject is false.
bool vimbResMgr::CreateObject(RES_ITEM* item)
{
    switch (item->kind) {
    case RES_KIND_TEXTURE: {
        auto* t = static_cast<RES_TEXTURE*>(item);
        t->texture = t->file[0] ? system->LoadTexture(t->file, 0, t->mipmap) : 0;
        break;
    }
    case RES_KIND_SPRITE: {
        auto* s = static_cast<RES_SPRITE*>(item);
        const RES_SpriteFields& f = s->f;
        // The texture comes through the manager, so it is made now if needed, even from another
        // group. An unknown name gives texture 0 and the sprite is still made.
        s->sprite = new vimbSprite(GetTexture(s->texture), f.x, f.y, f.w, f.h);
        ApplySpriteFields(s->sprite, f);
        break;
    }
    case RES_KIND_ANIMATION: {
        auto* a = static_cast<RES_ANIMATION*>(item);
        const RES_SpriteFields& f = a->f;
        vimbTexture tex = GetTexture(a->texture);
        // Without a texture, or with frames that do not fit its picture, there is no frame
        // layout to step through: the animation is refused.
        if (!tex || !vimbAnimation::HasLayout(system->TextureWidth(tex, true), f.w, a->frames)) break;
        a->animation = new vimbAnimation(tex, a->frames, a->fps, f.x, f.y, f.w, f.h);
        ApplySpriteFields(a->animation, f);
        a->animation->SetMode(a->mode);
        break;
    }
    case RES_KIND_VAF: {
        auto* v = static_cast<RES_VAF*>(item);
        v->vaf = new vimbAnimVAF(v->file);
        break;
    }
    case RES_KIND_FONT: {
        auto* r = static_cast<RES_FONT*>(item);
        vimbBitmapFont* font = new vimbBitmapFont(r->file);
        font->SetBlendMode(r->blend);
        font->SetColor(r->colour);
        font->SetZ(r->z);
        font->scale = r->scale;
        font->rotation = r->rotation;
        font->tracking = r->tracking;
        font->proportion = 1.0f;
        font->lineSpacing = 1.0f;
        r->font = font;
        break;
    }
    case RES_KIND_SOUND: {
        auto* s = static_cast<RES_SOUND*>(item);
        s->id = s->file[0] ? system->LoadSample(s->file) : 0;
        break;
    }
    case RES_KIND_MUSIC: {
        auto* m = static_cast<RES_MUSIC*>(item);
        m->id = m->file[0] ? system->LoadMusic(m->file) : 0;
        break;
    }
    default: break;  // texts are made while the script is read
    }
    // Sprites, frame animations and fonts set their pointer with new, so they count as made
    // whatever their file or texture gave; textures, sounds, music and animations can fail here.
    item->failed = !item->HasObject();
    return !item->failed;
}

// Scans from the start on each call and handles one item, which ends up either with an object or
// marked failed; that is what brings a caller looping until false to an end. Making a sprite can
// make its texture too, and later calls then pass over it.
bool vimbResMgr::LoadNext(int group)
{
    for (int32_t i = 0; i < items.Count(); ++i) {
        RES_ITEM* it = items.items[i];
        if (group != -1 && it->group != group) continue;
        if (it->kind == RES_KIND_TEXT || it->failed || it->HasObject()) continue;
        CreateObject(it);
        return true;
    }
    return false;
}

void vimbResMgr::FreeGroup(int group, bool keepItems)
{
    for (int32_t i = 0; i < items.Count();) {
        RES_ITEM* it = items.items[i];
        if (group != -1 && it->group != group) {
            ++i;
            continue;
        }
        // The object goes before the item, because RES_TEXT is the only item that frees its own in
        // its destructor.
        it->FreeObject();
        // With the items kept, the cleared mark lets LoadNext try the failed ones again.
        it->failed = false;
        if (keepItems) {
            ++i;
            continue;
        }
        delete it;
        items.RemoveAt(i);
    }
}

void vimbResMgr::MountRelative(const char* folder)
{
    char path[1024];
    DWORD n = GetCurrentDirectoryA(sizeof path, path);
    // GetCurrentDirectoryA gives 0 on failure and the size it needs when the buffer is too small;
    // in neither case does path hold a directory.
    if (n == 0 || n >= sizeof path) return;
    if (folder) {
        // Written over the terminator: for "C:\game" n is 7, and the folder "data" makes
        // "C:\game\data".
        int len = std::snprintf(path + n, sizeof path - n, "\\%s", folder);
        // snprintf returns the length it wanted, so a value that reaches the space left means a
        // cut path, which must not be mounted.
        if (len < 0 || size_t(len) >= sizeof path - n) return;
    }
    system->MountFileSystem(path, nullptr);
}

// ---- scripts ----------------------------------------------------------------------------

void vimbResMgr::LoadScript(const char* file)
{
    if (file) ReadScript(file, 0);
}

void vimbResMgr::ReadScript(const char* file, int32_t depth)
{
    // INCLUDE of a script that is being read, or nesting too deep, would recurse without end.
    if (depth > kMaxIncludeDepth) return;
    // Only scripts still open are compared, ignoring case, so a finished script may be included
    // again and then appends its items a second time.
    for (const std::string& open : reading_)
        if (strcasecmp(open.c_str(), file) == 0) return;
    int32_t size = 0;
    char* text = system->LoadFile(file, &size);
    if (!text) return;
    reading_.emplace_back(file);

    vimbTokenizer tk;
    // The tokenizer reads straight out of the loaded buffer, so FreeFile has to wait until the
    // loop is done.
    tk.Init(file, text, size);
    while (tk.Next() != TOK_END) {
        switch (tk.type) {
        case TOK_TEXTURE: ReadItem(tk, RES_KIND_TEXTURE); break;
        case TOK_SPRITE: ReadItem(tk, RES_KIND_SPRITE); break;
        case TOK_ANIMATION: ReadItem(tk, RES_KIND_ANIMATION); break;
        case TOK_VAF: ReadItem(tk, RES_KIND_VAF); break;
        case TOK_FONT: ReadItem(tk, RES_KIND_FONT); break;
        case TOK_SOUND: ReadItem(tk, RES_KIND_SOUND); break;
        case TOK_MUSIC: ReadItem(tk, RES_KIND_MUSIC); break;
        case TOK_TEXT: ReadText(tk); break;
        case TOK_INCLUDE:
            if (tk.Next() != TOK_END) {
                std::string name = tk.text;
                ReadScript(name.c_str(), depth + 1);
            }
            break;
        default: break;
        }
    }

    reading_.pop_back();
    system->FreeFile(text);
}

void vimbResMgr::ReadText(vimbTokenizer& tk)
{
    if (tk.Next() == TOK_END) return;
    // Copied because the next call to Next overwrites tk.text.
    std::string key = tk.text;
    if (tk.Next() == TOK_END) return;
    items.Append(new RES_TEXT(key.c_str(), tk.text));
}

void vimbResMgr::ReadItem(vimbTokenizer& tk, int32_t kind)
{
    if (tk.Next() == TOK_END) return;
    std::string name = tk.text;
    int32_t group = 0;
    int32_t t = tk.Next();
    // The group is optional. In "SPRITE hero, 3 {" the comma leads to group 3 and t moves on to
    // "{"; without a comma t already holds the first token of the body.
    if (t == TOK_COMMA) {
        tk.Next();
        group = ScriptInt(tk);
        t = tk.Next();
    }

    RES_ITEM* item = nullptr;
    RES_SpriteFields* sf = nullptr;
    switch (kind) {
    case RES_KIND_TEXTURE: item = new RES_TEXTURE(name.c_str(), group); break;
    case RES_KIND_SPRITE: {
        auto* s = new RES_SPRITE(name.c_str(), group);
        sf = &s->f;
        item = s;
        break;
    }
    case RES_KIND_ANIMATION: {
        auto* a = new RES_ANIMATION(name.c_str(), group);
        sf = &a->f;
        item = a;
        break;
    }
    case RES_KIND_VAF: item = new RES_VAF(name.c_str(), group); break;
    case RES_KIND_FONT: item = new RES_FONT(name.c_str(), group); break;
    case RES_KIND_SOUND: item = new RES_SOUND(name.c_str(), group); break;
    case RES_KIND_MUSIC: item = new RES_MUSIC(name.c_str(), group); break;
    default: return;
    }
    // The list owns the item from here on, before its fields are read, so a script that ends early
    // still leaves a declared item with its defaults.
    items.Append(item);

    // Null for other kinds, as sf is for all but sprites and animations; the cases below test
    // these two pointers to see whether a key applies.
    auto* font = kind == RES_KIND_FONT ? static_cast<RES_FONT*>(item) : nullptr;
    while (t != TOK_END && t != TOK_CLOSE) {
        switch (t) {
        case TOK_FILENAME:
            ScriptNextValue(tk);
            // A name too long for its field is refused (left empty), so nothing is loaded.
            switch (kind) {
            case RES_KIND_TEXTURE: CopyField(static_cast<RES_TEXTURE*>(item)->file, tk.text); break;
            case RES_KIND_VAF: CopyField(static_cast<RES_VAF*>(item)->file, tk.text); break;
            case RES_KIND_FONT: CopyField(font->file, tk.text); break;
            case RES_KIND_SOUND: CopyField(static_cast<RES_SOUND*>(item)->file, tk.text); break;
            case RES_KIND_MUSIC: CopyField(static_cast<RES_MUSIC*>(item)->file, tk.text); break;
            default: break;
            }
            break;
        // A key that does not suit the kind breaks off before its value is read, and the "=" and
        // the value then pass through the loop as tokens of their own.
        case TOK_MIPMAP:
            if (kind != RES_KIND_TEXTURE) break;
            ScriptNextValue(tk);
            static_cast<RES_TEXTURE*>(item)->mipmap = tk.IsTrue();
            break;
        case TOK_TEXTURE:
            if (!sf) break;
            ScriptNextValue(tk);
            if (kind == RES_KIND_SPRITE) CopyField(static_cast<RES_SPRITE*>(item)->texture, tk.text);
            else CopyField(static_cast<RES_ANIMATION*>(item)->texture, tk.text);
            break;
        case TOK_RECT:
            if (!sf) break;
            // One statement per value keeps the reads in script order: RECT=0,16,64,32 gives x 0,
            // y 16, w 64 and h 32.
            sf->x = ScriptNextFloat(tk);
            sf->y = ScriptNextFloat(tk);
            sf->w = ScriptNextFloat(tk);
            sf->h = ScriptNextFloat(tk);
            break;
        case TOK_HOTSPOT:
            if (!sf) break;
            sf->hotX = ScriptNextFloat(tk);
            sf->hotY = ScriptNextFloat(tk);
            break;
        case TOK_FLIP:
            if (!sf) break;
            ScriptNextValue(tk);
            sf->flipX = tk.IsTrue();
            ScriptNextValue(tk);
            sf->flipY = tk.IsTrue();
            break;
        case TOK_ZORDER:
            if (sf) sf->z = ScriptNextFloat(tk);
            else if (font) font->z = ScriptNextFloat(tk);
            break;
        case TOK_COLOR:
            if (!sf && !font) break;
            ScriptNextValue(tk);
            (sf ? sf->colour : font->colour) = uint32_t(tk.TokenHex());
            break;
        case TOK_BLEND:
            if (!sf && !font) break;
            t = ScriptReadBlend(tk, sf ? &sf->blend : &font->blend);
            // The list reader has already fetched the token after the list, so going on to tk.Next
            // below would lose that key.
            continue;
        case TOK_FRAMES:
            if (kind == RES_KIND_ANIMATION) static_cast<RES_ANIMATION*>(item)->frames = ScriptNextInt(tk);
            break;
        case TOK_FPS:
            if (kind == RES_KIND_ANIMATION) static_cast<RES_ANIMATION*>(item)->fps = ScriptNextFloat(tk);
            break;
        case TOK_MODE:
            if (kind != RES_KIND_ANIMATION) break;
            t = ScriptReadMode(tk, &static_cast<RES_ANIMATION*>(item)->mode);
            continue;
        case TOK_SCALE:
            if (font) font->scale = ScriptNextFloat(tk);
            break;
        case TOK_TRACK:
            if (font) font->tracking = ScriptNextFloat(tk);
            break;
        case TOK_ROT:
            if (font) font->rotation = ScriptNextFloat(tk);
            break;
        default: break;  // keys of other kinds, "{" and strays
        }
        t = tk.Next();
    }
}
