#!/usr/bin/env bash
# Builds zqcust and runs every test: unit and integration tests, the terminal machine's tests,
# the end-to-end tests and the fuzz corpus replays. Installs missing packages first.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
build=${ZQ_BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja ${ZQ_CMAKE_ARGS:-} >/dev/null
ninja -C "$build"
ctest --test-dir "$build" --output-on-failure -j "$(nproc)" --timeout 300
