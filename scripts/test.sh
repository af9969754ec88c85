#!/usr/bin/env bash
# Builds the whole project and runs the whole test suite, headless: once as a normal
# build and once with AddressSanitizer and UndefinedBehaviorSanitizer.
#   scripts/test.sh            both builds
#   scripts/test.sh --quick    the normal build only
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh

export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-offscreen}"
export ALSOFT_DRIVERS="${ALSOFT_DRIVERS:-null}"
jobs="$(nproc)"

run_suite() {  # build-dir, extra cmake flags...
  local dir="$1"; shift
  cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
  ctest --test-dir "$dir" -j "$jobs" --output-on-failure --timeout 300
}

run_suite build -DCMAKE_BUILD_TYPE=RelWithDebInfo
if [ "${1:-}" != "--quick" ]; then
  run_suite build-sanitize -DCMAKE_BUILD_TYPE=Debug -DONDRALA_SANITIZE=ON -DONDRALA_FUZZ_SECONDS=15
fi
