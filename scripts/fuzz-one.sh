#!/usr/bin/env bash
# Runs one fuzz target on a copy of its seed corpus and prints one summary line.
# Usage: scripts/fuzz-one.sh <build dir> <target name>; exits non-zero on a finding, on one input
# past the hang limit, and, when exploring, on a run past twice its budget (naming the slowest
# input libFuzzer saw). The repeatable run does fixed work, so its total time says only how fast
# and how busy the machine is: past twice the budget it warns, naming the slowest input, and never
# fails on time alone, so one commit gets one verdict on any machine.
# By default the run is repeatable: the corpus, then a fixed number of inputs made from a fixed
# seed (the target's count in fuzz/runs.txt, else FUZZ_RUNS), the same inputs on every machine,
# so a submission fails only on a fault it can see again. With FUZZ_SECONDS set it explores at
# random for that long instead.
set -uo pipefail
dir="$1"; name="$2"
corpus="fuzz/corpus/$name"
log="$dir/logs/fuzz_$name.log"
artifacts="$dir/logs/fuzz_${name}_"
if [ -n "${FUZZ_SECONDS:-}" ]; then
  budget="$FUZZ_SECONDS"
  mode=(-max_total_time="$budget")
else
  # Sized to take about this long in the sanitizer build, several targets at a time (test.sh
  # runs TRESK_JOBS of them, at most eight); a target may have a budget of its own in the
  # third column. libFuzzer counts the corpus in -runs.
  runs="$(awk -v t="$name" '$1 == t { print $2 }' fuzz/runs.txt 2>/dev/null)"
  own="$(awk -v t="$name" '$1 == t { print $3 }' fuzz/runs.txt 2>/dev/null)"
  budget="${own:-${FUZZ_BUDGET:-5}}"
  mode=(-seed=1 -runs="${runs:-${FUZZ_RUNS:-2000}}")
  seeds=0
  [ -d "$corpus" ] && seeds="$(find "$corpus" -maxdepth 1 -type f | wc -l)"
  if [ "${runs:-${FUZZ_RUNS:-2000}}" -le $((seeds + 1)) ]; then
    echo "fuzz: $name FAILED: ${runs:-${FUZZ_RUNS:-2000}} runs replay no more than its corpus of $seeds (fuzz/runs.txt)"
    exit 1
  fi
fi
# The corpus copy and the target's own temporary folder (TMPDIR), removed however the run ends:
# a crash or a signal skips the target's own removal of its scratch folders.
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM
mkdir "$work/corpus" "$work/tmp"
[ -d "$corpus" ] && cp -r "$corpus"/. "$work/corpus"/
rm -f "$artifacts"*
# One input past the hang limit fails; inputs over a fifth of the budget are written out
# as slow units, each slower than the last.
slow=$(( budget / 5 > 0 ? budget / 5 : 1 ))
if [ -n "${FUZZ_SECONDS:-}" ]; then
  hang=$((budget * 2))
else
  hang=$((budget * 4 > 30 ? budget * 4 : 30))
fi
start=$SECONDS
# Findings and slow inputs go beside the log, not into the source tree.
if ! TMPDIR="$work/tmp" "$dir/fuzz/fuzz_$name" "${mode[@]}" -timeout="$hang" -report_slow_units="$slow" \
    -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$artifacts" "$work/corpus" >"$log" 2>&1; then
  echo "fuzz: $name FAILED (log: $log)"
  tail -n 80 "$log"
  exit 1
fi
took=$((SECONDS - start))
# A clean run removes what it made (fuzz/FuzzSupport.h's scratchDir); the engine's writable folder
# stands for the device's own and may stay.
left="$(ls -A "$work/tmp" | grep -vx tresk-writable)"
if [ -n "$left" ]; then
  echo "fuzz: $name FAILED: it left $(echo $left) in its temporary folder"
  exit 1
fi
runs="$(grep -m1 -o 'number_of_executed_units: [0-9]*' "$log" | grep -o '[0-9]*$')"
# Replaying the seeds counts against the budget too.
slowest="$(grep -o 'Test unit written to .*slow-unit-.*' "$log" | tail -n 1 | sed 's/^Test unit written to //')"
# Only exploring runs for a time; the repeatable run's work is fixed, so its time only warns.
if [ -n "${FUZZ_SECONDS:-}" ] && [ "$took" -gt $((budget * 2)) ]; then
  echo "fuzz: $name FAILED: ${took} s, over its $((budget * 2)) s limit (budget ${budget} s; log: $log)"
  if [ -n "$slowest" ]; then
    echo "fuzz: $name slow input: $slowest"
    grep 'Slowest unit' "$log" | tail -n 1
  else
    echo "fuzz: $name no single input over ${slow} s: the corpus as a whole is slow"
  fi
  exit 1
fi
if [ "$took" -gt $((budget * 2)) ]; then
  echo "fuzz: $name ${took} s, ${runs:-0} runs: warning, over twice its ${budget} s budget (a slow machine, or inputs to look at)" >&2
  if [ -n "$slowest" ]; then echo "fuzz: $name slowest input: $slowest" >&2; fi
else
  echo "fuzz: $name ${took} s, ${runs:-0} runs"
fi
