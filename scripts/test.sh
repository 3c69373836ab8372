#!/usr/bin/env bash
# Fresh machine to green tests: installs missing packages, builds with warnings as errors, runs
# every test (also under the sanitizers), then the short fuzzing run, the offscreen screenshot
# check and the browser build in headless Chromium.
set -euo pipefail
cd "$(dirname "$0")/.."

# Each stage says how long it took, so a CI log shows where the time goes.
last=$SECONDS
took() {
  echo "test.sh: $1 took $((SECONDS - last)) s"
  last=$SECONDS
}

./scripts/deps.sh
took "installing what was missing"
# Jobs by the cores this process may use (taskset and cgroup limits included), at most 8.
jobs=$(nproc 2>/dev/null || echo 2)
[ "$jobs" -gt 8 ] && jobs=8

cmake --preset ci >/dev/null
cmake --build --preset ci -j "$jobs"
ctest --preset ci -j "$jobs" --timeout 600
took "the build and its tests"
# The Debian package, unpacked and checked as an installed app.
./scripts/check_package.sh build/ci
took "the package check"
# Every screen, popup and tour step at two phone shapes: each picture made and none blank
# (the sheets are left in build/contact-sheets to look at). Debian's python has Pillow.
py=/usr/bin/python3
[ -x "$py" ] || py=python3
"$py" tools/contact_sheet.py --tumbo build/ci/src/app/tumbo --out build/contact-sheets --jobs "$jobs"
took "the contact sheets"
# clang-tidy on what this change touched (TUMBO_TIDY_BASE: the commit to compare with).
./scripts/tidy.sh "${TUMBO_TIDY_BASE:-HEAD~1}"
took "clang-tidy"

# Under AddressSanitizer and UndefinedBehaviorSanitizer. On a machine with 8 cores or more (or
# with TUMBO_ASAN_ALL=1) every test; on a smaller one the suites of the code where memory faults
# hide — stored-file and stream readers, preferences, settings, HTTP, the host's lifetimes and
# queues, the interface toolkit, physics and the dice engine's pools, rules, records, services
# and their threads — without a second full build of the screens and the app (the ci run above
# tests those), which alone would double the time on two cores.
if [ "${TUMBO_SKIP_ASAN:-0}" != 1 ]; then
  cmake --preset asan >/dev/null
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  export UBSAN_OPTIONS
  if [ "$jobs" -ge 8 ] || [ "${TUMBO_ASAN_ALL:-0}" = 1 ]; then
    cmake --build --preset asan -j "$jobs"
    ctest --preset asan -j "$jobs" --timeout 900
  else
    asan_tests=(host_tests storage_tests prefs_tests settings_tests tumbo_net_tests ui_tests tween_tests
      physics_tests render_tests tumbo_platform_services_tests engine_tests tumbo_rules_tests
      tumbo_look_records_tests tumbo_look_tests tumbo_services_tests)
    cmake --build --preset asan -j "$jobs" --target "${asan_tests[@]}"
    ctest --preset asan -j "$jobs" --timeout 900 -R "^($(IFS='|'; echo "${asan_tests[*]}"))\$"
  fi
  took "the sanitizer build and its tests"
fi

# The main-thread hand-off and the service threads under ThreadSanitizer.
if [ "${TUMBO_SKIP_TSAN:-0}" != 1 ]; then
  cmake --preset tsan >/dev/null
  cmake --build --preset tsan -j "$jobs" --target host_tests tumbo_services_tests
  TSAN_OPTIONS=halt_on_error=1 build/tsan/tests/platform/host/host_tests --gtest_filter='MainThreadQueue*:Event*'
  TSAN_OPTIONS=halt_on_error=1 build/tsan/tests/services/tumbo_services_tests --gtest_filter='AsyncComponent*'
  took "the thread sanitizer's tests"
fi

# Each fuzzer 60 s (30 s where fewer than 4 cores share the whole run).
if [ -x scripts/fuzz.sh ] && [ "${TUMBO_SKIP_FUZZ:-0}" != 1 ]; then
  fuzz_seconds=60
  [ "$jobs" -lt 4 ] && fuzz_seconds=30
  ./scripts/fuzz.sh "${TUMBO_FUZZ_SECONDS:-$fuzz_seconds}"
  took "fuzzing"
fi
if [ -x scripts/check_screenshot.sh ]; then
  ./scripts/check_screenshot.sh build/ci/src/app/tumbo
  took "the screenshot check"
fi
# The browser build, played in headless Chromium and compared with the desktop build above (its
# libraries are built once per source version into a cache outside the clone).
if [ "${TUMBO_SKIP_WEB:-0}" != 1 ]; then
  TUMBO_WEB_JOBS="$jobs" ./scripts/web.sh build
  took "the browser build"
  TUMBO_DESKTOP=build/ci/src/app/tumbo ./scripts/web-test.sh
  took "the browser test"
fi
echo "All tests passed in $SECONDS s."
