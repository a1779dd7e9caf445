#!/usr/bin/env bash
# Installs what is missing, builds, and plays the default game with the autopilot.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/stages.sh
bash scripts/install-deps.sh --check || stage "installing packages…" install.log bash scripts/install-deps.sh
build_stage brawl
exec build/default/app/brawl play "$@"
