#include "engine/media/vimbTween.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>
#include <vector>

namespace {

// Counts its calls and deaths and runs an optional action.
struct Probe : Callbacks::Callback {
    int* calls;
    int* deaths;
    std::function<void()> action;
    Probe(int* c, int* d = nullptr, std::function<void()> a = {})
        : calls(c), deaths(d), action(std::move(a))
    {
    }
    void Invoke() override
    {
        if (action) action();
        if (calls) ++*calls;  // after the action: it may have removed this callback's tween
    }
    ~Probe() override
    {
        if (deaths) ++*deaths;
    }
};

class Tween : public ::testing::Test {
protected:
    void SetUp() override { TweenRemove(-1, false); }
    void TearDown() override { TweenRemove(-1, false); }
};

}  // namespace

// Value of each curve at t = 0 and t = 0.5 for a tween from 2 to 12.
TEST_F(Tween, EasingsAtStartAndMiddle)
{
    struct Case {
        int type;
        float parameter, at0, atHalf;  // as fractions of the distance
    } cases[] = {
        {0, 0, 0, 0.5f},
        {1, 2, 0, 0.25f},
        {2, 2, 0, 0.75f},
        {3, 2, 0, 0.5f},
        {3, 3, 0, 0.5f},
        {4, 0, 0, 0.29289322f},
        {5, 0, 0, 0.70710678f},
        {6, 0, 0, 0.5f},
        {7, 0, 1 / 1024.0f, 1 / 32.0f},
        {8, 0, 0, 1 - 1 / 32.0f},
        {9, 0, 1 / 2048.0f, 0.5f},
        {10, 0, 0, 0.13397460f},
        {11, 0, 0, 0.86602540f},
        {12, 0, 0, 0.5f},
        {13, 0, 0, -1 / 64.0f},
        {14, 0, 0, 1 + 1 / 64.0f},
        {15, 0, 0, 0.5f},
        {16, 0, 0, -0.0876975f},
        {17, 0, 0, 1.0876975f},
        {18, 0, 0, 0.5f},
        {19, 1, 0, 0.0625f},
        {19, 0.5f, 0, 1},
        {20, 1, 0, 0.9375f},
        {21, 0, 0, 0.5f},
        {22, 4, 0, 0.4f},  // sags by 4/4 = 1 below the middle
        {23, 4, 0, 0.6f},
    };
    for (const Case& c : cases) {
        float v = 2;
        TweenAdd(&v, 12, 1, c.type, c.parameter, nullptr, 0);
        TweenUpdateAll(0.5f);  // t = 0
        EXPECT_NEAR(v, 2 + 10 * c.at0, 1e-4f) << "type " << c.type;
        TweenUpdateAll(0.5f);  // t = 0.5
        EXPECT_NEAR(v, 2 + 10 * c.atHalf, 1e-4f) << "type " << c.type;
        TweenRemove(-1, false);
    }
}

TEST_F(Tween, ElasticInSwingsAroundStartAndEndsExactly)
{
    float v = 0;
    TweenAdd(&v, 10, 1, 13, 0, nullptr, 0);
    float early = 0, late = 0, lowest = 0;
    for (int k = 0; k < 16; ++k) {  // t = 0 .. 15/16
        TweenUpdateAll(0.0625f);
        float t = k * 0.0625f;
        float& peak = t < 0.5f ? early : late;
        peak = std::max(peak, std::fabs(v));
        if (t < 0.9f) lowest = std::min(lowest, v);
    }
    EXPECT_LT(lowest, 0);
    EXPECT_GT(late, early);
    TweenUpdateAll(0.0625f);  // t = 1
    EXPECT_EQ(v, 10);
    EXPECT_EQ(TheTweens.Count(), 1);
    v = 3;
    TweenUpdateAll(0.0625f);  // t > 1: the end value, and the tween goes
    EXPECT_EQ(v, 10);
    EXPECT_EQ(TheTweens.Count(), 0);
}

TEST_F(Tween, DelayThenEaseThenFinishAfterThePass)
{
    float v = 0, w = 0;
    int fired = 0;
    float wSeenByCallback = -1;
    // The finish callback of the first tween reads the second one's target: it must run
    // after the whole pass, when the second tween has been advanced too.
    TweenAdd(&v, 10, 1, 0, 0, new Probe(&fired, nullptr, [&] { wSeenByCallback = w; }), 0.5f);
    TweenAdd(&w, 100, 10, 0, 0, nullptr, 0);
    v = 99;  // not written while the delay runs
    TweenUpdateAll(0.25f);
    TweenUpdateAll(0.25f);
    EXPECT_EQ(v, 99);
    const float expect[] = {0, 2.5f, 5, 7.5f, 10};  // t = 0 .. 1
    for (float e : expect) {
        TweenUpdateAll(0.25f);
        EXPECT_FLOAT_EQ(v, e);
    }
    EXPECT_EQ(fired, 0);  // t = 1 is not past the end
    TweenUpdateAll(0.25f);
    EXPECT_EQ(v, 10);
    EXPECT_EQ(fired, 1);
    EXPECT_FLOAT_EQ(wSeenByCallback, w);
    EXPECT_FLOAT_EQ(w, 17.5f);  // advanced in the same pass, before the callback ran
    ASSERT_EQ(TheTweens.Count(), 1);
    EXPECT_EQ(TheTweens.items[0]->index, 0);
    TweenUpdateAll(0.25f);
    EXPECT_EQ(fired, 1);
}

TEST_F(Tween, TimerFiresOncePerPeriodAndLeavesTargetAlone)
{
    struct Case {
        int repeats, updates, fires, left;
    } cases[] = {
        {3, 40, 3, 0},   // the last firing removes it
        {1, 40, 1, 0},
        {0, 40, 10, 1},  // forever
    };
    for (const Case& c : cases) {
        float v = 5;
        int fired = 0, deaths = 0;
        vimbTween* tw = TweenAdd(&v, 50, 1, TWEEN_TIMER, 0, new Probe(&fired, &deaths), 0);
        tw->repeats = c.repeats;
        for (int i = 0; i < c.updates; ++i) TweenUpdateAll(0.5f);  // a period is 4 updates
        EXPECT_EQ(fired, c.fires) << c.repeats;
        EXPECT_EQ(TheTweens.Count(), c.left) << c.repeats;
        EXPECT_EQ(deaths, 1 - c.left);
        EXPECT_EQ(v, 5);
        TweenRemove(-1, false);
        EXPECT_EQ(deaths, 1);
    }
}

TEST_F(Tween, RemoveEdgeCases)
{
    float v[4] = {};
    int fired = 0, deaths = 0;
    for (float& x : v) TweenAdd(&x, 1, 1, 0, 0, new Probe(&fired, &deaths), 0);

    TweenRemove(4, true);  // equal to the length
    TweenRemove(-2, true);
    EXPECT_EQ(TheTweens.Count(), 4);
    EXPECT_EQ(fired + deaths, 0);

    TweenRemove(1, true);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(deaths, 1);
    TweenRemove(0, false);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(deaths, 2);
    ASSERT_EQ(TheTweens.Count(), 2);
    for (int i = 0; i < 2; ++i) EXPECT_EQ(TheTweens.items[i]->index, i);
    EXPECT_EQ(TheTweens.items[0]->target, &v[2]);

    // -1 frees everything, callbacks included, without firing any.
    TweenAddWithCallback(&v[0], 1, 1, 0, new Probe(&fired, &deaths), new Probe(&fired, &deaths), 0);
    TweenRemove(-1, true);
    EXPECT_EQ(TheTweens.Count(), 0);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(deaths, 6);
    TweenRemove(-1, false);  // on an empty list
    TweenRemove(0, true);
}

// Callbacks that add many tweens while the list is walked (the array's block moves) and
// that remove entries; the sanitizer build catches any stale reference into the list.
TEST_F(Tween, CallbacksMayChangeTheListDuringThePass)
{
    float v = 0, extra[80] = {}, late[40] = {};
    int updates = 0, fired = 0, added = 0;
    auto addBatch = [&] {  // in the first two passes only
        for (int k = 0; k < 40 && added < 80; ++k, ++added)
            TweenAdd(&extra[added], 1, 1, 0, 0, nullptr, 0);
    };
    auto addLate = [&] {
        for (float& x : late) TweenAdd(&x, 1, 1, 0, 0, nullptr, 0);
    };
    TweenAddWithCallback(&v, 10, 1, 0, new Probe(&updates, nullptr, addBatch),
                         new Probe(&fired, nullptr, addLate), 0);
    TweenUpdateAll(0.5f);
    EXPECT_EQ(updates, 1);
    ASSERT_EQ(TheTweens.Count(), 41);
    EXPECT_FLOAT_EQ(TheTweens.items[40]->time, 0.5f);  // advanced in the same pass
    TweenUpdateAll(0.5f);
    EXPECT_EQ(TheTweens.Count(), 81);
    TweenUpdateAll(0.5f);
    TweenUpdateAll(0.5f);  // t = 1.5 for v and the first batch: they end
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(v, 10);
    // Left: the second batch, and the tweens added by the finish callback after the pass.
    ASSERT_EQ(TheTweens.Count(), 80);
    EXPECT_FLOAT_EQ(TheTweens.items[0]->time, 1.5f);
    EXPECT_EQ(TheTweens.items[79]->target, &late[39]);
    EXPECT_EQ(TheTweens.items[79]->time, 0);
    for (int i = 0; i < 80; ++i) ASSERT_EQ(TheTweens.items[i]->index, i);
    for (int i = 0; i < 4; ++i) TweenUpdateAll(0.5f);
    EXPECT_EQ(TheTweens.Count(), 0);
    EXPECT_EQ(late[0], 1);

    // An update callback that removes an earlier entry; the walk goes on safely.
    float a = 0, b = 0;
    TweenAdd(&a, 1, 1, 0, 0, nullptr, 0);
    TweenAddWithCallback(&b, 1, 1, 0, new Probe(nullptr, nullptr, [] { TweenRemove(0, false); }),
                         nullptr, 0);
    TweenUpdateAll(0.25f);
    ASSERT_EQ(TheTweens.Count(), 1);
    EXPECT_EQ(TheTweens.items[0]->target, &b);
    EXPECT_EQ(TheTweens.items[0]->index, 0);

    // A finish callback that empties the whole list, its own entry included, while another
    // finished entry waits for removal.
    TweenRemove(-1, false);
    float c = 0, d = 0;
    int deaths = 0;
    TweenAdd(&c, 1, 0.25f, 0, 0, new Probe(nullptr, &deaths, [] { TweenRemove(-1, false); }), 0);
    TweenAdd(&d, 1, 0.25f, 0, 0, new Probe(&fired, &deaths), 0);
    for (int i = 0; i < 3; ++i) TweenUpdateAll(0.25f);
    EXPECT_EQ(TheTweens.Count(), 0);
    EXPECT_EQ(fired, 1);  // the second finish never ran
    EXPECT_EQ(deaths, 2);
}

// A callback may remove its own entry (and so its own owner) while it runs.
TEST_F(Tween, CallbacksMayRemoveTheirOwnEntry)
{
    float v = 0, w = 0;
    int fired = 0, deaths = 0;
    vimbTween* timer = TweenAdd(&v, 1, 0.25f, TWEEN_TIMER, 0,
                                new Probe(&fired, &deaths, [] { TweenRemove(0, false); }), 0);
    timer->repeats = 5;
    TweenAddWithCallback(&w, 1, 1, 0, new Probe(nullptr, &deaths, [] { TweenRemove(-1, false); }),
                         new Probe(&fired, &deaths), 0);
    TweenUpdateAll(0.25f);  // the second entry's update clears everything
    EXPECT_EQ(TheTweens.Count(), 0);
    EXPECT_EQ(deaths, 3);  // all three callbacks, the running one after it returned
    EXPECT_EQ(fired, 0);
    TweenUpdateAll(0.25f);

    TweenAdd(&v, 1, 0.25f, TWEEN_TIMER, 0, new Probe(&fired, &deaths, [] { TweenRemove(0, true); }), 0)
        ->repeats = 5;
    for (int i = 0; i < 3; ++i) TweenUpdateAll(0.25f);  // t = 0, 1, 2: fires at t = 2
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(TheTweens.Count(), 0);
    EXPECT_EQ(deaths, 4);
    EXPECT_EQ(v, 0);
}
