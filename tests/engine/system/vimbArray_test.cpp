#include "engine/system/vimbArray.h"

#include <gtest/gtest.h>

#include <string>

TEST(vimbArray, AtPastTheEndExtendsWithZeros)
{
    vimbArray<int> a;
    a.At(5) = 7;
    EXPECT_EQ(a.capacity, 38);
    EXPECT_EQ(a.Count(), 6);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(a.items[i], 0) << i;
    EXPECT_EQ(a.items[5], 7);
    EXPECT_EQ(a.At(2), 0);  // inside the count: no change
    EXPECT_EQ(a.Count(), 6);
}

TEST(vimbArray, ReserveGrowsAtCapacityButNotBelow)
{
    struct Case {
        int init, reserve, capacity;
    } cases[] = {
        {0, 0, 32},    // Reserve(0) on a fresh array still allocates
        {0, 31, 63},
        {1, 32, 33},   // 32 < 33: unchanged
        {1, 33, 65},   // equal to the capacity: grows
    };
    for (const Case& c : cases) {
        vimbArray<int> a;
        a.Init(c.init);
        a.Reserve(c.reserve);
        EXPECT_EQ(a.capacity, c.capacity) << c.init << " " << c.reserve;
    }
    vimbArray<int> a;
    a.Reserve(0);
    a.Reserve(32);  // capacity 32 -> 64
    EXPECT_EQ(a.capacity, 64);
}

TEST(vimbArray, AppendKeepsValuesAcrossGrowth)
{
    vimbArray<int> a;
    a.Init(0);
    EXPECT_EQ(a.items, nullptr);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(a.Append(i * 3), i * 3);
    ASSERT_EQ(a.Count(), 100);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(a.items[i], i * 3);
    for (int i = 100; i < a.capacity; ++i) EXPECT_EQ(a.items[i], 0);
}

TEST(vimbArray, RemoveAtShiftsAndLeavesZeroBehind)
{
    int x = 1, y = 2, z = 3;
    vimbArray<int*> a;
    a.Append(&x);
    a.Append(&y);
    a.Append(&z);
    EXPECT_EQ(a.RemoveAt(-1), nullptr);
    EXPECT_EQ(a.RemoveAt(3), nullptr);
    EXPECT_EQ(a.Count(), 3);

    EXPECT_EQ(a.RemoveAt(0), &x);
    ASSERT_EQ(a.Count(), 2);
    EXPECT_EQ(a.items[0], &y);
    EXPECT_EQ(a.items[1], &z);
    // The vacated slot reads as a fresh element, not a stale copy of the last one.
    EXPECT_EQ(a.At(2), nullptr);
}

TEST(vimbArray, ClearKeepsBlockAndZeroesIt)
{
    vimbArray<int> a;
    for (int i = 1; i <= 5; ++i) a.Append(i);
    int* block = a.items;
    a.Clear();
    EXPECT_EQ(a.Count(), 0);
    EXPECT_EQ(a.items, block);
    EXPECT_EQ(a.capacity, 33);
    EXPECT_EQ(a.At(3), 0);
    a.Free();
    EXPECT_EQ(a.items, nullptr);
    EXPECT_EQ(a.capacity, 0);
    a.Free();  // twice is harmless
}

// Elements that own memory survive growth, copies and nesting (the sanitizer build catches
// double frees and leaks here).
TEST(vimbArray, ElementsWithDestructorsSurviveGrowth)
{
    vimbArray<vimbArray<std::string>> outer;
    for (int i = 0; i < 40; ++i) {
        vimbArray<std::string>& inner = outer.At(i);
        for (int k = 0; k <= i; ++k) inner.Append(std::string(20, char('a' + k % 26)));
    }
    vimbArray<vimbArray<std::string>> copy = outer;
    outer.At(0).At(0) = "changed";
    ASSERT_EQ(copy.Count(), 40);
    EXPECT_EQ(copy.items[0].items[0], std::string(20, 'a'));
    EXPECT_EQ(copy.items[39].Count(), 40);
    EXPECT_EQ(copy.items[39].items[27], std::string(20, 'b'));
    outer.Init(4);  // frees the old contents
    EXPECT_EQ(outer.Count(), 0);
    EXPECT_EQ(outer.capacity, 36);
}
