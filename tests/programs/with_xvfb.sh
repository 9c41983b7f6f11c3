#!/usr/bin/env bash
# Runs a command under a virtual X display of its own. The server chooses a
# free display number itself (-displayfd), so runs started at the same time
# never race for one number as xvfb-run -a can.
set -uo pipefail
dir=$(mktemp -d)
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$dir/display" 2>"$dir/log" &
server=$!
trap 'kill "$server" 2>/dev/null; wait "$server" 2>/dev/null; rm -rf "$dir"' EXIT
for _ in $(seq 1 300); do
  [ -s "$dir/display" ] && break
  kill -0 "$server" 2>/dev/null || { cat "$dir/log" >&2; exit 1; }
  sleep 0.1
done
[ -s "$dir/display" ] || { echo "with_xvfb: the X server did not start" >&2; exit 1; }
DISPLAY=":$(head -n 1 "$dir/display")"
export DISPLAY
"$@"
