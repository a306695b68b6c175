#!/usr/bin/env bash
# Builds zqcust and starts it on a fresh copy of the bundled example configuration, so that
# saving never changes the example itself. Extra arguments go to zqcust (for example /LE).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja >/dev/null
ninja -C build zqcust >/dev/null
mkdir -p build/try
cp examples/zq.cfg build/try/zq.cfg
exec build/zqcust "$@" build/try/zq.cfg
