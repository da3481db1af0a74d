#!/usr/bin/env bash
# Configures and builds into a build directory: tools/build.sh DIR [cmake options]
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build}; shift || true
cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
# -l holds back new jobs while the machine is already loaded (several builds at once); the job
# count also stays within the memory free now (a compile of a test takes up to about 700 MB).
jobs=$(nproc)
avail=$(awk '/MemAvailable/ {print int($2 / 716800)}' /proc/meminfo 2>/dev/null || echo "$jobs")
[ "${avail:-0}" -ge 1 ] || avail=1
[ "$avail" -lt "$jobs" ] && jobs=$avail
cmake --build "$dir" -j"$jobs" -- -l"$(nproc)"
