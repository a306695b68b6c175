#!/usr/bin/env bash
# Makes the locales the codeset tests run in, without root: EUC-JP, Shift_JIS and ISO-8859-1
# compiled into DIR, for LOCPATH=DIR. Needs the locale sources (Debian's `locales` package).
set -euo pipefail
dir=$1
mkdir -p "$dir"
make() {  # name, input, charmap, extra localedef options
  local name=$1 input=$2 charmap=$3
  shift 3
  # localedef exits non-zero on warnings alone; what counts is the locale it leaves.
  localedef "$@" -i "$input" -f "$charmap" "$dir/$name" || true
  if [ ! -f "$dir/$name/LC_CTYPE" ]; then
    echo "make_locales: could not make $name from $input and $charmap" >&2
    exit 1
  fi
}
make ja_JP.eucJP ja_JP EUC-JP
# Shift_JIS is not ASCII-compatible (5Ch is the yen sign): that is the point, not a warning.
make ja_JP.SJIS ja_JP SHIFT_JIS -c --no-warnings=ascii
make en_US.ISO-8859-1 en_US ISO-8859-1
touch "$dir/stamp"
