#!/usr/bin/env bash
# One CTest run of a build folder, as the test command makes it: every test once, with
# an empty registration an error. A failed test is run once more only when its program
# printed the pass of all its tests and failed all the same (a crash at exit: see
# scripts/ctest_retries.py); any other failure stands. Its result is the second run's.
#
#   ctest-run.sh NAME BUILD_DIR [CTEST_ARGUMENTS...]
#
# Writes what ctest printed to LOGS/NAME.txt (LOGS: $QP_TEST_LOGS, default build/test-logs)
# and "PASSED FAILED RETRIES" to LOGS/NAME.summary; prints the tests run again. Exits 0
# when every test passed in the end.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
name=$1 build=$2
shift 2
logs=${QP_TEST_LOGS:-$root/build/test-logs}
mkdir -p "$logs"
log=$logs/$name.txt
junit=$logs/$name.xml
rm -f "$log" "$junit" "$logs/$name.summary"

status=0
ctest --test-dir "$build" --no-tests=error --output-on-failure --output-junit "$junit" "$@" 2>&1 | tee "$log" || status=$?

# CTest's own count of the run: N tests failed out of M.
counts() { sed -n 's/.*tests passed, \([0-9]*\) tests\{0,1\} failed out of \([0-9]*\).*/\1 \2/p' "$1" | tail -1; }
read -r failed total < <(counts "$log" || true) || true
if [ -z "${total:-}" ]; then
  # No count at all: nothing ran (nothing registered, or ctest itself failed).
  echo "0 1 0" > "$logs/$name.summary"
  exit 1
fi

retries=0
if [ "$status" != 0 ] && [ -f "$junit" ]; then
  ctest --test-dir "$build" --show-only=json-v1 > "$logs/$name.json"
  mapfile -t again < <(/usr/bin/python3 "$root/scripts/ctest_retries.py" "$log" "$junit" "$logs/$name.json")
  if [ ${#again[@]} -gt 0 ]; then
    retries=${#again[@]}
    echo "test: passed all their tests and then failed (a crash at exit), run once more:" | tee -a "$log"
    printf '  %s\n' "${again[@]}" | tee -a "$log"
    # Exact names as one anchored expression; CMake's regular expressions take \ escapes.
    pattern=$(printf '%s\n' "${again[@]}" | sed 's/[].[^$*+?()|\\]/\\&/g' | paste -sd '|')
    again_log=$logs/$name.again.txt
    again_status=0
    ctest --test-dir "$build" --no-tests=error --output-on-failure -R "^($pattern)\$" "$@" 2>&1 |
      tee "$again_log" || again_status=$?
    cat "$again_log" >> "$log"
    # Only these tests' second results count; the fixtures they need ran again too.
    passed_again=0
    for test in "${again[@]}"; do
      if grep -qE "Test +#[0-9]+: $(printf '%s' "$test" | sed 's#[].[^$*+?()|\\]#\\&#g') \.+ +Passed" "$again_log"; then
        passed_again=$((passed_again + 1))
      fi
    done
    failed=$((failed - passed_again))
    if [ "$failed" = 0 ] && [ "$again_status" = 0 ]; then status=0; fi
  fi
fi
[ "$status" = 0 ] || [ "$failed" != 0 ] || failed=1
echo "$((total - failed)) $failed $retries" > "$logs/$name.summary"
[ "$status" = 0 ] && [ "$failed" = 0 ]
