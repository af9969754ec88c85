// A small stand-in for libFuzzer when the compiler has none: it runs every file of the
// corpus folder once, then random mutations of them (and of an empty input) until the time
// or run budget is spent. Accepts libFuzzer's -max_total_time=, -runs= and -seed= flags.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

using Bytes = std::vector<uint8_t>;

void RunOne(const Bytes& b)
{
    // Copy into an exact-size heap block so the sanitizers see reads past the end.
    uint8_t* p = static_cast<uint8_t*>(std::malloc(b.empty() ? 1 : b.size()));
    // An empty input gets a one-byte block because malloc(0) may return null. The copy is skipped
    // then, since data() of an empty vector may be null too.
    if (!b.empty()) std::memcpy(p, b.data(), b.size());
    LLVMFuzzerTestOneInput(p, b.size());
    std::free(p);
}

// Works on its own copy, so the corpus entry stays as it was. Each of the 1 to 8 edits tests the
// current size, because an earlier edit may have emptied the input; an edit that cannot apply is
// simply used up.
Bytes Mutate(Bytes b, std::mt19937& rng)
{
    int edits = 1 + int(rng() % 8);
    for (int i = 0; i < edits; ++i) {
        switch (rng() % 7) {
        case 0:
            if (!b.empty()) b[rng() % b.size()] = uint8_t(rng());
            break;
        case 1:
            if (!b.empty()) b[rng() % b.size()] ^= uint8_t(1u << (rng() % 8));
            break;
        case 2:
            b.insert(b.begin() + (b.empty() ? 0 : rng() % (b.size() + 1)), uint8_t(rng()));
            break;
        case 3:
            if (!b.empty()) b.erase(b.begin() + rng() % b.size());
            break;
        case 4:
            if (!b.empty()) b.resize(rng() % b.size());
            break;
        case 5: {  // an interesting 32-bit value at a random place
            static const uint32_t vals[] = {0, 1, 0x7f, 0x80, 0xff, 0xffff, 0x7fffffff, 0x80000000u, 0xffffffffu};
            if (b.size() >= 4) {
                uint32_t v = vals[rng() % (sizeof vals / sizeof vals[0])];
                // The offset leaves room for all four bytes: with 6 bytes it is 0 to 2. It may be
                // unaligned, hence memcpy.
                std::memcpy(&b[rng() % (b.size() - 3)], &v, 4);
            }
            break;
        }
        case 6:  // duplicate a chunk
            if (!b.empty() && b.size() < (1u << 20)) {
                size_t at = rng() % b.size();
                size_t len = 1 + rng() % std::min<size_t>(64, b.size() - at);
                // The chunk is copied out first, because a vector cannot insert a range of its own
                // elements.
                Bytes chunk(b.begin() + at, b.begin() + at + len);
                b.insert(b.begin() + rng() % (b.size() + 1), chunk.begin(), chunk.end());
            }
            break;
        }
    }
    return b;
}

}  // namespace

int main(int argc, char** argv)
{
    double seconds = 10;
    // A negative count means no run limit, so only the time budget ends the loop.
    long runs = -1;
    unsigned seed = 1;
    std::vector<Bytes> corpus;
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        if (std::strncmp(a, "-max_total_time=", 16) == 0) seconds = std::atof(a + 16);
        else if (std::strncmp(a, "-runs=", 6) == 0) runs = std::atol(a + 6);
        else if (std::strncmp(a, "-seed=", 6) == 0) seed = unsigned(std::strtoul(a + 6, nullptr, 10));
        else if (a[0] != '-') {
            std::error_code ec;
            std::filesystem::path p(a);
            std::vector<std::filesystem::path> files;
            if (std::filesystem::is_directory(p, ec)) {
                for (auto& e : std::filesystem::directory_iterator(p, ec))
                    if (e.is_regular_file()) files.push_back(e.path());
            } else if (std::filesystem::is_regular_file(p, ec)) {
                files.push_back(p);
            }
            // Directory order is unspecified. Sorting fixes the corpus indices, so the same seed
            // picks the same inputs again.
            std::sort(files.begin(), files.end());
            for (auto& f : files) {
                std::ifstream in(f, std::ios::binary);
                corpus.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            }
        }
    }
    // The empty input also keeps the corpus from being empty, which would make the modulo in the
    // loop below divide by zero.
    corpus.emplace_back();
    for (auto& c : corpus) RunOne(c);

    std::mt19937 rng(seed);
    auto start = std::chrono::steady_clock::now();
    long done = 0;
    while (runs < 0 || done < runs) {
        // Time is checked between runs, so one long run can exceed the budget. Runs over the
        // unchanged corpus above count towards neither limit.
        if (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() >= seconds) break;
        Bytes b = Mutate(corpus[rng() % corpus.size()], rng);
        RunOne(b);
        // Keeping about one in sixteen of the short results lets edits build up over several
        // generations, while the size limit stops long inputs from filling the corpus.
        if (b.size() < 4096 && rng() % 16 == 0) corpus.push_back(std::move(b));
        ++done;
    }
    std::printf("fuzz driver: %ld runs over %zu corpus inputs, no failure\n", done, corpus.size());
    return 0;
}
