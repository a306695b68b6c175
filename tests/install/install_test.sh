#!/usr/bin/env bash
# cmake --install of a build: the program in bin and its manual page in share/man/man1, the page
# well-formed and naming the version the program prints.
set -euo pipefail
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
program=$prefix/bin/zqcust
page=$prefix/share/man/man1/zqcust.1
[ -x "$program" ] || { echo "no program at $program"; exit 1; }
[ -f "$page" ] || { echo "no manual page at $page"; exit 1; }
version=$("$program" --version)
grep -q "^\.TH ZQCUST 1 .*\"$version\"" "$page" || { echo "the page does not name $version"; exit 1; }
if command -v groff >/dev/null; then
  warnings=$(groff -man -Tutf8 -ww -z "$page" 2>&1)
  [ -z "$warnings" ] || { echo "$warnings"; exit 1; }
fi
echo "installed $version and its manual page"
