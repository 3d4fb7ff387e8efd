# Sourced: starts an Xvfb of our own on a free display when asked, and ends it by pid.
# Xvfb picks the number itself (-displayfd): lock files in our temporary folder cannot
# see an X server of another container that holds a number's socket.
qp_xvfb_pid=

qp_start_xvfb() {
  local ready
  ready=$(mktemp)
  # The server writes the number and a newline once it accepts connections.
  Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$ready" >/dev/null 2>&1 </dev/null &
  qp_xvfb_pid=$!
  local tries=0
  until grep -q '^[0-9][0-9]*$' "$ready" 2>/dev/null; do
    tries=$((tries + 1))
    if [ $tries -gt 300 ] || ! kill -0 "$qp_xvfb_pid" 2>/dev/null; then
      echo "display: Xvfb did not start" >&2
      rm -f "$ready"
      qp_stop_xvfb
      return 1
    fi
    sleep 0.1
  done
  export DISPLAY=":$(head -n 1 "$ready")"
  rm -f "$ready"
}

qp_stop_xvfb() {
  if [ -n "$qp_xvfb_pid" ]; then
    kill "$qp_xvfb_pid" 2>/dev/null || true
    wait "$qp_xvfb_pid" 2>/dev/null || true
    qp_xvfb_pid=
  fi
}
