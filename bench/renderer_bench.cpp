// 10,000 alpha-blended 32 x 32 sprites a frame from four textures, grouped by texture and
// interleaved, drawn by our batcher and by SDL2's own renderer in the same run.
// Run headless: SDL_VIDEODRIVER=offscreen ./bench_renderer
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "engine/system/VIMB_Impl.h"

namespace {

// The totals make the worked numbers below: 10,000 sprites over 4 textures are 2,500 for each
// texture.
constexpr int kSprites = 10000, kTextures = 4, kSize = 32;

struct Sprite {
    float x, y;
    int texture;
};

// The same sprites for every contender: grouped runs through the textures in turn,
// interleaved changes texture at every sprite.
std::vector<Sprite> MakeSprites(bool grouped)
{
    // The fixed seed gives each call the same positions, and as the texture choice draws no random
    // numbers, the grouped and interleaved scenes share them too. The upper bounds of 992 and 736
    // keep whole sprites inside the 1024 x 768 target.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> x(0, 1024 - kSize), y(0, 768 - kSize);
    std::vector<Sprite> s(kSprites);
    // Integer division splits the list into runs of 2,500: sprite 2,499 gives 9,996 / 10,000 = 0
    // and sprite 2,500 gives 1. The modulo gives 0, 1, 2, 3, 0 and so on.
    for (int i = 0; i < kSprites; ++i) s[i] = {x(rng), y(rng), grouped ? i * kTextures / kSprites : i % kTextures};
    return s;
}

// Packs a texel as ARGB with no channel leaving its byte: x * 8 stops at 248 and the red at 220.
// Diagonals where x + y divides by 3 are translucent, so blending has an effect; texture 1 at (2,
// 1) gives 0x40641008.
uint32_t TexelColour(int t, int x, int y)
{
    uint32_t alpha = (x + y) % 3 == 0 ? 0x40 : 0xFF;
    return alpha << 24 | uint32_t(60 * t + 40) << 16 | uint32_t(x * 8) << 8 | uint32_t(y * 8);
}

void Ours(benchmark::State& state, bool grouped)
{
    platform::UseVirtualClock(true);
    auto* s = static_cast<VIMB_Impl*>(AcquireSystem(1));
    s->SetOption(OPT_FULLSCREEN, 0);
    if (!s->StartUp()) {
        state.SkipWithError("no system");
        s->ReleaseRef();
        return;
    }
    vimbTexture tex[kTextures];
    for (int t = 0; t < kTextures; ++t) {
        tex[t] = s->NewTexture(kSize, kSize);
        // The texels are written with a stride of kSize, so the locked rows must lie 32 pixels
        // apart without padding.
        uint32_t* p = s->LockTexturePixels(tex[t], false, 0, 0, 0, 0);
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) p[y * kSize + x] = TexelColour(t, x, y);
        s->UnlockTexturePixels(tex[t]);
    }
    std::vector<Sprite> sprites = MakeSprites(grouped);
    // Read after the textures are filled, so the difference taken below covers the measured frames
    // alone.
    uint64_t calls = platform::DrawCallCount();
    for (auto _ : state) {
        s->BeginDraw(nullptr);
        s->ClearTarget(0xFF102030u);
        for (const Sprite& sp : sprites) {
            vimbQuadPrim q;
            q.v[0] = {sp.x, sp.y, 0, 0xFFFFFFFFu, 0, 0};
            q.v[1] = {sp.x + kSize, sp.y, 0, 0xFFFFFFFFu, 1, 0};
            q.v[2] = {sp.x + kSize, sp.y + kSize, 0, 0xFFFFFFFFu, 1, 1};
            q.v[3] = {sp.x, sp.y + kSize, 0, 0xFFFFFFFFu, 0, 1};
            q.texture = tex[sp.texture];
            q.blend = ALPHABLEND;
            s->DrawQuad(q);
        }
        s->EndDraw();
    }
    // An average: 400 calls over 100 iterations report 4. The guard avoids dividing by zero when
    // no iteration ran.
    state.counters["draws/frame"] =
        double(platform::DrawCallCount() - calls) / double(state.iterations() ? state.iterations() : 1);
    s->ReleaseRef();
    platform::UseVirtualClock(false);
}

// Owns the SDL objects of one benchmark run. Open stops when video, window or renderer fails and
// leaves the later members null; the destructor frees what exists, so callers can simply return.
struct SdlScene {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* tex[kTextures] = {};

    bool Open()
    {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
        window = SDL_CreateWindow("bench", 0, 0, 1024, 768, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (!window) return false;
        // Index -1 takes the first driver that supports the flags. No vsync is requested, as
        // waiting for the display would hide the drawing cost.
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
        if (!renderer) return false;
        for (int t = 0; t < kTextures; ++t) {
            tex[t] = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, kSize, kSize);
            std::vector<uint32_t> px(kSize * kSize);
            for (int y = 0; y < kSize; ++y)
                for (int x = 0; x < kSize; ++x) px[y * kSize + x] = TexelColour(t, x, y);
            SDL_UpdateTexture(tex[t], nullptr, px.data(), kSize * 4);
            SDL_SetTextureBlendMode(tex[t], SDL_BLENDMODE_BLEND);
            SDL_SetTextureScaleMode(tex[t], SDL_ScaleModeLinear);  // as the engine draws: smooth textures
        }
        return true;
    }
    ~SdlScene()
    {
        // Textures go first because destroying a renderer frees its textures, which would leave
        // these pointers dangling.
        for (SDL_Texture* t : tex)
            if (t) SDL_DestroyTexture(t);
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
};

void SdlCopy(benchmark::State& state, bool grouped)
{
    SdlScene scene;
    if (!scene.Open()) {
        state.SkipWithError(SDL_GetError());
        return;
    }
    SDL_RendererInfo info;
    SDL_GetRendererInfo(scene.renderer, &info);
    state.SetLabel(info.name);
    std::vector<Sprite> sprites = MakeSprites(grouped);
    for (auto _ : state) {
        SDL_SetRenderDrawColor(scene.renderer, 0x10, 0x20, 0x30, 0xFF);
        SDL_RenderClear(scene.renderer);
        for (const Sprite& sp : sprites) {
            SDL_FRect r = {sp.x, sp.y, float(kSize), float(kSize)};
            SDL_RenderCopyF(scene.renderer, scene.tex[sp.texture], nullptr, &r);
        }
        // SDL may queue the copies until the present, so it has to be inside the timed loop.
        SDL_RenderPresent(scene.renderer);
    }
}

// Grouped only: one geometry call per texture, the fastest way SDL offers.
void SdlGeometry(benchmark::State& state)
{
    SdlScene scene;
    if (!scene.Open()) {
        state.SkipWithError(SDL_GetError());
        return;
    }
    std::vector<Sprite> sprites = MakeSprites(true);
    std::vector<SDL_Vertex> v;
    std::vector<int> idx;
    for (auto _ : state) {
        SDL_SetRenderDrawColor(scene.renderer, 0x10, 0x20, 0x30, 0xFF);
        SDL_RenderClear(scene.renderer);
        size_t i = 0;
        for (int t = 0; t < kTextures; ++t) {
            // Clearing keeps the capacity, so later frames refill the vectors without allocating.
            v.clear();
            idx.clear();
            // i carries on from texture to texture, so the list must be sorted by texture. With
            // the interleaved list each pass would take one sprite and stop, drawing 4 of 10,000.
            for (; i < sprites.size() && sprites[i].texture == t; ++i) {
                const Sprite& sp = sprites[i];
                int b = int(v.size());
                SDL_Color white = {255, 255, 255, 255};
                v.push_back({{sp.x, sp.y}, white, {0, 0}});
                v.push_back({{sp.x + kSize, sp.y}, white, {1, 0}});
                v.push_back({{sp.x + kSize, sp.y + kSize}, white, {1, 1}});
                v.push_back({{sp.x, sp.y + kSize}, white, {0, 1}});
                // Two triangles share the diagonal between corners 0 and 2; the second sprite,
                // with b = 4, adds 4, 5, 6, 6, 7, 4.
                for (int k : {0, 1, 2, 2, 3, 0}) idx.push_back(b + k);
            }
            SDL_RenderGeometry(scene.renderer, scene.tex[t], v.data(), int(v.size()), idx.data(), int(idx.size()));
        }
        SDL_RenderPresent(scene.renderer);
    }
}

}  // namespace

BENCHMARK_CAPTURE(Ours, grouped, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SdlCopy, grouped, true)->Unit(benchmark::kMillisecond);
BENCHMARK(SdlGeometry)->Name("SdlGeometry/grouped")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Ours, interleaved, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SdlCopy, interleaved, false)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
