# Sourced by the run and test commands: the project's own Wine prefix under build/,
# made once with the Japanese locale, font replacements, font links, a virtual desktop
# and no crash dialog. Exports WINEPREFIX, WINEDEBUG and LANG.
_qp_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
export WINEPREFIX="$_qp_root/build/wineprefix"
export WINEDEBUG=-all
export WINEARCH=win32
export LANG=ja_JP.UTF-8
# Wine's Mono and Gecko installers would ask for downloads: the player needs neither.
export WINEDLLOVERRIDES="mscoree,mshtml="

# Bump when the prefix's set-up changes, so old prefixes are made anew.
_qp_prefix_version=1

qp_write_reg() {
  # regedit only takes UTF-16LE with a BOM and CR LF line ends.
  local file=$1
  shift
  { printf '\xff\xfe'; printf '%s\r\n' "$@" | iconv -f UTF-8 -t UTF-16LE; } > "$file"
}

qp_make_prefix() {
  local stamp="$WINEPREFIX/.qp-prefix"
  if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$_qp_prefix_version" ]; then
    return 0
  fi
  echo "wine-env: making the Wine prefix in $WINEPREFIX"
  rm -rf "$WINEPREFIX"
  mkdir -p "$(dirname "$WINEPREFIX")"
  wineboot -i >/dev/null 2>&1 </dev/null
  wineserver -w

  local fonts="$WINEPREFIX/drive_c/windows/Fonts"
  mkdir -p "$fonts"
  ln -sf /usr/share/wine/fonts/*.ttf "$fonts/"

  local reg="$WINEPREFIX/qp-settings.reg"
  qp_write_reg "$reg" \
    'Windows Registry Editor Version 5.00' '' \
    '[HKEY_CURRENT_USER\Software\Wine\Fonts\Replacements]' \
    '"MS UI Gothic"="IPAPGothic"' \
    '"ＭＳ Ｐゴシック"="IPAPGothic"' \
    '"MS PGothic"="IPAPGothic"' \
    '"ＭＳ ゴシック"="IPAGothic"' \
    '"MS Gothic"="IPAGothic"' \
    '"HGP創英角ｺﾞｼｯｸUB"="M PLUS 2 Black"' \
    '"HGP創英角ﾎﾟｯﾌﾟ体"="MotoyaLMaru"' '' \
    '[HKEY_CURRENT_USER\Software\Wine\Explorer]' \
    '"Desktop"="Default"' '' \
    '[HKEY_CURRENT_USER\Software\Wine\Explorer\Desktops]' \
    '"Default"="1920x1080"' '' \
    '[HKEY_CURRENT_USER\Software\Wine\WineDbg]' \
    '"ShowCrashDialog"=dword:00000000' ''
  wine regedit /S "$reg" </dev/null >/dev/null 2>&1
  wineserver -w
  rm -f "$reg"
  echo "$_qp_prefix_version" > "$stamp"
}

# One persistent wineserver for a run of many Wine programs. The first Wine process
# starts Wine's own services; the warm-up lets them start outside the callers' output
# pipes (CTest would otherwise wait for them).
qp_wineserver_pid=

qp_start_wineserver() {
  [ -n "$qp_wineserver_pid" ] && return 0
  wineserver -f -p >/dev/null 2>&1 </dev/null &
  qp_wineserver_pid=$!
  wine cmd /c exit </dev/null >/dev/null 2>&1
}

# Wine's own programs of this prefix still running (the server, services, the desktop,
# device hosts, programs), one "pid command line" each.
qp_prefix_processes() {
  local dir exe
  for dir in /proc/[0-9]*; do
    exe=$(readlink "$dir/exe" 2>/dev/null) || continue
    case ${exe##*/} in wine*) ;; *) continue ;; esac
    if { tr '\0' '\n' <"$dir/environ" | grep -qxF "WINEPREFIX=$WINEPREFIX"; } 2>/dev/null; then
      echo "${dir#/proc/} $({ tr '\0' ' ' <"$dir/cmdline"; } 2>/dev/null | sed 's/ *$//')"
    fi
  done
}

# Ends every process of the prefix: ending the server by its pid would leave its
# clients running, to pile up run after run. Says so when any is left.
qp_stop_wineserver() {
  [ -n "$qp_wineserver_pid" ] || return 0
  wineserver -k >/dev/null 2>&1 || true
  wineserver -w >/dev/null 2>&1 || true
  wait "$qp_wineserver_pid" 2>/dev/null || true
  qp_wineserver_pid=
  local left
  left=$(qp_prefix_processes)
  if [ -n "$left" ]; then
    # Clients of a server that crashed never hear of it and wait for ever.
    echo "wine-env: Wine processes of $WINEPREFIX were still running, ended now:" >&2
    echo "$left" >&2
    kill -9 $(echo "$left" | cut -d' ' -f1) 2>/dev/null || true
  fi
}

# Sound as ALSA or a PulseAudio server offers it.
qp_has_sound_device() {
  compgen -G "/dev/snd/pcmC*" >/dev/null || [ -n "${PULSE_SERVER:-}" ] ||
    [ -S "${XDG_RUNTIME_DIR:-/nonexistent}/pulse/native" ]
}

# Without a sound device Wine's audio drivers print a score of errors at every start.
# With them off the player plays on its silent device, as it would anyway.
qp_quiet_audio_drivers() {
  export WINEDLLOVERRIDES="$WINEDLLOVERRIDES;winealsa.drv,winepulse.drv,wineoss.drv=d"
}
