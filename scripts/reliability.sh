#!/usr/bin/env bash
# The long reliability runs under Wine, whose short versions are tests: figures printed,
# and every finding. `reliability.sh` runs every section, `reliability.sh NAME...` the
# ones named. The fuzz runs of the readers are scripts/fuzz.sh.
#
# The build folder and the Wine prefix are build/win32 and build/wineprefix unless
# QP_BUILD and QP_WINEPREFIX name others; the media are the build folder's fixtures.
#
# hostile: QP_HOSTILE_FILES (default 100,000) damaged media files through the audio
# library (stream and music, decoded with seeks) and the component libraries, seed
# QP_HOSTILE_SEED (default 1), in QP_HOSTILE_JOBS processes (default 6) that take turns
# at the cases. Half the cases walk the sweeps (every cut at a boundary of each file's
# structure, every byte of its fields changed), the rest are random damage. A crash or
# heap damage ends its program at that file; it goes on from the next one. Prints each
# process's figures and their sums; findings are kept under hostile-media/findings.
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
  local files=${QP_HOSTILE_FILES:-100000} seed=${QP_HOSTILE_SEED:-1} jobs=${QP_HOSTILE_JOBS:-6}
  local work=$build/hostile-media job
  cmake --build "$build" --target hostile_media >/dev/null
  bash tests/fixtures/make.sh "$fixtures" >/dev/null
  start_wine
  rm -rf "$work"
  mkdir -p "$work"
  echo "hostile: $files damaged files, seed $seed, $jobs processes"
  local pids=()
  for ((job = 0; job < jobs; job++)); do
    hostile_slice "$work" $((files * job / jobs)) $((files * (job + 1) / jobs)) "$seed" > "$work/slice$job.log" &
    pids+=($!)
  done
  # Only these: Xvfb and the Wine server are children of this shell too.
  wait "${pids[@]}"
  cat "$work"/slice*.log | sed 's/^/  /'
  hostile_sums "$work"/slice*.log
}

# One process's share, cases first to end-1, going on after the case that ended it.
hostile_slice() {
  local work=$1 first=$2 end=$3 seed=$4 out rc last
  while [ "$first" -lt "$end" ]; do
    rc=0
    out=$(QP_DIST="$dist" WINEPATH="$dist" wine "$build/tests/hostile_media.exe" "$(winpath "$fixtures")" \
      "$(winpath "$work")" --first "$first" --count $((end - first)) --seed "$seed" </dev/null 2>/dev/null) || rc=$?
    printf '%s\n' "$out" | grep -v '^openmpt:'
    [ "$rc" -ge 2 ] || break
    # A crash, heap damage or a hang ended the program at the file it names.
    last=$(printf '%s\n' "$out" | sed -n 's/^FINDING.*\\case0*\([0-9][0-9]*\)\..*/\1/p' | tail -1)
    [ -n "$last" ] || { echo "FINDING the program ended (code $rc) without naming a file"; break; }
    first=$((last + 1))
  done
}

# The processes' figures added up: files, sweeps, refused shares per format, the slowest
# stage and the most one case committed.
hostile_sums() {
  awk '
    /^FINDING/ { findings++ }
    /^figures / {
      files += $2; sweeps += $3; total = $4
      if ($5 + 0 > slow) { slow = $5 + 0; slowcase = $6; stage = $9; for (i = 10; i <= NF; i++) stage = stage " " $i }
      if ($7 + 0 > most) { most = $7 + 0; mostcase = $8 }
    }
    /^format / { f = $2; sub(/:$/, "", f); cases[f] += $3; refused[f] += $5 }
    END {
      printf "hostile: %d files (%d of the %d sweeps); slowest stage %d ms (%s, case %d); at most %.1f MB committed by one case (case %d); %d findings\n", files, sweeps, total, slow, stage, slowcase, most / 1048576, mostcase, findings
      for (f in cases) printf "hostile: %-6s %7d cases, %5.1f%% refused\n", f, cases[f], 100 * refused[f] / cases[f]
      exit findings > 0
    }' "$@"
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
