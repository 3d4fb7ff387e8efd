#!/usr/bin/env bash
# The display helper where another X server, one this machine's files do not show (a
# container sharing the socket namespace), holds the numbers that look free: it still
# gets a display of its own, and ends it.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
source "$root/scripts/display.sh"

# The first numbers without a lock file or a socket file, as a chooser by files sees them,
# from 0 and from 90 (where the helper's first chooser began).
free=()
for start in 0 90; do
  found=0
  for n in $(seq "$start" $((start + 80))); do
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] || { free+=("$n"); found=$((found + 1)); }
    [ $found -lt 3 ] || break
  done
done

# Their abstract sockets, as the other server's listening ones.
held=$(mktemp)
/usr/bin/python3 -c '
import socket, sys, time
sockets = []
for n in sys.argv[2:]:
    s = socket.socket(socket.AF_UNIX)
    s.bind("\0/tmp/.X11-unix/X" + n)
    s.listen(1)
    sockets.append(s)
open(sys.argv[1], "w").write("ready\n")
time.sleep(120)
' "$held" "${free[@]}" &
holder=$!
trap 'qp_stop_xvfb; kill $holder 2>/dev/null || true; rm -f "$held"' EXIT
until grep -q ready "$held"; do kill -0 $holder; sleep 0.1; done

unset DISPLAY
qp_start_xvfb
number=${DISPLAY#:}
for n in "${free[@]}"; do
  if [ "$number" = "$n" ]; then echo "FAIL: got the held display :$n"; exit 1; fi
done
xdpyinfo -display "$DISPLAY" >/dev/null || { echo "FAIL: no X server answers on $DISPLAY"; exit 1; }
pid=$qp_xvfb_pid
qp_stop_xvfb
if kill -0 "$pid" 2>/dev/null; then echo "FAIL: Xvfb $pid still runs"; exit 1; fi
echo "display: got $DISPLAY past the held ${free[*]}"
