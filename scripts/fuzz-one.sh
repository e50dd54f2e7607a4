#!/usr/bin/env bash
# Runs one fuzz target for FUZZ_SECONDS on a copy of its seed corpus and prints one summary line.
# Usage: scripts/fuzz-one.sh <build dir> <target name>; exits non-zero on a finding, and on a run
# past twice its budget (naming the slowest input libFuzzer saw).
set -uo pipefail
dir="$1"; name="$2"
budget="${FUZZ_SECONDS:-10}"
corpus="fuzz/corpus/$name"
log="$dir/logs/fuzz_$name.log"
artifacts="$dir/logs/fuzz_${name}_"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
[ -d "$corpus" ] && cp -r "$corpus"/. "$work"/
rm -f "$artifacts"*
# One input past twice the budget is a hang; inputs over a fifth of the budget are written out
# as slow units, each slower than the last.
slow=$(( budget / 5 > 0 ? budget / 5 : 1 ))
start=$SECONDS
# Findings and slow inputs go beside the log, not into the source tree.
if ! "$dir/fuzz/fuzz_$name" -max_total_time="$budget" -timeout=$((budget * 2)) -report_slow_units="$slow" \
    -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$artifacts" "$work" >"$log" 2>&1; then
  echo "fuzz: $name FAILED (log: $log)"
  tail -n 80 "$log"
  exit 1
fi
took=$((SECONDS - start))
runs="$(grep -m1 -o 'number_of_executed_units: [0-9]*' "$log" | grep -o '[0-9]*$')"
# Replaying the seeds counts against the budget too.
if [ "$took" -gt $((budget * 2)) ]; then
  slowest="$(grep -o 'Test unit written to .*slow-unit-.*' "$log" | tail -n 1 | sed 's/^Test unit written to //')"
  echo "fuzz: $name FAILED: ${took} s, over twice its ${budget} s budget (log: $log)"
  if [ -n "$slowest" ]; then
    echo "fuzz: $name slow input: $slowest"
    grep 'Slowest unit' "$log" | tail -n 1
  else
    echo "fuzz: $name no single input over ${slow} s: the corpus as a whole is slow"
  fi
  exit 1
fi
echo "fuzz: $name ${took} s, ${runs:-0} runs"
