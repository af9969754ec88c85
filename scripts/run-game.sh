#!/usr/bin/env bash
# Builds the game and its sample content, then starts it in the generated working folder.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)"
if [ -x build/ondrala ] && [ -d build/game ]; then
  cd build/game && exec ../ondrala "$@"
fi
echo "The game itself is not built yet. What runs so far is the engine and its test suite:"
echo "  scripts/test.sh"
