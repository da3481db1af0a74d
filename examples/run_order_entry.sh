#!/bin/sh
# Runs the order entry example: at a display the user is asked, otherwise
# the input script types the order and the window is saved as a picture.
#   run_order_entry.sh PROGRAM SCRIPT
set -eu
program=$1
script=$2
if [ -n "${DISPLAY:-}" ] && [ "${KIV_DISPLAY:-}" != headless ] && [ -z "${KIV_INPUT_SCRIPT:-}" ]; then
    exec "$program"
fi
KIV_INPUT_SCRIPT=${KIV_INPUT_SCRIPT:-$script} "$program"
[ ! -f order_entry.png ] || echo "The order panel as its window showed it: $(pwd)/order_entry.png"
