#!/usr/bin/env bash
# Whole-process times of the batch command on the processing workloads.
#
#   bench/workloads.sh            builds the Release tree in build/ (BUILD_DIR overrides),
#                                 writes the workloads into a temporary home, runs each five
#                                 times (RUNS overrides)
#   QUINTARA_THREADS=1 bench/workloads.sh   the same on one thread
#   BEFORE=OLD/quintara bench/workloads.sh  also runs another build of the program on the
#                                 same workloads, each run of it next to one of this build,
#                                 and prints the ratio of the medians (before / after)
#
# W1   49 numbers, "6", every condition with every value allowed, archiving: 13,983,816
#      columns, each counted in every condition and written (an 83,902,896-byte ".SG_")
# W1d  the same run with display: nothing written
# W2   the same 49 numbers with no condition (FAST), archiving
# W3   49 numbers, twelve conditions that cut most columns, display
# W4   "321" over 30 numbers (groups of 15, 10, 5), every condition and value, archiving
# W5   "51" over 49 numbers (groups of 41 and 8): 5,995,184 columns, every condition and
#      value, archiving
# W6   49 numbers, "6", all 53 conditions, each with its rarest values not allowed (about
#      1 % of the columns each), display
# bare a bare write of W1's 83,902,896 bytes in 65,526-byte blocks (the columns file's
#      buffer of 10,921 records) into the same directory: the floor of W1
#
# Prints the median of the runs of each, the ratios the targets are stated in (W1 / bare,
# W6 / W1d, W5 per column / W1 per column), the core count, the thread setting and the
# largest peak resident set of the runs. Before each run the previous run's ".SG_" is
# removed and the disk synced, so that every run writes a fresh file and none waits for the
# file system to free (on a disk mounted with discard, slowly) or write back an earlier one.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
runs=${RUNS:-5}
before=${BEFORE:-}

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j"$(nproc)" --target quintara process_bench >/dev/null

home=$(mktemp -d "${TMPDIR:-/tmp}/quintara-workloads.XXXXXX")
trap 'rm -rf "$home"' EXIT
"$build/process_bench" --write-workloads "$home" >/dev/null

median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

declare -A med
peak=0
# One run of workload $1 by program $2; prints the seconds and the peak resident set.
run_one() {
  local w=$1 who=$2 program=$build/quintara args=(--archive) name=$1
  [ "$who" = before ] && program=$before
  case $w in
    W1d) name=W1 args=() ;;
    W3 | W6) args=() ;;
  esac
  rm -f "$home/$name.SG_" "$home/bare.SG_"
  sync
  local seconds rss
  if [ "$w" = bare ]; then
    read -r seconds rss < <("$build/process_bench" --time "$build/process_bench" --bare-write \
      "$home/bare.SG_" 83902896 65526)
  else
    read -r seconds rss < <("$build/process_bench" --time "$program" process --home "$home" \
      "${args[@]}" "$name")
  fi
  echo "$seconds $rss"
}

for w in W1 W1d W2 W3 W4 W5 W6 bare; do
  declare -a times_after=() times_before=()
  for ((i = 0; i < runs; i++)); do
    read -r seconds rss < <(run_one "$w" after)
    times_after+=("$seconds")
    ((rss > peak)) && peak=$rss
    if [ -n "$before" ] && [ "$w" != bare ]; then
      read -r seconds rss < <(run_one "$w" before)
      times_before+=("$seconds")
    fi
  done
  med[$w]=$(printf '%s\n' "${times_after[@]}" | median)
  line=$(printf '%-4s median %7.3f s   runs: %s' "$w" "${med[$w]}" "${times_after[*]}")
  if [ ${#times_before[@]} -gt 0 ]; then
    med[before_$w]=$(printf '%s\n' "${times_before[@]}" | median)
    line+=$(printf '   before %7.3f s  (%s x)' "${med[before_$w]}" \
      "$(ratio "${med[before_$w]}" "${med[$w]}")")
  fi
  echo "$line"
  [ "$w" = W1 ] && size=$(stat -c %s "$home/W1.SG_" 2>/dev/null || echo "?")
done
per_column() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", (a / 5995184) / (b / 13983816) }'; }
printf 'W1/bare %s   W6/W1d %s   W5/W1 per column %s   W1/W2 %s\n' \
  "$(ratio "${med[W1]}" "${med[bare]}")" "$(ratio "${med[W6]}" "${med[W1d]}")" \
  "$(per_column "${med[W5]}" "${med[W1]}")" "$(ratio "${med[W1]}" "${med[W2]}")"
if [ -n "$before" ]; then
  printf 'before: W1/bare %s   W6/W1d %s   W5/W1 per column %s\n' \
    "$(ratio "${med[before_W1]}" "${med[bare]}")" \
    "$(ratio "${med[before_W6]}" "${med[before_W1d]}")" \
    "$(per_column "${med[before_W5]}" "${med[before_W1]}")"
fi
printf 'cores %s   QUINTARA_THREADS=%s   peak RSS %d KiB   W1.SG_ %s bytes\n' "$(nproc)" \
  "${QUINTARA_THREADS:-all}" "$peak" "$size"
