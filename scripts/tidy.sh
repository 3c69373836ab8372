#!/usr/bin/env bash
# clang-tidy (the checks in .clang-tidy) over the C++ files changed since BASE (default: the
# commit before HEAD), with the compile commands of a configured build (default build/ci; set
# TUMBO_TIDY_BUILD). A changed header brings in the .cpp beside it. Fails on any finding.
#   ./scripts/tidy.sh [BASE]
set -euo pipefail
cd "$(dirname "$0")/.."

base=${1:-HEAD~1}
build=${TUMBO_TIDY_BUILD:-build/ci}
tidy=$(command -v clang-tidy || command -v clang-tidy-14 || true)
[ -n "$tidy" ] || { echo "tidy: clang-tidy is not installed (scripts/deps.sh installs it)" >&2; exit 2; }
[ -f "$build/compile_commands.json" ] || { echo "tidy: no $build/compile_commands.json; configure that build first" >&2; exit 2; }

declare -A seen=()
files=()
while IFS= read -r f; do
  case "$f" in
    tests/layers/*) continue ;;  # fixture trees of the layering check, never compiled
    *.h) f="${f%.h}.cpp" ;;
  esac
  [[ "$f" == *.cpp && -f "$f" && -z "${seen[$f]:-}" ]] || continue
  # Only files the build compiles have compile commands.
  grep -q "\"file\": \"$PWD/$f\"" "$build/compile_commands.json" || continue
  seen[$f]=1
  files+=("$f")
done < <(git diff --name-only --diff-filter=d "$base" -- src tests bench tools)

if [ ${#files[@]} -eq 0 ]; then
  echo "tidy: no changed C++ files since $base"
  exit 0
fi
echo "tidy: ${#files[@]} files changed since $base"
# clang-tidy counts the warnings it suppressed on every file; only findings are worth a line.
printf '%s\0' "${files[@]}" | xargs -0 -n 8 -P "${TUMBO_TIDY_JOBS:-4}" "$tidy" -p "$build" --quiet --extra-arg=-Wno-unknown-warning-option 2>&1 |
  { grep -v -E '^[0-9]+ warnings? generated\.$' || true; }
