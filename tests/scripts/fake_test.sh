#!/usr/bin/env bash
# A made-up GoogleTest program for the runner's test: KIND says how it behaves, STATE is
# a file that remembers whether it ran before.
#   pass          passes
#   fails-once    fails an assertion the first time, then passes
#   crashes-once  prints the pass of its test and exits as a crash the first time
#   crashes       does that every time
#   hangs-once    times out the first time, then passes
kind=$1 state=$2
first=1
[ -e "$state" ] && first=0
touch "$state"
echo "[==========] Running 1 test from 1 test suite."
echo "[ RUN      ] Fake.$kind"
case $kind in
  fails-once)
    if [ $first = 1 ]; then
      echo "fake_test.sh:1: Failure"
      echo "[  FAILED  ] Fake.$kind (0 ms)"
      echo "[  FAILED  ] 1 test, listed below:"
      exit 1
    fi ;;
  hangs-once)
    [ $first = 1 ] && sleep 30 ;;
esac
echo "[       OK ] Fake.$kind (0 ms)"
echo "[  PASSED  ] 1 test."
case $kind in
  crashes) exit 5 ;;
  crashes-once) [ $first = 1 ] && exit 5 ;;
esac
exit 0
