// The generated files read as their formats: pictures, bitmap fonts, sounds and music,
// particle files and the fish model.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <set>

#include "ContentFolder.h"
#include "engine/media/vbmModel.h"
#include "engine/system/vimbOggDecoder.h"
#include "engine/system/vimbWaveReader.h"
#include "stb_image.h"
#include "support/ScratchFolder.h"

namespace fs = std::filesystem;
using content::AllFiles;
using content::EndsWith;
using content::GameDir;

namespace {

std::string Base(const std::string& path) { return fs::path(path).filename().string(); }

struct Picture {
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
    uint8_t Alpha(int x, int y) const { return rgba[(size_t(y) * w + x) * 4 + 3]; }
};

bool Decode(const std::vector<uint8_t>& file, Picture* out)
{
    int c = 0;
    stbi_uc* px = stbi_load_from_memory(file.data(), int(file.size()), &out->w, &out->h, &c, 4);
    if (!px)
        return false;
    out->rgba.assign(px, px + size_t(out->w) * out->h * 4);
    stbi_image_free(px);
    return true;
}

TEST(ContentPictures, EveryPictureDecodesAndSpritesHaveTransparentEdges)
{
    // Pictures that fill their rectangle; every other PNG sprite fades out at its corners.
    const std::set<std::string> opaque = {"guileftear.png", "guirightear.png"};
    int pictures = 0;
    for (const std::string& path : AllFiles()) {
        if (!EndsWith(path, ".png") && !EndsWith(path, ".jpg"))
            continue;
        SCOPED_TRACE(path);
        pictures++;
        Picture p;
        ASSERT_TRUE(Decode(ReadDiskFile(path), &p));
        EXPECT_GT(p.w, 0);
        EXPECT_GT(p.h, 0);
        if (!EndsWith(path, ".png") || opaque.count(Base(path)) || path.find("/font/") != std::string::npos)
            continue;
        EXPECT_EQ(p.Alpha(0, 0), 0);
        EXPECT_EQ(p.Alpha(p.w - 1, p.h - 1), 0);
        size_t visible = 0;
        for (int y = 0; y < p.h; y++)
            for (int x = 0; x < p.w; x++)
                visible += p.Alpha(x, y) > 32;
        EXPECT_GT(visible, size_t(p.w) * p.h / 50) << "almost nothing visible";
    }
    EXPECT_GT(pictures, 40);
}

// Six int32 per glyph after a 12-byte head.
struct Glyph {
    int32_t x, y, w, h, pre, post;
};

TEST(ContentFonts, EveryFontHasTheQuestionMarkAndGlyphsInsideItsTexture)
{
    int fonts = 0;
    for (const std::string& path : AllFiles()) {
        if (!EndsWith(path, ".fnt"))
            continue;
        SCOPED_TRACE(path);
        fonts++;
        std::vector<uint8_t> file = ReadDiskFile(path);
        ASSERT_EQ(file.size(), 12u + 256 * sizeof(Glyph));
        ASSERT_EQ(std::memcmp(file.data(), "VFNT", 4), 0);
        Glyph g[256];
        std::memcpy(g, file.data() + 12, sizeof g);
        Picture tex;
        ASSERT_TRUE(Decode(ReadDiskFile(path.substr(0, path.size() - 4) + ".png"), &tex));
        EXPECT_NE(g['?'].x, -1);
        // A space has to move the pen: characters without a glyph are skipped when drawn.
        EXPECT_NE(g[' '].x, -1);
        EXPECT_GT(g[' '].pre + g[' '].w + g[' '].post, 0);
        for (int c = 0; c < 256; c++) {
            if (g[c].x == -1)
                continue;
            EXPECT_TRUE(g[c].x >= 0 && g[c].y >= 0 && g[c].w > 0 && g[c].h > 0 && g[c].x + g[c].w <= tex.w &&
                        g[c].y + g[c].h <= tex.h)
                << "glyph " << c;
        }
        for (int c = 'A'; c <= 'Z'; c++) {
            EXPECT_NE(g[c].x, -1) << char(c);
            EXPECT_NE(g[c + 32].x, -1) << char(c + 32);
            // Letters share the line box, so that they stand on one baseline.
            EXPECT_EQ(g[c].h, g['A'].h);
        }
        EXPECT_GE(g['W'].pre + g['W'].w + g['W'].post, g['i'].pre + g['i'].w + g['i'].post);
        EXPECT_GT(g['i'].pre + g['i'].w + g['i'].post, 0);
    }
    // font4, sevilla_decor, arial_pro, num, msg_font.
    EXPECT_EQ(fonts, 5);
}

struct Decoded {
    int channels = 0, rate = 0;
    std::vector<int16_t> values;   // interleaved
    double Seconds() const { return double(values.size()) / channels / rate; }
};

bool DecodeSound(const std::string& path, Decoded* out)
{
    std::vector<uint8_t> file = ReadDiskFile(path);
    if (EndsWith(path, ".wav")) {
        vimbWaveData w;
        // The game reads only the canonical header; the data must run to the file's end.
        if (!ReadWave(file.data(), file.size(), &w) || w.bits != 16 || w.size != file.size() - 44)
            return false;
        out->channels = w.channels, out->rate = w.rate;
        out->values.resize(w.size / 2);
        std::memcpy(out->values.data(), w.pcm, w.size);
        return true;
    }
    vimbOggSound s;
    if (!DecodeOgg(file.data(), file.size(), &s))
        return false;
    out->channels = s.channels, out->rate = s.rate, out->values = s.values;
    return true;
}

int Peak(const Decoded& d)
{
    int m = 0;
    for (int16_t v : d.values)
        m = std::max(m, std::abs(int(v)));
    return m;
}

TEST(ContentSounds, EverySoundDecodesShortAndSoft)
{
    const std::set<std::string> music = {"loading.ogg", "menu.ogg", "about.ogg", "test.ogg", "heart.ogg"};
    int sounds = 0;
    for (const std::string& path : AllFiles()) {
        if (!EndsWith(path, ".wav") && !EndsWith(path, ".ogg"))
            continue;
        SCOPED_TRACE(path);
        sounds++;
        Decoded d;
        ASSERT_TRUE(DecodeSound(path, &d));
        ASSERT_TRUE(d.channels == 1 || d.channels == 2);
        ASSERT_FALSE(d.values.empty());
        EXPECT_GT(Peak(d), 3000) << "silent";
        EXPECT_LT(Peak(d), 29000) << "too loud";
        if (music.count(Base(path)))
            EXPECT_GT(d.Seconds(), 8.0);
        else
            EXPECT_LT(d.Seconds(), 2.5);
    }
    EXPECT_EQ(sounds, 11);
}

// A looping track must join its end to its start as smoothly as it runs anywhere else: the
// step across the seam is no larger than the largest step inside the track.
TEST(ContentSounds, MusicLoopsWithoutAClick)
{
    for (const char* name : {"loading.ogg", "menu.ogg", "about.ogg", "test.ogg", "heart.ogg"}) {
        SCOPED_TRACE(name);
        Decoded d;
        ASSERT_TRUE(DecodeSound(GameDir() + "/sound/" + name, &d));
        ASSERT_EQ(d.channels, 2);
        size_t frames = d.values.size() / 2;
        ASSERT_GT(frames, 1000u);
        for (int c = 0; c < 2; c++) {
            int inside = 0;
            for (size_t i = 1; i < frames; i++)
                inside = std::max(inside, std::abs(d.values[i * 2 + c] - d.values[(i - 1) * 2 + c]));
            int seam = std::abs(d.values[c] - d.values[(frames - 1) * 2 + c]);
            EXPECT_LE(seam, inside) << "channel " << c;
            // The tune plays up to its end: no fade to silence hides the seam.
            int tail = 0;
            for (size_t i = frames - frames / 50; i < frames; i++)
                tail = std::max(tail, std::abs(int(d.values[i * 2 + c])));
            EXPECT_GT(tail, Peak(d) / 20);
        }
    }
}

// Walks a PSFV file: the 20-byte head, 32 curves and two names must use every byte.
struct Psfv {
    float duration = 0;
    int16_t maxParticles = 0;
    uint8_t pathKind = 0;
    std::vector<std::vector<std::pair<float, float>>> curves;   // value curves (not colour)
    std::string mask, path;
};

bool ReadPsfv(const std::vector<uint8_t>& f, Psfv* out)
{
    if (f.size() < 20 || std::memcmp(f.data(), "PSFV", 4) != 0 || f[4] != 11 || f[5] != 0)
        return false;
    std::memcpy(&out->duration, &f[10], 4);
    std::memcpy(&out->maxParticles, &f[15], 2);
    out->pathKind = f[18];
    size_t at = 20;
    for (int c = 0; c < 32; c++) {
        if (at + 2 > f.size())
            return false;
        int count = f[at + 1];
        at += 2;
        if (count < 1 || count > 50 || at + size_t(count) * 8 > f.size())
            return false;
        std::vector<std::pair<float, float>> pts(static_cast<size_t>(count));
        for (int i = 0; i < count; i++, at += 8) {
            std::memcpy(&pts[size_t(i)].first, &f[at], 4);
            std::memcpy(&pts[size_t(i)].second, &f[at + 4], 4);
        }
        if (c != 17)   // the colour curve holds packed colours
            out->curves.push_back(pts);
    }
    for (std::string* name : {&out->mask, &out->path}) {
        if (at >= f.size() || at + 1 + f[at] > f.size())
            return false;
        name->assign(reinterpret_cast<const char*>(&f[at + 1]), f[at]);
        at += 1 + f[at];
    }
    return at == f.size();
}

float MaxValue(const std::vector<std::pair<float, float>>& c)
{
    float m = -1e30f;
    for (const auto& p : c)
        m = std::max(m, p.first);
    return m;
}

TEST(ContentParticles, EffectAndParticleFilesHoldWhatTheirReadersExpect)
{
    int effects = 0;
    for (const std::string& path : AllFiles()) {
        SCOPED_TRACE(path);
        if (EndsWith(path, ".psi")) {
            std::vector<uint8_t> f = ReadDiskFile(path);
            ASSERT_EQ(f.size(), 128u);
            int32_t emission;
            float life[2];
            std::memcpy(&emission, &f[4], 4);
            std::memcpy(life, &f[12], 8);
            EXPECT_GT(emission, 0);
            EXPECT_GT(life[0], 0.f);
            EXPECT_GE(life[1], life[0]);
        }
        if (!EndsWith(path, ".psfv"))
            continue;
        effects++;
        Psfv e;
        ASSERT_TRUE(ReadPsfv(ReadDiskFile(path), &e));
        EXPECT_NE(e.duration, 0.f);
        EXPECT_GT(e.maxParticles, 0);
        // Curves in file order without the colour: lifeMin 0, lifeMax 1, size 12,
        // sizeFactor 13, opacity 17, emissionRate 19.
        EXPECT_GT(MaxValue(e.curves[0]), 0.f);
        EXPECT_GT(MaxValue(e.curves[12]), 0.f);
        EXPECT_GT(MaxValue(e.curves[13]), 0.f);
        EXPECT_GT(MaxValue(e.curves[17]), 0.f);
        EXPECT_GT(MaxValue(e.curves[19]), 0.f);
        EXPECT_TRUE(e.mask.empty());
        if (e.pathKind == 4) {
            // A spline path: samples, closed flag, origin, then at least three points.
            std::vector<uint8_t> pf = ReadDiskFile(GameDir() + "/data/" + e.path);
            ASSERT_GE(pf.size(), 13u + 3 * 8);
            EXPECT_EQ((pf.size() - 13) % 8, 0u);
        }
    }
    EXPECT_EQ(effects, 4);
}

// The fish: every index in range, its texture under every triangle, and a tail that swings
// while the head holds still, the same at both ends of the loop.
TEST(ContentModel, TheFishIsWellFormedAndSwims)
{
    std::vector<uint8_t> file = ReadDiskFile(GameDir() + "/data/fish1.vbm");
    vbmModel m;
    ASSERT_TRUE(m.ParseMemory(file.data(), file.size()));
    m.BindPose();
    m.ComputeKeyTangents();
    ASSERT_EQ(m.MaterialCount(), 1);
    ASSERT_EQ(m.GroupCount(), 1);
    Picture tex;
    ASSERT_TRUE(Decode(ReadDiskFile(GameDir() + "/data/" + m.Material(0)->name), &tex));
    ASSERT_LE(m.triangles.size(), 3333u);
    size_t covered = 0;
    for (const vbmTriangle& t : m.triangles) {
        float u = 0, v = 0;
        for (int k = 0; k < 3; k++) {
            ASSERT_LT(t.vertices[k], m.vertices.size());
            ASSERT_TRUE(t.u[k] >= 0 && t.u[k] <= 1 && t.v[k] >= 0 && t.v[k] <= 1);
            u += t.u[k] / 3, v += t.v[k] / 3;
        }
        covered += tex.Alpha(std::min(tex.w - 1, int(u * tex.w)), std::min(tex.h - 1, int(v * tex.h))) > 128;
    }
    EXPECT_GT(covered, m.triangles.size() * 95 / 100);
    for (const vbmVertex& v : m.vertices) {
        int bones[4], weights[4];
        m.GetVertexWeights(v, bones, weights);
        ASSERT_GE(bones[0], 0);
        ASSERT_LT(bones[0], int(m.bones.size()));
        EXPECT_EQ(weights[0] + weights[1] + weights[2] + weights[3], 100);
    }
    // The nose is the vertex furthest along -x, the tail tip the one furthest along +x.
    auto ends = std::minmax_element(m.vertices.begin(), m.vertices.end(),
                                    [](const vbmVertex& a, const vbmVertex& b) { return a.x < b.x; });
    auto at = [&](float t, const vbmVertex& v) {
        m.SetTime(t);
        return m.SkinVertex(v);
    };
    float quarter = float(m.GetFrameCount() - 1) / 4;
    vbmPosition tail0 = at(0, *ends.second), tailQ = at(quarter, *ends.second);
    vbmPosition nose0 = at(0, *ends.first), noseQ = at(quarter, *ends.first);
    float length = ends.second->x - ends.first->x;
    EXPECT_GT(std::fabs(tailQ.z - tail0.z), length * 0.1f);
    EXPECT_LT(std::fabs(noseQ.z - nose0.z), std::fabs(tailQ.z - tail0.z) * 0.5f);
    vbmPosition tailEnd = at(float(m.GetFrameCount() - 1), *ends.second);
    EXPECT_NEAR(tailEnd.z, tail0.z, length * 0.01f);
    EXPECT_NEAR(tailEnd.x, tail0.x, length * 0.01f);
}

}  // namespace
