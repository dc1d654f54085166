#!/usr/bin/env bash
# Start-up and key latency of the terminal front end, measured on a pseudo-terminal:
# builds the program and the bench in build-bench (Release) and runs it.
#   bench/startup_latency.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build-bench}
cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$dir" -j"$(nproc)" --target quintara quintara_data startup_latency >/dev/null
"$dir"/startup_latency "$dir"/quintara "$dir"/share/quintara
