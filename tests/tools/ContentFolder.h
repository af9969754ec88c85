// The generated working folder (build/game) as the tests see it: its disk paths, and a
// system object with the game's folders mounted the way the application mounts them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class c_VIMB;

namespace content {

extern const char* const kMounts[8];

std::string GameDir();       // $ONDRALA_BINARY_DIR/game
std::string UnpackedDir();   // $ONDRALA_BINARY_DIR/game-unpacked: folders the game reads packed
std::string SourceDir();     // $ONDRALA_SOURCE_DIR
std::string GeneratorPath(); // the contentgen program

// Every regular file below the working folder (and the unpacked folders), as disk paths.
std::vector<std::string> AllFiles();
bool EndsWith(const std::string& s, const std::string& tail);

// The system object with the working folder and its eight folders mounted in the
// application's order; released at the end of the scope.
class MountedGame {
public:
    MountedGame();
    ~MountedGame();
    MountedGame(const MountedGame&) = delete;
    MountedGame& operator=(const MountedGame&) = delete;

    c_VIMB* sys() const { return sys_; }
    bool mounted() const { return mounted_; }
    // The file as LoadFile finds it; false when no mount has it.
    bool Load(const std::string& name, std::vector<uint8_t>* out) const;

private:
    c_VIMB* sys_;
    bool mounted_ = true;
};

}  // namespace content
