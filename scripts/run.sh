#!/usr/bin/env bash
# Sets up what is missing, builds, and starts the player under Wine. Without a display
# it starts an Xvfb of its own and says so.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash scripts/build.sh --windows-only
source scripts/wine-env.sh
source scripts/display.sh
qp_make_prefix
if [ -z "${DISPLAY:-}" ]; then
  qp_start_xvfb
  echo "run: no display, so the player runs in Xvfb on $DISPLAY (screenshots: import -display $DISPLAY -window root shot.png)"
  trap qp_stop_xvfb EXIT
fi
if ! qp_has_sound_device; then
  echo "run: no sound device, so the player plays on its silent device (Wine's audio drivers are off)"
  qp_quiet_audio_drivers
fi
wine "$root/build/win32/dist/quorelplayer.exe" "$@"
