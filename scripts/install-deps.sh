#!/usr/bin/env bash
# Installs the Debian packages brawl builds and tests with, only those that are missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build ccache pkg-config
  libglm-dev libbullet-dev librecast-dev libsqlite3-dev nlohmann-json3-dev
  libcurl4-openssl-dev libcpp-httplib-dev libpugixml-dev libssl-dev libstb-dev libcli11-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libmcrypt-dev clang python3
  libboost-dev zlib1g-dev
  chromium fonts-dejavu-core
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# The page's packages come from the npm registry through the machine's Node.js.
command -v npm >/dev/null || missing+=(nodejs npm)
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "Installing: ${missing[*]}" >&2
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
