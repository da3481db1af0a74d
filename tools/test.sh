#!/usr/bin/env bash
# Builds everything and runs every test: tools/test.sh [DIR [cmake options]]
set -euo pipefail
cd "$(dirname "$0")/.."
tools/deps.sh
dir=${1:-build}; shift || true
tools/build.sh "$dir" "$@"
# Tests that need X start their own Xvfb; the rest stay headless even on a desktop.
export KIV_DISPLAY=headless
ctest --test-dir "$dir" --output-on-failure -j"$(nproc)" --timeout 600
