#!/usr/bin/env bash
# Builds and runs the tests. Usage: scripts/test.sh [gcc|clang|asan|fuzz|fuzz-long|clang-san]  (default gcc)
#   gcc        the main build (the tree scripts/run.sh builds), with warnings as errors, then ctest
#   clang      the same with clang
#   asan       gcc with AddressSanitizer and UndefinedBehaviorSanitizer, then ctest
#   fuzz       clang libFuzzer targets, each run on its seed corpus and a fixed number of
#              inputs from a fixed seed (fuzz/runs.txt): the same run on every machine
#   fuzz-long  the same targets exploring at random for FUZZ_SECONDS each (default 60); what it
#              finds is mended, or goes into the corpus with its fix
#   clang-san  clang with both sanitizers: the fuzz targets, then ctest, from the same build, as
#              repeatable as fuzz (FUZZ_SECONDS makes them explore instead), and beside the fuzz
#              targets the check that every source of a unity batch compiles alone; what CI
#              runs beside gcc: one build covers clang, the sanitizers and fuzzing
#   tsan       clang with ThreadSanitizer, only the tests of the threaded parts (the battle and
#              logic connections, the download manager, the platform queue); run by hand
#   monkey     the runner's monkey in the sanitizer build (build/clang-san), seed after seed of
#              5000 steps for MONKEY_SECONDS (default 600); run by hand
# The console gets each step's progress and a summary; the whole output of each step goes to a
# log under the build tree, which the summary names. Failures are printed in full. The checks over
# the sources run beside the build (TRESK_CHECKS=0 leaves them out).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/common.sh

flavour="${1:-gcc}"
case "$flavour" in
  # TRESK_FRESH_OPEN_MATRIX=1 adds the fresh-open check of every window class to its tests (one
  # test a class, CI's share); =full each class's whole exploration beside it (label
  # fresh-open-full, run by hand); any other value leaves both out, so a tree configured with
  # them loses them again.
  gcc)   dir=build/gcc;   cfg=("${gcc_flags[@]}"
           "-DTRESK_FRESH_OPEN_MATRIX=$(case "${TRESK_FRESH_OPEN_MATRIX:-0}" in 1|full) echo ON ;; *) echo OFF ;; esac)"
           "-DTRESK_FRESH_OPEN_FULL=$([ "${TRESK_FRESH_OPEN_MATRIX:-0}" = full ] && echo ON || echo OFF)") ;;
  clang) dir=build/clang; cfg=(-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DTRESK_BENCH=OFF) ;;
  asan)  dir=build/asan;  cfg=("${gcc_flags[@]}" -DTRESK_SANITIZE=ON -DTRESK_BENCH=OFF) ;;
  fuzz)  dir=build/fuzz;  cfg=(-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DTRESK_FUZZ=ON -DTRESK_TESTS=OFF -DTRESK_BENCH=OFF) ;;
  fuzz-long) dir=build/fuzz; cfg=(-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DTRESK_FUZZ=ON -DTRESK_TESTS=OFF -DTRESK_BENCH=OFF)
         export FUZZ_SECONDS="${FUZZ_SECONDS:-60}" ;;
  monkey) dir=build/clang-san; cfg=(-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DTRESK_SANITIZE=ON -DTRESK_FUZZ=ON -DTRESK_BENCH=OFF) ;;
  clang-san) dir=build/clang-san; cfg=(-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DTRESK_SANITIZE=ON -DTRESK_FUZZ=ON -DTRESK_BENCH=OFF) ;;
  tsan)  dir=build/tsan;  cfg=(-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DTRESK_BENCH=OFF
                               "-DCMAKE_C_FLAGS=-fsanitize=thread -fno-omit-frame-pointer"
                               "-DCMAKE_CXX_FLAGS=-fsanitize=thread -fno-omit-frame-pointer"
                               -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread) ;;
  *) echo "usage: $0 [gcc|clang|asan|fuzz|fuzz-long|clang-san|tsan|monkey]" >&2; exit 2 ;;
esac

# Every step's temporary files go into a folder of this run's own, removed when it ends: what a
# check, a fuzz target or a test leaves there fails the run by name instead of piling up in /tmp.
run_tmp="$(mktemp -d "${TMPDIR:-/tmp}/tresk-run-XXXXXX")"
chmod 1777 "$run_tmp"  # as /tmp is: some tests run the runner as another user
export TMPDIR="$run_tmp"
trap 'rm -rf "$run_tmp"' EXIT
# The engine's stand-in for the device's own folder (engine::FileUtils' default writable path),
# which every process without one of its own shares: it is meant to stay, as on a phone.
left_behind() {
  local left
  left="$(cd "$run_tmp" && find . -mindepth 1 -maxdepth 1 ! -name tresk-writable | sed 's|^\./||' | sort)"
  [ -z "$left" ] && return 0
  echo "scratch: this run left $(echo "$left" | wc -l) folder(s) or file(s) in its temporary folder:"
  echo "$left" | head -n 40 | sed 's/^/  /'
  return 1
}

begin_step; bash scripts/setup.sh; end_step setup

logs="$dir/logs"
mkdir -p "$logs"

# A step beside the others: start_beside NAME COMMAND... runs it in the background, its output
# into a log of its own; wait_beside NAME... waits for them, prints each one's output and time,
# and fails when one failed.
beside_pids=()
start_beside() {
  local name="$1"; shift
  mkdir -p "$logs/beside"
  ( s=$SECONDS; set +e; "$@" >"$logs/beside/$name.log" 2>&1; echo "$? $((SECONDS - s))" >"$logs/beside/$name.rc" ) &
  beside_pids+=($!)
}
wait_beside() {
  local name code secs rc=0 pid
  for pid in "${beside_pids[@]}"; do wait "$pid" || true; done
  beside_pids=()
  for name in "$@"; do
    read -r code secs <"$logs/beside/$name.rc"
    beside_names+=("$name"); beside_secs+=("$secs")
    cat "$logs/beside/$name.log"
    if [ "$code" -ne 0 ]; then echo "$name: failed (log: $logs/beside/$name.log)"; rc=1; fi
  done
  return "$rc"
}
# A run that ends before its steps beside were waited for ends them too.
end_beside() {
  local pid
  for pid in "${beside_pids[@]}"; do
    pkill -TERM -P "$pid" 2>/dev/null || true
    kill "$pid" 2>/dev/null || true
  done
  beside_pids=()
}

# The checks over the code read the sources alone: they run beside the configure and the build,
# and are waited for once the build is done. TRESK_CHECKS=0 leaves them out (CI runs them with its
# first build only).
check_includes() {
  # Every project include of a layer's files belongs to a layer it links.
  python3 scripts/check-includes.py
}
check_seams() {
  # Every default body of every seam interface, every owner's list and every slot holder's members.
  python3 scripts/check-seams.py
}
check_door_key() {
  # The door key's macro comes from the build only: no source defines or undefines it.
  python3 scripts/check-door-key.py
}
checks=(includes seams door-key)
start_checks() {
  [ "${TRESK_CHECKS:-1}" != 0 ] || return 0
  local c
  for c in "${checks[@]}"; do start_beside "$c" "check_${c//-/_}"; done
}
wait_checks() {
  [ "${TRESK_CHECKS:-1}" != 0 ] || return 0
  wait_beside "${checks[@]}"
}
trap 'end_beside; echo "$flavour: $(print_times)"; ccache_summary; rm -rf "$run_tmp"' EXIT
start_checks

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1


# Every fuzz target on its seed corpus (see scripts/fuzz-one.sh), as many at a time as there are jobs.
run_fuzzers() {
  local names
  names="$(cd "$dir/fuzz" && ls fuzz_* 2>/dev/null | sed 's/^fuzz_//')"
  [ -n "$names" ] || { echo "fuzz: no targets"; return 0; }
  # At most 8 at once (FUZZ_AT_ONCE fewer): each may take up to its 2 GB limit.
  local most="${FUZZ_AT_ONCE:-8}"
  echo "$names" | xargs -P "$(( jobs < most ? jobs : most ))" -I{} bash scripts/fuzz-one.sh "$dir" {}
}

run_tests() {
  local log="$logs/ctest.log" rc
  set +e
  ctest --test-dir "$dir" -j "$jobs" --output-on-failure --timeout 300 >"$log" 2>&1
  rc=$?
  set -e
  if [ "$rc" -ne 0 ]; then
    echo "tests failed (whole log: $log); every line but the started and passed ones:"
    # With thousands of tests the start lines alone would fill the head and hide the failures.
    # head may close the pipe early; that is no failure of its own.
    { grep -v -e ' Passed ' -e '^ *Start  *[0-9]*:' "$log" || true; } | head -n 2000 || true
    return "$rc"
  fi
  sed -n '/tests passed/,$p' "$log"
  echo "tests: log $log"
}

begin_step; ccache_log "$logs/ccache.log"; configure "$dir" "${cfg[@]}"; end_step configure
if [ "$flavour" = fuzz ] || [ "$flavour" = fuzz-long ]; then
  begin_step; build "$dir" "$logs/build.log" tresk_fuzzers; end_step build
  wait_checks
  begin_step; run_fuzzers; end_step fuzz
  left_behind
  exit 0
fi

if [ "$flavour" = monkey ]; then
  # Seeds from 1000 up, each a run of its own, until the time is spent; the first fault stops it
  # with the run's whole output (the seed, the step and its last steps for the replay).
  begin_step; build "$dir" "$logs/build.log" tresk_headless; end_step build
  wait_checks
  begin_step
  budget="${MONKEY_SECONDS:-600}"
  start=$SECONDS
  seed=1000
  rc=0
  while [ $((SECONDS - start)) -lt "$budget" ]; do
    log="$logs/monkey-$seed.log"
    if ! "$dir/tools/tresk_headless" --monkey res --seed "$seed" --steps 5000 >"$log" 2>&1; then
      echo "monkey: seed $seed FAILED (log: $log)"
      tail -n 60 "$log"
      rc=1
      break
    fi
    echo "monkey: seed $seed clean ($(grep -m1 -o '[0-9]* messages sent' "$log" || true))"
    seed=$((seed + 1))
  done
  end_step monkey
  left_behind || rc=1
  exit "$rc"
fi

if [ "$flavour" = tsan ]; then
  # The executables of the threaded parts only: the rest has no threads to check.
  tsan_tests=(battlenet session app platform)
  begin_step; build "$dir" "$logs/build.log" "${tsan_tests[@]/#/test_}"; end_step build
  wait_checks
  begin_step
  set +e
  # The executables not built list themselves as *_NOT_BUILT; the runner is not built either.
  ctest --test-dir "$dir" -j "$jobs" --output-on-failure --timeout 600 \
    -E "_NOT_BUILT|SeamsWaitingList" >"$logs/ctest.log" 2>&1
  rc=$?
  set -e
  end_step tests
  [ "$rc" -eq 0 ] && sed -n '/tests passed/,$p' "$logs/ctest.log" || { grep -v -e ' Passed ' -e '^ *Start  *[0-9]*:' "$logs/ctest.log" | head -n 2000 || true; }
  left_behind || rc=1
  exit "$rc"
fi

begin_step; build "$dir" "$logs/build.log"; end_step build
# TRESK_BUILT names a file made once the build is done (CI starts its other build then).
if [ -n "${TRESK_BUILT:-}" ]; then : >"$TRESK_BUILT"; fi
wait_checks
if [ "$flavour" = clang-san ]; then
  # The sources the unity batches compile compile alone too (scripts/check-alone.py): a third of
  # them, the commit's own lot, so every source is checked across commits and CI stays within its
  # time; `python3 scripts/check-alone.py build/clang-san` checks them all. Beside the fuzz
  # targets and the tests, at a lower priority: it waits on no clock and takes the cores they
  # leave, while the monkey's long walks keep theirs.
  start_beside alone nice -n 10 python3 scripts/check-alone.py "$dir" --jobs "$jobs" --share 3
  # The fuzz targets run beside the tests too, four at once, so the monkey's walks (the tests'
  # longest) start with them.
  fuzz_beside() { FUZZ_AT_ONCE=4 run_fuzzers; }
  start_beside fuzz fuzz_beside
fi
rc=0
begin_step; run_tests || rc=$?; end_step tests
if [ "$flavour" = clang-san ]; then
  wait_beside alone fuzz || rc=1
fi
left_behind || rc=1
exit "$rc"
