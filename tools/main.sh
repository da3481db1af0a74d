#!/usr/bin/env bash
# Builds everything and runs the main job: the example COBOL applications
# (first_calls, then order_entry).
set -euo pipefail
cd "$(dirname "$0")/.."
tools/deps.sh
tools/build.sh build
cmake --build build --target run-example
