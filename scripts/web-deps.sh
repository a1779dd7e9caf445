#!/usr/bin/env bash
# Installs the page's npm packages (web/node_modules) when they are missing or older than the
# lock file; npm's cache serves them when the machine is offline. Then minifies the packages the
# page imports into web/vendor/ when they changed, or the import map did. --check does nothing
# and exits 1 when either is due.
set -euo pipefail
cd "$(dirname "$0")/../web"
if [ "${1:-}" = --check ]; then
  [ -d node_modules ] && [ ! package-lock.json -nt node_modules ] && [ -f vendor/.made ] &&
    [ ! node_modules -nt vendor/.made ] && [ ! index.html -nt vendor/.made ]
  exit
fi
if [ ! -d node_modules ] || [ package-lock.json -nt node_modules ]; then
  npm ci --no-audit --no-fund --prefer-offline
  touch node_modules
fi
if [ ! -f vendor/.made ] || [ node_modules -nt vendor/.made ] || [ index.html -nt vendor/.made ]; then
  node ../scripts/web-vendor.mjs
  touch vendor/.made
fi
