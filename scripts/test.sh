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
# Each failure stands, but for a test program that printed the pass of all its tests
# and then failed: under heavy load Wine has been seen to crash one as it exits. That
# one is run once more, and counted below (scripts/ctest-run.sh).
bash scripts/ctest-run.sh win32 build/win32 -j "$jobs" || status=1
bash scripts/ctest-run.sh native build/native -j "$jobs" || status=1
bash scripts/fuzz.sh 10 || status=1
bash scripts/screenshot.sh build/screenshot.png || status=1
# The UI tests' picture of the window playing a song, as the README shows it (docs/).
playing=build/win32/screenshots/main_window_playing.bmp
if [ -f "$playing" ]; then /usr/bin/convert "$playing" build/playing.png && echo "screenshot: build/playing.png"; fi
# Every Wine process ends here, before the closing line, so any left over shows above it.
cleanup

# One closing line over both test runs, and beside it how many tests were run again,
# so that a rising number is seen.
passed=0 failed=0 retries=0
for run in win32 native; do
  read -r p f r < "$log/$run.summary" || { p=0 f=1 r=0; }
  passed=$((passed + p)) failed=$((failed + f)) retries=$((retries + r))
done
[ "$status" = 0 ] || [ "$failed" != 0 ] || failed=1
echo "test: retries: $retries"
echo "tests: $passed passed, $failed failed"
exit $status
