#!/usr/bin/env bash
# Installs what is missing, builds, and plays the default game with the autopilot.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc)" --target brawl
exec build/default/app/brawl play "$@"
