#!/usr/bin/env bash
# Builds one libFuzzer target with clang (ASan, UBSan, fuzzer coverage over the
# whole tree) and runs it, seeded with the matching files of the shared corpus.
#   fuzz/run.sh [TARGET] [seconds]     default: onx_read, 600 seconds
# Extra libFuzzer flags go in FUZZ_ARGS (for example FUZZ_ARGS=-detect_leaks=0).
# Findings land in build-fuzz/findings/TARGET; the growing corpus in
# build-fuzz/corpus/TARGET.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/.." && pwd)
target=${1:-onx_read}
seconds=${2:-600}
build=${VEL_FUZZ_BUILD:-$repo/build-fuzz}
corpus=$repo/../shared/corpus

# Seed folders of each target (one line per target).
declare -A seeds=(
  [onx_read]="$corpus/3dm $repo/fuzz/seeds/3dm"
  [rp]="$repo/fuzz/seeds/rp"
  [txt]="$repo/fuzz/seeds/txt"
  [stl]="$corpus/stl"
  [obj]="$corpus/obj"
  [iges]="$corpus/iges $repo/fuzz/seeds/iges"
  [prc]="$repo/fuzz/seeds/prc"
  [display]="$corpus/3dm $repo/fuzz/seeds/3dm"
  [exchange]="$corpus/step $corpus/iges $repo/fuzz/seeds/exchange"
)
[ -n "${seeds[$target]:-}" ] || { echo "run.sh: unknown target '$target' (known: ${!seeds[*]})" >&2; exit 2; }

CC=${CC:-clang} CXX=${CXX:-clang++} cmake -S "$repo" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVEL_FUZZ=ON -DVEL_BUILD_TESTS=OFF -DVEL_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j2 --target "fuzz_$target"

mkdir -p "$build/corpus/$target" "$build/findings/$target"
seed_dirs=()
for s in ${seeds[$target]}; do
  for d in "$s" "$s"/*/; do [ -d "$d" ] && seed_dirs+=("$d"); done
done

cd "$build/findings/$target"
exec "$build/bin/fuzz_$target" -max_total_time="$seconds" -max_len=4000000 -rss_limit_mb=2048 \
  -timeout=25 -print_final_stats=1 ${FUZZ_ARGS:-} "$build/corpus/$target" "${seed_dirs[@]}"
