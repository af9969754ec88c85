// The system object's mapping of back-buffer pixels, its random numbers and power status.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>

#include "SystemFixture.h"

using testsupport::SystemGuard;

TEST(Letterbox, MapsBothWays)
{
    // The picture is scaled by the smaller of width/1024 and height/768 and centred. At 1920x1080
    // the scale is 1.40625 and the picture 1440 wide, so pixel 1679 gives 1439 / 1.40625 = 1023.3,
    // stored as 1023. Pixel 100 gives -99.6 and becomes -99: the fraction is cut toward zero, and
    // positions in a bar are not clamped.
    const struct {
        int w, h;
        int sx, sy;  // back-buffer pixel
        int vx, vy;  // virtual position
    } cases[] = {
        {1024, 768, 17, 33, 17, 33},
        {1920, 1080, 240, 0, 0, 0},  // bars of 240 pixels left and right
        {1920, 1080, 1679, 1079, 1023, 767},
        {1920, 1080, 960, 540, 512, 384},
        {1920, 1080, 100, 10, -99, 7},  // in the bar: left of the picture
        {1280, 1024, 0, 32, 0, 0},  // bars of 32 pixels top and bottom, scale 1.25
        {1280, 1024, 1279, 991, 1023, 767},
        {1280, 1024, 640, 512, 512, 384},
    };
    for (auto c : cases) {
        SystemGuard sys(c.w, c.h, false);
        int x = c.sx, y = c.sy;
        sys.impl()->ScreenToVirtual(&x, &y);
        EXPECT_EQ(x, c.vx) << c.w << "x" << c.h << " pixel " << c.sx << "," << c.sy;
        EXPECT_EQ(y, c.vy) << c.w << "x" << c.h << " pixel " << c.sx << "," << c.sy;
    }
    // The way back multiplies and then adds the bar: 512 * 1.40625 + 240 = 960. The last row takes
    // the far corner, one past the last virtual pixel, to one past the last picture pixel.
    const struct { int w, h, vx, vy, sx, sy; } back[] = {
        {1920, 1080, 0, 0, 240, 0},
        {1920, 1080, 512, 384, 960, 540},
        {1280, 1024, 0, 0, 0, 32},
        {1280, 1024, 1024, 768, 1280, 992},
    };
    for (auto c : back) {
        SystemGuard sys(c.w, c.h, false);
        int x = c.vx, y = c.vy;
        sys.impl()->VirtualToScreen(&x, &y);
        EXPECT_EQ(x, c.sx) << c.w << "x" << c.h << " virtual " << c.vx << "," << c.vy;
        EXPECT_EQ(y, c.sy) << c.w << "x" << c.h << " virtual " << c.vx << "," << c.vy;
    }
}

TEST(Random, SequenceFromAKnownSeed)
{
    SystemGuard sys(1024, 768, false);
    sys->SeedRandom(1);
    // Fixed values pin the generator itself, so a change to its arithmetic or to the scaling into
    // the range shows up here.
    const int ints[] = {79, 32, 87, 53, 11};
    for (int v : ints) EXPECT_EQ(sys->RandomIntBetween(0, 99), v);
    sys->SeedRandom(1);
    EXPECT_FLOAT_EQ(sys->RandomFloatBetween(0, 1), 0.00062561990f);
    EXPECT_FLOAT_EQ(sys->RandomFloatBetween(0, 1), 0.78179598f);
    EXPECT_FLOAT_EQ(sys->RandomFloatBetween(10, 20), 10.9665064f);
}

TEST(Random, BoundsAreInclusive)
{
    SystemGuard sys(1024, 768, false);
    sys->SeedRandom(12345);
    bool seen0 = false, seen1 = false;
    for (int i = 0; i < 200; ++i) {
        EXPECT_EQ(sys->RandomIntBetween(3, 3), 3);
        int v = sys->RandomIntBetween(0, 1);
        ASSERT_TRUE(v == 0 || v == 1);
        (v ? seen1 : seen0) = true;
        int n = sys->RandomIntBetween(-5, 5);
        EXPECT_GE(n, -5);
        EXPECT_LE(n, 5);
        float f = sys->RandomFloatBetween(-1, 1);
        EXPECT_GE(f, -1);
        EXPECT_LE(f, 1);
    }
    // Both ends must turn up within the 200 draws; an exclusive upper bound would never give 1.
    EXPECT_TRUE(seen0 && seen1);
    // The whole range does not overflow.
    int v = sys->RandomIntBetween(INT32_MIN, INT32_MAX);
    (void)v;
    // Seed 0 takes the clock.
    platform::SetClock(4242);
    sys->SeedRandom(0);
    int a = sys->RandomIntBetween(0, 1000000);
    sys->SeedRandom(4242);
    // Seeding with the clock's value by hand must repeat the draw made after seed 0.
    EXPECT_EQ(sys->RandomIntBetween(0, 1000000), a);
}

namespace {

// Builds one supply the way sysfs lays it out: a folder with a "type" file and one file per
// attribute, each value ending in a newline. The streams are temporaries, so each file is closed
// before the next statement runs.
void Supply(const std::filesystem::path& dir, const char* name, const char* type,
            std::initializer_list<std::pair<const char*, const char*>> files)
{
    std::filesystem::create_directories(dir / name);
    std::ofstream(dir / name / "type") << type << "\n";
    for (auto& f : files) std::ofstream(dir / name / f.first) << f.second << "\n";
}

}  // namespace

TEST(PowerStatus, ReadFromThePowerSupplyFolder)
{
    std::string base = testsupport::MakeTempDir("power");
    struct Case {
        const char* name;
        std::function<void(const std::filesystem::path&)> make;
        int expected;
    };
    // A battery that is present gives its charge in percent, or 255 when no capacity file exists.
    // Mains without a battery gives -1, and no usable supply gives -2; a battery marked as not
    // present is ignored even though it has a capacity.
    const Case cases[] = {
        {"mains", [](auto& d) { Supply(d, "AC", "Mains", {{"online", "1"}}); }, -1},
        {"battery",
         [](auto& d) {
             Supply(d, "AC", "Mains", {{"online", "0"}});
             Supply(d, "BAT0", "Battery", {{"present", "1"}, {"capacity", "57"}});
         },
         57},
        {"battery-only", [](auto& d) { Supply(d, "BAT1", "Battery", {{"capacity", "100"}}); }, 100},
        {"battery-unknown-charge", [](auto& d) { Supply(d, "BAT1", "Battery", {}); }, 255},
        {"nothing", [](auto&) {}, -2},
        {"absent-battery", [](auto& d) { Supply(d, "BAT0", "Battery", {{"present", "0"}, {"capacity", "40"}}); }, -2},
    };
    for (const Case& c : cases) {
        std::filesystem::path dir = std::filesystem::path(base) / c.name;
        std::filesystem::create_directories(dir);
        c.make(dir);
        // The folder has to be set before InitPowerStatus, which takes the reading.
        platform::SetPowerSupplyFolder(dir.c_str());
        SystemGuard sys(1024, 768, false);
        sys.impl()->InitPowerStatus();
        EXPECT_EQ(sys->GetOption(OPT_POWER_STATUS), c.expected) << c.name;
        sys.impl()->FreePowerApi();
    }
    platform::SetPowerSupplyFolder((std::filesystem::path(base) / "missing").c_str());
    SystemGuard sys(1024, 768, false);
    sys.impl()->InitPowerStatus();
    EXPECT_EQ(sys->GetOption(OPT_POWER_STATUS), -2);
    // The folder setting outlives this test, so the system's own path is put back for whatever
    // runs next.
    platform::SetPowerSupplyFolder("/sys/class/power_supply");
}
