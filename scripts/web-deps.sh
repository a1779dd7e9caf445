#!/usr/bin/env bash
# Installs the page's npm packages (web/node_modules) when they are missing or older than the
# lock file; npm's cache serves them when the machine is offline.
set -euo pipefail
cd "$(dirname "$0")/../web"
if [ ! -d node_modules ] || [ package-lock.json -nt node_modules ]; then
  npm ci --no-audit --no-fund --prefer-offline
  touch node_modules
fi
