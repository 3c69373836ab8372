#!/usr/bin/env bash
# The browser build in one command:
#
#   scripts/web.sh build                          installs what is missing, builds the libraries
#                                                 (cached) and the app into build/web/site
#   scripts/web.sh serve [--host H] [--port P]    builds, then serves the folder (default
#                                                 127.0.0.1:8080; --host 0.0.0.0 for other devices)
#   scripts/web.sh test                           builds, then plays the app in headless Chromium
#                                                 and compares seeded rolls with the desktop build
#
# Parallelism: TUMBO_WEB_JOBS (default 4).
set -euo pipefail
cd "$(dirname "$0")/.."

what="${1:-build}"
[ $# -gt 0 ] && shift
jobs="${TUMBO_WEB_JOBS:-4}"
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"

install_missing() {
  local packages=(emscripten node-acorn chromium dpkg-dev python3) missing=()
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${sudo[@]}" apt-get update -qq
  "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

build() {
  ./scripts/deps.sh
  install_missing
  TUMBO_WEB_JOBS="$jobs" ./scripts/web-deps.sh >/dev/null
  cmake --preset web >/dev/null
  cmake --build --preset web -j "$jobs"
}

case "$what" in
  build) build ;;
  serve)
    build
    exec node web/serve.js build/web/site "$@"
    ;;
  test)
    build
    ./scripts/web-test.sh
    ;;
  *)
    echo "usage: scripts/web.sh build | serve [--host H] [--port P] | test" >&2
    exit 2
    ;;
esac
