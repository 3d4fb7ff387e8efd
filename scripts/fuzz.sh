#!/usr/bin/env bash
# Runs every fuzz target of the native build, several at once: for the given seconds each
# (default 600), or with --runs N until each has made N executions. Each target is seeded
# from the fixtures that match the patterns on its source's "// seeds:" line; its corpus
# grows under build/fuzz-corpus/. Prints one line per target with its executions, their
# rate and whether it found anything.
#   --build DIR     the native build folder (default build/native)
#   --fixtures DIR  the fixture folder the seeds come from (default build/fixtures)
#   --work DIR      where fuzz-corpus/ and fuzz-results/ go (default build)
#   --jobs N        targets at once (default: the number of cores)
#   --targets LIST  only these targets (names separated by spaces, e.g. "m3u_fuzz smf_fuzz")
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
build=build/native fixtures=build/fixtures work=build jobs=$(nproc) seconds=600 runs= only=
while [ $# -gt 0 ]; do
  case $1 in
    --build) build=$2; shift 2 ;;
    --fixtures) fixtures=$2; shift 2 ;;
    --work) work=$2; shift 2 ;;
    --jobs) jobs=$2; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    --targets) only=$2; shift 2 ;;
    *) seconds=$1; shift ;;
  esac
done
fixtures=$(cd "$fixtures" 2>/dev/null && pwd || echo "$root/$fixtures")
work=$(mkdir -p "$work" && cd "$work" && pwd)
results=$work/fuzz-results
mkdir -p "$results"
rm -f "$results"/*.log
if [ -n "$runs" ]; then limit="-runs=$runs"; else limit="-max_total_time=$seconds"; fi

run_target() {
  local bin=$1 limit=$2 root=$3 fixtures=$4 work=$5
  local name source corpus patterns log started elapsed count
  name=$(basename "$bin")
  source="$root/tests/native/fuzz/$name.cpp"
  corpus="$work/fuzz-corpus/$name"
  log="$work/fuzz-results/$name.log"
  mkdir -p "$corpus"
  patterns=$(sed -n 's|^// seeds:||p' "$source" | head -1)
  for p in $patterns; do
    find "$fixtures" -maxdepth 1 -name "$p" -size -2M -exec cp -n {} "$corpus/" \; 2>/dev/null || true
  done
  started=$(date +%s)
  if "$bin" "$limit" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
      -artifact_prefix="$work/fuzz-results/$name-" "$corpus" > "$log" 2>&1; then
    elapsed=$(( $(date +%s) - started ))
    count=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    echo "$name: $count runs in ${elapsed} s ($(( count / (elapsed > 0 ? elapsed : 1) ))/s), no finding"
  else
    echo "$name: FINDING (see $log)"
    return 1
  fi
}
export -f run_target

shopt -s nullglob
targets=("$build"/fuzz/*_fuzz)
if [ -n "$only" ]; then
  targets=()
  for name in $only; do targets+=("$build/fuzz/$name"); done
fi
if [ ${#targets[@]} = 0 ]; then
  echo "fuzz: no targets built"
  exit 1
fi
printf '%s\n' "${targets[@]}" |
  xargs -P "$jobs" -I{} bash -c 'run_target "$@"' _ {} "$limit" "$root" "$fixtures" "$work"
