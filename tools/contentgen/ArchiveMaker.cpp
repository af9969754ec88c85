// ARCHIVE: one mount folder packed into an archive of the same name, with the packer the
// engine's own tests use.
#include <filesystem>

#include "Output.h"
#include "Params.h"
#include "engine/system/GrfWriter.h"

namespace fs = std::filesystem;

// The archive is built fully in memory before the disk is touched, so a failed collect or build
// leaves the folder where it was.
void PackFolder(Output& out, const ManifestNode& node)
{
    Params p{node, 0};
    bool known = false;
    for (const char* m : kMountFolders)
        known |= node.name == m;
    if (!known)
        Fail("%s:%d: ARCHIVE names a mount folder", node.file.c_str(), node.line);
    fs::path folder = fs::path(out.root) / node.name;
    std::vector<GrfWriterEntry> entries;
    std::vector<uint8_t> image;
    std::string error;
    if (!GrfCollectFolder(folder.string(), &entries, &error) ||
        !GrfBuildArchive(int32_t(p.Num("METHOD", 0, 0)), entries, &image, &error))
        Fail("%s:%d: cannot pack %s: %s", node.file.c_str(), node.line, node.name.c_str(), error.c_str());
    fs::path unpacked = fs::path(out.root + "-unpacked") / node.name;
    // A leftover from an earlier run must go first, because a folder cannot be renamed onto one
    // that still has files.
    fs::remove_all(unpacked);
    fs::create_directories(unpacked.parent_path());
    fs::rename(folder, unpacked);
    // The archive takes the folder's own path, which is free only after the rename.
    out.WriteBytes(folder.string(), image);
}
