#!/usr/bin/env bash
# Sets up what is missing, builds, and runs every test: the Windows tests under Wine with
# one wineserver and an Xvfb of our own, the native tests of the readers, a short run of
# every fuzz target, and a screenshot of the running window into build/screenshot.png.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash scripts/build.sh
source scripts/wine-env.sh
source scripts/display.sh
qp_make_prefix

cleanup() {
  qp_stop_wineserver
  qp_stop_xvfb
}
trap cleanup EXIT

qp_start_xvfb
qp_start_wineserver

jobs=$(nproc)
log=build/test-logs
mkdir -p "$log"
status=0
# A Wine test that failed is run once more: under heavy load Wine has been seen to crash a
# test program as it exits, after its tests passed. Any such retry is reported below.
ctest --test-dir build/win32 -j "$jobs" --output-on-failure --repeat until-pass:2 2>&1 | tee "$log/win32.txt" || status=1
if grep -q -E '\*\*\*(Failed|Exception)' "$log/win32.txt"; then
  echo "test: some Windows tests needed a second run:"
  grep -E '\*\*\*(Failed|Exception)' "$log/win32.txt" || true
fi
ctest --test-dir build/native -j "$jobs" --output-on-failure 2>&1 | tee "$log/native.txt" || status=1
bash scripts/fuzz.sh 10 || status=1
bash scripts/screenshot.sh build/screenshot.png || status=1
# The UI tests' picture of the window playing a song, as the README shows it (docs/).
playing=build/win32/screenshots/main_window_playing.bmp
if [ -f "$playing" ]; then /usr/bin/convert "$playing" build/playing.png && echo "screenshot: build/playing.png"; fi
# Every Wine process ends here, before the closing line, so any left over shows above it.
cleanup

# One closing line over both test runs.
summary() { sed -n 's/.*tests passed, \([0-9]*\) tests\{0,1\} failed out of \([0-9]*\).*/\1 \2/p' "$@"; }
failed=0 total=0
while read -r f t; do failed=$((failed + f)); total=$((total + t)); done < <(summary "$log/win32.txt" "$log/native.txt")
[ "$status" = 0 ] || [ "$failed" != 0 ] || failed=1
echo "tests: $((total - failed)) passed, $failed failed"
exit $status
