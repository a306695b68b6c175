#!/usr/bin/env bash
# The README's table of the program's global state against the built code: every variable of
# static storage that the program can change (in .data or .bss of its libraries, not the test
# machine's; not the compiler's or a sanitizer's own, named __...) must be named there in
# backticks, so that a new global cannot slip in unlisted.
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
while IFS= read -r symbol; do
  # The last name of the symbol, without its scope: zq::(anonymous namespace)::slots is slots,
  # zq::term::ReadCapabilities(int)::caps is caps.
  name=${symbol##*::}
  if ! grep -q -F "\`$name\`" <<<"$table"; then
    echo "not in the README's global-state table: $symbol"
    missing=1
  fi
done < <(for lib in "$@"; do
           # Raw names first: an optimiser that splits a record into its fields names each part
           # NAME.0, NAME.1 ..., which is the record itself once the suffix is gone.
           nm --format=sysv "$lib" | awk -F'|' '
             { section = $7; gsub(/ /, "", section); name = $1; sub(/ +$/, "", name) }
             section ~ /^\.(bss|data)(\.|$)/ && section !~ /rel\.ro/ && $3 ~ /[bBdD]/ && name !~ /^__/ {
               sub(/\..*$/, "", name); print name }'
         done | c++filt | grep -v '^guard variable' | sort -u)
exit $missing
