#!/usr/bin/env bash
# Sets up the machine, builds the library and runs the headless runner on the sample resource root.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build/gcc -G Ninja -DCMAKE_C_COMPILER=gcc -DCMAKE_CXX_COMPILER=g++ >/dev/null
cmake --build build/gcc -j "$(nproc)" --target tresk_headless tresk
./build/gcc/tools/tresk_headless "${1:-res}"
