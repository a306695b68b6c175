#!/usr/bin/env bash
# cmake --install of a build: the program in bin, its manual pages in share/man (zqcust(1) and
# zq.cfg(5), well-formed and naming the version the program prints), the bash completion where
# bash-completion looks for it, and the copyright file and changelog in share/doc/zqcust. The
# format page's example is a file the program loads, giving what the page says.
set -euo pipefail
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
program=$prefix/bin/zqcust
[ -x "$program" ] || { echo "no program at $program"; exit 1; }
version=$("$program" --version)
for page in "ZQCUST 1 $prefix/share/man/man1/zqcust.1" "ZQ.CFG 5 $prefix/share/man/man5/zq.cfg.5"; do
  read -r title section file <<<"$page"
  [ -f "$file" ] || { echo "no manual page at $file"; exit 1; }
  grep -qF ".TH $title $section " "$file" || { echo "$file is no $title($section)"; exit 1; }
  grep -q "\"$version\"" "$file" || { echo "$file does not name $version"; exit 1; }
  if command -v groff >/dev/null; then
    warnings=$(groff -man -Tutf8 -ww -z "$file" 2>&1)
    [ -z "$warnings" ] || { echo "$file: $warnings"; exit 1; }
  fi
done
for file in share/bash-completion/completions/zqcust share/zsh/vendor-completions/_zqcust \
            share/doc/zqcust/copyright share/doc/zqcust/changelog; do
  [ -f "$prefix/$file" ] || { echo "no $file"; exit 1; }
done
example=$prefix/example.cfg
sed -n '/^\.EX$/,/^\.EE$/p' "$prefix/share/man/man5/zq.cfg.5" | sed '1d;$d; s/\\e/\\/g' >"$example"
"$program" --check "$example" || { echo "the example of zq.cfg(5) does not load"; exit 1; }
[ "$("$program" --get '\[F02]' "$example")" = 'Help;type $v\readme.txt' ] &&
  [ "$("$program" --get a_cs "$example")" = '$22' ] ||
  { echo "the example of zq.cfg(5) does not read as written"; exit 1; }
echo "installed $version, its manual pages, completion and documents"
