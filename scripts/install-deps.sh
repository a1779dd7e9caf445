#!/usr/bin/env bash
# Installs the Debian packages brawl builds, plays and serves with, only those that are missing;
# with --tests also the browser the page's tests drive. --check installs nothing: it exits 1 when
# something is missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build ccache pkg-config
  libglm-dev libbullet-dev librecast-dev libsqlite3-dev nlohmann-json3-dev
  libcurl4-openssl-dev libcpp-httplib-dev libpugixml-dev libssl-dev libstb-dev libcli11-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libmcrypt-dev clang python3
  libboost-dev zlib1g-dev
)
# The page's end-to-end tests and benchmarks draw it in headless Chromium.
test_packages=(chromium fonts-dejavu-core)
check=0
for arg in "$@"; do
  case $arg in
    --tests) packages+=("${test_packages[@]}") ;;
    --check) check=1 ;;
    *) echo "install-deps.sh: unknown option $arg (--tests, --check)" >&2; exit 2 ;;
  esac
done

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# The page's packages come from the npm registry through the machine's Node.js.
command -v npm >/dev/null || missing+=(nodejs npm)
[ ${#missing[@]} -eq 0 ] && exit 0
[ $check = 1 ] && exit 1

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "Installing: ${missing[*]}" >&2
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
