#!/usr/bin/env bash
# Runs every fuzz target of the native build for the given seconds each (default 600),
# several at once. Each target is seeded from the fixtures that match the patterns on
# its source's "// seeds:" line; its corpus grows under build/fuzz-corpus/.
# Prints one line per target with its executions and whether it found anything.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
seconds=${1:-600}
fixtures=build/fixtures
results=build/fuzz-results
mkdir -p "$results"
rm -f "$results"/*.log

run_target() {
  local bin=$1 seconds=$2 root=$3
  local name source corpus patterns
  name=$(basename "$bin")
  source="$root/tests/native/fuzz/$name.cpp"
  corpus="$root/build/fuzz-corpus/$name"
  mkdir -p "$corpus"
  patterns=$(sed -n 's|^// seeds:||p' "$source" | head -1)
  for p in $patterns; do
    find "$root/build/fixtures" -maxdepth 1 -name "$p" -size -2M -exec cp -n {} "$corpus/" \; 2>/dev/null || true
  done
  if "$bin" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
      -artifact_prefix="$root/build/fuzz-results/$name-" "$corpus" \
      > "$root/build/fuzz-results/$name.log" 2>&1; then
    echo "$name: $(sed -n 's/^stat::number_of_executed_units: *//p' "$root/build/fuzz-results/$name.log") runs, no finding"
  else
    echo "$name: FINDING (see build/fuzz-results/$name.log)"
    return 1
  fi
}
export -f run_target

shopt -s nullglob
targets=(build/native/fuzz/*_fuzz)
if [ ${#targets[@]} = 0 ]; then
  echo "fuzz: no targets built"
  exit 0
fi
printf '%s\n' "${targets[@]}" | xargs -P "$(nproc)" -I{} bash -c 'run_target "$@"' _ {} "$seconds" "$root"
