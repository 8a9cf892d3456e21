#!/usr/bin/env bash
# Sets up, builds optimised, and runs the main job on the bundled sample.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DVEL_BUILD_TESTS=OFF -DVEL_BUILD_BENCH=OFF >/dev/null
cmake --build build -j2
if [ -x build/bin/meshgate ]; then
  build/bin/meshgate "$@"
else
  build/bin/velio --version
fi
