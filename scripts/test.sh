#!/usr/bin/env bash
# Builds and runs the tests. Usage: scripts/test.sh [gcc|clang|asan|fuzz|clang-san]  (default gcc)
#   gcc        the main build, with warnings as errors, then ctest
#   clang      the same with clang
#   asan       gcc with AddressSanitizer and UndefinedBehaviorSanitizer, then ctest
#   fuzz       clang libFuzzer targets, each run for a few seconds on its seed corpus
#   clang-san  clang with both sanitizers: ctest, then the fuzz targets from the same build
#              (what CI runs beside gcc: one build covers clang, the sanitizers and fuzzing)
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

flavour="${1:-gcc}"
jobs="${TRESK_JOBS:-$(nproc)}"  # TRESK_JOBS caps build and test parallelism
common=(-G Ninja -DTRESK_WERROR=ON)

case "$flavour" in
  gcc)   dir=build/gcc;   cfg=(-DCMAKE_C_COMPILER=gcc -DCMAKE_CXX_COMPILER=g++) ;;
  clang) dir=build/clang; cfg=(-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DTRESK_BENCH=OFF) ;;
  asan)  dir=build/asan;  cfg=(-DCMAKE_C_COMPILER=gcc -DCMAKE_CXX_COMPILER=g++ -DTRESK_SANITIZE=ON -DTRESK_BENCH=OFF) ;;
  fuzz)  dir=build/fuzz;  cfg=(-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DTRESK_FUZZ=ON -DTRESK_TESTS=OFF -DTRESK_BENCH=OFF) ;;
  clang-san) dir=build/clang-san; cfg=(-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DTRESK_SANITIZE=ON -DTRESK_FUZZ=ON -DTRESK_BENCH=OFF) ;;
  *) echo "usage: $0 [gcc|clang|asan|fuzz|clang-san]" >&2; exit 2 ;;
esac

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

run_fuzzers() {
  shopt -s nullglob
  for bin in "$dir"/fuzz/fuzz_*; do
    name="$(basename "$bin")"; name="${name#fuzz_}"
    corpus="fuzz/corpus/$name"
    work="$(mktemp -d)"
    [ -d "$corpus" ] && cp -r "$corpus"/. "$work"/
    echo "fuzz: $name"
    "$bin" -max_total_time="${FUZZ_SECONDS:-10}" -rss_limit_mb=2048 -print_final_stats=0 "$work" 2>&1 | tail -n 2
    rm -rf "$work"
  done
}

cmake -S . -B "$dir" "${common[@]}" "${cfg[@]}" >/dev/null
if [ "$flavour" = fuzz ]; then
  cmake --build "$dir" --target tresk_fuzzers -j "$jobs"
  run_fuzzers
  exit 0
fi

cmake --build "$dir" -j "$jobs"
if [ "$flavour" = clang-san ]; then
  run_fuzzers
fi
ctest --test-dir "$dir" -j "$jobs" --output-on-failure --timeout 300
