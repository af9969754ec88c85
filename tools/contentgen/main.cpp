// contentgen: makes the game's working folder from the manifest and the hand-written
// scripts in content/. Usage: contentgen <content folder> <working folder>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "Output.h"

namespace fs = std::filesystem;

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: contentgen <content folder> <working folder>\n");
        return 2;
    }
    auto start = std::chrono::steady_clock::now();
    std::string content = argv[1];
    Output out;
    out.root = argv[2];
    // Start from clean mount folders, so that nothing stale survives a rename.
    for (const char* m : kMountFolders)
        fs::remove_all(fs::path(out.root) / m);
    fs::remove_all(fs::path(out.root) / "logo");
    for (const char* m : kMountFolders)
        fs::create_directories(fs::path(out.root) / m);
    // The entry point copies the splash pictures into "logo" at every start.
    fs::create_directories(fs::path(out.root) / "logo");

    std::vector<ManifestNode> nodes = ReadManifest((fs::path(content) / "manifest.txt").string());
    for (const ManifestNode& n : nodes)
        if (n.kind == "STYLE")
            out.styles[n.name] = &n;
    std::vector<const ManifestNode*> work;
    for (const ManifestNode& n : nodes) {
        if (n.kind == "PICTURE")
            out.pictures[n.name] = &n;
        if (n.kind != "STYLE" && n.kind != "ARCHIVE")
            work.push_back(&n);
    }
    // Music takes longest; it goes first so that the rest fills the other threads.
    std::stable_partition(work.begin(), work.end(), [](const ManifestNode* n) { return n->kind == "MUSIC"; });
    // Every entry is made on its own, so a few threads share them; each entry's output
    // depends only on the entry, so the files are the same whatever the order.
    bool timing = std::getenv("CONTENTGEN_TIMING") != nullptr;
    std::atomic<size_t> nextItem{0};
    auto worker = [&]() {
        for (size_t i; (i = nextItem++) < work.size();) {
            ManifestNode n = *work[i];
            TrackReads(n);
            auto t0 = std::chrono::steady_clock::now();
            if (n.kind == "PICTURE") MakePicture(out, n);
            else if (n.kind == "ANIMATION") MakeFrameAnimation(out, n);
            else if (n.kind == "FONT") MakeFont(out, n);
            else if (n.kind == "SOUND") MakeSound(out, n);
            else if (n.kind == "MUSIC") MakeMusic(out, n);
            else if (n.kind == "PSI") MakeParticleInfo(out, n);
            else if (n.kind == "EFFECT") MakeEffect(out, n);
            else if (n.kind == "PATH") MakePath(out, n);
            else if (n.kind == "MODEL") MakeModel(out, n);
            else Fail("%s:%d: unknown manifest entry %s", n.file.c_str(), n.line, n.kind.c_str());
            // Pictures check their resolved copy themselves (styles add fields and layers).
            if (n.kind != "PICTURE" && n.kind != "ANIMATION")
                CheckAllRead(n);
            if (timing)
                std::printf("%8.3f s  %s\n", std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count(), n.name.c_str());
        }
    };
    unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
    std::vector<std::thread> pool;
    for (unsigned t = 1; t < threads; t++)
        pool.emplace_back(worker);
    worker();
    for (std::thread& t : pool)
        t.join();
    CopyAndCheckScripts(out, content);
    // Folders the game reads packed: the archive takes the folder's place, the plain folder
    // moves to <working folder>-unpacked for comparison.
    for (const ManifestNode& n : nodes)
        if (n.kind == "ARCHIVE") {
            ManifestNode a = n;
            TrackReads(a);
            PackFolder(out, a);
            CheckAllRead(a);
        }
    double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("contentgen: %zu files in %s (%.1f s)\n", out.files.size(), out.root.c_str(), secs);
    return 0;
}
