#!/usr/bin/env bash
# The bash completion against the built program, driven as bash drives it: for each line (the
# cursor at its end, or at "|"), the words split at blanks and at COMP_WORDBREAKS' = and :, the
# candidates it offers, as readline lists them (keys as the file writes them; readline quotes
# what it puts into the line). Once with bash alone, then again with bash-completion loaded,
# whose helpers it then uses, when it is installed.
set -euo pipefail
build=$1
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
printf '# mine\n[F05]\tA;a\na_pf\t$07\n' >mine.cfg
mkdir folder
export PATH=$build:$PATH ZQCFG=$work/none.cfg
with_library=${2:-}
if [ -n "$with_library" ]; then
  [ -f /usr/share/bash-completion/bash_completion ] ||
    { echo "SKIPPED: bash-completion is not installed"; exit 77; }
  # shellcheck source=/dev/null
  source /usr/share/bash-completion/bash_completion
  declare -F _filedir >/dev/null || { echo "bash-completion has no _filedir"; exit 1; }
fi
# shellcheck source=/dev/null
source "$source_dir/packaging/bash-completion/zqcust"
compopt() { :; }  # only readline can take it, and it changes no candidate

# The candidates for a line, one string, each followed by "|". Split as bash splits it for
# completion: the whole line into words, the current one the first that ends at the cursor or
# after it (a word after the cursor when it stands between words), an empty one at the end.
complete_line() {
  local line=${1/|/} c i cur="" start=0
  COMP_POINT=${#1}
  [[ $1 == *"|"* ]] && { c=${1%%|*}; COMP_POINT=${#c}; }
  COMP_LINE=$line
  local -a words=() ends=()
  flush() { [[ -n $cur ]] && { words+=("$cur"); ends+=("$1"); }; cur=""; }
  for ((i = 0; i < ${#line}; ++i)); do
    c=${line:i:1}
    case $c in
    ' ') flush "$i" ;;
    '=' | ':') flush "$i"; words+=("$c"); ends+=("$((i + 1))") ;;
    *) cur+=$c ;;
    esac
  done
  flush "${#line}"
  COMP_CWORD=-1
  for ((i = 0; i < ${#words[@]}; ++i)); do
    ((${ends[i]} >= COMP_POINT)) && { COMP_CWORD=$i; break; }
  done
  if ((COMP_CWORD < 0)); then
    words+=("")
    COMP_CWORD=$((${#words[@]} - 1))
  fi
  COMP_WORDS=("${words[@]}")
  COMPREPLY=()
  _zqcust
  ((${#COMPREPLY[@]} == 0)) || printf "%s|" "${COMPREPLY[@]}"
}

every_key=$(zqcust --keys | while IFS= read -r key; do printf '%s|' "$key"; done)
failures=0
check() {
  local got
  got=$(complete_line "$1")
  if [ "$got" != "$2" ]; then
    echo "\"$1\": offered \"$got\", not \"$2\""
    failures=$((failures + 1))
  fi
}
check "zqcust --ge" "--get|"
check "zqcust -" "--check|--list|--get|--set|--keys|--help|--version|-h|-le|"
check "zqcust /L" "/LE|"
check "zqcust mi" "mine.cfg|"
check "zqcust --check fo" "folder|"
# --get: the keys of the file named, after the key or before --get
check "zqcust --get | mine.cfg" 'ZQSHUTTIME|[F05]|o_wc|o_ys|o_sp|o_ss|o_qm|a_pf|a_gl|a_gm|a_ms|a_bm|a_be|a_ke|a_bp|a_kp|a_fm|a_tr|a_dn|a_dp|a_dc|a_fn|a_fv|a_fs|a_fh|a_fo|a_fd|a_ca|a_cs|'
check "zqcust --get [F| mine.cfg" '[F05]|'
check "zqcust /LE --get a_p| mine.cfg" "a_pf|"
check "zqcust mine.cfg --get [F" '[F05]|'
check "zqcust --get \\[F0|5 mine.cfg" '[F05]|'
# the key follows --get: after it, a file
check "zqcust --get a_pf mi" "mine.cfg|"
# without a file, those of ZQCFG's file, else every key; typed escaped or in quotes
ZQCFG=mine.cfg check "zqcust --get [F" '[F05]|'
check "zqcust --get \\\\[E" '\[ESC]|'
check "zqcust --get '[F1" '[F10]|'
# --set: every key with its "=", then file names
check "zqcust --set m_menu[1" 'm_menu[1]=|'
check "zqcust --set a_pf=1 mi" "mine.cfg|"
check "zqcust --set a_pf=\$1f ./mi" "./mine.cfg|"
check "zqcust --set ZQSHUTTIME=5 --" "--check|--list|--get|--set|--keys|--help|--version|"
[ "$(complete_line "zqcust --get ")" = "$every_key" ] ||
  { echo "--get without a file: not every key"; failures=$((failures + 1)); }
[ "$failures" -eq 0 ] || exit 1
echo "completion${with_library:+ with bash-completion}: options, keys after --get and --set, file names"
