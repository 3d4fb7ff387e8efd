#!/usr/bin/env bash
# Runs scripts/ctest-run.sh over small CTest projects of made-up test programs and checks
# its verdict, its count of retries and its closing counts.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
runner=$here/../../scripts/ctest-run.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# expect CASE STATUS "PASSED FAILED RETRIES" KIND[:LABELS]...
expect() {
  local case=$1 want_status=$2 want_summary=$3
  shift 3
  local project=$work/$case
  mkdir -p "$project"
  {
    echo "cmake_minimum_required(VERSION 3.25)"
    echo "project(fake NONE)"
    echo "enable_testing()"
    local spec kind labels
    for spec in "$@"; do
      kind=${spec%%:*} labels=
      [ "$spec" != "$kind" ] && labels=${spec#*:}
      echo "add_test(NAME Fake.$kind COMMAND bash $here/fake_test.sh $kind $project/$kind.state)"
      echo "set_tests_properties(Fake.$kind PROPERTIES TIMEOUT 5)"
      [ -n "$labels" ] && echo "set_tests_properties(Fake.$kind PROPERTIES LABELS \"$labels\")"
    done
  } > "$project/CMakeLists.txt"
  cmake -S "$project" -B "$project/build" >/dev/null
  local status=0
  QP_TEST_LOGS=$project/logs bash "$runner" run "$project/build" -j 4 >/dev/null 2>&1 || status=$?
  local summary
  summary=$(cat "$project/logs/run.summary" 2>/dev/null || echo none)
  local got_status=pass
  [ "$status" = 0 ] || got_status=fail
  if [ "$got_status" != "$want_status" ] || [ "$summary" != "$want_summary" ]; then
    echo "FAIL $case: run $got_status, counts \"$summary\"; expected $want_status, \"$want_summary\""
    failures=$((failures + 1))
  else
    echo "ok   $case"
  fi
}

expect all-pass              pass "1 0 0" pass
expect assertion-once        fail "1 1 0" pass fails-once
expect crash-at-exit-once    pass "2 0 1" pass crashes-once
expect crash-at-exit-always  fail "1 1 1" pass crashes
expect timeout-once          fail "1 1 0" pass hangs-once
expect labelled-no-retry     fail "1 1 0" pass crashes-once:display\;no-retry

# Nothing registered is no pass.
mkdir -p "$work/empty"
printf 'cmake_minimum_required(VERSION 3.25)\nproject(fake NONE)\nenable_testing()\n' > "$work/empty/CMakeLists.txt"
cmake -S "$work/empty" -B "$work/empty/build" >/dev/null
if QP_TEST_LOGS=$work/empty/logs bash "$runner" run "$work/empty/build" >/dev/null 2>&1; then
  echo "FAIL empty: a run of no tests passed"
  failures=$((failures + 1))
else
  echo "ok   empty"
fi

[ "$failures" = 0 ]
