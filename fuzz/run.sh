#!/usr/bin/env bash
# Builds the ONX_Model::Read fuzzer with clang (libFuzzer, ASan, UBSan) and runs
# it, seeded with the 3DM files of the shared corpus.
#   fuzz/run.sh [seconds]     default 600
# Extra libFuzzer flags go in FUZZ_ARGS (for example FUZZ_ARGS=-detect_leaks=0).
# Findings land in build-fuzz/findings; the growing corpus in build-fuzz/corpus.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/.." && pwd)
seconds=${1:-600}
build=${VEL_FUZZ_BUILD:-$repo/build-fuzz}
seeds=$repo/../shared/corpus/3dm

CC=${CC:-clang} CXX=${CXX:-clang++} cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j2 --target fuzz_onx_read

mkdir -p "$build/corpus" "$build/findings"
seed_dirs=()
for d in "$seeds"/*/; do [ -d "$d" ] && seed_dirs+=("$d"); done

cd "$build/findings"
exec "$build/fuzz_onx_read" -max_total_time="$seconds" -max_len=4000000 -rss_limit_mb=2048 \
  -timeout=25 -print_final_stats=1 ${FUZZ_ARGS:-} "$build/corpus" "${seed_dirs[@]}"
