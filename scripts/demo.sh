#!/usr/bin/env bash
# Sets up, builds optimised, and runs the main job on the bundled sample.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DVEL_BUILD_TESTS=OFF -DVEL_BUILD_BENCH=OFF >/dev/null
cmake --build build -j2
# With no arguments: the bundled sample model to build/sample.pdf, with its poster picture.
if [ $# -eq 0 ]; then
  set -- -o build/sample.pdf --png build/sample.png
fi
build/bin/meshgate "$@"
