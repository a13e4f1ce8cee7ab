#!/usr/bin/env bash
# Installs the Debian packages the suite needs; quick when they are present.
set -euo pipefail
packages=(
  build-essential cmake ninja-build pkg-config ccache
  qt6-base-dev libcairo2-dev libfontconfig-dev libtiff-dev libeigen3-dev nlohmann-json3-dev
  libboost-math-dev googletest libgtest-dev libgmock-dev libbenchmark-dev
  fonts-dejavu-core time ghostscript
  clang libclang-rt-14-dev clang-format
  xvfb xauth openbox
  # the tests of saves: ACLs (setfacl, getfacl) and FUSE disks (bindfs, fusermount)
  acl bindfs fuse3
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi
echo "Installing: ${missing[*]}"
sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
