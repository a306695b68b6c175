#!/usr/bin/env bash
# The README's table of the program's global state against the built code, both ways: every
# variable of static storage that the program can change (in .data or .bss of its libraries, not
# the test machine's; not the compiler's or a sanitizer's own, named __...) must be named in
# backticks in a row whose file (Where) is the one that defines it, so that a new global cannot
# slip in unlisted; and every variable a row names must be one its file defines, so that a global
# taken out (into a state record) cannot stay listed.
# Usage: global_state_test.sh README LIBRARY...
set -euo pipefail
readme=$1
shift
table=$(awk '/^\*\*The program.s global state\*\*/ {on = 1} on && /^\|/ {print} on && /^$/ && seen {exit} on && /^\|/ {seen = 1}' "$readme")
[ -n "$table" ] || { echo "no global-state table in $readme"; exit 1; }
missing=0
# config/ keeps no state: it takes the records it works on as arguments.
if grep -q '| `config/' <<<"$table"; then
  echo "the README's global-state table has a row in config/, which keeps no state"
  missing=1
fi
# Each row as "file<TAB>name" for every variable it names (outside the parentheses that say
# which function holds it); the file is its Where without the folder and the suffix.
rows=$(tail -n +3 <<<"$table" | awk -F'|' '{
  where = $4; gsub(/[ `]/, "", where); sub(/^.*\//, "", where); sub(/\..*$/, "", where)
  names = $3; gsub(/\([^)]*\)/, "", names)
  while (match(names, /`[^`]+`/)) {
    print where "\t" substr(names, RSTART + 1, RLENGTH - 2)
    names = substr(names, RSTART + RLENGTH) } }')
# Every such variable of the libraries as "file<TAB>symbol", the file being the object's source.
symbols=$(for lib in "$@"; do
            # Raw names first: an optimiser that splits a record into its fields names each part
            # NAME.0, NAME.1 ..., which is the record itself once the suffix is gone.
            nm --format=sysv "$lib" | awk -F'|' '
              /^Symbols from / { member = $0; sub(/^.*\[/, "", member); sub(/\..*$/, "", member) }
              { section = $7; gsub(/ /, "", section); name = $1; sub(/ +$/, "", name) }
              section ~ /^\.(bss|data)(\.|$)/ && section !~ /rel\.ro/ && $3 ~ /[bBdD]/ && name !~ /^__/ {
                sub(/\..*$/, "", name); print member "\t" name }'
          done | c++filt | grep -v -P '\tguard variable' | sort -u)
while IFS=$'\t' read -r file symbol; do
  # The last name of the symbol, without its scope: zq::(anonymous namespace)::slots is slots,
  # zq::term::ReadCapabilities(int)::caps is caps.
  name=${symbol##*::}
  if ! grep -q -x -F "$file"$'\t'"$name" <<<"$rows"; then
    echo "not in the README's global-state table (in a row of $file): $symbol"
    missing=1
  fi
done <<<"$symbols"
while IFS=$'\t' read -r file name; do
  if ! grep -q -P "^\Q$file\E\t(.*::)?\Q$name\E\$" <<<"$symbols"; then
    echo "in the README's global-state table but not a variable of $file: $name"
    missing=1
  fi
done <<<"$rows"
exit $missing
