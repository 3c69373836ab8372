#!/usr/bin/env bash
# Builds the fuzz preset (clang, libFuzzer, ASan + UBSan) and runs the three fuzzers for SECONDS
# each (default 60): the stored-list reader, the JSON import and the preferences' values (what a
# damaged or edited store can hold). Findings go to build/fuzz/findings/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
jobs=$(nproc 2>/dev/null || echo 2)
[ "$jobs" -gt 4 ] && jobs=4

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$jobs" --target record_stream_fuzzer json_import_fuzzer prefs_values_fuzzer \
  record_stream_seeds

# Undefined behaviour (a signed overflow, a float cast out of range) is a finding, not a warning.
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"

out=build/fuzz
rm -rf "$out/seeds" "$out/json-seeds"
"$out/tests/fuzz/record_stream_seeds" "$out/seeds" "$out/json-seeds"
mkdir -p "$out/corpus" "$out/json-corpus" "$out/prefs-corpus" "$out/findings"

"$out/tests/fuzz/record_stream_fuzzer" "$out/corpus" "$out/seeds" \
  -dict=tests/fuzz/record_stream.dict -max_total_time="$seconds" -max_len=4096 -rss_limit_mb=1024 \
  -timeout=5 -print_final_stats=1 -artifact_prefix="$out/findings/record-stream-"

"$out/tests/fuzz/json_import_fuzzer" "$out/json-corpus" "$out/json-seeds" \
  -dict=tests/fuzz/json_import.dict -max_total_time="$seconds" -max_len=8192 -rss_limit_mb=1024 \
  -timeout=5 -print_final_stats=1 -artifact_prefix="$out/findings/json-import-"

"$out/tests/fuzz/prefs_values_fuzzer" "$out/prefs-corpus" -max_total_time="$seconds" -max_len=2048 \
  -rss_limit_mb=1024 -timeout=5 -print_final_stats=1 -artifact_prefix="$out/findings/prefs-values-"
