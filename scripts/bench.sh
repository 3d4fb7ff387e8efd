#!/usr/bin/env bash
# The project's benchmarks: figures printed, nothing passed or failed. Each section
# measures one part of the program; `bench.sh` runs every section, `bench.sh NAME...`
# the ones named. Figures that have a goal are printed again at the end, each with its
# goal and the ratio of figure to goal.
#
# The build folder and the Wine prefix are build/win32 and build/wineprefix unless
# QP_BUILD and QP_WINEPREFIX name others (a second build tree, a prefix of its own).
#
# sound: the shipped program playing into a sound server of our own (a PulseAudio null
# sink, as a user's desktop has one, through Wine's winepulse) an MP3, an Ogg and a FLAC
# file for 20 s: the CPU of the program, the Wine server and the sound server, against
# Debian's mpg123, ogg123 and sox (play) through the same server; and the response to a
# pause and to a seek, from the command to the change heard at the sink, against mpg123's
# to the same commands. QP_SOUND_DIST names another shipped folder to measure (another
# build of the program) with this build's driver.
#
# engine: the audio library. Decoding throughput in decode-only mode under Wine against
# the native reference decoders on the same files, and against the same decoding
# libraries called directly by a 32-bit program under Wine, in times real time; and the
# CPU time and peak memory of playing a 30-second MP3 on the default device (the silent
# one on machines without sound). MIDI is rendered through the General MIDI bank the
# plug-in ships, beside Debian's fluidsynth with the same bank (no reverb or chorus), on a
# dense sixteen-channel file of the test fixtures; and played for its 30 s like the MP3.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
build=${QP_BUILD:-build/win32}
media=$build/bench-media
mkdir -p "$media"

# Builds the named targets of the Windows build, after the set-up and the configure
# that the build command does (for the shared build folder; another must exist).
build_targets() {
  if [ ! -f "$build/build.ninja" ]; then
    if [ "$build" != build/win32 ]; then
      echo "bench: $build is not a configured build folder" >&2
      exit 2
    fi
    bash scripts/build.sh --windows-only >/dev/null
  fi
  cmake --build "$build" --target "$@" >/dev/null
}

# A persistent wineserver for the run, and an Xvfb of our own when there is no display
# (before any Wine process: Wine's desktop takes the display it starts with).
source scripts/wine-env.sh
source scripts/display.sh
[ -z "${QP_WINEPREFIX:-}" ] || export WINEPREFIX=$(realpath "$QP_WINEPREFIX")
# Without a sound device the program plays on its silent device, as the run command has it.
qp_has_sound_device || qp_quiet_audio_drivers
start_wine() {
  qp_make_prefix
  [ -n "${DISPLAY:-}" ] || qp_start_xvfb
  qp_start_wineserver
}
stop_wine() {
  qp_stop_wineserver
  qp_stop_xvfb
  if declare -F qp_stop_sound_server >/dev/null; then qp_stop_sound_server; fi
}
trap stop_wine EXIT

now() { date +%s.%N; }
calc() { awk "BEGIN { print $* }"; }
smaller() { [ -z "$2" ] || awk "BEGIN { exit !($1 < $2) }"; }
# The best of three wall-clock times of a command, in seconds.
best_of_three() {
  local best= start end t
  for _ in 1 2 3; do
    start=$(now)
    "$@" >/dev/null 2>&1
    end=$(now)
    t=$(calc "$end - $start")
    if smaller "$t" "$best"; then best=$t; fi
  done
  echo "$best"
}
winpath() { echo "Z:$(realpath "$1")" | tr / '\\'; }
median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# goal WHAT VALUE UNIT below|above LIMIT: a figure with its goal, kept for the summary.
goals=()
goal() {
  local ratio verdict
  ratio=$(calc "$2 / $5")
  if awk "BEGIN { exit !(\"$4\" == \"below\" ? $2 < $5 : $2 >= $5) }"; then verdict=met; else verdict=missed; fi
  goals+=("$(printf '%-52s %10.3f %-6s %-5s %9s %6.2f  %s' "$1" "$2" "$3" "$4" "$5" "$ratio" "$verdict")")
}

# ---------------------------------------------------------------------------- engine

engine_media() {
  local src="$media/engine_source.wav"
  [ -s "$src" ] || sox -D -n -r 44100 -c 2 -b 16 "$src" \
    synth 600 sine 200-6000 synth 600 pinknoise mix vol 0.5
  [ -s "$media/engine_cbr.mp3" ] || lame --quiet -b 128 "$src" "$media/engine_cbr.mp3"
  [ -s "$media/engine_vbr.mp3" ] || lame --quiet -V 2 "$src" "$media/engine_vbr.mp3"
  [ -s "$media/engine_q5.ogg" ] || oggenc -Q -q 5 -o "$media/engine_q5.ogg" "$src"
  [ -s "$media/engine.flac" ] || flac --silent -f -o "$media/engine.flac" "$src"
  [ -s "$media/engine.opus" ] || opusenc --quiet "$src" "$media/engine.opus"
  [ -s "$media/engine_aac.m4a" ] || ffmpeg -nostdin -v error -i "$src" -c:a aac -b:a 128k "$media/engine_aac.m4a"
  [ -s "$media/engine_alac.m4a" ] || ffmpeg -nostdin -v error -i "$src" -c:a alac "$media/engine_alac.m4a"
  [ -s "$media/engine.wv" ] || wavpack -q -y "$src" -o "$media/engine.wv"
  if [ ! -s "$media/engine_dense.mid" ]; then
    local midi
    midi=$(mktemp -d)
    /usr/bin/python3 tests/fixtures/make_midi.py "$midi"
    cp "$midi/midi_dense.mid" "$media/engine_dense.mid"
    rm -rf "$midi"
  fi
  if [ ! -s "$media/engine_30s.mp3" ]; then
    sox -D "$src" "$media/engine_30s.wav" trim 0 30
    lame --quiet -b 128 "$media/engine_30s.wav" "$media/engine_30s.mp3"
    rm "$media/engine_30s.wav"
  fi
  if [ ! -s "$media/engine_song.it" ]; then
    local work
    work=$(mktemp -d)
    sox -D -n -r 22050 -c 1 -b 16 "$work/tone.wav" synth 0.6 sine 440
    lame --quiet -t -b 64 "$work/tone.wav" "$work/tone.mp3"
    oggenc -Q -o "$work/tone.ogg" "$work/tone.wav"
    # 128 times the test song's pattern: about eight minutes.
    /usr/bin/python3 tests/fixtures/modules.py "$work" engine_song "$work/tone.mp3" "$work/tone.ogg" 22050 128
    cp "$work/engine_song.it" "$media/engine_song.it"
    rm -rf "$work"
  fi
}

# Reference decoders whose file is not their last argument.
opusdec_reference() { opusdec --quiet --float --rate 48000 "$1" /dev/null; }
ffmpeg_reference() { ffmpeg -nostdin -v quiet -threads 1 -i "$1" -f null -; }
fluidsynth_reference() {
  fluidsynth -n -i -q -R 0 -C 0 -r 44100 -O s16 -T raw -F /dev/null /usr/share/sounds/sf2/TimGM6mb.sf2 "$1" >/dev/null 2>&1
}

# "speed audio-seconds" of a Windows program that decodes a file and prints "audio-seconds
# decode-seconds" (timed inside, Wine's start-up left out): its speed in times real time,
# the best of five (a shared machine gives one run in three or four a tenth more); nothing
# when it takes no such file.
wine_decode_speed() {
  local best= seconds= out t
  for _ in 1 2 3 4 5; do
    out=$(wine "$@" 2>/dev/null | tr -d '\r') || return 0
    seconds=${out%% *}
    t=${out##* }
    if smaller "$t" "$best"; then best=$t; fi
  done
  echo "$(calc "$seconds / $best") $seconds"
}

section_engine() {
  echo "== engine: decoding in times real time: ours (the library, decode-only) and direct (its"
  echo "   decoding libraries called directly), both 32-bit under Wine; reference native"
  build_targets engine_bench direct_decode_bench bassflac bassopus bassmp4 basswv bassmidi
  engine_media
  start_wine
  local bench="$build/bench/engine_bench.exe" direct_bench="$build/bench/direct_decode_bench.exe"
  local -A plugin_of=([flac]=bassflac [opus]=bassopus [m4a]=bassmp4 [wv]=basswv [mid]=bassmidi)
  printf '%-18s %8s %8s %9s %9s %10s %11s\n' file ours direct reference ours/ref direct/ref ours/direct
  local name reference
  while IFS='|' read -r name reference; do
    local file="$media/$name" extra=()
    local plugin=${plugin_of[${name##*.}]:-}
    [ -n "$plugin" ] && extra=("$(winpath "$build/dist/bass_plugin/$plugin.dll")")
    local ours seconds direct theirs ref
    read -r ours seconds < <(wine_decode_speed "$bench" decode "$(winpath "$file")" "${extra[@]}")
    read -r direct _ < <(wine_decode_speed "$direct_bench" "$(winpath "$file")") || direct=
    # shellcheck disable=SC2086
    theirs=$(best_of_three $reference "$file")
    ref=$(calc "$seconds / $theirs")
    if [ -n "$direct" ]; then
      printf '%-18s %7.1fx %7.1fx %8.1fx %9.2f %10.2f %11.2f\n' "$name" "$ours" "$direct" "$ref" \
        "$(calc "$ours / $ref")" "$(calc "$direct / $ref")" "$(calc "$ours / $direct")"
      goal "decoding $name, ours / direct" "$(calc "$ours / $direct")" "" above 0.97
    else
      printf '%-18s %7.1fx %8s %8.1fx %9.2f %10s %11s\n' "$name" "$ours" - "$ref" "$(calc "$ours / $ref")" - -
    fi
  done <<'TABLE'
engine_cbr.mp3|mpg123 -q -t
engine_vbr.mp3|mpg123 -q -t
engine_q5.ogg|oggdec -Q -o /dev/null
engine.flac|flac --silent -t
engine.opus|opusdec_reference
engine_aac.m4a|ffmpeg_reference
engine_alac.m4a|ffmpeg_reference
engine.wv|wvunpack -q -v
engine_song.it|openmpt123 --batch --quiet --no-float --samplerate 44100 --stdout
engine_dense.mid|fluidsynth_reference
TABLE

  echo "== engine: playing a 30-second MP3 on the default device"
  local wall cpu peak
  read -r wall cpu peak < <(wine "$bench" play "$(winpath "$media/engine_30s.mp3")" 2>/dev/null | tr -d '\r')
  printf 'wall %.2f s, CPU %.3f s (%.2f %% of one core), peak working set %.1f MiB\n' \
    "$wall" "$cpu" "$(calc "$cpu * 100 / $wall")" "$(calc "$peak / 1048576")"
  echo "== engine: playing the dense 30-second MIDI file on the default device"
  read -r wall cpu peak < <(wine "$bench" play "$(winpath "$media/engine_dense.mid")" \
    "$(winpath "$build/dist/bass_plugin/bassmidi.dll")" 2>/dev/null | tr -d '\r')
  printf 'wall %.2f s, CPU %.3f s (%.2f %% of one core), peak working set %.1f MiB\n' \
    "$wall" "$cpu" "$(calc "$cpu * 100 / $wall")" "$(calc "$peak / 1048576")"
}

# --------------------------------------------------------------------------- listing

# listing: the explorer list and the playlist. Listing a folder of 10,000 files (no file
# is read, one extension lookup each), entering it by its row and leaving it by its
# parent row, in the player's real windows; reading an M3U file of 10,000 songs on disk
# (each looked up, and probed unless the probe cache knows it) and writing it; finding a
# row of those 10,000 by the find box and by a typed letter, the whole list looked
# through; adding the folder of those songs as a drop does, with the longest the window
# then goes without taking a message (the collecting of the folder's names, then one
# slice); and the shipped program's start-up with a saved list of 10,000 songs and with
# an empty one.
section_listing() {
  echo "== listing: the explorer list with a folder of 10,000 files, the playlist with an M3U"
  echo "   file of 10,000 songs on disk (median of five)"
  build_targets list_bench e2e_driver quorelplayer sinku bass basscd bassflac mp3infp
  start_wine
  local dist
  dist=$(winpath "$build/dist")
  local out
  out=$(QP_DIST="$dist" WINEPATH="$dist" wine "$build/tests/list_bench.exe" 2>/dev/null </dev/null | tr -d '\r')
  printf '%s\n' "$out"
  goal "listing a folder of 10,000 files" \
    "$(awk '/list a folder of 10,000 files/ { for (i = 1; i < NF; i++) if ($i == "median") print $(i + 1) }' <<<"$out")" \
    ms below 200
  goal "reading an M3U file of 10,000 songs, cache warm" \
    "$(awk '/entries a second/ { print $(NF - 2) }' <<<"$out")" entries/s above 50000
  listing_startup
}

# The shipped program started from a copy of its folder whose saved list is empty or
# names 10,000 songs on disk: the time from the process's creation until its window
# shows both lists filled, and its memory then (the start of median time of five).
# 10,000 short WAVE files on disk, song00000.wav and on, in $media/playlist_songs.
playlist_count=10000
make_playlist_songs() {
  local songs="$media/playlist_songs"
  if [ "$(find "$songs" -name '*.wav' 2>/dev/null | wc -l)" != $playlist_count ]; then
    mkdir -p "$songs"
    /usr/bin/python3 - "$songs" $playlist_count <<'PY'
import struct, sys
folder, count = sys.argv[1], int(sys.argv[2])
data = b"\0" * 160
header = struct.pack("<4sI4s4sIHHIIHH4sI", b"RIFF", 36 + len(data), b"WAVE", b"fmt ", 16, 1, 1, 8000,
                     16000, 2, 16, b"data", len(data))
for i in range(count):
    with open("%s/song%05d.wav" % (folder, i), "wb") as f:
        f.write(header + data)
PY
  fi
}

# An M3U text of the given files (Windows paths) and then the 10,000 songs.
playlist_text() {
  # The paths through the environment: awk -v would read their backslashes as escapes.
  folder=$(winpath "$media/playlist_songs") first=$(printf '%s\n' "$@") awk -v count=$playlist_count 'BEGIN {
    printf "#EXTM3U\r\n"
    n = split(ENVIRON["first"], files, "\n")
    for (i = 1; i <= n; i++) if (files[i] != "") {
      name = files[i]; sub(/.*\\/, "", name)
      printf "#EXTINF:0,%s\r\n%s\r\n", name, files[i]
    }
    for (i = 0; i < count; i++) printf "#EXTINF:0,song%05d.wav\r\n%s\\song%05d.wav\r\n", i, ENVIRON["folder"], i
  }'
}

listing_startup() {
  echo "== listing: start-up with a saved list, until the window shows both lists filled"
  make_playlist_songs
  local kind program
  for kind in empty full; do
    program="$media/startup_$kind"
    rm -rf "$program"
    cp -r "$build/dist" "$program"
    if [ $kind = full ]; then
      playlist_text >"$program/temp.list"
    else
      printf '#EXTM3U\r\n' >"$program/temp.list"
    fi
    local runs=() line
    for _ in 1 2 3 4 5; do
      line=$(wine "$build/tests/e2e_driver.exe" launch 120000 "$(winpath "$program/quorelplayer.exe")" 2>/dev/null |
        tr -d '\r')
      runs+=("$line")
    done
    line=$(printf '%s\n' "${runs[@]}" | sort -t= -k2 -g | sed -n 3p)
    awk -v kind=$kind '{ split($1, t, "="); split($2, r, "="); split($3, m, "="); split($4, w, "=")
      printf "listing: start-up, saved list %-5s median %7.1f ms  rows %5d  private %6.1f MiB  working set %6.1f MiB\n",
        kind, t[2], r[2], m[2] / 1048576, w[2] / 1048576 }' <<<"$line"
    if [ $kind = full ]; then
      goal "start-up with a saved list of 10,000 songs" "$(awk '{ split($1, t, "="); print t[2] }' <<<"$line")" \
        ms below 500
    fi
    rm -rf "$program"
  done
}

# ----------------------------------------------------------------------------- scale

# scale: the shipped program started with a saved list of 1,000, 10,000 and 100,000 songs
# on disk (short WAVE files in folders of 100): the first start after probe.cache was
# deleted (every song probed), a start with the cache warm (median of three), and a
# start after 1% of the songs were written again; each beside a start with an empty
# list, whose time and private bytes are taken off. Reading the saved list is most of
# the start, so songs over the time beyond the empty start is the rate of reading an
# M3U file. Closing writes the saved list and the cache. QP_SCALE_COUNTS may name other
# list sizes (ascending).
read -r -a scale_counts <<<"${QP_SCALE_COUNTS:-1000 10000 100000}"
# The most songs the section needs; a smaller list takes the first ones.
make_scale_songs() {
  local songs="$media/scale_songs" count=$1
  if [ "$(cat "$songs/.count" 2>/dev/null)" != "$count" ]; then
    rm -rf "$songs"
    mkdir -p "$songs"
    /usr/bin/python3 - "$songs" "$count" <<'PY'
import os, struct, sys
folder, count = sys.argv[1], int(sys.argv[2])
data = b"\0" * 160
header = struct.pack("<4sI4s4sIHHIIHH4sI", b"RIFF", 36 + len(data), b"WAVE", b"fmt ", 16, 1, 1, 8000,
                     16000, 2, 16, b"data", len(data))
for i in range(count):
    sub = "%s/f%04d" % (folder, i // 100)
    if i % 100 == 0:
        os.makedirs(sub, exist_ok=True)
    with open("%s/song%06d.wav" % (sub, i), "wb") as f:
        f.write(header + data)
PY
    echo "$count" >"$songs/.count"
  fi
}
scale_list() {
  folder=$(winpath "$media/scale_songs") awk -v count="$1" 'BEGIN {
    printf "#EXTM3U\r\n"
    for (i = 0; i < count; i++)
      printf "#EXTINF:0,song%06d.wav\r\n%s\\f%04d\\song%06d.wav\r\n", i, ENVIRON["folder"], int(i / 100), i
  }'
}
# One start of the program folder: "ms rows private_mib close_ms".
scale_start() {
  wine "$build/tests/e2e_driver.exe" launch 600000 "$(winpath "$1/quorelplayer.exe")" 2>/dev/null | tr -d '\r' |
    awk '{ split($1, t, "="); split($2, r, "="); split($3, m, "="); split($5, c, "=")
      printf "%s %s %.2f %s\n", t[2], r[2], m[2] / 1048576, c[2] }'
}
scale_median_start() {
  local runs=() _
  for _ in 1 2 3; do runs+=("$(scale_start "$1")"); done
  printf '%s\n' "${runs[@]}" | sort -g | sed -n 2p
}
section_scale() {
  echo "== scale: start-up with a saved list of 1,000 to 100,000 songs, cache cold and warm"
  build_targets e2e_driver quorelplayer sinku bass basscd bassflac mp3infp
  start_wine
  local program="$media/scale_program"
  rm -rf "$program"
  cp -r "$build/dist" "$program"
  printf '#EXTM3U\r\n' >"$program/temp.list"
  local empty empty_ms empty_mib
  empty=$(scale_median_start "$program")
  read -r empty_ms _ empty_mib _ <<<"$empty"
  printf 'scale: empty list          start %8.1f ms  private %6.1f MiB\n' "$empty_ms" "$empty_mib"
  local count kind line ms rows mib close beyond
  make_scale_songs "${scale_counts[-1]}"
  for count in "${scale_counts[@]}"; do
    for kind in cold warm changed; do
      # Each start's list is the same: the one before may have saved it otherwise.
      scale_list "$count" >"$program/temp.list"
      case $kind in
        cold) rm -f "$program/probe.cache"; line=$(scale_start "$program") ;;
        warm) line=$(scale_median_start "$program") ;;
        changed)
          /usr/bin/python3 - "$media/scale_songs" "$count" <<'PY'
import os, sys, time
folder, count = sys.argv[1], int(sys.argv[2])
now = time.time()
for i in range(0, count, 100):
    path = "%s/f%04d/song%06d.wav" % (folder, i // 100, i)
    os.utime(path, (now, now))
PY
          line=$(scale_start "$program") ;;
      esac
      read -r ms rows mib close <<<"$line"
      beyond=$(calc "$ms - $empty_ms")
      printf 'scale: %6d songs %-7s start %8.1f ms (%8.1f beyond empty, %7.0f songs/s)  rows %6d  private %6.1f MiB beyond empty (%5.2f KiB a song)  closing %7.1f ms\n' \
        "$count" "$kind" "$ms" "$beyond" "$(calc "$count * 1000 / ($beyond > 1 ? $beyond : 1)")" "$rows" \
        "$(calc "$mib - $empty_mib")" "$(calc "($mib - $empty_mib) * 1024 / $count")" "$close"
      if [ "$kind" = warm ] && [ "$count" = 10000 ]; then
        goal "start-up beyond empty, 10,000 songs, warm" "$beyond" ms below 300
        goal "reading 10,000 songs at start, warm" "$(calc "$count * 1000 / $beyond")" songs/s above 50000
        goal "private memory beyond empty, 10,000 songs" "$(calc "$mib - $empty_mib")" MiB below 8
      fi
      if [ "$kind" = warm ] && [ "$count" = 100000 ]; then
        goal "start-up, 100,000 songs, warm" "$ms" ms below 2000
        goal "private memory beyond empty, 100,000 songs" "$(calc "$mib - $empty_mib")" MiB below 60
        goal "closing with 100,000 songs (saved list, cache)" "$close" ms below 1000
      fi
    done
  done
  rm -rf "$program"
}

# -------------------------------------------------------------------------- playback

# ReplayGain tags on MP3 files, as a tagger writes them (ID3v2 TXXX): -6.5 dB, peak 0.9.
replaygain_tags() {
  /usr/bin/python3 - "$@" <<'PY'
import sys
from mutagen import id3
for path in sys.argv[1:]:
    try:
        tags = id3.ID3(path)
    except id3.ID3NoHeaderError:
        tags = id3.ID3()
    for desc, text in (("replaygain_track_gain", "-6.50 dB"), ("replaygain_track_peak", "0.900000"),
                       ("replaygain_album_gain", "-6.00 dB"), ("replaygain_album_peak", "0.950000")):
        tags.add(id3.TXXX(encoding=3, desc=desc, text=[text]))
    tags.save(path)
PY
}

# playback: in the player's real windows on the silent device, the time from the seek
# bar's release to the new place being heard (a ten-minute VBR MP3 and Ogg Vorbis file,
# sought all over), and from a song's last frame to the next song's first (four-minute
# VBR MP3 songs in repeat mode, each let go at its last second), without and with gapless
# playback, and both again with loudness normalisation in track mode (the songs carry
# ReplayGain tags, read as each song is opened).
section_playback() {
  echo "== playback: seeking and changing tracks on the silent device"
  build_targets playback_bench quorelplayer sinku bass basscd bassflac mp3infp
  engine_media
  local songs="$media/songs" name
  mkdir -p "$songs"
  if [ ! -s "$songs/song1.mp3" ]; then
    sox -D "$media/engine_source.wav" "$songs/song.wav" trim 0 240
    lame --quiet -V 2 "$songs/song.wav" "$songs/song1.mp3"
    rm "$songs/song.wav"
  fi
  for name in song2 song3; do [ -s "$songs/$name.mp3" ] || cp "$songs/song1.mp3" "$songs/$name.mp3"; done
  replaygain_tags "$songs"/song[123].mp3
  start_wine
  local dist out
  dist=$(winpath "$build/dist")
  out=$(QP_DIST="$dist" WINEPATH="$dist" wine "$build/tests/playback_bench.exe" \
    "$(winpath "$media/engine_vbr.mp3")" "$(winpath "$media/engine_q5.ogg")" -- \
    "$(winpath "$songs/song1.mp3")" "$(winpath "$songs/song2.mp3")" "$(winpath "$songs/song3.mp3")" \
    2>/dev/null </dev/null | tr -d '\r')
  grep -v '^figure ' <<<"$out" || true
  figure() { sed -n "s/^figure $1 median_ms=\([0-9.]*\).*/\1/p" <<<"$out"; }
  goal "seek in a VBR MP3, release to heard (median)" "$(figure seek:engine_vbr.mp3)" ms below 5
  goal "seek in an Ogg Vorbis file, release to heard (median)" "$(figure seek:engine_q5.ogg)" ms below 5
  goal "track change, end to the next song heard (median)" "$(figure track-change)" ms below 30
  goal "track change with gapless playback (median)" "$(figure track-change:gapless)" ms below 1
  goal "track change with loudness normalisation (median)" "$(figure track-change:loudness)" ms below 30
  goal "track change, gapless with loudness normalisation (median)" "$(figure track-change:gapless+loudness)" ms below 1
}

# --------------------------------------------------------------------------- playing

# playing: the shipped program playing a ten-minute MP3 on the silent device for 60 s,
# started with the song alone on its command line (a playlist of that one song) and with
# a playlist of it and 10,000 songs on disk, and alone again with loudness normalisation
# on (the song's ReplayGain tags scale it in the mix): its CPU time over those 60 s (and
# the Wine server's, which works for it), and its private bytes (the commit charge) at
# their end.
# Wine tells one process nothing of another's CPU time: it is read from the system.
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
# The process of a Windows program, by the command line Wine gives it (the program's
# Windows path first). Not by its environment: Wine writes a long command line over it.
process_of() {
  local dir first
  for dir in /proc/[0-9]*; do
    first=
    { IFS= read -r -d '' first <"$dir/cmdline"; } 2>/dev/null || true
    if [ "$first" = "$1" ]; then
      echo "${dir#/proc/}"
      return 0
    fi
  done
  return 0
}
section_playing() {
  echo "== playing: the shipped program playing an MP3 for 60 s"
  build_targets e2e_driver quorelplayer sinku bass basscd bassflac mp3infp
  engine_media
  make_playlist_songs
  start_wine
  local kind program song out hz
  hz=$(getconf CLK_TCK)
  out=$(mktemp)
  for kind in one full loud; do
    program="$media/playing_$kind"
    rm -rf "$program"
    cp -r "$build/dist" "$program"
    cp "$media/engine_cbr.mp3" "$program/song.mp3"
    song=$(winpath "$program/song.mp3")
    local arguments=("$song") rows=1 label
    if [ $kind = full ]; then
      playlist_text "$song" >"$program/list.m3u"
      arguments=("$(winpath "$program/list.m3u")")
      rows=$((playlist_count + 1))
    fi
    label="playlist of $rows"
    if [ $kind = loud ]; then
      replaygain_tags "$program/song.mp3"
      printf '[RG]\r\n1;\r\n' >"$program/quorelplayer.ini"
      label="loudness on, 1 song"
    fi
    # Emptied here: the background job's own redirection may come after the first look.
    : >"$out"
    wine "$build/tests/e2e_driver.exe" launch 120000 --play 60 "$(winpath "$program/quorelplayer.exe")" \
      "${arguments[@]}" >>"$out" 2>/dev/null &
    local driver=$! player= t0 s0 w0 t1 s1 w1
    until grep -q '^playing' "$out" || ! kill -0 $driver 2>/dev/null; do sleep 0.05; done
    player=$(process_of "$(winpath "$program/quorelplayer.exe")")
    if [ -n "$player" ]; then
      t0=$(cpu_ticks "$player") s0=$(cpu_ticks "$qp_wineserver_pid") w0=$(now)
      until grep -q '^play_seconds=' "$out" || ! kill -0 $driver 2>/dev/null; do sleep 0.05; done
      t1=$(cpu_ticks "$player") s1=$(cpu_ticks "$qp_wineserver_pid") w1=$(now)
    fi
    wait $driver || true
    rm -rf "$program"
    local line
    line=$(tr -d '\r' <"$out" | grep '^play_seconds=') || true
    if [ -z "$player" ] || [ -z "$line" ]; then
      echo "playing: the song did not play for 60 s ($label; the driver said: $(tr -d '\r' <"$out" | tr '\n' ' '))"
      continue
    fi
    local wall cpu server private peak
    wall=$(calc "$w1 - $w0")
    cpu=$(calc "($t1 - $t0) / $hz")
    server=$(calc "($s1 - $s0) / $hz")
    read -r _ private peak < <(sed 's/[a-z_]*=//g' <<<"$line")
    printf 'playing: %s  CPU %.2f s in %.1f s (%.3f %% of one core; Wine server %.3f %%)  private %.1f MiB (peak %.1f MiB)\n' \
      "$label" "$cpu" "$wall" "$(calc "$cpu * 100 / $wall")" "$(calc "$server * 100 / $wall")" \
      "$(calc "$private / 1048576")" "$(calc "$peak / 1048576")"
    goal "playing, $label: CPU" "$(calc "$cpu * 100 / $wall")" "%core" below 0.3
    goal "playing, $label: private memory" "$(calc "$private / 1048576")" MiB below 15
  done
  rm -f "$out"
}

# ----------------------------------------------------------------------------- sound

sound_media() {
  engine_media
  local kind
  for kind in mp3 ogg flac; do
    [ -s "$media/sound_30s.$kind" ] && continue
    sox -D "$media/engine_source.wav" "$media/sound_30s.$kind" trim 0 30
  done
  # A tone, then silence: a pause or a seek into the second half is heard as the tone's end.
  if [ ! -s "$media/sound_response.mp3" ]; then
    sox -D -n -r 44100 -c 2 -b 16 "$media/sound_response.wav" synth 10 sine 440 vol 0.5 pad 0 20
    lame --quiet -b 192 "$media/sound_response.wav" "$media/sound_response.mp3"
    rm "$media/sound_response.wav"
  fi
}

# CPU % of one core of each pid over SECONDS, printed as one figure per pid.
cpu_over() {
  local seconds=$1 pid hz
  shift
  hz=$(getconf CLK_TCK)
  local before=() after=()
  for pid in "$@"; do before+=("$(cpu_ticks "$pid")"); done
  local w0 w1
  w0=$(now)
  sleep "$seconds"
  w1=$(now)
  local i=0
  for pid in "$@"; do
    after=$(cpu_ticks "$pid")
    printf '%s ' "$(calc "($after - ${before[$i]}) * 100 / $hz / ($w1 - $w0)")"
    i=$((i + 1))
  done
  echo
}

# The program playing SONG: started by the driver, measured for 20 s once it plays.
sound_program_cpu() {
  local song=$1 program="$media/sound_program" out
  rm -rf "$program"
  cp -r "${QP_SOUND_DIST:-$build/dist}" "$program"
  cp "$song" "$program/song.${song##*.}"
  out=$(mktemp)
  wine "$build/tests/e2e_driver.exe" launch 120000 --play 22 "$(winpath "$program/quorelplayer.exe")" \
    "$(winpath "$program/song.${song##*.}")" >>"$out" 2>/dev/null &
  local driver=$! player
  until grep -q '^playing' "$out" || ! kill -0 $driver 2>/dev/null; do sleep 0.05; done
  sleep 1
  player=$(process_of "$(winpath "$program/quorelplayer.exe")")
  if [ -n "$player" ]; then
    cpu_over 20 "$player" "$qp_wineserver_pid" "$qp_sound_server_pid"
  fi
  wait $driver || true
  rm -rf "$program" "$out"
}

# A native player: started, measured for 20 s after a second, ended.
sound_native_cpu() {
  "$@" >/dev/null 2>&1 &
  local native=$!
  sleep 1
  cpu_over 20 "$native" "$qp_sound_server_pid"
  kill "$native" 2>/dev/null || true
  wait "$native" 2>/dev/null || true
}

# ms from a command to the end of the tone at the sink; COMMAND is "pause" or "seek".
sound_program_response() {
  local what=$1 program="$media/sound_program" out recording sent
  rm -rf "$program"
  cp -r "${QP_SOUND_DIST:-$build/dist}" "$program"
  cp "$media/sound_response.mp3" "$program/song.mp3"
  out=$(mktemp)
  recording=$(mktemp)
  /usr/bin/python3 scripts/sound_probe.py record "$QP_SOUND_MONITOR" "$recording" &
  local recorder=$!
  wine "$build/tests/e2e_driver.exe" launch 120000 --play 9 "$(winpath "$program/quorelplayer.exe")" \
    "$(winpath "$program/song.mp3")" >>"$out" 2>/dev/null &
  local driver=$!
  until grep -q '^playing' "$out" || ! kill -0 $driver 2>/dev/null; do sleep 0.05; done
  sleep 3
  if [ "$what" = pause ]; then
    sent=$(wine "$build/tests/e2e_driver.exe" pause 5000 2>/dev/null | tr -d '\r' | sed -n 's/^sent_ms=//p')
  else
    sent=$(wine "$build/tests/e2e_driver.exe" seek 5000 15 2>/dev/null | tr -d '\r' | sed -n 's/^sent_ms=//p')
  fi
  sleep 3
  kill "$recorder"
  wait "$recorder" 2>/dev/null || true
  wait $driver || true
  [ -z "$sent" ] || /usr/bin/python3 scripts/sound_probe.py silence "$recording" "$sent"
  rm -rf "$program" "$out" "$recording" "$recording.times"
}

sound_mpg123_response() {
  local what=$1 fifo recording sent
  fifo=$(mktemp -u)
  mkfifo "$fifo"
  recording=$(mktemp)
  /usr/bin/python3 scripts/sound_probe.py record "$QP_SOUND_MONITOR" "$recording" &
  local recorder=$!
  mpg123 -q -R -o pulse <"$fifo" >/dev/null 2>&1 &
  local native=$!
  exec {control}>"$fifo"
  echo "LOAD $media/sound_response.mp3" >&$control
  sleep 3
  sent=$(date +%s%3N)
  if [ "$what" = pause ]; then echo PAUSE >&$control; else echo "JUMP 15s" >&$control; fi
  sleep 3
  echo QUIT >&$control
  exec {control}>&-
  kill "$recorder"
  wait "$recorder" 2>/dev/null || true
  wait "$native" 2>/dev/null || true
  /usr/bin/python3 scripts/sound_probe.py silence "$recording" "$sent"
  rm -f "$fifo" "$recording" "$recording.times"
}

section_sound() {
  echo "== sound: playing into a sound server (a PulseAudio null sink), 20 s each"
  build_targets e2e_driver quorelplayer sinku bass basscd bassflac mp3infp
  sound_media
  source scripts/sound_server.sh
  qp_start_sound_server
  # The audio drivers were turned off above when there was no sound server yet.
  export WINEDLLOVERRIDES=${WINEDLLOVERRIDES//winealsa.drv,winepulse.drv,wineoss.drv=d/}
  start_wine
  local kind ours native program server sound
  for kind in mp3 ogg flac; do
    read -r program server sound < <(sound_program_cpu "$media/sound_30s.$kind")
    case $kind in
      mp3) read -r native nsound < <(sound_native_cpu mpg123 -q -o pulse "$media/sound_30s.mp3") ;;
      ogg) read -r native nsound < <(sound_native_cpu ogg123 -q -d pulse "$media/sound_30s.ogg") ;;
      flac) read -r native nsound < <(AUDIODRIVER=pulseaudio sound_native_cpu play -q "$media/sound_30s.flac") ;;
    esac
    ours=$(calc "$program + $server + $sound")
    printf 'sound: %-4s  ours %.2f %% (program %.2f, Wine server %.2f, sound server %.2f)   native %.2f %% (player %.2f, sound server %.2f)\n' \
      "$kind" "$ours" "$program" "$server" "$sound" "$(calc "$native + $nsound")" "$native" "$nsound"
    goal "sound, $kind: ours / native CPU" "$(calc "$ours / ($native + $nsound)")" ratio below 1.5
  done
  local what i figures nfigures
  for what in pause seek; do
    figures=() nfigures=()
    for i in 1 2 3; do
      figures+=("$(sound_program_response $what)")
      nfigures+=("$(sound_mpg123_response $what)")
    done
    printf 'sound: %-5s response  ours %s ms   mpg123 %s ms\n' "$what" "${figures[*]}" "${nfigures[*]}"
    # "none": the sound did not stop within the 3 s recorded after the command.
    goal "sound: $what response (median of 3)" "$(printf '%s\n' "${figures[@]}" | grep -E '^-?[0-9.]+$' | median)" ms below 30
  done
  qp_stop_sound_server
}

sections=("$@")
[ ${#sections[@]} -gt 0 ] || sections=(engine listing scale playback playing sound)
for section in "${sections[@]}"; do
  if ! declare -F "section_$section" >/dev/null; then
    echo "bench: no section $section" >&2
    exit 2
  fi
  "section_$section"
done

if [ ${#goals[@]} -gt 0 ]; then
  echo "== goals: the figure, its goal and the ratio figure / goal"
  printf '%-52s %10s %-6s %-5s %9s %6s\n' figure value unit goal limit ratio
  printf '%s\n' "${goals[@]}"
fi
