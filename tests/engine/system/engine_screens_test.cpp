// The application base: screen registration, the update and render walks, and the event
// record seen by the screens.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "SystemFixture.h"
#include "engine/system/vimbEngine.h"
#include "engine/system/vimbWidget.h"

namespace {

// Runs a vimbEngine with recording screens and checks in which order it calls them. Each Screen
// callback but OnRegister appends a sign or letter and the screen's name to one shared log, so a
// whole walk reads as a short string such as "ucub". The fixture registers screens a to d under
// the ids 1 to 4. The tests activate some of them, clear the log so that only the walk is
// compared, and then call Update or RenderWidgets. The last test instead runs a whole application
// on the virtual clock with posted mouse clicks.
std::string g_log;

// The flags choose what a callback returns or throws. The throws use both int and std::string,
// neither derived from std::exception, so the engine has to catch any type.
class Screen : public vimbWidget {
public:
    explicit Screen(char name) : name(name) {}
    void OnRegister() override
    {
        if (throwOnRegister) throw 1;
    }
    void OnActivate() override { g_log += std::string("+") + name; }
    void OnDeactivate() override { g_log += std::string("-") + name; }
    bool Update(float) override
    {
        // Logged before the hook and the throw, so a screen that throws still shows as visited,
        // and whatever the hook triggers comes after its "u" entry.
        g_log += std::string("u") + name;
        if (onUpdate) onUpdate();
        if (throwOnUpdate) throw std::string("boom");
        return endLoop;
    }
    bool Render() override
    {
        g_log += std::string("r") + name;
        if (throwOnRender) throw 2;
        return hideAbove;
    }

    char name;
    bool endLoop = false, hideAbove = false;
    bool throwOnRegister = false, throwOnUpdate = false, throwOnRender = false;
    std::function<void()> onUpdate;
};

class Screens : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_log.clear();
        for (int i = 0; i < 4; ++i) {
            // The engine is handed the raw pointer, so each screen lives in its own allocation:
            // its address stays the same while the vector grows.
            screens.emplace_back(std::make_unique<Screen>(char('a' + i)));
            ASSERT_TRUE(engine.RegisterWidget(screens.back().get(), i + 1));
        }
    }
    // Ids start at 1 and the vector at 0, so S(3) is the screen named c.
    Screen& S(int id) { return *screens[size_t(id - 1)]; }

    vimbEngine engine;
    std::vector<std::unique_ptr<Screen>> screens;
};

}  // namespace

TEST_F(Screens, RegistrationAndLookup)
{
    EXPECT_FALSE(engine.RegisterWidget(nullptr, 9));
    EXPECT_EQ(engine.FindWidget(3), &S(3));
    EXPECT_EQ(S(3).engine, &engine);
    EXPECT_EQ(engine.FindWidget(9), nullptr);

    Screen keepsId('k');
    keepsId.id = 42;
    // With -1 the widget is listed under the id it already carries, here 42.
    engine.RegisterWidget(&keepsId, -1);
    EXPECT_EQ(engine.FindWidget(42), &keepsId);

    Screen throws('t');
    throws.throwOnRegister = true;
    // A throw from OnRegister does not undo the registration: the call still returns true and the
    // lookup finds the screen.
    EXPECT_TRUE(engine.RegisterWidget(&throws, 50));
    EXPECT_EQ(engine.FindWidget(50), &throws);

    engine.Activate(77, false);  // never registered: nothing
    engine.Deactivate(77);
    EXPECT_EQ(g_log, "");
}

TEST_F(Screens, ModalScreenStopsTheUpdateWalkNotTheDrawing)
{
    engine.Activate(1, false);
    engine.Activate(2, true);
    engine.Activate(3, false);
    g_log.clear();
    EXPECT_FALSE(engine.Update(0.01f));
    EXPECT_EQ(g_log, "ucub");  // newest first, stopping after the modal one
    g_log.clear();
    EXPECT_FALSE(engine.RenderWidgets());
    EXPECT_EQ(g_log, "rarbrc");  // oldest first, all of them
}

TEST_F(Screens, TrueFromUpdateEndsTheLoopAndSkipsTheRest)
{
    engine.Activate(1, false);
    engine.Activate(2, false);
    S(2).endLoop = true;
    g_log.clear();
    // Screen 2 is the newest and so comes first; its true ends the walk before screen 1 is asked.
    EXPECT_TRUE(engine.Update(0.01f));
    EXPECT_EQ(g_log, "ub");
}

TEST_F(Screens, TrueFromRenderHidesTheNewerScreens)
{
    engine.Activate(1, false);
    engine.Activate(2, false);
    engine.Activate(3, false);
    S(2).hideAbove = true;
    g_log.clear();
    EXPECT_TRUE(engine.RenderWidgets());
    EXPECT_EQ(g_log, "rarb");
}

TEST_F(Screens, ExceptionsAreCaughtAndCountAsFalse)
{
    engine.Activate(1, false);
    engine.Activate(2, false);
    // The newer screen throws in Update and the older one in Render, so in both walks the first
    // one visited throws and the second must still get its turn.
    S(2).throwOnUpdate = true;
    S(1).throwOnRender = true;
    g_log.clear();
    EXPECT_FALSE(engine.Update(0.01f));
    EXPECT_EQ(g_log, "ubua");
    g_log.clear();
    EXPECT_FALSE(engine.RenderWidgets());
    EXPECT_EQ(g_log, "rarb");
}

TEST_F(Screens, ActivatingTwiceListsTwice)
{
    engine.Activate(1, false);
    engine.Activate(1, false);
    g_log.clear();
    engine.Update(0.01f);
    EXPECT_EQ(g_log, "uaua");
    engine.Deactivate(1);  // removes one of the two
    g_log.clear();
    engine.Update(0.01f);
    EXPECT_EQ(g_log, "ua");
}

TEST_F(Screens, ScreensSwitchingDuringTheWalk)
{
    // The newest screen switches: it activates another (in front, behind the walk) and
    // deactivates itself and the one the walk would visit next.
    engine.Activate(1, false);
    engine.Activate(2, false);
    engine.Activate(3, false);
    S(3).onUpdate = [&] {
        engine.Activate(4, false);
        engine.Deactivate(3);
        engine.Deactivate(2);
    };
    // Expected trace: c updates, d is activated, c and b are deactivated, then the walk goes on at
    // a. Screen b is skipped because it left the list before its turn, and d waits for the next
    // frame.
    g_log.clear();
    engine.Update(0.01f);
    EXPECT_EQ(g_log, "uc+d-c-bua");
    g_log.clear();
    engine.Update(0.01f);
    EXPECT_EQ(g_log, "udua");
    g_log.clear();
    engine.RenderWidgets();
    EXPECT_EQ(g_log, "rard");
}

namespace {

// An application that starts windowed, posts input into its own window and checks what
// its screen sees each frame.
class ProbeApp : public vimbEngine {
public:
    ProbeApp() { g_Application = this; }
    bool PreInit() override
    {
        system->SetOption(OPT_FULLSCREEN, 0);
        return true;
    }
    bool Load() override
    {
        RegisterWidget(&screen, 1);
        Activate(1, false);
        HWND h = reinterpret_cast<HWND>(system->GetOption(OPT_WINDOW));
        // Both clicks are queued before the first frame, which is what lets that frame tell the
        // event record from the system's own key state.
        testsupport::PostMouse(h, WM_LBUTTONDOWN, 10, 10);
        testsupport::PostMouse(h, WM_RBUTTONDOWN, 20, 20);
        return true;
    }
    Screen screen{'p'};
};

}  // namespace

TEST(EngineRun, TheEventRecordSeesOneEventAFrameAndKeepsIt)
{
    platform::UseVirtualClock(true);
    g_log.clear();
    {
        // The inner scope destroys the application before the two global pointers are checked for
        // null.
        ProbeApp app;
        int frame = 0;
        app.screen.onUpdate = [&] {
            ++frame;
            // Each AcquireSystem is paired with the ReleaseRef at the end of the same call.
            c_VIMB* s = AcquireSystem(1);
            if (frame == 1) {
                EXPECT_TRUE(app.event->IsPress(1));
                // 10 is the position of the first click; the second was posted at 20.
                EXPECT_EQ(app.event->x, 10);
                EXPECT_TRUE(s->KeyPressed(2));  // the second click reached the system only
            } else if (frame == 2) {
                EXPECT_TRUE(app.event->IsPress(1));  // no new event: the record keeps the old
                EXPECT_FALSE(s->KeyPressed(1));
                // Screen::Update reads endLoop after the hook returns, so the loop ends in this
                // same frame and the count stays at 2.
                app.screen.endLoop = true;
            }
            s->ReleaseRef();
        };
        EXPECT_TRUE(app.Run("unused", "Probe"));
        EXPECT_EQ(frame, 2);
    }
    EXPECT_EQ(g_Application, nullptr);
    EXPECT_EQ(g_System, nullptr);
    platform::UseVirtualClock(false);
}
