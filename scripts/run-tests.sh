#!/usr/bin/env bash
# Runs the test suite twice: first built with AddressSanitizer and
# UndefinedBehaviorSanitizer (leak checking on) in a build directory of its
# own, then the normal build's. Any sanitizer report, from a test program or
# from a program a test starts, fails the run. The normal run's summary line
# ("100% tests passed, ...") is the last line printed.
#   scripts/run-tests.sh [BUILD_DIR] [SANITIZED_BUILD_DIR] [JOBS]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
sanitized=${2:-build-asan}
jobs=${3:-$(nproc)}

# Tests run programs as the unprivileged user nobody, who may not reach the
# source tree (a checkout under /root): the suppressions go where anyone reads.
suppressions=$(mktemp /tmp/tarnwick-lsan-XXXXXX.supp)
trap 'rm -f "$suppressions"' EXIT
cp tests/sanitizers/lsan.supp "$suppressions"
chmod 0644 "$suppressions"

# The environment reaches every child, also through setpriv. Reports go to
# standard error (a log file would have to be writable by nobody too); 86 is
# an exit status none of the programs uses, so that a report never passes
# for an ordinary failure a test expects.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:halt_on_error=1:exitcode=86:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1
export LSAN_OPTIONS=suppressions=$suppressions:print_suppressions=0
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1:exitcode=86

# Set for the build too: test discovery runs the sanitized test programs.
cmake -S . -B "$sanitized" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTARNWICK_SANITIZE=ON \
  -DTARNWICK_BUILD_TESTS=ON -DTARNWICK_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build "$sanitized" --parallel "$jobs"

echo "Tests built with AddressSanitizer and UndefinedBehaviorSanitizer ($sanitized)"
ctest --test-dir "$sanitized" --output-on-failure --parallel "$jobs" --timeout 300
# A report in the output of a test that passed (a child whose status the test
# did not need) still fails the run.
log="$sanitized/Testing/Temporary/LastTest.log"
if grep -nE 'ERROR: (AddressSanitizer|LeakSanitizer)|SUMMARY: (AddressSanitizer|UndefinedBehaviorSanitizer)|: runtime error: ' "$log"; then
  echo "error: sanitizer reports in the output of the tests above (all of it in $log)" >&2
  exit 1
fi
unset ASAN_OPTIONS LSAN_OPTIONS UBSAN_OPTIONS

echo "Tests of the normal build ($build)"
# ctest ends with the total time; the summary line is to be the last one.
set +e
ctest --test-dir "$build" --output-on-failure --parallel "$jobs" --timeout 300 |
  awk '/^Total Test time \(real\)/ { held = ""; next }
       /^$/ { held = held "\n"; next }
       { printf "%s%s\n", held, $0; held = ""; fflush() }'
status=${PIPESTATUS[0]}
exit "$status"
