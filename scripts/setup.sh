#!/usr/bin/env bash
# Installs every Debian package the project needs. Safe to run again: it only
# calls apt-get when something is missing.
set -euo pipefail

PACKAGES=(
  build-essential cmake pkg-config ninja-build git
  libsdl2-dev libepoxy-dev libfreetype-dev libvorbis-dev libogg-dev
  libstb-dev libpugixml-dev nlohmann-json3-dev libluajit-5.1-dev libpcre2-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth mesa-utils libgl1-mesa-dri
  zenity xdg-utils
  fonts-dejavu-core fonts-unifont fonts-agave
)
# --peers: also the engines the side-by-side benchmarks compare with (make bench-peers).
if [ "${1:-}" = "--peers" ]; then
  PACKAGES+=(love libopenal-dev)
fi

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "setup: all packages present"
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  SUDO="sudo"
fi

echo "setup: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
echo "setup: done"
