#!/usr/bin/env bash
# Installs what building and testing zqcust needs on a Debian machine, skipping what is there.
# Run as root (or with sudo available); it does nothing when every package is present.
# --build installs only what a build without the tests (-DBUILD_TESTING=OFF) and its Debian
# package need.
set -euo pipefail

build=(
  build-essential cmake ninja-build
  libncurses-dev            # terminfo (libtinfo)
  dpkg-dev file             # cpack -G DEB: dpkg-shlibdeps, and file to find the programs in it
)
tests=(
  pkg-config
  libgtest-dev libgmock-dev
  libvterm-dev              # the terminal emulator the end-to-end tests read screens from
  tmux                      # smoke tests through a real terminal multiplexer
  clang libclang-rt-14-dev  # libFuzzer and the sanitizers' run time
  locales                   # the locale sources the codeset tests' locales are made from
  groff-base                # checks the manual pages
  lintian                   # checks the Debian package as a distribution would
  bash-completion zsh       # the completions, driven in the shells that load them
)
packages=("${build[@]}")
[ "${1:-}" = --build ] || packages+=("${tests[@]}")

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "installing: ${missing[*]}"
sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
