# Sourced: starts an Xvfb of our own on a free display when asked, and ends it by pid.
qp_xvfb_pid=

qp_start_xvfb() {
  local n=90
  while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done
  Xvfb ":$n" -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 </dev/null &
  qp_xvfb_pid=$!
  local tries=0
  until [ -e "/tmp/.X11-unix/X$n" ]; do
    tries=$((tries + 1))
    if [ $tries -gt 100 ] || ! kill -0 "$qp_xvfb_pid" 2>/dev/null; then
      echo "display: Xvfb did not start" >&2
      return 1
    fi
    sleep 0.1
  done
  export DISPLAY=":$n"
}

qp_stop_xvfb() {
  if [ -n "$qp_xvfb_pid" ]; then
    kill "$qp_xvfb_pid" 2>/dev/null || true
    wait "$qp_xvfb_pid" 2>/dev/null || true
    qp_xvfb_pid=
  fi
}
