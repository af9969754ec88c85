// The system object driven through its window: posted messages, the frame loop on the
// virtual clock, and the input it reports each frame.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "SystemFixture.h"

using testsupport::PostKey;
using testsupport::PostMouse;
using testsupport::PostWheel;
using testsupport::SystemGuard;

namespace {

// The frame option holds a plain function pointer, which cannot capture anything, so OnFrame is
// registered once and forwards to whatever lambda a test puts here. Returning true ends the loop,
// and so does leaving this empty, after one frame.
std::function<bool()> g_frame;
int g_frames = 0;
bool OnFrame()
{
    // Counted before the test's lambda runs, so the lambda sees 1 during the first frame.
    ++g_frames;
    return g_frame ? g_frame() : true;
}

int g_closeAsked = 0;
// True lets the window close. SetUp does not reset this, so a test that registers OnClose sets it
// first.
bool g_closeAnswer = false;
bool OnClose()
{
    ++g_closeAsked;
    return g_closeAnswer;
}

// Gives each test a started system with OnFrame registered. Tests post messages first and then run
// the loop, which handles the waiting messages before it calls the frame.
class SystemLoop : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The last test's lambda may refer to locals that are gone, so it is dropped before a new
        // system starts.
        g_frame = nullptr;
        g_frames = 0;
        g_closeAsked = 0;
        sys = std::make_unique<SystemGuard>();
        ASSERT_TRUE(sys->started());
        (*sys)->SetOption(OPT_ON_FRAME, reinterpret_cast<vimbOptionValue>(&OnFrame));
    }
    void TearDown() override { sys.reset(); }

    // Runs one frame that checks what it sees, then ends the loop.
    void RunOneFrame(const std::function<void(c_VIMB*)>& check)
    {
        c_VIMB* s = sys->impl();
        // The lambda refers to this call's own locals, which is fine while RunLoop is running. It
        // stays in g_frame afterwards, so a test must set g_frame again before it calls RunLoop
        // directly.
        g_frame = [&] {
            check(s);
            return true;
        };
        EXPECT_TRUE(s->RunLoop());
        // The counter is not cleared here; a test that calls this twice sets g_frames to 0 in
        // between.
        EXPECT_EQ(g_frames, 1);
    }

    std::unique_ptr<SystemGuard> sys;
};

}  // namespace

TEST_F(SystemLoop, KeyEdgesLastKeyAndCharacter)
{
    HWND h = sys->window();
    PostKey(h, 'A', true);
    PostKey(h, 'A', true, /*repeat*/ true);
    PostKey(h, 'B', true);
    PostKey(h, 'B', false);
    RunOneFrame([](c_VIMB* s) {
        EXPECT_TRUE(s->KeyPressed('A'));
        EXPECT_FALSE(s->KeyReleased('A'));
        EXPECT_TRUE(s->KeyHeld('A'));
        EXPECT_TRUE(s->KeyPressed('B'));  // pressed and released in one frame
        EXPECT_TRUE(s->KeyReleased('B'));
        EXPECT_FALSE(s->KeyHeld('B'));
        // The repeat of A changes neither the press edge nor the last key, which is the newest
        // real press. The character is lower case because Shift is not down.
        EXPECT_EQ(s->LastKey(), 'B');
        EXPECT_EQ(s->LastChar(), 'b');

        vimbEventData ev;
        ASSERT_TRUE(s->PopEvent(&ev));
        EXPECT_EQ(ev.type, EVENT_KEY_DOWN);
        EXPECT_EQ(ev.key, 'A');
        EXPECT_EQ(ev.character, 'a');
        EXPECT_EQ(ev.flags & EVF_REPEAT, 0);
        ASSERT_TRUE(s->PopEvent(&ev));
        EXPECT_EQ(ev.flags & EVF_REPEAT, EVF_REPEAT);
        // The queue keeps posting order: A down, A repeat, B down, B up. This pop passes over B
        // going down so that the next one gives the release.
        ASSERT_TRUE(s->PopEvent(&ev));
        ASSERT_TRUE(s->PopEvent(&ev));
        EXPECT_EQ(ev.type, EVENT_KEY_UP);
        vimbEventData untouched;
        // The marker shows that a pop from an empty queue leaves the caller's event as it was.
        untouched.type = 99;
        EXPECT_FALSE(s->PopEvent(&untouched));
        EXPECT_EQ(untouched.type, 99);
    });
}

TEST_F(SystemLoop, AutoRepeatAloneKeepsTheEdgeAndLastKey)
{
    HWND h = sys->window();
    PostKey(h, VK_SHIFT, true);
    PostKey(h, 'Q', true);
    PostKey(h, 'Q', true, true);
    RunOneFrame([](c_VIMB* s) {
        EXPECT_TRUE(s->KeyPressed('Q'));
        EXPECT_EQ(s->LastKey(), 'Q');
        EXPECT_EQ(s->LastChar(), 'Q');  // shifted
        vimbEventData ev;
        s->PopEvent(&ev);
        // The first pop was Shift itself; this one is Q going down, and it carries the Shift state
        // from the time of the press.
        s->PopEvent(&ev);
        EXPECT_EQ(ev.flags & EVF_SHIFT, EVF_SHIFT);
    });
}

TEST_F(SystemLoop, InputLivesForOneFrame)
{
    HWND h = sys->window();
    PostKey(h, 'Z', true);
    PostWheel(h, 120, 0, 0);
    c_VIMB* s = sys->impl();
    g_frame = [&] {
        if (g_frames == 1) {
            EXPECT_TRUE(s->KeyPressed('Z'));
            EXPECT_EQ(s->WheelNotches(), 1);
            // Returning false asks for a second frame, in which the edges, last key, wheel and
            // queue must be empty. Z is still held because no release was posted.
            return false;
        }
        EXPECT_FALSE(s->KeyPressed('Z'));
        EXPECT_TRUE(s->KeyHeld('Z'));
        EXPECT_EQ(s->LastKey(), 0);
        EXPECT_EQ(s->WheelNotches(), 0);
        vimbEventData ev;
        EXPECT_FALSE(s->PopEvent(&ev));
        return true;
    };
    EXPECT_TRUE(s->RunLoop());
    EXPECT_EQ(g_frames, 2);
}

TEST_F(SystemLoop, MousePositionsAreClampedAndButtonsCapture)
{
    HWND h = sys->window();
    PostMouse(h, WM_MOUSEMOVE, 100, 200);
    RunOneFrame([](c_VIMB* s) {
        float x, y;
        s->MousePosition(&x, &y);
        EXPECT_EQ(x, 100);
        EXPECT_EQ(y, 200);
    });

    // RunOneFrame expects a count of exactly 1, so the counter restarts before each further run.
    // The button state carries over: the press made in this run is released in the next one.
    g_frames = 0;
    PostMouse(h, WM_LBUTTONDOWN, 10, 20);
    PostMouse(h, WM_MOUSEMOVE, -50, 5000);  // dragged off the window
    RunOneFrame([](c_VIMB* s) {
        EXPECT_TRUE(s->KeyPressed(1));
        EXPECT_EQ(s->LastKey(), 1);
        EXPECT_EQ(s->LastChar(), 0);
        EXPECT_TRUE(s->MouseInWindow());  // captured
        float x, y;
        s->MousePosition(&x, &y);
        EXPECT_EQ(x, 0);
        EXPECT_EQ(y, 767);
    });

    g_frames = 0;
    PostMouse(h, WM_MOUSEMOVE, 5000, -3);
    PostMouse(h, WM_LBUTTONUP, 4000, 4000);
    RunOneFrame([](c_VIMB* s) {
        EXPECT_TRUE(s->KeyReleased(1));
        vimbEventData ev;
        // The first event is the move, clamped from 5000,-3 to 1023,0; the release comes second.
        s->PopEvent(&ev);
        ASSERT_TRUE(s->PopEvent(&ev));
        EXPECT_EQ(ev.type, EVENT_BUTTON_UP);
        EXPECT_EQ(ev.x, 1023);  // the stored, clamped position, not the message's own
        EXPECT_EQ(ev.y, 0);
        // The system cursor was put back inside the window at that position.
        POINT p;
        GetCursorPos(&p);
        // GetCursorPos answers in screen coordinates, so the client area's origin is subtracted
        // before comparing.
        POINT origin = {0, 0};
        ClientToScreen(static_cast<VIMB_Impl*>(s)->window, &origin);
        EXPECT_EQ(p.x - origin.x, 1023);
        EXPECT_EQ(p.y - origin.y, 0);
    });
}

TEST_F(SystemLoop, DoubleClickIsARepeatedButtonDown)
{
    // Windows sends the double-click message in place of the second button-down, so it has to
    // count as a press too or every second fast click would be lost.
    PostMouse(sys->window(), WM_RBUTTONDBLCLK, 5, 5);
    RunOneFrame([](c_VIMB* s) {
        EXPECT_TRUE(s->KeyPressed(2));
        vimbEventData ev;
        ASSERT_TRUE(s->PopEvent(&ev));
        EXPECT_EQ(ev.type, EVENT_BUTTON_DOWN);
        EXPECT_EQ(ev.key, 2);
        EXPECT_EQ(ev.flags & EVF_REPEAT, EVF_REPEAT);
    });
}

TEST_F(SystemLoop, WheelNotchesSumAndTruncate)
{
    HWND h = sys->window();
    // Wheel messages carry screen coordinates, unlike the other mouse messages, so the window's
    // origin is added to the wanted position.
    POINT origin = {0, 0};
    ClientToScreen(h, &origin);
    PostWheel(h, 120, origin.x + 300, origin.y + 400);
    PostWheel(h, 240, origin.x + 300, origin.y + 400);
    PostWheel(h, -60, origin.x, origin.y);  // under one notch: 0
    PostWheel(h, -120, origin.x, origin.y);
    RunOneFrame([](c_VIMB* s) {
        // Each message is cut to whole notches before adding: 1 + 2 + 0 - 1 = 2. Adding the raw
        // values first would give 180, which is only one notch.
        EXPECT_EQ(s->WheelNotches(), 2);
        vimbEventData ev;
        ASSERT_TRUE(s->PopEvent(&ev));
        EXPECT_EQ(ev.type, EVENT_WHEEL);
        EXPECT_EQ(ev.wheel, 1);
        EXPECT_EQ(ev.key, 0);
        EXPECT_EQ(ev.x, 300);  // screen position taken into the window
        EXPECT_EQ(ev.y, 400);
    });
}

TEST_F(SystemLoop, AltEnterDoesNothingAndAltF4AsksTheCloseCallback)
{
    HWND h = sys->window();
    (*sys)->SetOption(OPT_ON_CLOSE, reinterpret_cast<vimbOptionValue>(&OnClose));
    g_closeAnswer = false;
    PostKey(h, VK_RETURN, true, false, /*alt*/ true);
    PostKey(h, VK_F4, true, false, true);
    RunOneFrame([](c_VIMB* s) {
        EXPECT_FALSE(s->KeyPressed(VK_RETURN));
        EXPECT_FALSE(s->KeyPressed(VK_F4));
    });
    // With the answer false, Alt+F4 asks once and the window stays. Neither key reached the input
    // state seen by the frame.
    EXPECT_EQ(g_closeAsked, 1);
    EXPECT_TRUE(IsWindow(h));

    // When it agrees it is asked again for the close command, and the loop ends.
    g_closeAnswer = true;
    g_closeAsked = 0;
    g_frames = 0;
    PostKey(h, VK_F4, true, false, true);
    // The frame never asks to stop, so RunLoop can return only because the window closed.
    g_frame = [] { return false; };
    EXPECT_TRUE((*sys)->RunLoop());
    EXPECT_EQ(g_closeAsked, 2);
    EXPECT_FALSE(IsWindow(h));
}

TEST_F(SystemLoop, QuitMessageEndsTheLoop)
{
    // As the frame would go on for ever, the return and the count of 0 show that a waiting quit
    // message ends the loop before any frame.
    g_frame = [] { return false; };
    PostQuitMessage(0);
    EXPECT_TRUE((*sys)->RunLoop());
    EXPECT_EQ(g_frames, 0);
}

TEST_F(SystemLoop, FrameDeltasOnTheVirtualClock)
{
    c_VIMB* s = sys->impl();
    s->SetOption(OPT_FRAME_RATE, 60);
    // The period is in whole milliseconds: 1000 / 60 = 16.67 is cut to 16.
    EXPECT_EQ(sys->impl()->framePeriod, 16u);
    std::vector<float> deltas;
    g_frame = [&] {
        deltas.push_back(s->FrameTime());
        // The clock jumps after the second delta has been taken, so the stall falls into the
        // third.
        if (deltas.size() == 2) platform::AdvanceClock(500);  // a stall
        return deltas.size() == 4;
    };
    EXPECT_TRUE(s->RunLoop());
    ASSERT_EQ(deltas.size(), 4u);
    EXPECT_NEAR(deltas[1], 0.016f, 0.0011f);
    EXPECT_FLOAT_EQ(deltas[2], 0.016f);  // over 0.2 s counts as one frame period
    EXPECT_NEAR(deltas[3], 0.016f, 0.0011f);
    // The total adds up the corrected deltas, so the 500 ms stall counts as 16 ms here as well.
    EXPECT_NEAR(s->ElapsedTime(), deltas[0] + deltas[1] + deltas[2] + deltas[3], 1e-5f);

    s->SetOption(OPT_FRAME_RATE, 0);
    deltas.clear();
    g_frame = [&] {
        deltas.push_back(s->FrameTime());
        if (deltas.size() == 1) platform::AdvanceClock(300);
        return deltas.size() == 2;
    };
    EXPECT_TRUE(s->RunLoop());
    // Without a frame rate there is no period to put in place of the 300 ms stall, and a fixed
    // 0.01 s is used.
    EXPECT_FLOAT_EQ(deltas[1], 0.01f);
}

TEST_F(SystemLoop, FramesPerSecondCountsOverJustOverASecond)
{
    c_VIMB* s = sys->impl();
    s->SetOption(OPT_FRAME_RATE, 50);
    // At 50 frames a second the period is 20 ms, so 60 frames last about 1.2 s, enough for one
    // full count to be finished.
    g_frame = [&] { return g_frames == 60; };
    EXPECT_TRUE(s->RunLoop());
    EXPECT_GE(s->FrameRate(), 48);
    EXPECT_LE(s->FrameRate(), 51);
}

TEST(SystemObject, AcquireCountsReferencesForVersionOneOnly)
{
    // Any version but 1 gets null and takes no reference, which is why the count below is 2 and
    // not 3.
    EXPECT_EQ(AcquireSystem(2), nullptr);
    c_VIMB* a = AcquireSystem(1);
    c_VIMB* b = AcquireSystem(1);
    EXPECT_EQ(a, b);
    EXPECT_EQ(g_SystemRefs, 2);
    b->ReleaseRef();
    EXPECT_EQ(g_System, a);
    a->ReleaseRef();
    // The shared object goes away with the last reference, not with the first release.
    EXPECT_EQ(g_System, nullptr);
}

TEST(SystemObject, RunLoopNeedsAWindowAndAFrameCallback)
{
    SystemGuard sys(1024, 768, /*start*/ false);
    EXPECT_FALSE(sys->RunLoop());
}

TEST(SystemObject, OptionsStoreAndRefuseAsDocumented)
{
    SystemGuard sys(1024, 768, false);
    EXPECT_STREQ(reinterpret_cast<const char*>(sys->GetOption(OPT_TITLE)), "Vimb Engine");
    EXPECT_EQ(sys->GetOption(OPT_FULLSCREEN), 0);  // the guard asked for a window
    EXPECT_EQ(sys->GetOption(OPT_SMOOTH_TEXTURES), 1);
    EXPECT_EQ(sys->GetOption(OPT_HIDE_CURSOR), 1);
    EXPECT_EQ(sys->GetOption(OPT_POWER_STATUS), -2);
    // Numbers that name no option read as 0.
    EXPECT_EQ(sys->GetOption(static_cast<vimbOption>(22)), 0);
    EXPECT_EQ(sys->GetOption(static_cast<vimbOption>(0)), 0);

    std::string longTitle(400, 'x');
    sys->SetOption(OPT_TITLE, reinterpret_cast<vimbOptionValue>(longTitle.c_str()));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(sys->GetOption(OPT_TITLE))), std::string(255, 'x'));

    // The power status is read-only: setting it changes nothing. The device-reset callback below
    // is refused in the same way and still reads as 0.
    sys->SetOption(OPT_POWER_STATUS, 50);
    EXPECT_EQ(sys->GetOption(OPT_POWER_STATUS), -2);
    sys->SetOption(OPT_ON_DEVICE_RESET, reinterpret_cast<vimbOptionValue>(&OnClose));
    EXPECT_EQ(sys->GetOption(OPT_ON_DEVICE_RESET), 0);

    // The period is 1000 / rate without its fraction, so 30 gives 33. Zero and negative rates give
    // a period of 0, yet the rate itself reads back just as it was set.
    const struct { int rate; uint32_t period; } rates[] = {{60, 16}, {30, 33}, {-1, 0}, {0, 0}, {-5, 0}, {1000, 1}};
    for (auto r : rates) {
        sys->SetOption(OPT_FRAME_RATE, r.rate);
        EXPECT_EQ(sys.impl()->framePeriod, r.period) << r.rate;
        EXPECT_EQ(sys->GetOption(OPT_FRAME_RATE), r.rate);
    }
}

TEST(SystemObject, KeyNames)
{
    SystemGuard sys(1024, 768, false);
    // Codes without a name give "?" and not null, so the result can be printed directly.
    const struct { int key; const char* name; } names[] = {
        {1, "Left Mouse Button"}, {13, "Enter"}, {48, "0"}, {57, "9"}, {65, "A"}, {90, "Z"}, {96, "NumPad 0"},
        {123, "F12"}, {222, "Apostrophe"}, {0, "?"}, {3, "?"}, {255, "?"}, {108, "?"}};
    for (auto n : names) EXPECT_STREQ(sys->KeyName(n.key), n.name) << n.key;
}

TEST_F(SystemLoop, CursorIsHiddenOverTheClientAreaWhileActive)
{
    c_VIMB* s = sys->impl();
    HWND h = sys->window();
    // The order matters: the first case leaves the cursor hidden, so the second proves that moving
    // to the caption brings it back.
    const struct { bool hide; int hit; bool visible; } cases[] = {
        {true, HTCLIENT, false},
        {true, 2, true},  // over the caption
        {false, HTCLIENT, true},
    };
    for (auto c : cases) {
        s->SetOption(OPT_HIDE_CURSOR, c.hide);
        g_frames = 0;
        g_frame = [&] {
            // The message is posted from inside the first frame and handled before the second, so
            // the loop has to go round once more.
            if (g_frames == 1) {
                PostMessageA(h, WM_SETCURSOR, WPARAM(0), MAKELPARAM(c.hit, WM_MOUSEMOVE));
                return false;
            }
            return true;
        };
        EXPECT_TRUE(s->RunLoop());
        EXPECT_EQ(platform::CursorVisible(), c.visible) << c.hide << " " << c.hit;
    }
}

namespace {
int g_lost = 0, g_gained = 0, g_framesAtGain = -1;
HWND g_reactivate = nullptr;
bool OnLost()
{
    ++g_lost;
    // No frame runs while the window is inactive, so the frame lambda could not wake it. Posting
    // the activation from here keeps the loop from waiting without end.
    if (g_reactivate) PostMessageA(g_reactivate, WM_ACTIVATE, WA_ACTIVE, 0);
    return false;
}
bool OnGained()
{
    ++g_gained;
    // Notes how many frames had run by the time focus returned, to show whether any ran in
    // between.
    g_framesAtGain = g_frames;
    return false;
}
}  // namespace

TEST_F(SystemLoop, AnInactiveWindowRunsNoFramesUnlessAsked)
{
    c_VIMB* s = sys->impl();
    HWND h = sys->window();
    s->SetOption(OPT_ON_FOCUS_LOST, reinterpret_cast<vimbOptionValue>(&OnLost));
    s->SetOption(OPT_ON_FOCUS_GAINED, reinterpret_cast<vimbOptionValue>(&OnGained));

    g_lost = g_gained = 0;
    g_reactivate = h;  // the window comes back on the next turn
    g_frame = [&] {
        if (g_frames == 1) PostMessageA(h, WM_ACTIVATE, WA_INACTIVE, 0);
        return g_frames == 2;
    };
    EXPECT_TRUE(s->RunLoop());
    EXPECT_EQ(g_lost, 1);
    EXPECT_EQ(g_gained, 1);
    EXPECT_EQ(g_framesAtGain, 1);  // no frame while it was inactive

    // Minimised counts as inactive too; with OPT_RUN_INACTIVE the frames go on.
    g_lost = g_gained = g_frames = 0;
    // Nothing wakes the window this time, so the second frame can come only from OPT_RUN_INACTIVE.
    g_reactivate = nullptr;
    s->SetOption(OPT_RUN_INACTIVE, 1);
    bool stillInactive = false;
    g_frame = [&] {
        // The low word says active, but a non-zero high word in WM_ACTIVATE means minimised, and
        // that must win.
        if (g_frames == 1) PostMessageA(h, WM_ACTIVATE, WPARAM(WA_ACTIVE) | (WPARAM(1) << 16), 0);
        if (g_frames == 2) stillInactive = !sys->impl()->active;
        return g_frames == 2;
    };
    EXPECT_TRUE(s->RunLoop());
    EXPECT_EQ(g_lost, 1);
    EXPECT_TRUE(stillInactive);
}
