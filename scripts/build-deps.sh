#!/usr/bin/env bash
# Cross-builds, once, the static 32-bit Windows third-party libraries into build/deps/i686:
# libmpg123, libogg, libvorbis(+file), libFLAC, libopenmpt, libopus(+file), libwavpack and
# the AAC and ALAC decoders of FFmpeg's libavcodec from pinned Debian 12 source packages, zlib from libz-mingw-w64-dev, and GoogleTest/GoogleMock from the googletest
# package's /usr/src/googletest. Needs the packages of scripts/setup-system.sh; building a
# source package needs root (it adds a deb-src entry and runs apt-get update).
#
# A stamp per library (build/deps/i686/.stamps/NAME) records its version and build options;
# a run where every stamp matches only prints one "cached" line per library. Each library is
# built in a scratch folder (build/deps-work/i686/NAME, its log beside it) and installed; its
# stamp is written only when the install finished, so an interrupted run is simply run again.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
start_us=${EPOCHREALTIME/./}

arch=i686
host=i686-w64-mingw32
prefix=$root/build/deps/$arch
stamps=$prefix/.stamps
work=$root/build/deps-work/$arch
downloads=$root/build/deps-download
toolchain=$root/cmake/$host.cmake
srclist=/etc/apt/sources.list.d/build-deps-src.sources

# Debian 12 versions. A newer Debian revision of the same upstream version (a security
# update) is taken with a note; another upstream version fails.
declare -A source_pin=(
  [mpg123]=1.31.2-1+deb12u1
  [libogg]=1.3.5-3
  [libvorbis]=1.3.7-1
  [flac]=1.4.2+ds-2
  [libopenmpt]=0.6.9-1
  [opus]=1.3.1-3
  [opusfile]=0.12-4
  [wavpack]=5.6.0-1
  [ffmpeg]=7:5.1.9-0+deb12u1
)
# Installed Debian packages the remaining two come from.
declare -A package_pin=(
  [libz-mingw-w64-dev]=1.2.13+dfsg-1
  [googletest]=1.12.1-0.2
)

# Build order; what each is made from; which earlier ones it is built against.
libs=(zlib ogg vorbis mpg123 flac openmpt googletest opus opusfile wavpack ffmpeg)
declare -A origin=(
  [zlib]=package:libz-mingw-w64-dev [ogg]=source:libogg [vorbis]=source:libvorbis
  [mpg123]=source:mpg123 [flac]=source:flac [openmpt]=source:libopenmpt
  [googletest]=package:googletest [opus]=source:opus [opusfile]=source:opusfile
  [wavpack]=source:wavpack [ffmpeg]=source:ffmpeg
)
declare -A depends=([vorbis]="ogg" [flac]="ogg" [openmpt]="zlib ogg vorbis mpg123" [opusfile]="ogg opus")

flags="-O2 -msse2 -mfpmath=sse"
configure_common=(--build=x86_64-pc-linux-gnu --host=$host --disable-shared --enable-static
  --disable-dependency-tracking "--prefix=$prefix"
  CC=$host-gcc-posix CXX=$host-g++-posix "CFLAGS=$flags" "CXXFLAGS=$flags")

# ---- recipes: run in the unpacked source (cmake: in the scratch folder), output to the log.
# Each builds and installs only the library targets.

recipe_zlib() {
  install -d "$prefix/lib/pkgconfig" "$prefix/include"
  install -m644 "/usr/$host/lib/libz.a" "$prefix/lib/"
  install -m644 "/usr/$host/include/zlib.h" "/usr/$host/include/zconf.h" "$prefix/include/"
  local v
  v=$(sed -n 's/^Version: *//p' "/usr/$host/lib/pkgconfig/zlib.pc")
  printf '%s\n' "prefix=$prefix" 'libdir=${prefix}/lib' 'includedir=${prefix}/include' '' \
    'Name: zlib' 'Description: zlib compression library (static)' "Version: $v" \
    'Libs: -L${libdir} -lz' 'Cflags: -I${includedir}' > "$prefix/lib/pkgconfig/zlib.pc"
  check_installed lib/libz.a include/zlib.h include/zconf.h lib/pkgconfig/zlib.pc
}

recipe_ogg() {
  ./configure "${configure_common[@]}"
  make -j"$jobs" -C src
  make -C src install
  make -C include install
  make install-pkgconfigDATA
  check_installed lib/libogg.a include/ogg/ogg.h include/ogg/config_types.h lib/pkgconfig/ogg.pc
}

recipe_vorbis() {
  ./configure "${configure_common[@]}" --disable-docs --disable-examples --disable-oggtest
  make -j"$jobs" -C lib
  make -C lib install
  make -C include install
  make install-pkgconfigDATA
  check_installed lib/libvorbis.a lib/libvorbisfile.a lib/libvorbisenc.a \
    include/vorbis/codec.h include/vorbis/vorbisfile.h lib/pkgconfig/vorbisfile.pc
}

# Consumers link -lshlwapi after -lmpg123.
recipe_mpg123() {
  ./configure "${configure_common[@]}" --with-audio=dummy --disable-modules --with-cpu=x86
  make -j"$jobs" src/libmpg123/libmpg123.la
  make install-libLTLIBRARIES lib_LTLIBRARIES=src/libmpg123/libmpg123.la \
    install-nodist_includeHEADERS nodist_include_HEADERS=src/libmpg123/mpg123.h \
    install-includeHEADERS include_HEADERS=src/libmpg123/fmt123.h \
    install-pkgconfigDATA pkgconfig_DATA=libmpg123.pc
  check_installed lib/libmpg123.a include/mpg123.h include/fmt123.h lib/pkgconfig/libmpg123.pc
}

# Consumers define FLAC__NO_DLL (flac.pc lacks it). With Ogg, for FLAC in Ogg (.oga).
recipe_flac() {
  ./configure "${configure_common[@]}" --with-ogg="$prefix" --disable-cpplibs --disable-programs \
    --disable-examples --disable-doxygen-docs --disable-stack-smash-protection \
    --disable-fortify-source
  make -j"$jobs" -C src/libFLAC
  make -C src/libFLAC install
  make -C include/FLAC install
  grep -q '^#define FLAC__HAS_OGG 1' config.h || { echo "build-deps: libFLAC configured without Ogg" >&2; return 1; }
  check_installed lib/libFLAC.a include/FLAC/stream_decoder.h lib/pkgconfig/flac.pc
}

recipe_openmpt() {
  ./configure "${configure_common[@]}" --disable-openmpt123 --disable-examples --disable-tests \
    --disable-doxygen-doc --with-zlib --with-mpg123 --with-ogg --with-vorbis --with-vorbisfile \
    --without-pulseaudio --without-portaudio --without-portaudiocpp --without-sdl2 \
    --without-sndfile --without-flac
  local d
  for d in MPT_WITH_ZLIB MPT_WITH_MPG123 MPT_WITH_OGG MPT_WITH_VORBIS MPT_WITH_VORBISFILE; do
    grep -q -- "-D$d\b\|define $d\b" Makefile config.h 2>/dev/null ||
      { echo "build-deps: libopenmpt configured without $d" >&2; return 1; }
  done
  make -j"$jobs" libopenmpt.la
  make install-libLTLIBRARIES install-nobase_includeHEADERS install-pkgconfigDATA
  check_installed lib/libopenmpt.a include/libopenmpt/libopenmpt.h lib/pkgconfig/libopenmpt.pc
}

recipe_googletest() {
  cmake -S /usr/src/googletest -B build -G Ninja "-DCMAKE_TOOLCHAIN_FILE=$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_C_FLAGS_RELEASE=-O2 -DCMAKE_CXX_FLAGS_RELEASE=-O2 \
    "-DCMAKE_INSTALL_PREFIX=$prefix" -DCMAKE_INSTALL_LIBDIR=lib -DBUILD_SHARED_LIBS=OFF \
    -DBUILD_GMOCK=ON -DINSTALL_GTEST=ON -Dgtest_build_tests=OFF -Dgmock_build_tests=OFF
  cmake --build build -j "$jobs"
  cmake --install build
  check_installed lib/libgtest.a lib/libgtest_main.a lib/libgmock.a lib/libgmock_main.a \
    include/gtest/gtest.h include/gmock/gmock.h lib/cmake/GTest/GTestConfig.cmake
}

# Its configure turns on _FORTIFY_SOURCE unless it is set, which would need libssp.
recipe_opus() {
  ./configure "${configure_common[@]}" --disable-doc --disable-extra-programs --disable-stack-protector \
    CPPFLAGS=-D_FORTIFY_SOURCE=0
  make -j"$jobs" libopus.la
  make install-libLTLIBRARIES install-pkgincludeHEADERS install-pkgconfigDATA
  check_installed lib/libopus.a include/opus/opus.h include/opus/opus_multistream.h lib/pkgconfig/opus.pc
}

recipe_opusfile() {
  ./configure "${configure_common[@]}" --disable-http --disable-examples --disable-doc
  make -j"$jobs" libopusfile.la
  make install-libLTLIBRARIES lib_LTLIBRARIES=libopusfile.la install-opusincludeHEADERS \
    install-pkgconfigDATA pkgconfig_DATA=opusfile.pc
  check_installed lib/libopusfile.a include/opus/opusfile.h lib/pkgconfig/opusfile.pc
}

# The pre-4.0 format is left out: no file this player lists. DSD is in, to be decimated
# to PCM.
recipe_wavpack() {
  ./configure "${configure_common[@]}" --disable-apps --disable-legacy --disable-man \
    --disable-libcrypto
  make -j"$jobs" src/libwavpack.la
  make install-libLTLIBRARIES install-pkgincludeHEADERS install-pkgconfigDATA
  check_installed lib/libwavpack.a include/wavpack/wavpack.h lib/pkgconfig/wavpack.pc
}

# Only libavcodec's AAC, ALAC, FLAC and Opus decoders (the last two for MP4 files that
# hold them) and the libavutil and libswresample (Opus's) they need (LGPL: no
# --enable-gpl); the MP4 container is read by our own reader. Windows threads give the
# decoders' one-time table set-up a real once; decoding itself stays on the caller's thread.
recipe_ffmpeg() {
  ./configure --prefix="$prefix" --enable-cross-compile --arch=x86 --target-os=mingw32 \
    --cross-prefix=$host- --cc=$host-gcc-posix --cxx=$host-g++-posix "--extra-cflags=$flags" \
    --pkg-config=pkg-config --disable-shared --enable-static --disable-debug --disable-doc \
    --disable-programs --disable-autodetect --disable-network --disable-everything \
    --disable-avdevice --disable-avformat --disable-avfilter \
    --disable-swscale --disable-postproc --disable-pthreads --enable-w32threads \
    --enable-decoder=aac,alac,flac,opus
  for decoder in AAC ALAC FLAC OPUS; do
    grep -q "^CONFIG_${decoder}_DECODER=yes" ffbuild/config.mak ||
      { echo "build-deps: ffmpeg configured without the $decoder decoder" >&2; return 1; }
  done
  make -j"$jobs" libavutil/libavutil.a libswresample/libswresample.a libavcodec/libavcodec.a
  make install-libs install-headers
  check_installed lib/libavcodec.a lib/libavutil.a lib/libswresample.a include/libavcodec/avcodec.h \
    lib/pkgconfig/libavcodec.pc
}

check_installed() {
  local f
  for f; do
    [ -e "$prefix/$f" ] || { echo "build-deps: $f was not installed" >&2; return 1; }
  done
}

# ---- helpers

say() { echo "deps: $*"; }
die() { echo "build-deps: $*" >&2; exit 1; }
elapsed() { local t=$(( ${EPOCHREALTIME/./} - $1 )); printf '%d.%d s' $((t / 1000000)) $((t / 100000 % 10)); }

# What a library's stamp must say (after its first line): version pin, options, recipe, and
# the stamps of what it is built against.
want_of() {
  local lib=$1 kind=${origin[$1]%%:*} pkg=${origin[$1]#*:} d s
  s="$lib from $kind $pkg"
  if [ "$kind" = source ]; then
    s+=" pin ${source_pin[$pkg]}"$'\n'"configure: ${configure_common[*]}"
    s+=$'\n'"$(declare -f unpack_source apply_patches)"
    [ -z "$(own_patches "$pkg")" ] || s+=$'\n'"our patches:"$'\n'"$(cat $(own_patches "$pkg"))"
  else
    s+=" pin ${package_pin[$pkg]}"
  fi
  [ "$lib" = googletest ] && s+=$'\n'"toolchain: $(<"$toolchain")"
  s+=$'\n'"$(declare -f "recipe_$lib")"
  for d in ${depends[$lib]:-}; do s+=$'\n'"[built against $d]"$'\n'"${want[$d]}"; done
  printf '%s' "$s"
}

# The machine's Debian entry (URIs, Suites, Components, Signed-By) copied as deb-src.
deb_src_entry() {
  awk '
    function flush() {
      if (isdeb && !disabled && uris != "") {
        if (n++) print ""
        print "Types: deb-src"
        printf "%s", uris suites comps signed
      }
      isdeb = disabled = 0; uris = suites = comps = signed = cur = ""
    }
    /^#/ { next }
    /^[ \t]*$/ { flush(); next }
    /^[ \t]/ {
      if (cur == "uris") uris = uris $0 "\n"; else if (cur == "suites") suites = suites $0 "\n"
      else if (cur == "comps") comps = comps $0 "\n"; else if (cur == "signed") signed = signed $0 "\n"
      next
    }
    {
      key = tolower($0); sub(/:.*/, "", key); val = $0; sub(/^[^:]*:[ \t]*/, "", val); cur = ""
      if (key == "types") { if (val ~ /(^|[ \t])deb([ \t]|$)/) isdeb = 1 }
      else if (key == "enabled") { if (tolower(val) == "no") disabled = 1 }
      else if (key == "uris") { cur = "uris"; uris = $0 "\n" }
      else if (key == "suites") { cur = "suites"; suites = $0 "\n" }
      else if (key == "components") { cur = "comps"; comps = $0 "\n" }
      else if (key == "signed-by") { cur = "signed"; signed = $0 "\n" }
    }
    END { flush() }' /etc/apt/sources.list.d/debian.sources
}

apt_ready=
apt_prepare() {
  [ -n "$apt_ready" ] && return 0
  local t=${EPOCHREALTIME/./} entry
  [ "$(id -u)" = 0 ] || die "run as root: building ${stale[*]} adds a deb-src entry and runs apt-get update"
  [ -f /etc/apt/sources.list.d/debian.sources ] ||
    die "no /etc/apt/sources.list.d/debian.sources to copy the deb-src entry from"
  entry=$(deb_src_entry)
  [ -n "$entry" ] || die "no enabled deb entry in /etc/apt/sources.list.d/debian.sources"
  if [ ! -f "$srclist" ] || [ "$(<"$srclist")" != "$entry" ]; then
    printf '%s\n' "$entry" > "$srclist.tmp"
    mv "$srclist.tmp" "$srclist"
  fi
  apt-get update -q > "$work/apt-update.log" 2>&1 ||
    { tail -n 20 "$work/apt-update.log" >&2; die "apt-get update failed (log: ${work#"$root"/}/apt-update.log)"; }
  apt_ready=1
  say "deb-src entry ${srclist}, apt-get update ($(elapsed "$t"))"
}

# Sets $version: the pinned version or a newer Debian revision of its upstream version.
resolve_source() {
  local pkg=$1 pin=${source_pin[$1]} v best= served
  served=$(apt-cache showsrc --only-source "$pkg" 2>/dev/null | sed -n 's/^Version: *//p' | sort -u)
  for v in $served; do
    [ "${v%-*}" = "${pin%-*}" ] || continue
    if [ -z "$best" ] || dpkg --compare-versions "$v" gt "$best"; then best=$v; fi
  done
  [ -n "$best" ] || die "$pkg: the mirror serves $(echo ${served:-nothing}), not upstream ${pin%-*} (pinned $pin): update source_pin in $0"
  dpkg --compare-versions "$best" ge "$pin" ||
    die "$pkg: the mirror serves only $best, older than the pinned $pin"
  [ "$best" = "$pin" ] ||
    say "$pkg: the mirror serves $best, a newer Debian revision of the pinned $pin (security update): taking it"
  version=$best
}

resolve_package() {
  local pkg=$1 pin=${package_pin[$1]} v
  v=$(dpkg-query -W -f='${Version}' "$pkg" 2>/dev/null) || v=
  [ -n "$v" ] || die "$pkg is not installed: run scripts/setup-system.sh"
  [ "${v%-*}" = "${pin%-*}" ] || die "$pkg: $v is installed, not upstream ${pin%-*} (pinned $pin): update package_pin in $0"
  [ "$v" = "$pin" ] || say "$pkg: $v is installed, another Debian revision of the pinned $pin: taking it"
  version=$v
}

# "sha256 size name" lines of a Checksums-Sha256 field; $2: only the stanza of this version.
sha256_lines() {
  awk -v ver="${2:-}" '
    /^$/ { v = "" }
    /^Version:/ { v = $2 }
    /^Checksums-Sha256:/ { inside = 1; next }
    /^[^ ]/ { inside = 0 }
    inside && NF == 3 && (ver == "" || v == ver) { print $1, $2, $3 }' "$1"
}

# The .dsc as the signed Sources index lists it, and every file as the .dsc lists it. An
# upstream signature (.asc) may be missing: the mirror lacks some, and apt exits 100 then.
verify_source() {
  local pkg=$1 version=$2 dsc=${1}_${2#*:}.dsc sum size name index
  index=$(apt-cache showsrc --only-source "$pkg" | sha256_lines /dev/stdin "$version" | awk -v f="$dsc" '$3 == f')
  [ -n "$index" ] || { echo "$dsc is not in the Sources index"; return 1; }
  [ -f "$downloads/$dsc" ] || { echo "$dsc missing"; return 1; }
  read -r sum size name <<< "$index"
  [ "$(stat -c %s "$downloads/$dsc")" = "$size" ] &&
    [ "$(sha256sum < "$downloads/$dsc" | cut -d' ' -f1)" = "$sum" ] ||
    { echo "$dsc does not match the Sources index"; return 1; }
  local listed=0
  while read -r sum size name; do
    if [ ! -f "$downloads/$name" ]; then
      case $name in *.asc) echo "$name missing (upstream signature, not needed)"; continue ;; esac
      echo "$name missing"; return 1
    fi
    [ "$(stat -c %s "$downloads/$name")" = "$size" ] || { echo "$name: size differs from the .dsc"; return 1; }
    [ "$(sha256sum < "$downloads/$name" | cut -d' ' -f1)" = "$sum" ] ||
      { echo "$name: sha256 differs from the .dsc"; return 1; }
    listed=$((listed + 1))
  done < <(sha256_lines "$downloads/$dsc")
  [ "$listed" -gt 0 ] || { echo "$dsc lists no files"; return 1; }
}

fetch_source() {
  local pkg=$1 version=$2 log=$work/$3.log
  if verify_source "$pkg" "$version" >> "$log" 2>&1; then return 0; fi
  # apt checks each file against the signed .dsc; its exit code is not used because it
  # exits 100 when only an upstream signature is missing. verify_source decides instead.
  (cd "$downloads" && apt-get source --download-only -q "$pkg=$version") >> "$log" 2>&1 || true
  verify_source "$pkg" "$version" >> "$log" 2>&1 ||
    { tail -n 20 "$log" >&2; die "$pkg $version: the downloaded files do not check out (log: ${log#"$root"/})"; }
}

# Unpacks a 3.0 (quilt) source package into $2 and applies debian/patches/series by hand
# (dpkg-source -x refuses packages whose listed upstream signature is missing). Called under
# ||, where set -e does not act: every step checks itself.
unpack_source() {
  local pkg=$1 dir=$2 version=$3 dsc=$downloads/${1}_${3#*:}.dsc up=${3#*:} name tops strip comp
  up=${up%-*}
  [ "$(sed -n 's/^Format: *//p' "$dsc")" = "3.0 (quilt)" ] || { echo "$dsc: not 3.0 (quilt)"; return 1; }
  mkdir -p "$dir" || return 1
  for name in $(sha256_lines "$dsc" | cut -d' ' -f3); do
    case $name in
      *.asc | *.debian.tar.*) continue ;;
      "${pkg}_$up.orig.tar."*) comp= ;;
      "${pkg}_$up.orig-"*.tar.*) comp=${name#"${pkg}_$up.orig-"}; comp=${comp%%.tar.*} ;;
      *) echo "$name: unexpected file in $dsc"; return 1 ;;
    esac
    # One top folder is stripped, as dpkg-source does.
    tops=$(tar -tf "$downloads/$name" | sed 's,^\./,,; s,/.*,,' | sort -u | grep -c .) || return 1
    strip=0; [ "$tops" = 1 ] && strip=1
    mkdir -p "$dir/$comp" || return 1
    echo "unpacking $name"
    tar -xf "$downloads/$name" -C "$dir/$comp" --strip-components=$strip --no-same-owner || return 1
  done
  rm -rf "$dir/debian" || return 1
  name=$(sha256_lines "$dsc" | cut -d' ' -f3 | grep '\.debian\.tar\.') || { echo "no debian tarball"; return 1; }
  echo "unpacking $name"
  tar -xf "$downloads/$name" -C "$dir" --no-same-owner || return 1
  apply_patches "$dir"
}

# Our fixes of faults that the project's own runs found in a library, applied after
# Debian's: scripts/patches/PKG/*.patch, in name order.
own_patches() {
  local p
  for p in "$root/scripts/patches/$1"/*.patch; do [ ! -e "$p" ] || echo "$p"; done
}

apply_own_patches() {
  local dir=$2 p
  for p in $(own_patches "$1"); do
    echo "applying ${p#"$root"/}"
    patch -d "$dir" -s -t -N -F 0 -E -u --no-backup-if-mismatch -r - -p1 -i "$p" ||
      { echo "${p#"$root"/} does not apply"; return 1; }
    own=$((own + 1))
  done
}

# Sets $patches to how many were applied.
apply_patches() {
  local dir=$1 p opt
  patches=0
  [ -f "$dir/debian/patches/series" ] || return 0
  while read -r p opt; do
    [ -n "$p" ] || continue
    echo "applying debian/patches/$p"
    patch -d "$dir" -s -t -N -F 0 -E -u --no-backup-if-mismatch -r - ${opt:--p1} \
      -i "$dir/debian/patches/$p" || { echo "debian/patches/$p does not apply"; return 1; }
    patches=$((patches + 1))
  done < <(sed 's/#.*//' "$dir/debian/patches/series")
}

declare -A want
stale=()
for lib in "${libs[@]}"; do
  want[$lib]=$(want_of "$lib")
  stamp=$stamps/$lib
  if [ -f "$stamp" ]; then
    content=$(<"$stamp")
    if [ "${content#*$'\n'}" = "${want[$lib]}" ]; then
      continue
    fi
  fi
  stale+=("$lib")
done

if [ ${#stale[@]} = 0 ]; then
  for lib in "${libs[@]}"; do
    content=$(<"$stamps/$lib")
    first=${content%%$'\n'*}
    printf 'deps: %-10s %-18s cached\n' "$lib" "${first#built }"
  done
  say "all cached in ${prefix#"$root"/} ($(elapsed "$start_us"))"
  exit 0
fi

mkdir -p "$work" "$downloads" "$stamps"
exec 9>"$work/.lock"
if ! flock -n 9; then
  say "another build-deps run holds $work/.lock: waiting"
  flock 9
fi
jobs=$(nproc)

# ---- build what is stale, in order

rebuilt=
for lib in "${libs[@]}"; do
  stamp=$stamps/$lib
  # A library built against one that was just rebuilt is rebuilt too.
  again=
  for d in ${depends[$lib]:-}; do case " $rebuilt " in *" $d "*) again=1 ;; esac; done
  if [ -z "$again" ] && [ -f "$stamp" ] && content=$(<"$stamp") &&
     [ "${content#*$'\n'}" = "${want[$lib]}" ]; then
    first=${content%%$'\n'*}
    printf 'deps: %-10s %-18s cached\n' "$lib" "${first#built }"
    continue
  fi
  kind=${origin[$lib]%%:*} pkg=${origin[$lib]#*:}
  if [ "$kind" = source ]; then apt_prepare; fi
  t=${EPOCHREALTIME/./}
  log=$work/$lib.log
  rm -rf "${work:?}/$lib"
  mkdir -p "$work/$lib"
  : > "$log"
  rm -f "$stamp"
  patches=0 extra=
  if [ "$kind" = source ]; then
    resolve_source "$pkg"
    fetch_source "$pkg" "$version" "$lib"
    unpack_source "$pkg" "$work/$lib/src" "$version" >> "$log" 2>&1 ||
      { tail -n 20 "$log" >&2; die "$lib: unpacking $pkg $version failed (log: ${log#"$root"/})"; }
    dir=$work/$lib/src
    own=0
    apply_own_patches "$pkg" "$dir" >> "$log" 2>&1 ||
      { tail -n 20 "$log" >&2; die "$lib: a patch of ours does not apply (log: ${log#"$root"/})"; }
    extra=" (sources $(elapsed "$t")"
    [ "$patches" -gt 0 ] && extra+=", $patches Debian patches"
    [ "$own" -gt 0 ] && extra+=", $own of ours"
    extra+=")"
  else
    resolve_package "$pkg"
    dir=$work/$lib
  fi
  set +e
  (
    set -e
    cd "$dir"
    unset CPPFLAGS LDFLAGS LIBS CFLAGS CXXFLAGS PKG_CONFIG_PATH PKG_CONFIG_SYSROOT_DIR
    export PKG_CONFIG=pkg-config PKG_CONFIG_LIBDIR=$prefix/lib/pkgconfig
    "recipe_$lib"
  ) >> "$log" 2>&1
  rc=$?
  set -e
  if [ $rc != 0 ]; then
    tail -n 30 "$log" >&2
    die "$lib: build failed (log: ${log#"$root"/})"
  fi
  printf 'built %s\n%s\n' "$version" "${want[$lib]}" > "$stamp.tmp"
  mv "$stamp.tmp" "$stamp"
  rm -rf "${work:?}/$lib"
  printf 'deps: %-10s %-18s built in %s%s\n' "$lib" "$version" "$(elapsed "$t")" "$extra"
  rebuilt+=" $lib"
done
say "done in ${prefix#"$root"/} ($(elapsed "$start_us"))"
