#!/usr/bin/env bash
# Fresh machine to a running app: installs missing packages, builds a release build, starts tumbo.
# Extra arguments go to tumbo (e.g. --data-dir DIR).
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/deps.sh
jobs=$(nproc 2>/dev/null || echo 2)
[ "$jobs" -gt 4 ] && jobs=4
cmake --preset release >/dev/null
cmake --build --preset release -j "$jobs" --target tumbo
exec build/release/src/app/tumbo "$@"
