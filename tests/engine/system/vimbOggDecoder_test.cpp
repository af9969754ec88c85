/*
 * Encodes short tones to Ogg in memory and decodes them again, either whole through DecodeOgg or
 * in pieces through vimbOggDecoder. Sound files are judged by length and by how strong the tone is
 * at its own frequency. The remaining tests cut or alter the bytes and check whether the decoder
 * refuses the file or stops early.
 */
#include "engine/system/vimbOggDecoder.h"

#include <gtest/gtest.h>

#include <cstring>

#include "support/SoundData.h"

namespace {

using testsound::EncodeOggTone;
using testsound::ToneLevel;

TEST(OggDecoder, DecodesMonoAndStereoTonesWhole)
{
    for (int channels : {1, 2}) {
        SCOPED_TRACE(channels);
        auto file = EncodeOggTone(channels, 44100, 660, 0.5);
        ASSERT_FALSE(file.empty());
        vimbOggSound s;
        ASSERT_TRUE(DecodeOgg(file.data(), file.size(), &s));
        EXPECT_EQ(s.channels, channels);
        EXPECT_EQ(s.rate, 44100);
        // Half a second at 44100 is 22050 frames; values holds every channel's samples, hence the
        // division.
        EXPECT_NEAR(double(s.values.size()) / channels, 22050, 64);
        EXPECT_NEAR(ToneLevel(s.values, channels, 44100, 660), 0.5, 0.1);
        // Little may be found at a frequency that was never encoded, which catches noise and
        // distortion.
        EXPECT_LT(ToneLevel(s.values, channels, 44100, 1500), 0.02);
    }
}

TEST(OggDecoder, StreamsInChunksAndRewinds)
{
    auto file = EncodeOggTone(2, 22050, 440, 1.0);
    vimbOggDecoder dec;
    ASSERT_TRUE(dec.Open(file.data(), file.size()));
    int16_t first[8192], again[8192];
    ASSERT_EQ(dec.Read(first, 8192), 8192);
    // An odd request still gives whole frames.
    EXPECT_EQ(dec.Read(again, 101) % 2, 0);
    // Read counts single values, not frames. The short read above is left out of the total, but
    // its 100 or so values fit within the tolerance of 256.
    size_t total = 8192;
    for (int32_t n; (n = dec.Read(again, 8192)) > 0;) total += n;
    EXPECT_EQ(dec.Read(again, 8192), 0);
    EXPECT_NEAR(double(total), 2 * 22050, 256);
    ASSERT_TRUE(dec.Rewind());
    ASSERT_EQ(dec.Read(again, 8192), 8192);
    EXPECT_EQ(0, std::memcmp(first, again, sizeof first));
}

TEST(OggDecoder, RefusesMoreThanTwoChannelsAndDamage)
{
    auto three = EncodeOggTone(3, 44100, 440, 0.2);
    ASSERT_FALSE(three.empty());
    vimbOggDecoder dec;
    EXPECT_FALSE(dec.Open(three.data(), three.size()));
    EXPECT_FALSE(dec.IsOpen());
    vimbOggSound s;
    EXPECT_FALSE(DecodeOgg(three.data(), three.size(), &s));

    auto file = EncodeOggTone(1, 44100, 440, 0.2);
    EXPECT_FALSE(DecodeOgg(file.data(), 200, &s));  // headers cut short
    std::vector<uint8_t> junk(4096, 0x5a);
    EXPECT_FALSE(DecodeOgg(junk.data(), junk.size(), &s));
    EXPECT_FALSE(DecodeOgg(nullptr, 0, &s));
    // Cut in the audio: what is there decodes, and nothing more.
    auto half = std::vector<uint8_t>(file.begin(), file.begin() + file.size() / 2);
    // Either outcome is accepted, but if it decodes, the result must be shorter than the full 0.2
    // * 44100 = 8820 values.
    if (DecodeOgg(half.data(), half.size(), &s)) {
        EXPECT_LT(s.values.size(), 8820u);
    }
}

TEST(OggDecoder, ChecksHeadersAndPagesFirst)
{
    auto file = EncodeOggTone(1, 22050, 440, 4.0);
    auto pages = testsound::OggPages(file);
    ASSERT_GE(pages.size(), 4u);  // identification, comment and setup, two or more of audio
    vimbOggSound whole;
    ASSERT_TRUE(DecodeOgg(file.data(), file.size(), &whole));

    // The comment header (second page) with a comment count far past its packet.
    size_t body = pages[1] + 27 + file[pages[1] + 26];
    // The body follows the 27 fixed bytes and the segment table, whose length is in byte 26.
    // Packet type 3 confirms that this is the comment header.
    ASSERT_EQ(file[body], 3);
    uint32_t vendor = file[body + 7] | file[body + 8] << 8;
    auto badCount = file;
    size_t count = body + 11 + vendor;
    // The count is little-endian, so this sets its highest byte and claims over a billion
    // comments.
    badCount[count + 3] = 0x40;
    // The checksums are made right again so that the refusal comes from the count and not from a
    // damaged page.
    testsound::FixOggChecksums(badCount);
    vimbOggSound s;
    EXPECT_FALSE(DecodeOgg(badCount.data(), badCount.size(), &s));
    auto badVendor = file;
    badVendor[body + 10] = 0x7f;
    testsound::FixOggChecksums(badVendor);
    EXPECT_FALSE(DecodeOgg(badVendor.data(), badVendor.size(), &s));

    // A damaged page ends the sound where it starts; a damaged header page refuses it.
    auto badPage = file;
    // Here the checksum is left wrong on purpose, so the last page fails its check and its sound
    // is missing.
    badPage[pages.back() + 40] ^= 0x10;
    ASSERT_TRUE(DecodeOgg(badPage.data(), badPage.size(), &s));
    EXPECT_LT(s.values.size(), whole.values.size());
    auto badHeader = file;
    badHeader[pages[1] + 40] ^= 0x10;
    EXPECT_FALSE(DecodeOgg(badHeader.data(), badHeader.size(), &s));
}

}  // namespace
