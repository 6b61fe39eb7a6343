#!/usr/bin/env bash
# Runs a command under an X server of its own: Xvfb picks a free display number itself
# (-displayfd), so two runs starting at the same moment can never take the same one.
# Usage: tools/with_xvfb.sh WIDTHxHEIGHTxDEPTH command [args...]
set -euo pipefail
screen=$1
shift
fifo_dir=$(mktemp -d)
trap 'rm -rf "$fifo_dir"' EXIT
mkfifo "$fifo_dir/display"
Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset 3>"$fifo_dir/display" 2>"$fifo_dir/log" &
server=$!
display=""
if ! read -r -t 20 display <"$fifo_dir/display" || [ -z "$display" ]; then
  echo "with_xvfb: the X server did not start" >&2
  cat "$fifo_dir/log" >&2 || true
  kill "$server" 2>/dev/null || true
  exit 1
fi
trap 'kill "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true; rm -rf "$fifo_dir"' EXIT
status=0
DISPLAY=":$display" "$@" || status=$?
exit "$status"
