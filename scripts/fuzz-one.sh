#!/usr/bin/env bash
# Runs one fuzz target for FUZZ_SECONDS on a copy of its seed corpus and prints one summary line.
# Usage: scripts/fuzz-one.sh <build dir> <target name>; exits non-zero on a finding.
set -uo pipefail
dir="$1"; name="$2"
budget="${FUZZ_SECONDS:-10}"
corpus="fuzz/corpus/$name"
log="$dir/logs/fuzz_$name.log"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
[ -d "$corpus" ] && cp -r "$corpus"/. "$work"/
start=$SECONDS
# Findings and slow inputs go beside the log, not into the source tree.
if ! "$dir/fuzz/fuzz_$name" -max_total_time="$budget" -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$dir/logs/fuzz_${name}_" "$work" >"$log" 2>&1; then
  echo "fuzz: $name FAILED (log: $log)"
  tail -n 80 "$log"
  exit 1
fi
took=$((SECONDS - start))
runs="$(grep -m1 -o 'number_of_executed_units: [0-9]*' "$log" | grep -o '[0-9]*$')"
note=""
# Replaying the seeds counts against the budget too; a target past twice its budget needs a look.
[ "$took" -gt $((budget * 2)) ] && note=" (over twice the ${budget} s budget)"
echo "fuzz: $name ${took} s, ${runs:-0} runs${note}"
