# Sourced: a sound server of our own, as a user's desktop has one, so what the player
# plays can be recorded. A PulseAudio null sink named "capture" in a runtime folder of its
# own; Wine's winepulse driver finds it through XDG_RUNTIME_DIR, so start Wine programs
# after qp_start_sound_server. What the sink plays is read from "capture.monitor".
qp_sound_server_pid=
qp_sound_server_dir=

qp_start_sound_server() {
  [ -n "$qp_sound_server_pid" ] && return 0
  qp_sound_server_dir=$(mktemp -d /tmp/qp-sound.XXXXXX)
  export XDG_RUNTIME_DIR=$qp_sound_server_dir
  unset PULSE_SERVER
  # As root it warns that it is not meant for root, and works.
  pulseaudio -n --daemonize=no --exit-idle-time=-1 --log-target=stderr \
    --load="module-null-sink sink_name=capture rate=44100 channels=2" \
    --load=module-native-protocol-unix </dev/null >"$qp_sound_server_dir/server.log" 2>&1 &
  qp_sound_server_pid=$!
  local tries=0
  until pactl info >/dev/null 2>&1; do
    tries=$((tries + 1))
    if [ $tries -gt 100 ] || ! kill -0 "$qp_sound_server_pid" 2>/dev/null; then
      echo "sound server: pulseaudio did not start ($qp_sound_server_dir/server.log)" >&2
      return 1
    fi
    sleep 0.1
  done
  export QP_SOUND_MONITOR=capture.monitor
}

qp_stop_sound_server() {
  [ -n "$qp_sound_server_pid" ] || return 0
  kill "$qp_sound_server_pid" 2>/dev/null || true
  wait "$qp_sound_server_pid" 2>/dev/null || true
  rm -rf "$qp_sound_server_dir"
  qp_sound_server_pid=
  qp_sound_server_dir=
  unset QP_SOUND_MONITOR
}

# Records what the sink plays, as 44.1 kHz 16-bit stereo raw samples, until stopped by
# its pid (the caller's to end).
qp_record_sound() {
  parec -d "$QP_SOUND_MONITOR" --format=s16le --rate=44100 --channels=2 --raw >"$1" &
  qp_recorder_pid=$!
}
