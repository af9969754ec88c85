/*
 * Checks two ways of getting a path: a walker that follows a drawn line through an image pixel by
 * pixel, and a reader that fills a spline from a binary file. Images are spelled as rows of
 * characters and turned into a walker already placed on its start pixel; its position after each
 * step is then compared with an expected track. The file cases share one reader and one spline, so
 * they also show that a read replaces what the spline held.
 */
#include "engine/media/vimbPathWalker.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "PsfvWriter.h"
#include "engine/media/vimbFileReader.h"
#include "engine/media/vimbPathFile.h"
#include "engine/media/vimbSpline.h"

namespace {

// '.' transparent, 'r' red, 'm' magenta, 'k' black, 'g' another opaque colour.
vimbPathWalker Image(std::vector<std::string> rows)
{
    vimbPathWalker w;
    w.height = int32_t(rows.size());
    // The first row sets the width, so there must be at least one row and all must be equally
    // long.
    w.width = int32_t(rows[0].size());
    w.texture = 1;
    for (const std::string& row : rows)
        for (char c : row)
            w.pixels.push_back(c == 'r'   ? kPathRed
                               : c == 'm' ? kPathMagenta
                               : c == 'k' ? kPathBlack
                               : c == 'g' ? 0xFF00FF00u
                                          : 0x00FF0000u);  // transparent red counts as nothing
    // The search reads the pixels and the size, so it comes after both are filled in.
    w.FindPathStart();
    return w;
}

// Records the position after each step, not the starting one, so an expected track needs exactly
// as many entries as steps.
std::vector<std::pair<int, int>> Walk(vimbPathWalker& w, int steps)
{
    std::vector<std::pair<int, int>> at;
    for (int i = 0; i < steps; ++i) {
        w.Step();
        at.push_back({w.x, w.y});
    }
    return at;
}

using Track = std::vector<std::pair<int, int>>;

}  // namespace

TEST(vimbPathWalker, FollowsLines)
{
    struct Case {
        const char* what;
        std::vector<std::string> rows;
        int steps;
        Track expected;
    } cases[] = {
        {"straight line, stays at its end", {"..mrrr."}, 4, {{3, 0}, {4, 0}, {5, 0}, {5, 0}}},
        {"orthogonal before a diagonal with an opaque corner", {"mr.", ".r.", "..r"}, 3, {{1, 0}, {1, 1}, {2, 2}}},
        {"diagonal between transparent corners", {"m..", ".r.", "..r"}, 2, {{1, 1}, {2, 2}}},
        {"crosses black where nothing else goes on", {"mkkr"}, 3, {{1, 0}, {2, 0}, {3, 0}}},
        {"red between blacks is passed in one go", {"m", "k", "r", "k", "r"}, 4, {{0, 1}, {0, 2}, {0, 3}, {0, 4}}},
        {"other colours are not followed", {"mg"}, 1, {{0, 0}}},
        {"isolated start stays put", {"...", ".m.", "..."}, 2, {{1, 1}, {1, 1}}},
    };
    for (const Case& c : cases) {
        vimbPathWalker w = Image(c.rows);
        EXPECT_EQ(Walk(w, c.steps), c.expected) << c.what;
    }

    // The jump sets the repeat: the next step goes on without looking.
    vimbPathWalker w = Image({"m", "k", "r", "k", "r"});
    w.Step();
    w.Step();
    // The second step reached the red at (0, 2) with the repeat pending; the third uses it up.
    EXPECT_TRUE(w.repeatPending);
    w.Step();
    EXPECT_FALSE(w.repeatPending);
}

TEST(vimbPathWalker, StartPixel)
{
    // Column by column: (1, 2) comes before (2, 0).
    vimbPathWalker w = Image({"..m", "...", ".m."});
    EXPECT_EQ(w.startX, 1);
    EXPECT_EQ(w.startY, 2);
    EXPECT_EQ(w.x, 1);
    EXPECT_EQ(w.y, 2);

    vimbPathWalker none = Image({"rr", "rr"});
    EXPECT_EQ(none.x, 0);
    EXPECT_EQ(none.y, 0);

    vimbPathWalker empty;  // no pixels: never moves
    empty.Step();
    EXPECT_EQ(empty.x, 0);
    EXPECT_EQ(empty.stepX, 0);
}

TEST(vimbPathFile, ReadsPointsRelativeToTheOrigin)
{
    using testsupport::PathFile;
    vimbSpline s;
    vimbFileReader in;

    std::vector<uint8_t> f = PathFile(12, true, 10.7f, 10.2f, {{10, 10}, {20, 10}, {30, 20}});
    f.push_back(7);  // a trailing partial pair
    in.OpenBytes(f.data(), uint32_t(f.size()));
    ASSERT_TRUE(ReadPathFile(in, s));
    ASSERT_EQ(s.points.size(), 3u);
    EXPECT_EQ(s.points[0].x, 0);
    EXPECT_EQ(s.points[0].y, 0);
    // The values fit an origin cut to 10 before subtracting: 20 - 10 = 10, where 20 - 10.7 cut
    // afterwards would give 9.
    EXPECT_EQ(s.points[1].x, 10);
    EXPECT_EQ(s.points[1].y, 0);
    EXPECT_EQ(s.points[2].x, 20);
    EXPECT_EQ(s.points[2].y, 10);
    EXPECT_EQ(s.samplesPerSegment, 12);
    EXPECT_TRUE(s.closed);
    // A closed curve has one segment per point, the last leading back to the first; an open one
    // would have two here.
    EXPECT_EQ(s.segmentLengths.size(), 3u);  // rebuilt once at the end
    EXPECT_GT(s.totalLength, 0);

    // No points at all is still a valid file, and it empties the spline.
    f = PathFile(24, false, 0, 0, {});
    in.OpenBytes(f.data(), uint32_t(f.size()));
    EXPECT_TRUE(ReadPathFile(in, s));
    EXPECT_TRUE(s.points.empty());

    std::vector<std::pair<int32_t, int32_t>> many(kMaxPathPoints + 1, {1, 2});
    // In the range case each number fits an int32_t, but 2000000000 - (-2000000000) = 4000000000
    // does not.
    struct Bad {
        const char* what;
        std::vector<uint8_t> bytes;
    } bad[] = {
        {"short header", std::vector<uint8_t>(12, 1)},
        {"no sampling", PathFile(0, false, 0, 0, {{1, 1}, {2, 2}, {3, 3}})},
        {"too fine a sampling", PathFile(kMaxPathSamples + 1, false, 0, 0, {{1, 1}})},
        {"origin not a number", PathFile(8, false, NAN, 0, {{1, 1}})},
        {"point off the range", PathFile(8, false, -2e9f, 0, {{2000000000, 1}})},
        {"too many points", PathFile(8, false, 0, 0, many)},
    };
    for (const Bad& b : bad) {
        // Without a point added first, the check for an empty spline would pass even if a failed
        // read cleared nothing.
        s.AddPoint(1, 1);
        in.OpenBytes(b.bytes.data(), uint32_t(b.bytes.size()));
        EXPECT_FALSE(ReadPathFile(in, s)) << b.what;
        EXPECT_TRUE(s.points.empty()) << b.what;
    }
}
