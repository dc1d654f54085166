#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when missing. As root it runs
# apt-get; otherwise it prints the exact command and stops.
set -euo pipefail
packages=(g++ cmake make pkg-config libgtest-dev libinih-dev libcsv-dev libcli11-dev libpng-dev
          hershey-fonts-data tmux libcups2-dev libcairo2-dev fonts-dejavu-core cups)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
if [ "$(id -u)" -eq 0 ]; then
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
else
  echo "Missing packages. Install them with:" >&2
  echo "  sudo apt-get install -y ${missing[*]}" >&2
  exit 1
fi
