#!/usr/bin/env bash
# Configures and builds into a build directory: tools/build.sh DIR [cmake options]
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build}; shift || true
cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
# -l holds back new jobs while the machine is already loaded (several builds at once).
cmake --build "$dir" -j"$(nproc)" -- -l"$(nproc)"
