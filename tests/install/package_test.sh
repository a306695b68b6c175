#!/usr/bin/env bash
# cpack -G DEB of a build: the package holds the program and its compressed manual page under
# /usr and nothing else, depends on what dpkg-shlibdeps finds in the program (the C library and
# terminfo), carries the version the program prints and a one-line description, and installs
# with dpkg into an empty root where the installed program runs.
# Usage: package_test.sh BUILD_DIR CPACK. Exits 77 (skipped) when a Debian tool is missing.
set -euo pipefail
build=$1
cpack=$2
for tool in dpkg dpkg-deb dpkg-shlibdeps file; do
  command -v "$tool" >/dev/null || { echo "SKIPPED: no $tool here (needs dpkg-dev and file)"; exit 77; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "$*"; exit 1; }

"$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; fail "cpack failed"; }
debs=("$work"/out/*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "cpack made no single .deb: ${debs[*]}"
deb=${debs[0]}

files=$(dpkg-deb --fsys-tarfile "$deb" | tar -t | grep -v '/$' | sort)
expected=$'./usr/bin/zqcust\n./usr/share/man/man1/zqcust.1.gz'
[ "$files" = "$expected" ] || fail $'the package holds\n'"$files"$'\ninstead of\n'"$expected"

depends=$(dpkg-deb --field "$deb" Depends)
for library in libc6 libtinfo; do
  # shlibdeps writes a lower bound for every library it found; a hand-written list has none
  grep -Eq "(^|, )$library[0-9]* \(>= [^)]+\)" <<<"$depends" ||
    fail "Depends is \"$depends\": no versioned $library"
done

version=$("$build/zqcust" --version)
[ "$(dpkg-deb --field "$deb" Package)" = zqcust ] || fail "the package is not named zqcust"
[ "zqcust $(dpkg-deb --field "$deb" Version)" = "$version" ] ||
  fail "package version $(dpkg-deb --field "$deb" Version), program says $version"
description=$(dpkg-deb --field "$deb" Description)
[ -n "$description" ] && [ "$(wc -l <<<"$description")" -eq 1 ] ||
  fail $'the description is not one line:\n'"$description"

# An empty root of its own: dpkg's database, nothing installed. The libraries come from this
# machine, so their packages are not asked for.
root=$work/root
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
touch "$root/var/lib/dpkg/status"
as_user=()
[ "$(id -u)" -eq 0 ] || as_user=(--force-not-root)
PATH=$PATH:/usr/sbin:/sbin dpkg --root="$root" "${as_user[@]}" --force-depends --log=/dev/null \
  -i "$deb" >"$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log"; fail "dpkg -i failed"; }
installed=$("$root/usr/bin/zqcust" --version) || fail "the installed program does not run"
[ "$installed" = "$version" ] || fail "the installed program says $installed, not $version"
zcat "$root/usr/share/man/man1/zqcust.1.gz" | grep -q '^\.TH ZQCUST 1 ' ||
  fail "the installed manual page is no zqcust(1)"
echo "$(basename "$deb"): $(tr '\n' ' ' <<<"$files"); Depends: $depends; installs and runs"
