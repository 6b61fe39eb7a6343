#!/usr/bin/env bash
# Installs every Debian 12 package the game, its tests and its benches need.
# Runs as root (CI) or through sudo (a person at a desk). When every package is already
# installed it changes nothing and asks no package server.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config ccache git
  libsdl2-dev libepoxy-dev libegl-dev libgl-dev libx11-dev libgl1-mesa-dri libegl-mesa0 mesa-utils
  libfreetype-dev libharfbuzz-dev libharfbuzz-bin libunibreak-dev fonts-noto-cjk
  libopenal-dev libsndfile1-dev
  nlohmann-json3-dev libcurl4-openssl-dev libstb-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev clang-format
  xvfb xauth sox
)

missing=()
for package in "${PACKAGES[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
  [ "$status" = "install ok installed" ] || missing+=("$package")
done
if [ "${#missing[@]}" -eq 0 ]; then
  echo "every package is installed"
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  SUDO="sudo"
fi

export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -o DPkg::Lock::Timeout=600
$SUDO apt-get install -y -o DPkg::Lock::Timeout=600 --no-install-recommends "${PACKAGES[@]}"
