#!/usr/bin/env bash
# Runs every test program of build/ (as ./test.sh leaves it) once more, all its tests in one
# process in a shuffled order, so that a test that leans on what another left behind fails.
# The seed is printed; SHUFFLE_SEED=N repeats an order.
set -euo pipefail
cd "$(dirname "$0")/.."
seed=${SHUFFLE_SEED:-$((RANDOM % 99999 + 1))}
failed=()
ran=0
for program in build/test_*; do
  [[ -x "$program" && "$program" != *.cmake ]] || continue
  ran=$((ran + 1))
  if "$program" --gtest_shuffle --gtest_repeat=1 --gtest_random_seed="$seed" \
    >"$program.shuffled.log" 2>&1; then
    echo "$program: $(grep -E '^\[  PASSED  \]' "$program.shuffled.log")"
  else
    cat "$program.shuffled.log"
    failed+=("$program")
  fi
done
if [ "$ran" -eq 0 ]; then
  echo "no test program in build/: run ./test.sh first" >&2
  exit 1
fi
if [ ${#failed[@]} -gt 0 ]; then
  echo "failed in the order of seed $seed: ${failed[*]}" >&2
  echo "repeat with: SHUFFLE_SEED=$seed scripts/shuffle-tests.sh" >&2
  exit 1
fi
echo "$ran test programs passed in the order of seed $seed"
