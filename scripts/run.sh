#!/usr/bin/env bash
# Sets up the machine, builds the library and runs the headless runner on the sample resource root.
# Arguments go to the runner (default: the resource root res/). It builds into the same tree, with
# the same flags, as scripts/test.sh, which then compiles only the tests.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/common.sh
bash scripts/setup.sh
configure build/gcc "${gcc_flags[@]}"
mkdir -p build/gcc/logs
build build/gcc build/gcc/logs/build-run.log tresk_headless tresk
if [ $# -eq 0 ]; then set -- res; fi
./build/gcc/tools/tresk_headless "$@"
