#!/usr/bin/env bash
# Installs the Debian 12 packages Tumbo builds and tests with; does nothing when all are present.
# Runs apt as root, or through sudo when started by a normal user.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config clang clang-tidy libclang-rt-14-dev
  libsdl2-dev libepoxy-dev libbullet-dev libglm-dev libfreetype-dev libstb-dev
  libsqlite3-dev libcurl4-openssl-dev libspdlog-dev libcli11-dev libtomlplusplus-dev
  nlohmann-json3-dev libcpp-httplib-dev libgtest-dev libgmock-dev libbenchmark-dev
  fonts-inter fonts-material-design-icons-iconfont
  libegl-dev libegl1-mesa-dev libgl1-mesa-dri xvfb xauth python3
  desktop-file-utils appstream dpkg-dev python3-pil
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
SUDO=()
[ "$(id -u)" -eq 0 ] || SUDO=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${SUDO[@]}" apt-get update -qq
"${SUDO[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
