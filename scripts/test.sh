#!/usr/bin/env bash
# Fresh machine to green tests: installs missing packages, builds with warnings as errors, runs
# every test (also under the sanitizers), then the short fuzzing run, the offscreen screenshot
# check and the browser build in headless Chromium.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/deps.sh
jobs=$(nproc 2>/dev/null || echo 2)
[ "$jobs" -gt 8 ] && jobs=8

cmake --preset ci >/dev/null
cmake --build --preset ci -j "$jobs"
ctest --preset ci -j "$jobs" --timeout 600

# The same tests under AddressSanitizer and UndefinedBehaviorSanitizer.
if [ "${TUMBO_SKIP_ASAN:-0}" != 1 ]; then
  cmake --preset asan >/dev/null
  cmake --build --preset asan -j "$jobs"
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --preset asan -j "$jobs" --timeout 900
fi

# The main-thread hand-off and the service threads under ThreadSanitizer.
if [ "${TUMBO_SKIP_TSAN:-0}" != 1 ]; then
  cmake --preset tsan >/dev/null
  cmake --build --preset tsan -j "$jobs" --target host_tests tumbo_services_tests
  TSAN_OPTIONS=halt_on_error=1 build/tsan/tests/platform/host/host_tests --gtest_filter='MainThreadQueue*:Event*'
  TSAN_OPTIONS=halt_on_error=1 build/tsan/tests/services/tumbo_services_tests --gtest_filter='AsyncComponent*'
fi

if [ -x scripts/fuzz.sh ] && [ "${TUMBO_SKIP_FUZZ:-0}" != 1 ]; then
  ./scripts/fuzz.sh "${TUMBO_FUZZ_SECONDS:-60}"
fi
if [ -x scripts/check_screenshot.sh ]; then
  ./scripts/check_screenshot.sh build/ci/src/app/tumbo
fi
# The browser build, played in headless Chromium and compared with the desktop build above (its
# libraries are built once per source version into a cache outside the clone).
if [ "${TUMBO_SKIP_WEB:-0}" != 1 ]; then
  TUMBO_WEB_JOBS="$jobs" ./scripts/web.sh build
  TUMBO_DESKTOP=build/ci/src/app/tumbo ./scripts/web-test.sh
fi
echo "All tests passed."
