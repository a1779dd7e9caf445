#!/usr/bin/env bash
# Plays the game in the browser: installs what is missing, builds brawl, runs `brawl serve`.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/web-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc)" --target brawl
exec build/default/app/brawl serve "$@"
