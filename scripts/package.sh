#!/usr/bin/env bash
# Makes the Windows package: build/quorelplayer-VERSION-win32.zip (or the file named as the
# argument) holding one folder, quorelplayer-VERSION, with the shipped program and
# libraries, the plug-in folder, a short readme in Japanese and in English, and the
# licences of the third-party libraries linked into them. VERSION is the VERSION file's.
#
# Builds the shared build folder first; QP_BUILD names another (already configured) one.
# The licences come from the Debian source packages in the dependency cache and from the
# copyright files of the installed packages the other libraries came from.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
build=${QP_BUILD:-build/win32}
version=$(tr -d ' \r\n' < VERSION)
[[ $version =~ ^[0-9]+(\.[0-9]+)*$ ]] || { echo "package: VERSION holds no version number" >&2; exit 1; }
name=quorelplayer-$version
out=$(realpath -m "${1:-build/$name-win32.zip}")
host=i686-w64-mingw32
downloads=build/deps-download
stamps=build/deps/i686/.stamps

if [ "$build" = build/win32 ]; then
  bash scripts/build.sh --windows-only >/dev/null
else
  [ -f "$build/build.ninja" ] || { echo "package: $build is not a configured build folder" >&2; exit 1; }
  cmake --build "$build" -j 6 >/dev/null
fi
dist=$build/dist

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
stage=$work/$name
mkdir -p "$stage/bass_plugin" "$stage/licences"

# What the build ships; never what a run left beside it (settings, the saved list).
for f in quorelplayer.exe bass.dll basscd.dll sinku.dll mp3infp.dll; do
  [ -f "$dist/$f" ] || { echo "package: $dist/$f was not built" >&2; exit 1; }
  cp "$dist/$f" "$stage/"
done
compgen -G "$dist/bass_plugin/*.dll" >/dev/null || { echo "package: no plug-in in $dist/bass_plugin" >&2; exit 1; }
cp "$dist"/bass_plugin/*.dll "$stage/bass_plugin/"
[ -f "$dist/bass_plugin/TimGM6mb.sf2" ] || { echo "package: the MIDI bank was not copied" >&2; exit 1; }
cp "$dist/bass_plugin/TimGM6mb.sf2" "$stage/bass_plugin/"

# Text files as Windows shows them: CR LF, the Japanese one in code page 932.
windows_text() { sed "s/@VERSION@/$version/g; s/\$/\r/"; }
windows_text < package/readme-en.txt > "$stage/readme-en.txt"
windows_text < package/readme-ja.txt | iconv -f UTF-8 -t CP932 > "$stage/readme-ja.txt"

# licence NAME ORIGIN COPYRIGHT-FILE: one licence file and its line in the index.
index=$work/index.txt
licence() {
  windows_text < "$3" > "$stage/licences/$1.txt"
  printf '%-14s %s\n' "$1.txt" "$2" >> "$index"
}

# Every library of the dependency cache is linked into a shipped file, except the tests'.
for stamp in "$stamps"/*; do
  lib=${stamp##*/}
  [ "$lib" = googletest ] && continue
  built=$(sed -n '1s/^built //p' "$stamp")
  read -r _ _ kind pkg _ < <(sed -n 2p "$stamp")
  case $kind in
    source)
      tarball=$downloads/${pkg}_${built#*:}.debian.tar.xz
      [ -f "$tarball" ] || { echo "package: $tarball is missing (run scripts/build-deps.sh)" >&2; exit 1; }
      tar -xJOf "$tarball" debian/copyright > "$work/copyright"
      licence "$lib" "$lib: Debian source package $pkg $built" "$work/copyright"
      ;;
    package)
      [ -f "/usr/share/doc/$pkg/copyright" ] || { echo "package: no /usr/share/doc/$pkg/copyright" >&2; exit 1; }
      licence "$lib" "$lib: Debian package $pkg $built" "/usr/share/doc/$pkg/copyright"
      ;;
    *) echo "package: $stamp does not say where $lib came from" >&2; exit 1 ;;
  esac
done
# The compiler's runtime, linked statically into every file: the start-up code and
# threads of mingw-w64, and GCC's support and C++ libraries.
runtime() {
  local file pkg
  file=$("$host-g++-posix" -print-file-name="$2")
  pkg=$(dpkg -S "$(realpath "$file")" | sed -n '1s/:.*//p')
  [ -f "/usr/share/doc/$pkg/copyright" ] || { echo "package: no copyright file for $pkg ($2)" >&2; exit 1; }
  licence "$1" "$1: Debian package $pkg $(dpkg-query -W -f='${Version}' "$pkg") (runtime, linked statically)" \
    "/usr/share/doc/$pkg/copyright"
}
runtime mingw-w64 libwinpthread.a
# The MIDI plug-in's General MIDI bank, shipped as its own file.
licence TimGM6mb "bass_plugin\\TimGM6mb.sf2: Debian package timgm6mb-soundfont $(dpkg-query -W -f='${Version}' timgm6mb-soundfont)" \
  /usr/share/doc/timgm6mb-soundfont/copyright
runtime gcc libstdc++.a
{
  echo "The third-party libraries built into the files of this folder, and the MIDI bank"
  echo "beside them, and where each licence text comes from. Their sources are those"
  echo "Debian packages' sources."
  echo
  cat "$index"
} | windows_text > "$stage/licences/index.txt"

# The same bytes for the same tree: every file dated at the last commit, names in order.
stamp_time=$(git log -1 --format=%cI 2>/dev/null || date -u -Iseconds)
find "$stage" -exec touch -d "$stamp_time" {} +
rm -f "$out"
mkdir -p "$(dirname "$out")"
(cd "$work" && find "$name" -print | LC_ALL=C sort | zip -q -X -D "$out" -@)
echo "package: $out ($(du -k "$out" | cut -f1) KB, $(unzip -Z1 "$out" | wc -l) files)"
