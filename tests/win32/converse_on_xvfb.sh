#!/usr/bin/env bash
# A whole program on an X display of its own: starts Xvfb, runs the program
# there, waits for its window to take the keyboard, types text and keys into
# it from outside with xdotool, and passes the program's output and status on.
#   converse_on_xvfb.sh WORKDIR PROGRAM TEXT KEY...
set -euo pipefail
workdir=$1 program=$2 text=$3
shift 3
for tool in Xvfb xdotool; do
  if ! command -v "$tool" >/dev/null; then
    echo "$tool is not installed (tools/deps.sh installs it): the test cannot run"
    exit 77
  fi
done
mkdir -p "$workdir"
cd "$workdir"
fifo=$(mktemp -u)
mkfifo "$fifo"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$fifo" 2>/dev/null &
server=$!
program_pid=""
cleanup() {
  [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null || true
  kill "$server" 2>/dev/null || true
  wait "$server" 2>/dev/null || true
  rm -f "$fifo"
}
trap cleanup EXIT
read -r -t 20 number <"$fifo"
export DISPLAY=":$number"
KIV_DISPLAY=x11 KIV_INPUT_SCRIPT= "$program" >program.out 2>&1 &
program_pid=$!
window=$(timeout 20 xdotool search --sync --onlyvisible --class Kiv | head -n 1)
for _ in $(seq 200); do
  [ "$(xdotool getwindowfocus)" = "$window" ] && break
  sleep 0.05
done
xdotool type --delay 20 "$text"
for key in "$@"; do xdotool key "$key"; done
status=0
timeout 20 tail --pid="$program_pid" -f /dev/null || status=$?
wait "$program_pid" || status=$?
program_pid=""
cat program.out
exit "$status"
