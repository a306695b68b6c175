#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a while (seconds, default 20),
# starting from its corpus in fuzz/corpus. New crashing inputs are left in build-fuzz/artifacts.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}
bash scripts/install-deps.sh
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DZQ_FUZZ=ON -DZQ_WERROR=ON >/dev/null
ninja -C build-fuzz
mkdir -p build-fuzz/artifacts
for target in build-fuzz/fuzz_*; do
  name=$(basename "$target"); name=${name#fuzz_}
  work=build-fuzz/corpus-$name
  mkdir -p "$work"
  echo "fuzzing $name for ${seconds}s"
  "$target" -max_total_time="$seconds" -timeout=10 -artifact_prefix=build-fuzz/artifacts/ \
    "$work" "fuzz/corpus/$name" 2>&1 | tail -n 3
done
