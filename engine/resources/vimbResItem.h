// The items of the resource manager: one per resource declared in a resource script, each
// holding what its object is made from and, once made, the object itself.
#pragma once

#include <cstdint>

#include "engine/system/vimbBasic.h"

class vimbSprite;
class vimbAnimation;
class vimbAnimVAF;
class vimbBitmapFont;

enum vimbResKind : int32_t {
    RES_KIND_TEXTURE = 1,
    RES_KIND_SPRITE = 2,
    RES_KIND_ANIMATION = 3,
    RES_KIND_VAF = 4,
    RES_KIND_FONT = 5,
    RES_KIND_SOUND = 8,
    RES_KIND_MUSIC = 9,
    RES_KIND_TEXT = 10,
};

// h := h x 65599 + c over the characters taken as signed 8-bit values, wrapping at 32 bits.
int32_t ResNameHash(const char* name);

class RES_ITEM : public vimbBasic {
public:
    RES_ITEM(int32_t kind, const char* name, int32_t group);
    // The manager frees the object before deleting the item.
    ~RES_ITEM() override = default;
    // Frees the object and clears it; nothing when there is none.
    virtual void FreeObject() {}
    virtual bool HasObject() const = 0;

    int32_t kind;
    int32_t group;
    int32_t hash;    // of the whole name as written
    char name[32];   // cut to 31 characters; only the hash is looked at
    bool failed = false;  // the last creation failed; LoadNext passes over the item
};

class RES_TEXTURE : public RES_ITEM {
public:
    RES_TEXTURE(const char* name, int32_t group) : RES_ITEM(RES_KIND_TEXTURE, name, group) {}
    void FreeObject() override;
    bool HasObject() const override { return texture != 0; }

    bool mipmap = false;
    char file[35] = {};
    vimbTexture texture = 0;
};

// What SPRITE and ANIMATION items share.
struct RES_SpriteFields {
    float x = 0, y = 0, w = 0, h = 0;
    float hotX = 0, hotY = 0;
    int32_t blend = 2;
    uint32_t colour = 0xFFFFFFFFu;
    float z = 0;
    bool flipX = false, flipY = false;
};

class RES_SPRITE : public RES_ITEM {
public:
    RES_SPRITE(const char* name, int32_t group) : RES_ITEM(RES_KIND_SPRITE, name, group) {}
    void FreeObject() override;
    bool HasObject() const override { return sprite != nullptr; }

    RES_SpriteFields f;
    char texture[34] = {};  // name of a TEXTURE item
    vimbSprite* sprite = nullptr;
};

class RES_ANIMATION : public RES_ITEM {
public:
    RES_ANIMATION(const char* name, int32_t group) : RES_ITEM(RES_KIND_ANIMATION, name, group) {}
    void FreeObject() override;
    bool HasObject() const override { return animation != nullptr; }

    RES_SpriteFields f;
    int32_t frames = 1;
    float fps = 0;
    int32_t mode = 0;
    char texture[32] = {};
    vimbAnimation* animation = nullptr;
};

class RES_VAF : public RES_ITEM {
public:
    RES_VAF(const char* name, int32_t group) : RES_ITEM(RES_KIND_VAF, name, group) {}
    void FreeObject() override;
    bool HasObject() const override { return vaf != nullptr; }

    char file[64] = {};
    vimbAnimVAF* vaf = nullptr;
};

class RES_FONT : public RES_ITEM {
public:
    RES_FONT(const char* name, int32_t group) : RES_ITEM(RES_KIND_FONT, name, group) {}
    void FreeObject() override;
    bool HasObject() const override { return font != nullptr; }

    int32_t blend = 2;
    uint32_t colour = 0xFFFFFFFFu;
    float z = 0;
    float scale = 1.0f;
    float rotation = 0;
    float tracking = 0;
    char file[32] = {};
    vimbBitmapFont* font = nullptr;
};

class RES_SOUND : public RES_ITEM {
public:
    RES_SOUND(const char* name, int32_t group) : RES_ITEM(RES_KIND_SOUND, name, group) {}
    void FreeObject() override;
    bool HasObject() const override { return id != 0; }

    char file[32] = {};
    int32_t id = 0;  // sample id
};

class RES_MUSIC : public RES_ITEM {
public:
    RES_MUSIC(const char* name, int32_t group) : RES_ITEM(RES_KIND_MUSIC, name, group) {}
    void FreeObject() override;
    bool HasObject() const override { return id != 0; }

    char file[32] = {};
    int32_t id = 0;  // music id
};

class RES_TEXT : public RES_ITEM {
public:
    static constexpr int32_t kSize = 1024;

    // The text is made here, at reading: every backslash followed by "n" becomes a space and
    // a line feed. Longer texts are cut to 1023 characters.
    RES_TEXT(const char* key, const char* text);
    ~RES_TEXT() override;
    void FreeObject() override;
    bool HasObject() const override { return text != nullptr; }

    char* text = nullptr;  // kSize bytes
};
