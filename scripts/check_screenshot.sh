#!/usr/bin/env bash
# Renders the table offscreen with six rolled dice (3-D only, no interface) and checks the picture:
# the right size, not blank, not uniform, and every die that rests inside the picture visible (its
# disc differs from the floor around it or shows its pips). The rolling area reaches a little past
# the top and side edges by design, so a die may rest out of view; at least four must be in it.
# Usage: scripts/check_screenshot.sh [path/to/tumbo]
set -euo pipefail
cd "$(dirname "$0")/.."
TUMBO=${1:-build/ci/src/app/tumbo}
[ -x "$TUMBO" ] || { echo "check_screenshot: no tumbo binary at $TUMBO" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export MESA_SHADER_CACHE_DIR="$work/mesa" LP_NUM_THREADS=${LP_NUM_THREADS:-2}
# No display is needed: the command renders through EGL on Mesa's surfaceless platform.
unset DISPLAY WAYLAND_DISPLAY

out="$work/shot.png"
"$TUMBO" screenshot "$out" --size 540x960 --dice 6 --roll --seed 11 --no-ui --json --data-dir "$work/data" > "$work/shot.json"
python3 scripts/check_screenshot.py "$out" "$work/shot.json"
