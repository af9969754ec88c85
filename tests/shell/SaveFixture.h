// Each save-file test gets its own data folder (XDG_DATA_HOME) and its own current
// directory, both scratch folders removed afterwards, and fresh records; the environment
// and the current directory are put back afterwards.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/resources/vimbResMgr.h"
#include "shell/ProfileRecord.h"
#include "shell/UserTable.h"
#include "support/MediaFiles.h"
#include "support/ScratchFolder.h"

using Bytes = std::vector<uint8_t>;

class SaveFilesTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Disk paths.
    std::string SaveDir() const { return dataHome_ / "Ondrala2"; }
    std::string ProfileFile(int slot) const { return SaveDir() + "/User_" + std::to_string(slot) + ".dat"; }
    std::string TableFile() const { return SaveDir() + "/user.cfg"; }
    const std::string& WorkDir() const { return workDir_.Path(); }

    static void WriteBytes(const std::string& path, const Bytes& bytes);
    std::vector<std::string> SaveDirEntries() const;

    ScratchFolder dataHome_;
    ScratchFolder workDir_;

private:
    std::string oldXdg_;
    bool hadXdg_ = false;
    std::string oldCwd_;
};

// The same, with texts for the defaults in the resource manager (TheResMgr):
// "Emptily", some Top-10 entries and level records.
class SaveTextsTest : public SaveFilesTest {
protected:
    void SetUp() override;
    void TearDown() override;

    std::unique_ptr<testmedia::MountedFolder> files_;
    std::unique_ptr<vimbResMgr> res_;
};

// Little-endian values and texts at byte offsets; out of range throws.
void PutBytes(Bytes& b, size_t at, const void* p, size_t n);
inline void PutI32(Bytes& b, size_t at, int32_t v) { PutBytes(b, at, &v, 4); }
inline void PutF32(Bytes& b, size_t at, float v) { PutBytes(b, at, &v, 4); }
inline void PutText(Bytes& b, size_t at, const std::string& s) { PutBytes(b, at, s.data(), s.size()); }
int32_t GetI32(const Bytes& b, size_t at);

// A profile file and a result table as they stand on disk, built from the file layout.
Bytes ValidProfileBytes();
Bytes ValidTableBytes(int32_t currentSlot);
