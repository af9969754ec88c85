// A sprite animated by a frame-animation (VAF) script: trimmed frames cut from several
// numbered textures, each with its offset inside the untrimmed frame. The object loads and
// owns the textures "<prefix><n>.png".
#pragma once

#include <cstdint>

#include "engine/media/vimbAnimPlay.h"
#include "engine/media/vimbSprite.h"
#include "engine/system/vimbArray.h"

// One RECT line.
struct VAFFrame {
    int32_t texture;           // texture number
    float offsetX, offsetY;    // top-left of the trimmed rectangle inside the untrimmed frame
    float x, y, width, height; // the rectangle inside the texture
};
static_assert(sizeof(VAFFrame) == 28);

struct VAFScript {
    static constexpr int32_t kMaxName = 63;  // prefix and composed texture names

    char texturePrefix[kMaxName + 1] = {};
    float hotX = 0, hotY = 0;
    int32_t frameCount = 0;
    int32_t blend = ALPHABLEND;
    uint32_t colour = 0xFFFFFFFFu;
    int32_t mode = LOOP;
    float frameTime = 0;
    int32_t textureCount = 0;  // highest texture number + 1
    vimbArray<VAFFrame> frames;
};

// Reads a script held in memory (the last byte is overwritten, as the tokenizer does). The
// scripts come from outside, so false refuses one whose frames cannot be shown: no frames
// or more than its RECT lines, no frame rate above 0, texture numbers below 0 or past the
// RECT lines, or texture names longer than 63 characters.
bool ReadVAFScript(char* text, int32_t length, VAFScript* out);

// The name of texture number n; false when it does not fit.
bool VAFTextureName(const char* prefix, int32_t n, char (&out)[VAFScript::kMaxName + 1]);

class vimbAnimVAF : public vimbSprite {
public:
    // A script that cannot be read or is refused gives an animation without frames, which
    // neither steps nor changes what it draws.
    explicit vimbAnimVAF(const char* scriptFile);
    vimbAnimVAF(const vimbAnimVAF&) = delete;
    ~vimbAnimVAF() override;

    void SetFrame(int n);
    void SetMode(int mode) { AnimSetMode(*this, mode); }
    void Play() { AnimPlay(*this); }
    void Update(float dt) { AnimUpdate(*this, dt); }

    bool playing = false;
    float frameTime = 0;
    float frameTimer = 0;
    int32_t mode = LOOP;
    int32_t direction = 1;
    int32_t frameCount = 0;
    int32_t currentFrame = 0;
    vimbArray<VAFFrame> frames;
    vimbArray<vimbTexture> textures;  // texture number n at index n
    float scriptHotX = 0, scriptHotY = 0;
};
