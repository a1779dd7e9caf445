#!/usr/bin/env bash
# Plays the game in the browser: installs what is missing, builds brawl, runs `brawl serve`.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/stages.sh
bash scripts/install-deps.sh --check || stage "installing packages…" install.log bash scripts/install-deps.sh
bash scripts/web-deps.sh --check || stage "installing the page's packages…" web.log bash scripts/web-deps.sh
build_stage brawl
exec build/default/app/brawl serve "$@"
