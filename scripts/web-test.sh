#!/usr/bin/env bash
# Plays the browser build (build/web/site) in headless Chromium (tests/web/web_test.js) and checks
# what it must share with the desktop build (build/ci, or TUMBO_DESKTOP=path/to/tumbo): the same
# seeded rolls, free and rigged, and a rolling screen that passes the screenshot check. Prints the
# sizes and the speed figures of both.
set -euo pipefail
cd "$(dirname "$0")/.."

desktop="${TUMBO_DESKTOP:-build/ci/src/app/tumbo}"
out="${TUMBO_WEB_OUT:-build/web/test-out}"
mkdir -p "$out"
[ -f build/web/site/tumbo.html ] || { echo "web-test: build the web preset first (scripts/web.sh build)" >&2; exit 2; }
[ -x "$desktop" ] || { echo "web-test: no desktop build at $desktop (set TUMBO_DESKTOP)" >&2; exit 2; }

roll_free='["roll","--dice","3","--count","20","--seed","7","--json"]'
roll_rigged='["roll","--dice","2","--rule","sum:12","--count","20","--seed","11","--json"]'
for kind in free rigged; do
  var="roll_$kind"
  node -e 'process.stdout.write(JSON.parse(process.argv[1]).join("\n"))' "${!var}" >"$out/roll-$kind.args"
  data="$(mktemp -d)"
  mapfile -t argv <"$out/roll-$kind.args"
  "$desktop" "${argv[@]}" --data-dir "$data" >"$out/desktop-roll-$kind.jsonl"
  rm -rf "$data"
done

# The desktop's start-up and frame figures, three runs (offscreen, no display needed).
: >"$out/desktop-timings.jsonl"
for i in 1 2 3; do
  data="$(mktemp -d)"
  SDL_VIDEODRIVER=offscreen MESA_SHADER_CACHE_DIR="$data/mesa" "$desktop" --timings --frames 300 --data-dir "$data" \
    >>"$out/desktop-timings.jsonl"
  rm -rf "$data"
done

node tests/web/web_test.js --site build/web/site --scripts tests/e2e/scripts --report "$out/report.json" \
  --shot "$out/rolling.png" --roll "$roll_free" --roll-rigged "$roll_rigged"

# The same rolling screen from the desktop build, for the picture check.
data="$(mktemp -d)"
printf 'wait 0.2\nshot %s\n' "$out/desktop-rolling.png" >"$out/desktop-shot.drive"
MESA_SHADER_CACHE_DIR="$data/mesa" "$desktop" drive "$out/desktop-shot.drive" --screen 540x960 --data-dir "$data" >/dev/null
rm -rf "$data"
python3 tests/web/check_web_shot.py "$out/rolling.png" "$out/desktop-rolling.png"
node tests/web/compare_rolls.js "$out/report.json" "$out/desktop-roll-free.jsonl" "$out/desktop-roll-rigged.jsonl" \
  "$out/desktop-timings.jsonl"
