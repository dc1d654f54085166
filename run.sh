#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it on the shipped data.
set -euo pipefail
cd "$(dirname "$0")"
scripts/packages.sh
# The same build as ./test.sh and bench/workloads.sh, so that they share one build directory.
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j"$(nproc)" --target quintara
exec build/quintara "$@"
