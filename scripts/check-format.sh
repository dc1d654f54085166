#!/usr/bin/env bash
# Fails, naming each place, when a C++ file of the repository (src, tests, tools, bench,
# fuzz) is not as clang-format with the repository's .clang-format writes it.
# `clang-format -i FILE` puts a file right.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/packages.sh --format
folders=(src tests tools bench fuzz)
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  # Files in the repository and new ones not yet added, but nothing ignored (build trees).
  mapfile -t files < <(git ls-files --cached --others --exclude-standard -- "${folders[@]}" |
    grep -E '\.(cpp|h)$')
else
  mapfile -t files < <(find "${folders[@]}" -name '*.cpp' -o -name '*.h' 2>/dev/null)
fi
existing=()
for f in "${files[@]}"; do [ -f "$f" ] && existing+=("$f"); done
files=("${existing[@]}")
clang-format --dry-run --Werror "${files[@]}"
echo "clang-format: ${#files[@]} files as formatted"
