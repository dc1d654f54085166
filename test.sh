#!/usr/bin/env bash
# Builds everything and runs every test (in build/).
#   --sanitize  the same in an AddressSanitizer and UndefinedBehaviorSanitizer build of its
#               own (build-sanitize/), leaks detected
#   --tsan      the engine's tests in a ThreadSanitizer build of their own (build-tsan/)
# A sanitizer report from any process, a test program or the program a test runs, fails the
# run; the reports are kept in the build directory's sanitizer-reports/ and printed.
set -euo pipefail
cd "$(dirname "$0")"
scripts/packages.sh
mode=${1:-}
case "$mode" in
  "") dir=build flags=(-DCMAKE_BUILD_TYPE=Release) ;;
  --sanitize) dir=build-sanitize flags=(-DCMAKE_BUILD_TYPE=Debug -DQUINTARA_SANITIZE=ON) ;;
  --tsan) dir=build-tsan flags=(-DCMAKE_BUILD_TYPE=Debug -DQUINTARA_TSAN=ON) ;;
  *)
    echo "usage: ./test.sh [--sanitize | --tsan]" >&2
    exit 2
    ;;
esac
cmake -S . -B "$dir" "${flags[@]}" >/dev/null

if [ -n "$mode" ]; then
  reports="$PWD/$dir/sanitizer-reports"
  rm -rf "$reports"
  mkdir -p "$reports"
  export ASAN_OPTIONS="detect_leaks=1:log_path=$reports/asan${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
  # The caches of outside libraries that live as long as the process are not leaks
  # (.ci/lsan.supp).
  export LSAN_OPTIONS="suppressions=$PWD/.ci/lsan.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
  export UBSAN_OPTIONS="print_stacktrace=1:log_path=$reports/ubsan${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
  export TSAN_OPTIONS="log_path=$reports/tsan${TSAN_OPTIONS:+:$TSAN_OPTIONS}"
  show_reports() {
    local status=$?
    if [ -n "$(ls -A "$reports")" ]; then
      for r in "$reports"/*; do
        echo "=== sanitizer report $r" >&2
        cat "$r" >&2
      done
      [ "$status" -ne 0 ] || status=1
    fi
    exit "$status"
  }
  trap show_reports EXIT
fi

if [ "$mode" = "--tsan" ]; then
  # The engine's tests and the rest of their program (the engine lives in core/, earlier in
  # processing/), each test in a process of its own.
  program=test_processing
  [ -d tests/core ] && program=test_core
  cmake --build "$dir" -j"$(nproc)" --target "$program"
  suites=$("$dir/$program" --gtest_list_tests | sed -n 's|^\([A-Za-z_][A-Za-z0-9_/]*\)\..*|\1|p' | paste -sd '|')
  cd "$dir" && ctest --output-on-failure -j"$(nproc)" -R "^($suites)\\."
else
  cmake --build "$dir" -j"$(nproc)"
  cd "$dir" && ctest --output-on-failure -j"$(nproc)"
fi
