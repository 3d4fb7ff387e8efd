#!/usr/bin/env bash
# Builds the Windows program with its libraries and tests (build/win32) and the native
# build of the portable readers (build/native). Set-up and the library cache first.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash scripts/setup-system.sh
bash scripts/build-deps.sh
jobs=$(nproc)

if [ ! -f build/win32/build.ninja ]; then
  cmake -S . -B build/win32 -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/i686-w64-mingw32.cmake" >/dev/null
fi
cmake --build build/win32 -j "$jobs"

if [ "${1:-}" != "--windows-only" ]; then
  if [ ! -f build/native/build.ninja ]; then
    cmake -S . -B build/native -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
  fi
  cmake --build build/native -j "$jobs"
fi
