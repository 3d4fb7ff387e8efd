#!/usr/bin/env bash
# The long reliability runs under Wine, whose short versions are tests: figures printed,
# and every finding. `reliability.sh` runs every section, `reliability.sh NAME...` the
# ones named. The fuzz runs of the readers are scripts/fuzz.sh.
#
# The build folder and the Wine prefix are build/win32 and build/wineprefix unless
# QP_BUILD and QP_WINEPREFIX name others; the media are the build folder's fixtures.
#
# hostile: QP_HOSTILE_FILES (default 10,000) damaged media files through the audio
# library (stream and music, decoded to the end) and the component libraries, seed
# QP_HOSTILE_SEED (default 1). A crash ends its program at that file; the run goes on
# from the next one. Findings are kept under the build folder's hostile-media/findings.
#
# soak: QP_SOAK_CHANGES (default 1,000) track changes on the silent device, songs of every
# kind on repeat with next, previous, seeks and songs' own ends: the committed private
# memory every hundred changes (flat within 1 MB after the first hundred) and the GDI
# objects, windows and kernel handles after ten changes and at the end (equal).
#
# kills: the settings file, the saved list and an M3U file written by the program's own
# writers in a process that is killed: QP_KILLS times each (default 100) while it holds
# between writing the temporary file and moving it, and as often at random moments while
# it writes a list of QP_KILL_ENTRIES rows (default 10,000) in a loop. Each file must be
# left the old version or the new one, whole.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
build=${QP_BUILD:-build/win32}
if [ ! -f "$build/CMakeCache.txt" ]; then
  echo "reliability: $build is not a configured Windows build folder (scripts/build.sh makes build/win32)" >&2
  exit 2
fi
fixtures=$(sed -n 's/^FIXTURE_DIR:PATH=//p' "$build/CMakeCache.txt")
winpath() { echo "Z:$(realpath "$1")" | tr / '\\'; }
dist=$(winpath "$build/dist")

source scripts/wine-env.sh
source scripts/display.sh
[ -z "${QP_WINEPREFIX:-}" ] || export WINEPREFIX=$(realpath "$QP_WINEPREFIX")
started=
start_wine() {
  [ -z "$started" ] || return 0
  qp_make_prefix
  [ -n "${DISPLAY:-}" ] || qp_start_xvfb
  qp_start_wineserver
  started=1
}
stop_wine() {
  qp_stop_wineserver
  qp_stop_xvfb
}
trap stop_wine EXIT

# ---------------------------------------------------------------------------- hostile
hostile() {
  local files=${QP_HOSTILE_FILES:-10000} seed=${QP_HOSTILE_SEED:-1}
  local work=$build/hostile-media first=0 out rc last findings=0
  cmake --build "$build" --target hostile_media >/dev/null
  bash tests/fixtures/make.sh "$fixtures" >/dev/null
  start_wine
  rm -rf "$work"
  mkdir -p "$work"
  echo "hostile: $files damaged files, seed $seed"
  while [ "$first" -lt "$files" ]; do
    rc=0
    out=$(QP_DIST="$dist" WINEPATH="$dist" wine "$build/tests/hostile_media.exe" "$(winpath "$fixtures")" \
      "$(winpath "$work")" --first "$first" --count $((files - first)) --seed "$seed" </dev/null 2>/dev/null) || rc=$?
    printf '%s\n' "$out" | sed 's/^/  /'
    findings=$((findings + $(printf '%s\n' "$out" | grep -c '^FINDING' || true)))
    [ "$rc" -ge 2 ] || break
    # A crash or a hang ended the program at the file it names: go on after it.
    last=$(printf '%s\n' "$out" | sed -n 's/^FINDING.*\\case0*\([0-9][0-9]*\)\..*/\1/p' | tail -1)
    [ -n "$last" ] || { echo "  the program ended (code $rc) without naming a file"; findings=$((findings + 1)); break; }
    first=$((last + 1))
  done
  echo "hostile: $findings findings"
  [ "$findings" = 0 ]
}

# ---------------------------------------------------------------------------- soak
soak() {
  local changes=${QP_SOAK_CHANGES:-1000} rc=0
  cmake --build "$build" --target soak_run >/dev/null
  bash tests/fixtures/make.sh "$fixtures" >/dev/null
  qp_has_sound_device || qp_quiet_audio_drivers
  start_wine
  echo "soak: $changes track changes"
  QP_FIXTURES="$(winpath "$fixtures")" QP_DIST="$dist" WINEPATH="$dist" wine "$build/tests/soak_run.exe" "$changes" \
    </dev/null 2>/dev/null | sed 's/^/  /' || rc=$?
  return $rc
}

# ---------------------------------------------------------------------------- kills
kills() {
  local count=${QP_KILLS:-100} entries=${QP_KILL_ENTRIES:-10000} rc=0
  cmake --build "$build" --target kill_writes crash_writer >/dev/null
  qp_has_sound_device || qp_quiet_audio_drivers
  start_wine
  echo "kills: $count before the move and $count at random moments per file, lists of $entries rows"
  QP_DIST="$dist" WINEPATH="$dist" wine "$build/tests/kill_writes.exe" "$(winpath "$build")\\kill-writes" \
    --pauses "$count" --randoms "$count" --entries "$entries" </dev/null 2>/dev/null | sed 's/^/  /' || rc=$?
  return $rc
}

sections=("$@")
[ ${#sections[@]} -gt 0 ] || sections=(hostile soak kills)
status=0
for section in "${sections[@]}"; do
  case $section in
    hostile) hostile || status=1 ;;
    soak) soak || status=1 ;;
    kills) kills || status=1 ;;
    *) echo "reliability: no section $section" >&2; status=2 ;;
  esac
done
exit $status
