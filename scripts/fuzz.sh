#!/usr/bin/env bash
# Builds the fuzz targets (clang, libFuzzer, ASan, UBSan) and runs each for a while, all at once:
#   scripts/fuzz.sh [SECONDS_PER_TARGET]   (default 30; 600 for a long run)
# Each target starts from its seeds in fuzz/corpus/NAME (kept in the tree) and grows a working corpus in
# the build tree. A crash fails the run and leaves the input as build/fuzz/findings/NAME/crash-*.
set -uo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
seconds=${1:-30}
build=${WRENNA_BUILD:-$root/build}/fuzz
cmake --preset fuzz -S "$root" -B "$build" >/dev/null || exit 1
cmake --build "$build" -j "${WRENNA_JOBS:-$(nproc)}" >/dev/null || exit 1

status=0
pids=()
names=()
for exe in "$build"/fuzz_*; do
  [ -x "$exe" ] || continue
  name=${exe##*/fuzz_}
  work="$build/corpus/$name"
  findings="$build/findings/$name"
  mkdir -p "$work" "$findings" "$root/fuzz/corpus/$name"
  (cd "$findings" && "$exe" -max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="$findings/" \
     "$work" "$root/fuzz/corpus/$name" >"$build/$name.log" 2>&1) &
  pids+=($!)
  names+=("$name")
done

passed=0
failed=0
for i in "${!pids[@]}"; do
  name=${names[$i]}
  if wait "${pids[$i]}"; then
    runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$build/$name.log" | grep -o '[0-9]*$')
    printf 'fuzz %-16s ok   %12s runs\n' "$name" "${runs:-?}"
    passed=$((passed + 1))
  else
    printf 'fuzz %-16s FAILED (see %s)\n' "$name" "$build/$name.log"
    tail -n 30 "$build/$name.log"
    failed=$((failed + 1))
    status=1
  fi
done
echo "fuzz: $passed passed, $failed failed"
exit $status
