#!/usr/bin/env bash
# cpack -G DEB of a build: the package holds, under /usr and as Debian lays them out, the
# program, its compressed manual pages (zqcust(1), zq.cfg(5)), the bash and zsh completions,
# the copyright file with the licence and the compressed changelog, and nothing else; depends on
# what dpkg-shlibdeps finds in the program (the C library and terminfo) and recommends
# bash-completion; carries the version the program prints (the changelog's too), a one-line
# summary and a longer description; lintian finds no error and no warning but the Maintainer
# address, which the packager sets, and in a hardened build not even a note (lintian -I) about
# hardening; and it installs with dpkg into an empty root where the installed program runs.
# Usage: package_test.sh BUILD_DIR CPACK [hardened|plain]. Exits 77 (skipped) when a Debian tool
# is missing.
set -euo pipefail
build=$1
cpack=$2
hardened=${3:-plain}
for tool in dpkg dpkg-deb dpkg-shlibdeps file lintian; do
  command -v "$tool" >/dev/null ||
    { echo "SKIPPED: no $tool here (needs dpkg-dev, file and lintian)"; exit 77; }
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
expected=$(sort <<'EOF'
./usr/bin/zqcust
./usr/share/bash-completion/completions/zqcust
./usr/share/doc/zqcust/changelog.gz
./usr/share/doc/zqcust/copyright
./usr/share/man/man1/zqcust.1.gz
./usr/share/man/man5/zq.cfg.5.gz
./usr/share/zsh/vendor-completions/_zqcust
EOF
)
[ "$files" = "$expected" ] || fail $'the package holds\n'"$files"$'\ninstead of\n'"$expected"

depends=$(dpkg-deb --field "$deb" Depends)
for library in libc6 libtinfo; do
  # shlibdeps writes a lower bound for every library it found; a hand-written list has none
  grep -Eq "(^|, )$library[0-9]* \(>= [^)]+\)" <<<"$depends" ||
    fail "Depends is \"$depends\": no versioned $library"
done

recommends=$(dpkg-deb --field "$deb" Recommends)
[ "$recommends" = bash-completion ] || fail "Recommends is \"$recommends\", not bash-completion"

version=$("$build/zqcust" --version)
[ "$(dpkg-deb --field "$deb" Package)" = zqcust ] || fail "the package is not named zqcust"
[ "zqcust $(dpkg-deb --field "$deb" Version)" = "$version" ] ||
  fail "package version $(dpkg-deb --field "$deb" Version), program says $version"
description=$(dpkg-deb --field "$deb" Description)
[ -n "$(head -n1 <<<"$description")" ] && [ "$(wc -l <<<"$description")" -gt 1 ] ||
  fail $'the description is not a summary and a longer text:\n'"$description"

# Only the Maintainer address may be found wanting: the packager sets it, and it signs the
# changelog too.
lintian --fail-on error,warning --suppress-tags bogus-mail-host,bogus-mail-host-in-debian-changelog \
  "$deb" >"$work/lintian.log" 2>&1 || { cat "$work/lintian.log"; fail "lintian found faults"; }
# Hardened as Debian hardens its own: lintian has nothing to say about it, not even a note.
note=""
if [ "$hardened" = hardened ]; then
  note=", nothing about hardening (lintian -I)"
  lintian -I "$deb" >"$work/lintian-info.log" 2>&1 || true
  ! grep -i hardening "$work/lintian-info.log" ||
    fail "lintian -I finds the program not hardened"
fi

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
zcat "$root/usr/share/man/man5/zq.cfg.5.gz" | grep -q '^\.TH ZQ\.CFG 5 ' ||
  fail "the installed format page is no zq.cfg(5)"
doc=$root/usr/share/doc/zqcust
[ "$(zcat "$doc/changelog.gz" | head -n1 | sed -E 's/^zqcust \(([^)]*)\).*/zqcust \1/')" = "$version" ] ||
  fail "the changelog's latest entry is not $version"
grep -q '^License: Expat$' "$doc/copyright" && grep -q 'MIT' "$doc/copyright" ||
  fail "the copyright file does not name the MIT (Expat) licence"
grep -q '^complete -F _zqcust zqcust$' "$root/usr/share/bash-completion/completions/zqcust" ||
  fail "the installed completion does not complete zqcust"
echo "$(basename "$deb"): $(tr '\n' ' ' <<<"$files"); Depends: $depends; Recommends: $recommends;" \
  "lintian clean$note; installs and runs"
