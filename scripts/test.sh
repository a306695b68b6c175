#!/usr/bin/env bash
# Builds zqcust and runs every test: unit and integration tests, the terminal machine's tests,
# the end-to-end tests, the fuzz corpus replays and the Debian package; warnings are errors.
# Installs missing packages first. ZQ_BUILD_DIR names the build directory (default build),
# ZQ_CMAKE_ARGS adds CMake options; CC and CXX choose the compiler of a new build directory.
# Quiet when all is well: one line per suite ("unit: 250 passed, 0 failed"). When the build
# fails, its output; when tests fail, the failing tests' full output and the list of them. The
# exit status is the failing step's (ctest's 8 for failed tests), else 0.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${ZQ_BUILD_DIR:-build}
mkdir -p "$build"
log=$build/test-log
# The step's output only when it fails, and its status.
quietly() {
  local status=0
  "$@" >"$log" 2>&1 || status=$?
  [ "$status" -eq 0 ] || cat "$log"
  return "$status"
}
quietly bash scripts/install-deps.sh
quietly cmake -S . -B "$build" -G Ninja -DZQ_WERROR=ON ${ZQ_CMAKE_ARGS:-}
quietly ninja -C "$build"

status=0
ctest --test-dir "$build" --output-on-failure -j "$(nproc)" --timeout 300 >"$log" 2>&1 ||
  status=$?

# Each test's suite, by its number: the labels' own lists.
suite_names=(unit terminal e2e install replay)
suites=$build/test-suites
: >"$suites"
for suite in "${suite_names[@]}"; do
  ctest --test-dir "$build" -N -L "^$suite\$" |
    sed -nE "s/^ *Test +#([0-9]+):.*/\1 $suite/p" >>"$suites"
done

# A test's result line: "3/384 Test  #12: Name ....   Passed  0.01 sec", or ***Failed,
# ***Skipped, ***Timeout, ***Exception, ***Not Run ...; the output of a failing one follows it
# up to the next line of ctest's own. A failure of ctest itself, with no test failed, shows its
# whole output.
awk -v status="$status" -v names="${suite_names[*]} other" '
  FNR == NR { suite[$1] = $2; next }
  /^ *[0-9]+\/[0-9]+ Test +#[0-9]+: / || /^ *Start +[0-9]+: / || /^[0-9]+% tests passed/ {
    showing = 0
  }
  /^ *[0-9]+\/[0-9]+ Test +#[0-9]+: / {
    number = $0
    sub(/^ *[0-9]+\/[0-9]+ Test +#/, "", number)
    sub(/:.*/, "", number)
    s = (number in suite) ? suite[number] : "other"
    ran[s] = 1
    if ($0 ~ / Passed +[0-9.]+ sec$/) passed[s]++
    else if ($0 ~ /\*\*\*Skipped +[0-9.]+ sec$/) skipped[s]++
    else { failed[s]++; failures++; showing = 1 }
  }
  showing { print }
  /^The following tests (FAILED|did not run):/ { listing = 1 }
  listing && status != 0 { print }
  { all = all $0 "\n" }
  END {
    if (status != 0 && failures == 0) printf "%s", all
    n = split(names, order, " ")
    for (i = 1; i <= n; ++i) {
      s = order[i]
      if (!(s in ran)) continue
      line = s ": " passed[s] + 0 " passed, " failed[s] + 0 " failed"
      if (skipped[s] > 0) line = line ", " skipped[s] " skipped"
      print line
    }
  }
' "$suites" "$log"
exit "$status"
