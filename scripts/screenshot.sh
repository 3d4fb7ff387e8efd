#!/usr/bin/env bash
# Starts the built player from a copy of the shipped folder on the current display,
# waits for it to draw, saves a PNG of the screen's corner that holds its window, and
# ends it. Needs DISPLAY and the Wine environment (the test command provides both).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$root/build/screenshot.png}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$root/build/win32/dist/." "$work/"
# From its own folder, so the explorer list shows the program folder.
(cd "$work" && exec wine ./quorelplayer.exe </dev/null >/dev/null 2>&1) &
pid=$!
sleep 5
/usr/bin/import -display "$DISPLAY" -window root "$work/screen.png"
/usr/bin/convert "$work/screen.png" -crop 840x520+0+0 +repage "$out"
kill "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true
echo "screenshot: $out"
