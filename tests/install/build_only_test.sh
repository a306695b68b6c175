#!/usr/bin/env bash
# A build with -DBUILD_TESTING=OFF needs nothing of the tests: it configures with GoogleTest and
# pkg-config (libvterm's way in) put out of reach, looks for neither, builds only the program
# and the tables it is made with, and installs the program, its manual pages and the rest.
# Usage: build_only_test.sh [BUILD_DIR] (default: a fresh temporary one, removed afterwards).
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-}
keep=1
if [ -z "$build" ]; then
  build=$(mktemp -d)
  keep=0
fi
prefix=$(mktemp -d)
cleanup() {
  rm -rf "$prefix"
  [ "$keep" -eq 1 ] || rm -rf "$build"
}
trap cleanup EXIT
fail() { echo "build_only: $*"; exit 1; }

generator=()
command -v ninja >/dev/null && generator=(-G Ninja)
cmake -S . -B "$build" "${generator[@]}" -DBUILD_TESTING=OFF -DZQ_WERROR=ON \
  -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_PkgConfig=ON \
  -DPKG_CONFIG_EXECUTABLE=/nonexistent/pkg-config >"$build.configure.log" 2>&1 ||
  { cat "$build.configure.log"; rm -f "$build.configure.log"; fail "configure failed"; }
rm -f "$build.configure.log"
! grep -Eq '^(GTest_DIR|GTEST_[A-Z_]*|VTERM_[A-Z_]*):' "$build/CMakeCache.txt" ||
  fail "the configure looked for GoogleTest or libvterm"
cmake --build "$build" --parallel "$(nproc)" >"$prefix/build.log" 2>&1 ||
  { cat "$prefix/build.log"; fail "the build failed"; }
for target in zq_tests zq_terminal_tests zq_e2e_tests zq_scripted console_driver terminal_bench; do
  [ ! -e "$build/$target" ] && [ ! -e "$build/lib$target.a" ] ||
    fail "$target was built"
done
[ ! -f "$build/CTestTestfile.cmake" ] || fail "tests were defined"
cmake --install "$build" --prefix "$prefix/usr" >/dev/null
installed=$(cd "$prefix/usr" && find . -type f | sort | tr '\n' ' ')
expected="./bin/zqcust ./share/bash-completion/completions/zqcust ./share/doc/zqcust/changelog \
./share/doc/zqcust/copyright ./share/man/man1/zqcust.1 ./share/man/man5/zq.cfg.5 \
./share/zsh/vendor-completions/_zqcust "
[ "$installed" = "$expected" ] || fail "installed $installed instead of $expected"
"$prefix/usr/bin/zqcust" --version >/dev/null || fail "the program does not run"
echo "build_only: built and installed without the tests: $installed"
