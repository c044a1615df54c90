#!/usr/bin/env bash
# Installs the Debian packages the build needs, only when some are missing.
set -euo pipefail
packages=(
  cmake ninja-build g++ pkg-config ccache
  libsqlite3-dev libglm-dev nlohmann-json3-dev libfmt-dev libcli11-dev zlib1g-dev
  libbullet-dev librecast-dev libopenal-dev libsdl2-dev libgles-dev libegl-dev libstb-dev
  libgtest-dev libgmock-dev libbenchmark-dev libplplot-dev plplot-driver-cairo
  xvfb xauth libgl1-mesa-dri libegl-mesa0 libglx-mesa0
)
# The glTF validator check of the baked meshes runs on Node.js from npm.
command -v npm >/dev/null || packages+=(nodejs npm)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
