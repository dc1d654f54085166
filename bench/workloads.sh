#!/usr/bin/env bash
# Whole-process times of the batch command on the four processing workloads.
#
#   bench/workloads.sh            builds the Release tree in build/ (BUILD_DIR overrides),
#                                 writes W1..W4 into a temporary home, runs each five times
#   QUINTARA_THREADS=1 bench/workloads.sh   the same on one thread
#
# W1  49 numbers, "6", every condition with every value allowed, archiving: 13,983,816
#     columns, each counted in every condition and written (an 83,902,896-byte ".SG_")
# W2  the same 49 numbers with no condition (FAST), archiving
# W3  49 numbers, twelve conditions that cut most columns, display
# W4  "321" over 30 numbers (groups of 15, 10, 5), every condition and value, archiving
#
# Prints the median of five runs of each, W1/W2, the core count, the thread setting and the
# largest peak resident set of the runs. Before each run the previous run's ".SG_" is removed
# and the disk synced, so that every run writes a fresh file and none waits for the file
# system to free (on a disk mounted with discard, slowly) or write back an earlier one.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
runs=${RUNS:-5}

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j"$(nproc)" --target quintara process_bench >/dev/null

home=$(mktemp -d "${TMPDIR:-/tmp}/quintara-workloads.XXXXXX")
trap 'rm -rf "$home"' EXIT
"$build/process_bench" --write-workloads "$home" >/dev/null

median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

declare -A med
peak=0
for w in W1 W2 W3 W4; do
  args=(--archive)
  [ "$w" = W3 ] && args=()
  times=()
  for ((i = 0; i < runs; i++)); do
    rm -f "$home/$w.SG_"
    sync
    read -r seconds rss < <("$build/process_bench" --time "$build/quintara" process \
      --home "$home" "${args[@]}" "$w")
    times+=("$seconds")
    ((rss > peak)) && peak=$rss
  done
  med[$w]=$(printf '%s\n' "${times[@]}" | median)
  printf '%s  median %7.3f s   runs: %s\n' "$w" "${med[$w]}" "${times[*]}"
done
size=$(stat -c %s "$home/W1.SG_" 2>/dev/null || echo "?")
printf 'W1/W2 %.2f   cores %s   QUINTARA_THREADS=%s   peak RSS %d KiB   W1.SG_ %s bytes\n' \
  "$(awk -v a="${med[W1]}" -v b="${med[W2]}" 'BEGIN { print a / b }')" "$(nproc)" \
  "${QUINTARA_THREADS:-all}" "$peak" "$size"
