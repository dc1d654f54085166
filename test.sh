#!/usr/bin/env bash
# Builds everything and runs every test. With --sanitize: in an AddressSanitizer and
# UndefinedBehaviorSanitizer build of its own.
set -euo pipefail
cd "$(dirname "$0")"
scripts/packages.sh
dir=build flags=(-DCMAKE_BUILD_TYPE=Release)
if [ "${1:-}" = "--sanitize" ]; then
  dir=build-sanitize flags=(-DCMAKE_BUILD_TYPE=Debug -DQUINTARA_SANITIZE=ON)
  # The caches of outside libraries that live as long as the process are not leaks.
  export LSAN_OPTIONS="suppressions=$PWD/.ci/lsan.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
fi
cmake -S . -B "$dir" "${flags[@]}" >/dev/null
cmake --build "$dir" -j"$(nproc)"
cd "$dir" && ctest --output-on-failure -j"$(nproc)"
