"""The failed tests of one CTest run that may be run once more: those whose test program
printed the pass of every test it ran and then failed all the same, as Wine has been
seen to crash a test program at its exit under heavy load. Never one that failed an
assertion, timed out, did not run, or carries the no-retry label.

    ctest_retries.py CONSOLE_LOG JUNIT_XML TESTS_JSON

CONSOLE_LOG is what ctest printed (it alone says how a test failed), JUNIT_XML its
--output-junit file (each test's own output), TESTS_JSON its --show-only=json-v1.
Prints one test name a line."""

import json
import re
import sys
import xml.etree.ElementTree as ElementTree

NO_RETRY = "no-retry"
RESULT = re.compile(r"^\s*\d+/\d+ Test +#\d+: (\S+) \.*\s*(?:\*\*\*)?(Passed|Failed|Timeout|Not Run|Exception[^\d]*?)\s+[\d.]+ sec")
ALL_PASSED = re.compile(r"^\[  PASSED  \] [1-9]\d* tests?\.", re.M)
SOME_FAILED = re.compile(r"^\[  FAILED  \]", re.M)


def failures(console):
    """Each failed test's name and how it failed, by its last result line."""
    results = {}
    for line in console.splitlines():
        match = RESULT.match(line)
        if match:
            results[match.group(1)] = match.group(2).strip()
    return {name: how for name, how in results.items() if how != "Passed"}


def outputs(junit_path):
    tree = ElementTree.parse(junit_path)
    return {case.get("name"): (case.findtext("system-out") or "") for case in tree.iter("testcase")}


def unretried(tests_json):
    names = set()
    for test in tests_json.get("tests", []):
        for prop in test.get("properties", []):
            if prop.get("name") == "LABELS" and NO_RETRY in prop.get("value", []):
                names.add(test["name"])
    return names


def retryable(console, junit_path, tests_json):
    output = outputs(junit_path)
    never = unretried(tests_json)
    chosen = []
    for name, how in sorted(failures(console).items()):
        if name in never or not (how == "Failed" or how.startswith("Exception")):
            continue
        text = output.get(name, "")
        if ALL_PASSED.search(text) and not SOME_FAILED.search(text):
            chosen.append(name)
    return chosen


def main():
    with open(sys.argv[1], encoding="utf-8", errors="replace") as f:
        console = f.read()
    with open(sys.argv[3], encoding="utf-8") as f:
        tests_json = json.load(f)
    for name in retryable(console, sys.argv[2], tests_json):
        print(name)


if __name__ == "__main__":
    main()
