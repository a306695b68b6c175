#!/usr/bin/env bash
# The key lists of the README, zqcust(1) and zq.cfg(5) against the file key table, as
# `zqcust --keys` prints it: each list, its ranges ("A ... B") filled in from the table's order,
# must be every key of the table in the table's order, and zq.cfg(5)'s colour names must be the
# colour keys.
# Usage: key_lists_test.sh ZQCUST README ZQCUST.1 ZQ.CFG.5
set -euo pipefail
program=$1 readme=$2 man1=$3 man5=$4
keys=$("$program" --keys)
failed=0

# Roff request lines (.B and .BR) into their names, one a line, and "..." where a roman part
# holds one: .BR a " ... " b gives a, ..., b.
roff_names() {
  awk '
    /^\.BR? / {
      request = $1; rest = substr($0, length(request) + 2); n = 0
      while (length(rest) > 0) {
        sub(/^ +/, "", rest)
        if (rest == "") break
        if (substr(rest, 1, 1) == "\"") {
          end = index(substr(rest, 2), "\""); arg = substr(rest, 2, end - 1); rest = substr(rest, end + 2)
        } else {
          end = index(rest, " "); if (end == 0) end = length(rest) + 1
          arg = substr(rest, 1, end - 1); rest = substr(rest, end + 1)
        }
        ++n
        if (request == ".B" || n % 2 == 1) { gsub(/\\e/, "\\", arg); print arg }
        else if (index(arg, "...") > 0) print "..."
      }
    }'
}

# Names and "..." into the full list, each range filled in from the table's order.
expand() {
  awk -v keys="$keys" '
    BEGIN { n = split(keys, key, "\n"); for (i = 1; i <= n; ++i) at[key[i]] = i }
    { token[++t] = $0 }
    END {
      for (i = 1; i <= t; ++i) {
        if (token[i] != "...") { print token[i]; continue }
        from = at[token[i - 1]]; to = at[token[i + 1]]
        if (from == "" || to == "") { print "(a range that is no stretch of the table)"; continue }
        for (k = from + 1; k < to; ++k) print key[k]
      }
    }'
}

check() {  # what list
  local what=$1 list=$2
  if [ "$list" != "$keys" ]; then
    echo "$what differs from the file key table (zqcust --keys):"
    diff <(echo "$keys") <(echo "$list") | sed 's/^/  /' || true
    failed=1
  fi
}

# The README: the scripted commands' "Keys are the file's own names" item, up to "(`--keys`".
readme_list=$(awk '/^- Keys are the file.s own names/ {on = 1} on {print} on && /--keys/ {exit}' "$readme" |
  tr '\n' ' ' | sed 's/(`--keys`.*//' | grep -o '`[^`]*`\|…' | sed 's/^`//; s/`$//; s/^…$/.../' | expand)
check "README's key list" "$readme_list"

# zqcust(1): the request lines after "Keys are the file's own names", up to the one that ends
# with a full stop.
man1_list=$(awk '/^Keys are the file.s own names/ {on = 1; next} on {print} on && /\.$/ {exit}' "$man1" |
  roff_names | expand)
check "zqcust(1)'s key list" "$man1_list"

# zq.cfg(5): the headings of "Keys and values", each the line after a .TP.
man5_list=$(awk '/^\.SS Keys and values/ {on = 1; next} on && /^\.SS/ {exit} on && tp {print} {tp = on && /^\.TP/}' "$man5" |
  roff_names | expand)
check "zq.cfg(5)'s key list" "$man5_list"
colors=$(awk '/^In order:$/ {on = 1; next} on && /^\.(TP|SS)/ {exit} on && /^\.B a_/ {print $2}' "$man5")
check_colors=$(grep '^a_' <<<"$keys")
if [ "$colors" != "$check_colors" ]; then
  echo "zq.cfg(5)'s colours in order differ from the table's colour keys:"
  diff <(echo "$check_colors") <(echo "$colors") | sed 's/^/  /' || true
  failed=1
fi
exit $failed
