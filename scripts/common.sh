# Shared by run.sh and test.sh (sourced, not run).
# The gcc tree is configured in one place with one set of flags, so the main job and the test
# command build into the same tree and nothing is compiled twice.

jobs="${TRESK_JOBS:-$(nproc)}"  # TRESK_JOBS caps build and test parallelism

# configure <dir> <cmake args...>
configure() {
  local dir="$1"; shift
  cmake -S . -B "$dir" -G Ninja -DTRESK_WERROR=ON "$@" >/dev/null
}

gcc_flags=(-DCMAKE_C_COMPILER=gcc -DCMAKE_CXX_COMPILER=g++)

# Wall time of each step, printed by print_times at the end.
step_names=()
step_secs=()
step_start=0
begin_step() { step_start=$SECONDS; }
end_step() { step_names+=("$1"); step_secs+=($((SECONDS - step_start))); }
print_times() {
  local line="times:" i
  for i in "${!step_names[@]}"; do line+=" ${step_names[$i]} ${step_secs[$i]} s,"; done
  echo "${line%,}"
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
