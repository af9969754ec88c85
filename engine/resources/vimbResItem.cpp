/*
 * Hashes resource names and gives each item kind the code that frees its object and resets the
 * field, so that HasObject reads false afterwards and a second FreeObject does nothing.
 */
#include "engine/resources/vimbResItem.h"

#include <cstring>

#include "engine/media/vimbAnimVAF.h"
#include "engine/media/vimbAnimation.h"
#include "engine/media/vimbBitmapFont.h"
#include "engine/media/vimbSprite.h"

int32_t ResNameHash(const char* name)
{
    uint32_t h = 0;
    for (const char* p = name; *p; ++p) {
        // A byte of 0xE9 counts as -23 on every platform; "ab" hashes to 97 x 65599 + 98 =
        // 6363201.
        int32_t c = static_cast<int8_t>(static_cast<uint8_t>(*p));  // signed whatever char is
        h = h * 65599u + uint32_t(c);
    }
    return int32_t(h);
}

RES_ITEM::RES_ITEM(int32_t k, const char* itemName, int32_t g) : kind(k), group(g), hash(ResNameHash(itemName))
{
    std::strncpy(name, itemName, sizeof name - 1);
    name[sizeof name - 1] = 0;
}

void RES_TEXTURE::FreeObject()
{
    if (texture) system->DeleteTexture(texture);
    texture = 0;
}

void RES_SPRITE::FreeObject()
{
    delete sprite;
    sprite = nullptr;
}

void RES_ANIMATION::FreeObject()
{
    delete animation;
    animation = nullptr;
}

void RES_VAF::FreeObject()
{
    delete vaf;
    vaf = nullptr;
}

void RES_FONT::FreeObject()
{
    delete font;
    font = nullptr;
}

void RES_SOUND::FreeObject()
{
    if (id) system->FreeSample(id);
    id = 0;
}

void RES_MUSIC::FreeObject()
{
    if (id) system->FreeMusic(id);
    id = 0;
}

RES_TEXT::RES_TEXT(const char* key, const char* source) : RES_ITEM(RES_KIND_TEXT, key, 0)
{
    text = new char[kSize];
    int32_t n = 0;
    for (; source[n] && n < kSize - 1; ++n) text[n] = source[n];
    text[n] = 0;
    // Two characters replace two, so the length n holds and the text can be changed in place.
    for (int32_t i = 0; i + 1 < n; ++i) {
        if (text[i] == '\\' && text[i + 1] == 'n') {
            text[i] = ' ';
            text[i + 1] = '\n';
        }
    }
}

RES_TEXT::~RES_TEXT()
{
    // The text exists from the constructor on, so this item frees it itself; after an earlier
    // FreeObject the pointer is null and delete[] does nothing.
    FreeObject();
}

void RES_TEXT::FreeObject()
{
    delete[] text;
    text = nullptr;
}
