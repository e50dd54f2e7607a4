# Shared by run.sh and test.sh (sourced, not run).
# The gcc tree is configured in one place with one set of flags, so the main job and the test
# command build into the same tree and nothing is compiled twice.

jobs="${TRESK_JOBS:-$(nproc)}"  # TRESK_JOBS caps build and test parallelism

# ccache keys on paths relative to the checkout (the build sets -ffile-prefix-map to match), so a
# checkout at another path compiles from the same cache.
export CCACHE_BASEDIR="$PWD"
export CCACHE_NOHASHDIR=1

# configure <dir> <cmake args...>
configure() {
  local dir="$1"; shift
  cmake -S . -B "$dir" -G Ninja -DTRESK_WERROR=ON "$@" >/dev/null
}

# Release (-O3, no debug info): the links are quicker, and CI builds one optimised configuration,
# whose warnings differ from -O2's. Nothing relies on assert(); the battle's digests are the same.
gcc_flags=(-DCMAKE_C_COMPILER=gcc -DCMAKE_CXX_COMPILER=g++ -DCMAKE_BUILD_TYPE=Release)

# Wall time of each step, printed by print_times at the end; the steps that ran beside the
# others (beside_names, beside_secs) after them.
step_names=()
step_secs=()
beside_names=()
beside_secs=()
step_start=0
begin_step() { step_start=$SECONDS; }
end_step() { step_names+=("$1"); step_secs+=($((SECONDS - step_start))); }
print_times() {
  local line="times:" i
  for i in "${!step_names[@]}"; do line+=" ${step_names[$i]} ${step_secs[$i]} s,"; done
  line="${line%,}"
  if [ "${#beside_names[@]}" -gt 0 ]; then
    line+="; beside them:"
    for i in "${!beside_names[@]}"; do line+=" ${beside_names[$i]} ${beside_secs[$i]} s,"; done
    line="${line%,}"
  fi
  echo "$line"
}

# build <dir> <log> [ninja targets...]: the whole output goes to the log; the console gets the
# progress every tenth and, on failure, the failing commands with their messages.
build() {
  local dir="$1" log="$2"; shift 2
  local targets=()
  [ $# -gt 0 ] && targets=(--target "$@")
  set +e
  cmake --build "$dir" -j "$jobs" "${targets[@]}" 2>&1 | tee "$log" | awk '
    /^\[[0-9]+\/[0-9]+\]/ {
      split(substr($1, 2, length($1) - 2), n, "/");
      step = int(n[1] * 10 / n[2]);
      if (step > last) { printf "build: %d%% (%d/%d)\n", step * 10, n[1], n[2]; last = step; fflush() }
    }'
  local rc=${PIPESTATUS[0]}
  set -e
  if [ "$rc" -ne 0 ]; then
    echo "build failed; the failing commands (whole log: $log):"
    awk '/^FAILED:/ { on = 1 } on && /^\[[0-9]+\/[0-9]+\]/ { on = 0 } on' "$log" | head -n 300
    return "$rc"
  fi
  echo "build: done (log: $log)"
}

# ccache_log <file>: this run's cache results go to <file> (other users of the cache do not count);
# ccache_summary prints its hits, misses and hit rate.
ccache_log() {
  # Absolute: ccache runs in the build tree, and opens no file whose folder is not there.
  export CCACHE_STATSLOG="$PWD/$1"
  rm -f "$CCACHE_STATSLOG"
}
ccache_summary() {
  local log="${CCACHE_STATSLOG:-}"
  [ -n "$log" ] && command -v ccache >/dev/null || return 0
  [ -f "$log" ] || { echo "ccache: no compiles"; return 0; }
  awk '$1 == "direct_cache_hit" || $1 == "preprocessed_cache_hit" { h++ } $1 == "cache_miss" { m++ }
       END { t = h + m; printf "ccache: %d hits, %d misses, %.1f %% hit rate\n", h, m, t ? 100 * h / t : 0 }' "$log"
}
