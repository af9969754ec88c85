/*
 * Builds PSFV effect files in memory, changes or cuts them, and checks what vimbEffectDescription
 * takes from them. Sample supplies the content, PsfvContent::Build turns it into bytes, and Parse
 * passes those through a vimbFileReader to Read. One test covers accepted files of both versions,
 * one the refusals and what the description holds afterwards, one the cleared state. The last test
 * drives the reader alone on a five-byte array, because a read past the end has to show up there
 * as a short count.
 */
#include "engine/media/vimbEffectDescription.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "PsfvWriter.h"
#include "engine/media/vimbFileReader.h"

using testsupport::PsfvContent;

namespace {

// The reader gets a bare pointer into the caller's vector and lives only for this call. A
// temporary such as s.Build() is therefore enough as an argument: it lasts until the whole
// expression has been evaluated.
bool Parse(vimbEffectDescription& d, const std::vector<uint8_t>& bytes)
{
    vimbFileReader in;
    in.OpenBytes(bytes.data(), uint32_t(bytes.size()));
    return d.Read(in);
}

PsfvContent Sample(uint16_t version)
{
    PsfvContent s;
    s.version = version;
    s.blend = 3;
    s.frame = -2;
    s.immortal = 1;
    s.duration = 2.5f;
    s.looping = 1;
    s.maxParticles = 321;
    s.areaKind = AREA_RECT;
    s.pathKind = PATH_SPLINE;
    s.angleSteps = 7;
    // Points are written as {value, time}, and the optional last argument is the per-particle
    // flag. Size below thus passes through 3 at time 0.5 and must read back with perParticle 1.
    s.Set(PsfvContent::LifeMin, {{0.75, 0}});
    s.Set(PsfvContent::Size, {{1, 0}, {3, 0.5}, {2, 1}}, 1);
    s.Set(PsfvContent::SizeFactor, {{4, 0}});
    // Colours travel through the writer as doubles. A double holds every 32-bit integer exactly,
    // so 0x80FF4020 loses no bit on the way.
    s.Set(PsfvContent::Color, {{double(0x80FF4020u), 0}, {double(0x00102030u), 1}}, 1);
    s.Set(PsfvContent::EmissionRate, {{0, 0}, {10, 1}});
    s.Set(PsfvContent::AreaArc, {{1.5, 0}});
    s.Set(PsfvContent::PathSpeed, {{-6, 0.25}});
    s.textureName = "mask.png";
    s.pathName = "path.dat";
    return s;
}

}  // namespace

// Header fields, the curves on both sides of the optional ones, and the names.
TEST(vimbEffectDescription, ReadsBothVersions)
{
    for (uint16_t version : {10, 11}) {
        SCOPED_TRACE(version);
        std::vector<uint8_t> bytes = Sample(version).Build();
        // The first curve (lifeMin: flag 0, count 1) sits right after the header.
        size_t first = version == 10 ? 19 : 20;
        // The version 10 header is one byte shorter, 19 against 20. Checking the bytes themselves
        // stops the test here if the writer's layout shifts, before the field checks below could
        // put the blame on Read.
        ASSERT_EQ(bytes[first], 0);
        ASSERT_EQ(bytes[first + 1], 1);

        vimbEffectDescription d;
        ASSERT_TRUE(Parse(d, bytes));
        EXPECT_EQ(d.blend, 3);
        EXPECT_EQ(d.frame, -2);
        EXPECT_EQ(d.immortal, 1);
        EXPECT_EQ(d.duration, 2.5f);
        EXPECT_EQ(d.looping, 1);
        EXPECT_EQ(d.maxParticles, 321);
        EXPECT_EQ(d.areaKind, AREA_RECT);
        EXPECT_EQ(d.pathKind, PATH_SPLINE);
        // Sample sets 7 for both versions, but a version 10 file must read as 0.
        EXPECT_EQ(d.angleSteps, version == 10 ? 0 : 7);
        EXPECT_EQ(d.lifeMin.points[0].value, 0.75f);
        ASSERT_EQ(d.size.count, 3);
        EXPECT_EQ(d.size.perParticle, 1);
        EXPECT_EQ(d.size.points[1].value, 3);
        EXPECT_EQ(d.size.points[1].time, 0.5f);
        ASSERT_EQ(d.color.count, 2);
        EXPECT_EQ(d.color.points[0].colour, 0x80FF4020u);
        EXPECT_EQ(d.color.points[1].colour, 0x00102030u);
        EXPECT_EQ(d.emissionRate.points[1].value, 10);
        EXPECT_EQ(d.pathSpeed.points[0].value, -6);
        EXPECT_EQ(d.pathSpeed.points[0].time, 0.25f);
        EXPECT_STREQ(d.textureName, "mask.png");
        EXPECT_STREQ(d.pathName, "path.dat");
        // Version 10 files carry neither factor nor arc: constant 1 and a full circle.
        EXPECT_EQ(d.sizeFactor.count, 1);
        EXPECT_EQ(d.sizeFactor.points[0].value, version == 10 ? 1.0f : 4.0f);
        EXPECT_EQ(d.areaArc.count, 1);
        EXPECT_EQ(d.areaArc.points[0].value, version == 10 ? 6.2831853f : 1.5f);
        // Empty curves read as one point (0, 0).
        EXPECT_EQ(d.spin.count, 1);
        EXPECT_EQ(d.spin.points[0].value, 0);
        EXPECT_EQ(d.spin.points[0].time, 0);
    }
}

// Every cut of a good file, and files with contents that do not fit, are refused and leave
// the description untouched.
TEST(vimbEffectDescription, RefusesBadFiles)
{
    for (uint16_t version : {10, 11}) {
        SCOPED_TRACE(version);
        std::vector<uint8_t> good = Sample(version).Build();
        vimbEffectDescription d;
        ASSERT_TRUE(Parse(d, good));
        // Tries each length from 0 to one byte short of the whole file, so the end falls inside
        // the header, the curves and the names in turn. The first length that is accepted ends the
        // test and is printed as n.
        for (size_t n = 0; n < good.size(); ++n) {
            std::vector<uint8_t> cut(good.begin(), good.begin() + long(n));
            ASSERT_FALSE(Parse(d, cut)) << n;
        }
        EXPECT_STREQ(d.pathName, "path.dat");
        EXPECT_EQ(d.maxParticles, 321);
        // Trailing bytes after the names are ignored.
        good.push_back(0x55);
        EXPECT_TRUE(Parse(d, good));
    }

    struct Case {
        const char* what;
        void (*change)(PsfvContent&);
        bool ok;
    } cases[] = {
        {"version 9", [](PsfvContent& s) { s.version = 9; }, false},
        {"version 12", [](PsfvContent& s) { s.version = 12; }, false},
        {"50 points", [](PsfvContent& s) { s.curves[PsfvContent::Spread].points.assign(50, {1, 0.5}); }, true},
        {"51 points", [](PsfvContent& s) { s.curves[PsfvContent::Spread].points.assign(51, {1, 0.5}); }, false},
        {"name of 63", [](PsfvContent& s) { s.textureName = std::string(63, 'a'); }, true},
        {"name of 64", [](PsfvContent& s) { s.textureName = std::string(64, 'a'); }, false},
        {"path name of 255", [](PsfvContent& s) { s.pathName = std::string(255, 'b'); }, false},
        {"empty names", [](PsfvContent& s) { s.textureName = s.pathName = ""; }, true},
    };
    for (const Case& c : cases) {
        PsfvContent s = Sample(11);
        c.change(s);
        vimbEffectDescription d;
        // A marker that differs from the sample's 321. The case with 51 points fails only after
        // the header, so a Read that stored header fields as it went would leave 321 here instead
        // of 77.
        d.maxParticles = 77;
        EXPECT_EQ(Parse(d, s.Build()), c.ok) << c.what;
        if (c.ok) {
            EXPECT_EQ(std::string(d.textureName), s.textureName) << c.what;
        } else {
            EXPECT_EQ(d.maxParticles, 77) << c.what;
        }
    }

    std::vector<uint8_t> wrongMagic = Sample(11).Build();
    // The magic is the four bytes PSFV. Changing only the last one catches a comparison that stops
    // after three.
    wrongMagic[3] = 'W';
    vimbEffectDescription d;
    EXPECT_FALSE(Parse(d, wrongMagic));
    vimbFileReader missing;
    EXPECT_FALSE(missing.Open("no-such-effect.psfv"));
    EXPECT_FALSE(d.Load("no-such-effect.psfv"));
}

TEST(vimbEffectDescription, ClearedDescription)
{
    vimbEffectDescription d;
    ASSERT_TRUE(Parse(d, Sample(11).Build()));
    d.ClearDescription();
    EXPECT_EQ(d.duration, 0);
    EXPECT_EQ(d.maxParticles, 0);
    EXPECT_STREQ(d.textureName, "");
    EXPECT_EQ(d.size.count, 1);
    // The sample's size curve had three points, with 3 in this one. Checking beyond the count of 1
    // shows that clearing wipes old points and does not just lower the count.
    EXPECT_EQ(d.size.points[1].value, 0);
    EXPECT_EQ(d.color.count, 1);
    EXPECT_EQ(d.color.points[0].colour, 0u);
}

// The reader copies what is left and keeps counting past the end.
TEST(vimbFileReader, ShortReads)
{
    const uint8_t bytes[] = {1, 2, 3, 4, 5};
    vimbFileReader in;
    EXPECT_EQ(in.Read(nullptr, 4), 0u);  // nothing held
    in.OpenBytes(bytes, sizeof bytes);
    uint8_t out[8] = {9, 9, 9, 9, 9, 9, 9, 9};
    EXPECT_EQ(in.Read(out, 3), 3u);
    // Two of the five bytes remain, 4 and 5. They land at the start of out, and the return value
    // tells the caller that 2 came instead of 4.
    EXPECT_EQ(in.Read(out, 4), 2u);
    EXPECT_EQ(out[0], 4);
    EXPECT_EQ(out[1], 5);
    EXPECT_EQ(out[2], 3);  // untouched beyond what was left
    EXPECT_TRUE(in.Overrun());
    EXPECT_EQ(in.Read(out, 4), 0u);
    // The sizes asked for are added up, not the bytes copied: 3 + 4 + 4 = 11, where only 5 were
    // delivered. The 4 asked for before OpenBytes do not count.
    EXPECT_EQ(in.position, 11u);
}
