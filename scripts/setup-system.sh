#!/usr/bin/env bash
# Installs the system packages the build, the player and the tests need (Debian 12, as root).
# Safe to run again: a stamp under build/ records the package set that was installed.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
stamp="$here/build/.system-packages"

packages=(
  # cross toolchain and build
  g++-mingw-w64-i686-posix gcc-mingw-w64-i686-posix binutils-mingw-w64-i686 mingw-w64-i686-dev
  libz-mingw-w64-dev cmake ninja-build make pkg-config dpkg-dev googletest nasm
  # native tests and fuzzing
  g++ clang libclang-rt-14-dev
  # running under Wine with a display
  wine wine32:i386 xvfb x11-utils xdotool imagemagick locales
  fonts-ipafont-gothic fonts-vlgothic fonts-mplus fonts-motoya-l-maruberi fonts-wine
  # fixtures and reference decoders
  sox libsox-fmt-all lame twolame vorbis-tools flac mpg123 openmpt123 python3-mutagen python3 libgtest-dev
  opus-tools ffmpeg wavpack
  # the General MIDI bank the MIDI plug-in ships, and the reference synthesiser for it
  timgm6mb-soundfont fluidsynth
  # a sound server whose null sink records what the player plays
  pulseaudio pulseaudio-utils
  # the Windows package
  zip unzip
)
want="${packages[*]}"
if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$want" ]; then
  exit 0
fi

if [ "$(id -u)" != 0 ]; then
  echo "setup-system: run as root (apt-get installs packages)" >&2
  exit 1
fi

export DEBIAN_FRONTEND=noninteractive
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  dpkg --add-architecture i386
fi
apt-get update -q
# Other apt clients on the machine (a second build, an unattended upgrade) may hold the lock.
apt-get -o DPkg::Lock::Timeout=900 install -y -q --no-install-recommends "${packages[@]}"

if ! locale -a 2>/dev/null | grep -qi '^ja_JP\.utf-\?8$'; then
  sed -i 's/^# *\(ja_JP.UTF-8 UTF-8\)/\1/' /etc/locale.gen
  grep -q '^ja_JP.UTF-8 UTF-8' /etc/locale.gen || echo 'ja_JP.UTF-8 UTF-8' >> /etc/locale.gen
  locale-gen
fi

mkdir -p "$(dirname "$stamp")"
echo "$want" > "$stamp"
