#!/usr/bin/env bash
# Builds zqcust and runs every test: unit and integration tests, the terminal machine's tests,
# the end-to-end tests, the fuzz corpus replays and the Debian package; warnings are errors.
# Installs missing packages first. ZQ_BUILD_DIR names the build directory (default build),
# ZQ_CMAKE_ARGS adds CMake options; CC and CXX choose the compiler of a new build directory.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
build=${ZQ_BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja -DZQ_WERROR=ON ${ZQ_CMAKE_ARGS:-} >/dev/null
ninja -C "$build"
ctest --test-dir "$build" --output-on-failure -j "$(nproc)" --timeout 300
