/*
 * Builds GRF archives in memory, writes them to scratch folders and checks what GrfFileSystem
 * loads back. Build makes the image, ScratchFolder puts it on disk, and LoadsAs or LoadFails
 * judges the result of Load. For damaged archives, Patch, Field and PutWord alter the image
 * between building and writing, so they depend on the byte layout of header and directory. The
 * writer tests cover refused input and the names given to files collected from a folder.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/system/FileSystem.h"
#include "engine/system/GrfWriter.h"
#include "support/ScratchFolder.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

// The sentence is 30 characters long and repeats, so each method can pack it well.
Bytes Repetitive(size_t n)
{
    Bytes b(n);
    for (size_t i = 0; i < n; ++i) b[i] = uint8_t("the fish swims past the crab. "[i % 30]);
    return b;
}

// A linear congruential generator on 32-bit wraparound, of which the top byte is used. The same
// seed gives the same bytes, so a test can call it again for the expected data instead of keeping
// a copy.
Bytes Noise(size_t n, uint32_t seed)
{
    Bytes b(n);
    for (uint8_t& v : b) {
        seed = seed * 1664525u + 1013904223u;
        v = uint8_t(seed >> 24);
    }
    return b;
}

// A failed build is reported here with the writer's message, but the test goes on with whatever
// the image holds.
Bytes Build(int32_t method, const std::vector<GrfWriterEntry>& entries)
{
    Bytes image;
    std::string error;
    EXPECT_TRUE(GrfBuildArchive(method, entries, &image, &error)) << error;
    return image;
}

// Loads name and compares it byte for byte; the block is freed here.
::testing::AssertionResult LoadsAs(FileSystem& fs, const std::string& name, const Bytes& expected)
{
    int32_t size = -1;
    char* data = fs.Load(name.c_str(), &size);
    if (!data) return ::testing::AssertionFailure() << name << " not found";
    // Copied and freed before the comparison, so neither outcome leaks the block.
    Bytes got(data, data + size);
    std::free(data);
    if (got != expected)
        return ::testing::AssertionFailure() << name << ": " << got.size() << " bytes, expected " << expected.size();
    return ::testing::AssertionSuccess();
}

// A failed load must return null and also leave the size alone, which is why it starts at the
// marker 12345. Freeing a null pointer does nothing.
bool LoadFails(FileSystem& fs, const std::string& name)
{
    int32_t size = 12345;
    char* data = fs.Load(name.c_str(), &size);
    std::free(data);
    return !data && size == 12345;
}

// Finds an entry by the CRC of its name. The result points into the directory of fs and is valid
// only as long as that is; an unknown name gives null.
const GrfEntry* Find(const GrfFileSystem& fs, const std::string& name)
{
    for (const GrfEntry& e : fs.directory)
        if (e.crc == GrfNameCrc(name)) return &e;
    return nullptr;
}

TEST(GrfNameCrc, IsTheReflectedCrcWithoutTheFinalComplement)
{
    // With no characters to process, the starting value comes back unchanged.
    EXPECT_EQ(GrfNameCrc(""), 0xFFFFFFFFu);
    // The standard CRC-32 complements its result at the end. This one leaves that out, hence the ~
    // on the check value.
    EXPECT_EQ(GrfNameCrc("123456789"), ~0xCBF43926u);  // the standard CRC-32 check value
    // The name is hashed as it stands, so separator and case both change the result. Whoever asks
    // for a file must already use the archive's form of the name.
    EXPECT_NE(GrfNameCrc("sub\\a.txt"), GrfNameCrc("sub/a.txt"));
    EXPECT_NE(GrfNameCrc("a.txt"), GrfNameCrc("A.txt"));
}

TEST(GrfFileSystem, EveryMethodLoadsPackedAndStoredEntriesBackByteForByte)
{
    // The sizes run from 0 to 300000 bytes, and the flag asks for an entry to be stored unpacked.
    // Noise is offered for packing but does not shrink.
    const std::vector<GrfWriterEntry> entries = {
        {"script\\ondrala.vrc", Repetitive(5000), false},
        {"stored.txt", Repetitive(3000), true},
        {"noise.bin", Noise(777, 7), false},  // packing makes it no smaller: kept stored
        {"empty.dat", {}, false},
        {"one", Text("1"), true},
        {"big.bin", Repetitive(300000), false},
    };
    for (int32_t method : {GRF_METHOD_ZLIB, GRF_METHOD_NRV2B, GRF_METHOD_BZIP2}) {
        SCOPED_TRACE("method " + std::to_string(method));
        ScratchFolder dir;
        dir.Write("pack.grf", Build(method, entries));
        GrfFileSystem fs((dir / "pack.grf").c_str());
        ASSERT_TRUE(fs.IsOpen());
        EXPECT_EQ(fs.method, method);
        ASSERT_EQ(fs.count, int32_t(entries.size()));
        for (const GrfWriterEntry& e : entries) EXPECT_TRUE(LoadsAs(fs, e.name, e.data));

        // The round trip above went through the decompressor, not only through stored data.
        EXPECT_NE(Find(fs, "script\\ondrala.vrc")->packedSize, 0u);
        EXPECT_NE(Find(fs, "big.bin")->packedSize, 0u);
        EXPECT_EQ(Find(fs, "stored.txt")->packedSize, 0u);
        EXPECT_EQ(Find(fs, "noise.bin")->packedSize, 0u);

        // Names are taken exactly as given: other separators or case are other names.
        EXPECT_TRUE(LoadFails(fs, "script/ondrala.vrc"));
        EXPECT_TRUE(LoadFails(fs, "Stored.txt"));
        EXPECT_TRUE(LoadFails(fs, "missing"));
    }
}

TEST(GrfFileSystem, AnArchiveThatCannotBeReadFindsNothing)
{
    ScratchFolder dir;
    GrfFileSystem missing((dir / "none.grf").c_str());
    EXPECT_FALSE(missing.IsOpen());
    EXPECT_TRUE(LoadFails(missing, "a"));

    // Readable at mount time, gone or cut short later: loads fail, never read past the end.
    dir.Write("pack.grf", Build(GRF_METHOD_ZLIB, {{"a", Repetitive(4000), false}, {"b", Noise(500, 3), true}}));
    // The directory is read now and kept, while the data is fetched from disk at each load. That
    // is why changes to the file after this point affect the loads below.
    GrfFileSystem fs((dir / "pack.grf").c_str());
    ASSERT_TRUE(fs.IsOpen());
    Bytes image = ReadDiskFile(dir / "pack.grf");
    // The 10 missing bytes belong to b, whose 500 bytes lie last. The data of a is still complete,
    // so it must keep loading.
    image.resize(image.size() - 10);
    dir.Write("pack.grf", image);
    EXPECT_TRUE(LoadFails(fs, "b"));
    EXPECT_TRUE(LoadsAs(fs, "a", Repetitive(4000)));
    std::remove((dir / "pack.grf").c_str());
    EXPECT_TRUE(LoadFails(fs, "a"));
}

// Field i of the directory entry named name, rewritten in the stored form.
void Patch(Bytes& image, const std::string& name, int field, uint32_t value)
{
    // The directory starts at byte 128 with 16 bytes per entry, and the count is the word at byte
    // 8. Word 0 of an entry is the complement of the name's CRC; the other three are XORed with
    // that CRC. Patch takes the plain value and does the XOR itself.
    uint32_t crc = GrfNameCrc(name);
    int32_t count;
    std::memcpy(&count, &image[8], 4);
    for (int32_t i = 0; i < count; ++i) {
        uint8_t* w = &image[128 + size_t(i) * 16];
        uint32_t w0;
        std::memcpy(&w0, w, 4);
        if (~w0 != crc) continue;
        uint32_t stored = value ^ crc;
        std::memcpy(w + 4 * field, &stored, 4);
        return;
    }
    ADD_FAILURE() << "no entry " << name;
}

// The reverse of Patch: a second XOR with the same CRC gives the plain value back. It walks the
// image in steps of 16 up to its end instead of using the count, and returns 0 if no entry
// matches.
uint32_t Field(const Bytes& image, const std::string& name, int field)
{
    uint32_t crc = GrfNameCrc(name);
    for (size_t at = 128; at + 16 <= image.size(); at += 16) {
        uint32_t w0, v;
        std::memcpy(&w0, &image[at], 4);
        if (~w0 != crc) continue;
        std::memcpy(&v, &image[at + 4 * field], 4);
        return v ^ crc;
    }
    return 0;
}

// Writes a plain word with no XOR, as the header holds them: the method at byte 4 and the count at
// byte 8.
void PutWord(Bytes& image, size_t at, uint32_t v) { std::memcpy(&image[at], &v, 4); }

// Word positions within a directory entry, as Patch and Field expect them. Position 0 is the
// name's CRC and is not patched.
enum { OFFSET = 1, SIZE = 2, PACKED = 3 };

TEST(GrfFileSystem, DamagedArchivesGiveNullNeverGarbage)
{
    const Bytes text = Repetitive(6000);
    struct Case {
        const char* what;
        const char* load;  // the name to load: "p" packed, "s" stored
        std::function<void(Bytes&)> damage;
    };
    // Each damage gets a sound image and breaks one thing. For "count one past the directory" the
    // file ends after 128 + 32 bytes, room for two entries, while the count says 3. The unpacked
    // size is tried at 5999 and 6001 for a text of 6000, because a stream that yields any other
    // length than the entry states must be refused.
    const Case cases[] = {
        {"header cut short", "s", [](Bytes& b) { b.resize(100); }},
        {"directory cut short", "s", [](Bytes& b) { b.resize(128 + 20); }},
        {"data cut short", "s", [](Bytes& b) { b.resize(b.size() - 1); }},
        {"huge count", "s", [](Bytes& b) { PutWord(b, 8, 0x7FFFFFFF); }},
        {"negative count", "s", [](Bytes& b) { PutWord(b, 8, 0xFFFFFFF0u); }},
        {"count one past the directory", "s", [](Bytes& b) { b.resize(128 + 32); PutWord(b, 8, 3); }},
        {"method 7", "s", [](Bytes& b) { PutWord(b, 4, 7); }},
        {"method -1", "p", [](Bytes& b) { PutWord(b, 4, 0xFFFFFFFFu); }},
        {"offset past the end", "s", [](Bytes& b) { Patch(b, "s", OFFSET, uint32_t(b.size())); }},
        {"offset wraps around", "p", [](Bytes& b) { Patch(b, "p", OFFSET, 0xFFFFFF00u); }},
        {"stored size past the end", "s", [](Bytes& b) { Patch(b, "s", SIZE, 0xFFFFFFFFu); }},
        {"packed size past the end", "p", [](Bytes& b) { Patch(b, "p", PACKED, Field(b, "p", PACKED) + 5000); }},
        {"packed size over its buffer", "p",
         [](Bytes& b) {
             // Room in the file, but more than the unpacked size + 1024 that it is read into.
             Patch(b, "p", PACKED, 100 + 1025);
             // With an unpacked size of 100 the buffer holds 1124 bytes, and the packed size of
             // 1125 is one too many.
             Patch(b, "p", SIZE, 100);
             // The added bytes keep 1125 within the file, so the check against the file's end
             // cannot be what refuses it.
             b.resize(b.size() + 4000, 0);
         }},
        {"unpacked size huge", "p", [](Bytes& b) { Patch(b, "p", SIZE, 0xFFFFFFFFu); }},
        {"unpacked size one short", "p", [&](Bytes& b) { Patch(b, "p", SIZE, uint32_t(text.size() - 1)); }},
        {"unpacked size one over", "p", [&](Bytes& b) { Patch(b, "p", SIZE, uint32_t(text.size() + 1)); }},
        {"stream cut in half", "p", [](Bytes& b) { Patch(b, "p", PACKED, Field(b, "p", PACKED) / 2); }},
        {"stream of zeros", "p",
         [](Bytes& b) { std::memset(&b[Field(b, "p", OFFSET)], 0, Field(b, "p", PACKED)); }},
        {"stream of ones", "p",
         [](Bytes& b) { std::memset(&b[Field(b, "p", OFFSET)], 0xFF, Field(b, "p", PACKED)); }},
        {"stream head overwritten", "p",
         [](Bytes& b) {
             // Only the first 16 bytes of the stream change, so sizes and offset still look valid
             // and the decompressor has to notice.
             Bytes junk = Noise(16, 99);
             std::memcpy(&b[Field(b, "p", OFFSET)], junk.data(), junk.size());
         }},
    };
    for (int32_t method : {GRF_METHOD_ZLIB, GRF_METHOD_NRV2B, GRF_METHOD_BZIP2}) {
        // The stored entry lies last, so cutting the file's end cuts it.
        const Bytes good = Build(method, {{"p", text, false}, {"s", Noise(300, 5), true}});
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + ", method " + std::to_string(method));
            ScratchFolder dir;
            // Damage works on a copy, so the cases do not add up.
            Bytes image = good;
            c.damage(image);
            dir.Write("bad.grf", image);
            GrfFileSystem fs((dir / "bad.grf").c_str());
            EXPECT_TRUE(LoadFails(fs, c.load));
        }
    }
}

TEST(GrfWriter, RefusesWhatTheReaderCouldNotTellApart)
{
    Bytes image;
    std::string error;
    // The directory identifies entries by CRC alone, so two entries of one name could not be told
    // apart. The message has to say which name it was.
    EXPECT_FALSE(GrfBuildArchive(GRF_METHOD_ZLIB, {{"a.txt", Text("1")}, {"a.txt", Text("2")}}, &image, &error));
    EXPECT_NE(error.find("a.txt"), std::string::npos);
    EXPECT_FALSE(GrfBuildArchive(3, {{"a", Text("1")}}, &image, &error));
    // Names are put into lower case with backslashes when packing, since loading does not adjust
    // them.
    EXPECT_EQ(GrfEntryName("Sub/Dir/File.PNG"), "sub\\dir\\file.png");
}

TEST(GrfWriter, PacksAFolderUnderTheNamesLoadFileAsksFor)
{
    ScratchFolder src;
    // The mixed case in these names is deliberate: the entries must come out in lower case.
    src.Write("Ondrala.VRC", Repetitive(2000));
    src.Write("Image/Fish/Red.png", Noise(64, 1));
    src.Write("image/empty", Bytes());
    std::vector<GrfWriterEntry> entries;
    std::string error;
    ASSERT_TRUE(GrfCollectFolder(src.Path(), &entries, &error)) << error;
    std::vector<std::string> names;
    for (const GrfWriterEntry& e : entries) names.push_back(e.name);
    // The result is ordered by entry name, not by the order in which the files were written.
    EXPECT_EQ(names, (std::vector<std::string>{"image\\empty", "image\\fish\\red.png", "ondrala.vrc"}));

    ScratchFolder out;
    out.Write("all.grf", Build(GRF_METHOD_BZIP2, entries));
    GrfFileSystem fs((out / "all.grf").c_str());
    EXPECT_TRUE(LoadsAs(fs, "image\\fish\\red.png", Noise(64, 1)));
    // An empty file is still found: Load returns a block with size 0, not null.
    EXPECT_TRUE(LoadsAs(fs, "image\\empty", Bytes()));
    EXPECT_TRUE(LoadsAs(fs, "ondrala.vrc", Repetitive(2000)));

    // Two files that differ only in case would be one name to the game.
    src.Write("image/EMPTY", Bytes());
    // Collecting still succeeds with the clashing names; it is GrfBuildArchive that refuses them.
    ASSERT_TRUE(GrfCollectFolder(src.Path(), &entries, &error));
    Bytes image;
    EXPECT_FALSE(GrfBuildArchive(GRF_METHOD_ZLIB, entries, &image, &error));
}

}  // namespace
