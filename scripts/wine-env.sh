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

# One persistent wineserver for a run of many Wine programs, ended by its process id.
# The first Wine process starts Wine's own services; the warm-up lets them start outside
# the callers' output pipes (CTest would otherwise wait for them).
qp_wineserver_pid=

qp_start_wineserver() {
  [ -n "$qp_wineserver_pid" ] && return 0
  wineserver -f -p >/dev/null 2>&1 </dev/null &
  qp_wineserver_pid=$!
  wine cmd /c exit </dev/null >/dev/null 2>&1
}

qp_stop_wineserver() {
  if [ -n "$qp_wineserver_pid" ]; then
    kill "$qp_wineserver_pid" 2>/dev/null || true
    wait "$qp_wineserver_pid" 2>/dev/null || true
    qp_wineserver_pid=
  fi
}
