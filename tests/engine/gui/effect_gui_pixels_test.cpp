// A particle effect and a GUI window with a picture and a button, all from files named in
// a resource script, drawn on the offscreen driver and found in the back buffer.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/gui/GUIButton.h"
#include "engine/gui/GUIImage.h"
#include "engine/gui/GUIWindow.h"
#include "engine/gui/vimbGUIManager.h"
#include "engine/media/vimbAnimation.h"
#include "engine/media/vimbParticleEffect.h"
#include "engine/resources/vimbResMgr.h"
#include "engine/system/graphics_helpers.h"
#include "support/MediaFiles.h"
#include "support/Pictures.h"
#include "support/PsfvWriter.h"
#include "support/SystemFixture.h"

using testsupport::PsfvContent;

namespace {

// Packed as alpha, red, green, blue from the top byte down, all fully opaque.
constexpr uint32_t kBlack = 0xFF000000u, kRed = 0xFFFF0000u, kGreen = 0xFF00FF00u, kBlue = 0xFF0000FFu,
                   kWhite = 0xFFFFFFFFu;

testmedia::Bytes Solid(int w, int h, uint32_t argb)
{
    return testsupport::EncodePicture("png", w, h, std::vector<uint32_t>(size_t(w) * size_t(h), argb));
}

// Red 8 x 8 particles spawned over a 40 x 40 square, standing still.
std::vector<uint8_t> RedSquareEffect()
{
    PsfvContent s;
    s.blend = ALPHABLEND;
    s.duration = 5;
    s.maxParticles = 1000;
    s.areaKind = AREA_RECT;
    s.Set(PsfvContent::LifeMin, {{10, 0}});
    s.Set(PsfvContent::LifeMax, {{10, 0}});
    s.Set(PsfvContent::Size, {{1, 0}});
    s.Set(PsfvContent::SizeFactor, {{1, 0}});
    s.Set(PsfvContent::Color, {{double(0xFFFF0000u), 0}});
    s.Set(PsfvContent::Opacity, {{255, 0}});
    s.Set(PsfvContent::EmissionRate, {{800, 0}});
    s.Set(PsfvContent::AreaA, {{40, 0}});
    s.Set(PsfvContent::AreaB, {{40, 0}});
    return s.Build();
}

}  // namespace

// Draws one scene, compares chosen pixels with positions worked out by hand, then presses the
// button and draws again. The particles and the window lie far apart, so neither can cover the
// other's pixels.
TEST(EffectGuiPixels, ParticlesAndAWindowWithAButton)
{
    testsupport::SystemGuard sys;
    ASSERT_TRUE(sys.started());
    // A fixed seed keeps the random spawn positions, and so the count of red pixels below, the
    // same on each run.
    sys->SeedRandom(7);
    testmedia::MountedFolder files;
    ASSERT_TRUE(files.mounted);
    // White, so that the red seen later comes from the effect's colour and not from the picture.
    files.Write("image/dot.png", Solid(8, 8, kWhite));
    files.Write("image/panel.png", Solid(64, 64, kBlue));
    files.Write("image/normal.png", Solid(32, 16, kGreen));
    files.Write("image/pressed.png", Solid(32, 16, kRed));
    files.Write("red.psfv", RedSquareEffect());
    files.Write("bubbles4.psfv", RedSquareEffect());
    files.Write("gui.vrc", R"(TEXTURE dot { FILENAME = "image/dot.png" }
TEXTURE panelTex { FILENAME = "image/panel.png" }
TEXTURE normalTex { FILENAME = "image/normal.png" }
TEXTURE pressedTex { FILENAME = "image/pressed.png" }
SPRITE panel { TEXTURE = panelTex RECT = 0, 0, 64, 64 }
SPRITE normal { TEXTURE = normalTex RECT = 0, 0, 32, 16 }
SPRITE pressed { TEXTURE = pressedTex RECT = 0, 0, 32, 16 }
ANIMATION bubbles { TEXTURE = dot RECT = 0, 0, 8, 8 FRAMES = 1 FPS = 10 }
)");
    vimbResMgr res("gui.vrc");
    // The global points at a local object, so it has to be cleared again before the test returns.
    TheResMgr = &res;
    vimbAnimation* dot = res.GetAnimation("bubbles");
    ASSERT_NE(dot, nullptr);
    ASSERT_NE(dot->Texture(), 0u);

    auto fx = std::make_unique<vimbParticleEffect>("red.psfv", dot);
    fx->StartAt(200, 200);
    fx->Update(0.25f);
    // 800 particles a second for 0.25 s give 200; with a life of 10 s none has died yet, and the
    // limit of 1000 is not reached.
    ASSERT_EQ(fx->liveCount, 200);

    // Window (600, 425) to (800, 575); the panel 668 .. 732 x 468 .. 532 and the button
    // 684 .. 716 x 492 .. 508 over it, drawn 4 units higher while pressed.
    auto gui = std::make_unique<vimbGUIManager>();
    auto* window = new GUIWindow(4200, 700, 500, 200, 150);
    gui->AddControl(window);
    // Positions are centres measured from the window's top left corner: 600 + 100 and 425 + 75 put
    // this picture's centre at (700, 500).
    gui->AddControl(new GUIImage(0, window, 100, 75, res.GetSprite("panel"), 1));
    auto* button = new GUIButton(4201, window, 100, 75, res.GetSprite("normal"), nullptr, res.GetSprite("pressed"),
                                 0, 0, false, 4);
    gui->AddControl(button);
    ASSERT_NE(window->bubbleEffect, nullptr);  // "bubbles" exists here
    gui->Update(0);

    VIMB_Impl* s = sys.impl();
    // Each call clears the target first, so the second frame shows nothing left over from the
    // first.
    auto draw = [&] {
        EXPECT_TRUE(s->BeginDraw(nullptr));
        s->ClearTarget(kBlack);
        fx->Render();
        gui->Render();
        s->EndDraw();
        return gfxtest::ReadBackBuffer(s);
    };
    gfxtest::Frame f = draw();
    ASSERT_EQ(f.w, 1024u);

    int red = 0;
    for (int y = 180; y < 228; ++y)
        for (int x = 180; x < 228; ++x) red += f.at(x, y) == kRed;
    // Spawn points span 180 to 220 and each picture adds 8 pixels to the right and below, hence
    // the 48 x 48 area. The particles overlap at random, so only more than half of its 2304
    // pixels, 1152, is asked to be red.
    EXPECT_GT(red, 48 * 48 / 2);
    // Four points just beyond each side of the square, and one between the effect and the window.
    for (auto [x, y] : {std::pair{170, 200}, {240, 200}, {200, 170}, {200, 240}, {400, 300}})
        EXPECT_EQ(f.at(x, y), kBlack) << x << "," << y;

    // (686, 494) and (714, 506) lie just inside opposite corners of the button, and (700, 510) is
    // just below it, on the panel. (650, 450) is inside the window but off the panel, and stays
    // black because the window paints no background.
    struct Probe {
        int x, y;
        uint32_t want;
    } probes[] = {{700, 500, kGreen}, {686, 494, kGreen}, {714, 506, kGreen}, {675, 475, kBlue},
                  {730, 530, kBlue},  {650, 450, kBlack}, {700, 510, kBlue}};
    for (const Probe& p : probes) EXPECT_TRUE(gfxtest::NearRgb(f.at(p.x, p.y), p.want)) << p.x << "," << p.y;

    button->SetChecked(true);
    f = draw();
    // Raised by 4, the pressed picture covers rows 488 to 503. Row 489 was panel before and is now
    // red, while row 506 belonged to the normal picture and shows the panel again.
    EXPECT_TRUE(gfxtest::NearRgb(f.at(700, 489), kRed));
    EXPECT_TRUE(gfxtest::NearRgb(f.at(700, 506), kBlue));  // uncovered by the raised picture

    // A window that drops in bursts bubbles from its bubble effect.
    window->StartEffect(700, 500, WINFX_DROP_WOBBLE, 0, 0);
    // At most 0.5 s in steps of 0.01 s; the check after the loop tells a finished effect from one
    // that ran out of steps.
    for (int i = 0; i < 50 && window->effect != WINFX_NONE; ++i) gui->Update(0.01f);
    EXPECT_EQ(window->effect, WINFX_NONE);
    EXPECT_GT(window->bubbleEffect->liveCount, 0);

    // The controls and the effect use sprites and an animation that belong to res, so they go
    // first, while the manager is still reachable through TheResMgr.
    gui.reset();
    fx.reset();
    TheResMgr = nullptr;
}
