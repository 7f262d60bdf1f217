#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for SECONDS seconds
# (default 60) from the committed seed corpus. New inputs stay in the build
# directory; a crash or broken property leaves its input in build-fuzz/findings/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
build=build-fuzz

cmake -S fuzz -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build"
mkdir -p "$build/findings"

status=0
for target in display_name header entry_line date_time_split; do
  work="$build/corpus/$target"
  mkdir -p "$work"
  echo "fuzzing $target for ${seconds}s"
  if ! "$build/bin/fuzz_$target" -max_total_time="$seconds" -print_final_stats=1 \
        -artifact_prefix="$build/findings/$target-" "$work" "fuzz/corpus/$target" \
        >"$build/$target.log" 2>&1; then
    echo "fuzz_$target found a fault:"; tail -n 30 "$build/$target.log"; status=1
  else
    grep -E 'stat::number_of_executed_units' "$build/$target.log" || true
  fi
done
exit $status
