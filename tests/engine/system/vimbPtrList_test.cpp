#include "engine/system/vimbPtrList.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<void*> Forward(vimbPtrList& l)
{
    std::vector<void*> out;
    l.First();
    while (void* p = l.Next()) out.push_back(p);
    return out;
}

std::vector<void*> Backward(vimbPtrList& l)
{
    std::vector<void*> out;
    l.Last();
    while (void* p = l.Prev()) out.push_back(p);
    return out;
}

struct Tracked {
    int* deaths;
    ~Tracked() { ++*deaths; }
};

}  // namespace

TEST(vimbPtrList, PushRemoveAndWalkBothWays)
{
    int a, b, c, d;
    vimbPtrList l;
    l.Init(0);
    EXPECT_TRUE(Forward(l).empty());
    l.PushBack(&b);
    l.PushFront(&a);
    l.PushBack(&c);
    l.PushBack(&a);  // the same item twice
    EXPECT_EQ(Forward(l), (std::vector<void*>{&a, &b, &c, &a}));
    EXPECT_EQ(Backward(l), (std::vector<void*>{&a, &c, &b, &a}));

    l.Remove(&d);  // not held: nothing
    l.Remove(&a);  // only the first node
    EXPECT_EQ(Forward(l), (std::vector<void*>{&b, &c, &a}));
    l.Remove(&a);  // the tail
    l.Remove(&b);  // the head
    EXPECT_EQ(Forward(l), (std::vector<void*>{&c}));
    EXPECT_EQ(Backward(l), (std::vector<void*>{&c}));
    l.Remove(&c);
    EXPECT_EQ(l.head, nullptr);
    EXPECT_EQ(l.tail, nullptr);

    // Past the end the walk keeps answering null.
    l.PushBack(&d);
    l.First();
    EXPECT_EQ(l.Next(), &d);
    EXPECT_EQ(l.Next(), nullptr);
    EXPECT_EQ(l.Next(), nullptr);
    EXPECT_EQ(l.Prev(), nullptr);
}

TEST(vimbPtrList, OwningListFreesItems)
{
    int deaths = 0;
    {
        vimbPtrList l;
        l.Init(1, vimbPtrList::DeleteAs<Tracked>);
        Tracked* first = new Tracked{&deaths};
        l.PushBack(first);
        l.PushBack(new Tracked{&deaths});
        l.PushBack(new Tracked{&deaths});
        l.Remove(first);
        EXPECT_EQ(deaths, 1);
        l.Clear();
        EXPECT_EQ(deaths, 3);
        l.PushBack(new Tracked{&deaths});
    }  // the destructor clears
    EXPECT_EQ(deaths, 4);

    // A list that does not own its items leaves them alone.
    Tracked kept{&deaths};
    {
        vimbPtrList l;
        l.Init(0, vimbPtrList::DeleteAs<Tracked>);
        l.PushBack(&kept);
        l.Remove(&kept);
        l.PushBack(&kept);
    }
    EXPECT_EQ(deaths, 4);
}

// A walker may remove the item it would visit next (or the one it just visited) in either
// direction; the walk goes on with the remaining items.
TEST(vimbPtrList, RemovingUnderTheCursorKeepsTheWalkValid)
{
    int v[5];
    auto fill = [&](vimbPtrList& l) {
        l.Init(0);
        for (int& x : v) l.PushBack(&x);
    };

    vimbPtrList l;
    fill(l);
    std::vector<void*> seen;
    l.First();
    while (void* p = l.Next()) {
        seen.push_back(p);
        if (p == &v[1]) l.Remove(&v[2]);  // the next one
        if (p == &v[3]) l.Remove(&v[3]);  // itself
    }
    EXPECT_EQ(seen, (std::vector<void*>{&v[0], &v[1], &v[3], &v[4]}));
    EXPECT_EQ(Forward(l), (std::vector<void*>{&v[0], &v[1], &v[4]}));

    fill(l);
    seen.clear();
    l.Last();
    while (void* p = l.Prev()) {
        seen.push_back(p);
        if (p == &v[3]) l.Remove(&v[2]);
        if (p == &v[1]) l.Remove(&v[0]);  // the last one of the walk
    }
    EXPECT_EQ(seen, (std::vector<void*>{&v[4], &v[3], &v[1]}));
    EXPECT_EQ(Backward(l), (std::vector<void*>{&v[4], &v[3], &v[1]}));
}
